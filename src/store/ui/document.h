// The one document of the desktop program: it owns the Workspace (the store, its flags and paths), the
// configuration shown (cell layouts, day and hour names, fonts, placements), the editor of the solution on
// screen, the one undo history of the whole school and the saved states, and tells every window
// that shows it what changed. The data window, the solution windows and the dialogs listen to its
// signals instead of calling each other. A manual operation is recorded here with its change record:
// the document keeps it as an undo step named after the operation and announces what the record says
// it touched (subject lines and assignment rows reach the data window's tables, sessions the timetables),
// for the operation, its undo and its redo alike. The program owns the document; windows only keep a
// reference.
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "solution/edit_history.h"
#include "store/host.h"
#include "store/workspace.h"

class QUndoStack;

namespace sestavan {
class SolutionEditor;
struct Configuration;
struct EditOutcome;
}

namespace sestavan::ui {

class Document : public QObject {
    Q_OBJECT
public:
    // workDir is where the working tables, the backups and the start-up configuration live.
    Document(Host& host, std::filesystem::path workDir, QObject* parent = nullptr);
    ~Document() override;

    Workspace& workspace() { return *workspace_; }
    const Workspace& workspace() const { return *workspace_; }
    const std::filesystem::path& workDir() const { return workspace_->workDir; }
    // The configuration the windows show; the workspace refers to it while the document lives.
    Configuration& configuration() { return *config_; }

    // The editor of the solution on screen: its permutation list and edited object are shared by every
    // solution window.
    SolutionEditor& editor();

    // --- The undo history of the whole document ---
    QUndoStack& undoStack() { return *undo_; }
    // Takes the steps a manual operation left in the editor's history (named there) as undo steps of
    // the document and announces what they changed; an outcome that changed nothing is only announced
    // as a redraw.
    void recordOperation(const EditOutcome& outcome);
    // Takes the steps the editor's history gained since last asked (a generation run is one); true when
    // there were any. A history the editor emptied empties the document's steps of the solution.
    bool syncHistory();
    // An edit of a data-window grid, taken back by undo (which answers false when it no longer can).
    // It cannot be redone: the grid keeps no redo.
    void recordTableEdit(const QString& label, std::function<bool()> undo);
    void undo();
    void redo();
    // A generation, a rebuild, another solution or other data: nothing before it can be undone.
    void forgetHistory();

    // --- Saved states ---
    // "Salvar estado actual": the data and the solution as they stand, beside the data file. Answers the
    // number written, or 0.
    int saveState();
    // A state was read back: the windows show its data and solution, and nothing before it can be undone.
    void stateRecovered();

    // --- Modified ---
    // The data or the solution differ from what was last read or saved: what the caption's mark and the
    // save questions follow.
    bool isModified() const;
    // The store's data were just read, started or written: what the data file holds now.
    void dataSaved();
    // The solution was just read or written.
    void solutionSaved();
    // The data window wrote its tables back: data that are again what was saved are not modified.
    void settleDataModified();

    // Calls that announce a change made through the core outside an operation.
    void notifyDataChanged() { emit dataChanged(); }
    void notifySessionsChanged() { emit sessionsChanged(); }
    // Another timetable (generated, opened, rebuilt, recovered, closed): the windows show it; whoever
    // replaced it says whether the history goes with it (a generation run is a step of it).
    void notifySolutionReplaced();
    void notifyModifiedChanged() { emit modifiedChanged(); }

signals:
    // The school's data (parameters, entities, subject lines) changed.
    void dataChanged();
    // Subject lines or assignment rows were changed by an operation on the solution, or by its undo or
    // redo: the data window's tables take them from the store again.
    void linesChanged();
    // Sessions of the loaded solution moved, were fixed, marked, placed or removed.
    void sessionsChanged();
    // A solution was generated, opened, rebuilt, recovered from a state or closed.
    void solutionReplaced();
    // The data's or the solution's modified mark changed.
    void modifiedChanged();
    // A state was saved or read back.
    void statesChanged();

private:
    friend class ChangeStep;
    // Announces what a change record touched.
    void announce(const EditChange& change);
    // An undo step found the store no longer as it left it: the history goes, once the stack is idle.
    void historyBroken();
    // After an undo, a redo or a new step: the modified flags say again what differs from the files.
    void stepped(bool settleData);
    // One step back or forward through the history, and what follows every such step.
    void walk(void (QUndoStack::*move)());
    // Where the history stands is what the files hold, when nothing is modified.
    void markSavedWhenClean();

    std::unique_ptr<Workspace> workspace_;
    std::unique_ptr<Configuration> config_;
    std::unique_ptr<SolutionEditor> editor_;
    QUndoStack* undo_ = nullptr;
    std::string savedData_;
    bool clearing_ = false;
    uint64_t seenPushes_ = 0;
    bool stepping_ = false;
};

}  // namespace sestavan::ui
