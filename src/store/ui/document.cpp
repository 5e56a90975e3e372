#include "store/ui/document.h"

#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>
#include <utility>

#include "files/config_file.h"
#include "files/data_file.h"
#include "solution/saved_states.h"
#include "solution/solution_editor.h"
#include "store/text_encoding.h"

namespace sestavan::ui {

// A manual operation on the solution, already applied when it is pushed; undo and redo go through the
// editor's history, which refuses a step whose records no longer stand as it left them.
class ChangeStep : public QUndoCommand {
public:
    ChangeStep(Document& doc, const QString& label, EditChange change)
        : QUndoCommand(label), doc_(doc), change_(std::move(change)) {}
    // Whether the step changes what the solution file stores.
    bool touchesSolution() const { return !change_.sessions.empty() || !change_.texts.empty(); }
    void undo() override { move(true); }
    void redo() override {
        if (first_) {
            first_ = false;
            return;
        }
        move(false);
    }

private:
    void move(bool back) {
        SolutionEditor& ed = doc_.editor();
        if (back ? ed.undo() : ed.redo()) doc_.announce(change_);
        else doc_.historyBroken();
    }
    Document& doc_;
    EditChange change_;
    bool first_ = true;
};

namespace {

// An edit of a data-window grid: the grid takes it back; it is not redone.
class TableEditStep : public QUndoCommand {
public:
    TableEditStep(const QString& label, std::function<bool()> undo) : QUndoCommand(label), undo_(std::move(undo)) {}
    void undo() override {
        if (undo_) undo_();
        // Once taken back it leaves the history: the grid has no redo.
        setObsolete(true);
    }
    void redo() override {}

private:
    std::function<bool()> undo_;
};

}  // namespace

Document::Document(Host& host, std::filesystem::path workDir, QObject* parent)
    : QObject(parent),
      workspace_(std::make_unique<Workspace>(host)),
      config_(std::make_unique<Configuration>()),
      undo_(new QUndoStack(this)) {
    workspace_->workDir = std::move(workDir);
    workspace_->configuration = config_.get();
    // A new step of an operation on the solution is compared with the files at once; a grid's step is
    // compared when the grid's table is written back.
    connect(undo_, &QUndoStack::indexChanged, this, [this](int index) {
        stepped(index > 0 && dynamic_cast<const ChangeStep*>(undo_->command(index - 1)) != nullptr);
    });
}

Document::~Document() {
    // The steps refer to the editor and the windows' models: they go first.
    undo_->clear();
}

SolutionEditor& Document::editor() {
    if (!editor_) {
        editor_ = std::make_unique<SolutionEditor>(*workspace_);
        // A state saved from an operation's report is announced like one saved from the menu.
        editor_->saveState = [this] { saveState(); };
    }
    return *editor_;
}

void Document::recordOperation(const EditOutcome& outcome) {
    if (!syncHistory() || !outcome.changed()) emit sessionsChanged();
}

bool Document::syncHistory() {
    EditHistory& h = editor().history;
    const uint64_t fresh = h.pushCount() - seenPushes_;
    seenPushes_ = h.pushCount();
    if (fresh == 0) {
        // The editor dropped its steps (one no longer stood, or the timetable was replaced).
        if (h.size() == 0 && undo_->count() > 0) {
            bool solutionSteps = false;
            for (int i = 0; i < undo_->count(); ++i) solutionSteps = solutionSteps || dynamic_cast<const ChangeStep*>(undo_->command(i));
            if (solutionSteps) forgetHistory();
        }
        return false;
    }
    const size_t n = std::min<size_t>(static_cast<size_t>(fresh), h.doneSteps());
    for (size_t k = n; k-- > 0;) {
        const EditChange& c = h.newest(k);
        undo_->push(new ChangeStep(*this, QString::fromStdString(toUtf8(c.label)), c));
        announce(c);
    }
    return n > 0;
}

void Document::notifySolutionReplaced() {
    // Data a generation or a rebuild leaves unmarked are compared with the file from here on.
    Workspace& ws = *workspace_;
    if (!ws.dataModified && ws.store.params.dataPresent) savedData_ = encodeDataFile(ws.store);
    emit solutionReplaced();
}

void Document::recordTableEdit(const QString& label, std::function<bool()> undo) {
    undo_->push(new TableEditStep(label, std::move(undo)));
}

void Document::undo() {
    if (undo_->canUndo()) walk(&QUndoStack::undo);
}

void Document::redo() {
    if (undo_->canRedo()) walk(&QUndoStack::redo);
}

void Document::walk(void (QUndoStack::*move)()) {
    stepping_ = true;
    (undo_->*move)();
    stepping_ = false;
    if (editor_) editor_->redescribe();
    stepped(true);
}

void Document::forgetHistory() {
    if (editor_) {
        editor_->history.clear();
        seenPushes_ = editor_->history.pushCount();
    }
    undo_->clear();
    // What is in memory now is what was saved only when nothing says otherwise.
    markSavedWhenClean();
}

void Document::markSavedWhenClean() {
    if (isModified()) undo_->resetClean();
    else undo_->setClean();
}

void Document::stepped(bool settleData) {
    if (stepping_) return;
    Workspace& ws = *workspace_;
    // The data are compared with the file as it was read or written.
    if (settleData && !savedData_.empty() && ws.store.params.dataPresent) ws.dataModified = encodeDataFile(ws.store) != savedData_;
    // The solution differs from its file by the solution steps between here and the point it was saved.
    const int clean = undo_->cleanIndex(), index = undo_->index();
    if (clean >= 0 && ws.store.params.solutionLoaded) {
        bool differs = false;
        for (int i = std::min(clean, index); i < std::max(clean, index); ++i)
            if (auto* step = dynamic_cast<const ChangeStep*>(undo_->command(i))) differs = differs || step->touchesSolution();
        ws.store.params.solutionDirty = differs ? 1 : 0;
    }
    emit modifiedChanged();
}

void Document::announce(const EditChange& change) {
    if (!change.lines.empty() || !change.assignments.empty()) emit linesChanged();
    emit sessionsChanged();
    emit modifiedChanged();
}

void Document::historyBroken() {
    // The stack is in the middle of its own undo: it is cleared when it has returned.
    if (clearing_) return;
    clearing_ = true;
    QTimer::singleShot(0, this, [this] {
        clearing_ = false;
        forgetHistory();
        emit sessionsChanged();
    });
}

bool Document::isModified() const {
    const Workspace& ws = *workspace_;
    return ws.store.params.dataPresent && (ws.dataModified || ws.store.params.solutionDirty);
}

void Document::dataSaved() {
    savedData_ = workspace_->store.params.dataPresent ? encodeDataFile(workspace_->store) : std::string();
    markSavedWhenClean();
    emit modifiedChanged();
}

void Document::solutionSaved() {
    markSavedWhenClean();
    emit modifiedChanged();
}

void Document::settleDataModified() {
    Workspace& ws = *workspace_;
    if (!ws.dataModified || savedData_.empty() || !ws.store.params.dataPresent) return;
    if (encodeDataFile(ws.store) == savedData_) {
        ws.dataModified = false;
        emit modifiedChanged();
    }
}

int Document::saveState() {
    const int n = sestavan::saveState(*workspace_);
    if (n > 0) emit statesChanged();
    return n;
}

void Document::stateRecovered() {
    // Other data and another timetable: nothing before them can be undone.
    emit dataChanged();
    forgetHistory();
    notifySolutionReplaced();
    emit statesChanged();
}

}  // namespace sestavan::ui
