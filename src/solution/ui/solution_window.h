// "Soluciones": the child window in which the timetable in memory is read and edited. Up to ten can be
// open, all on the same solution, each with its own tab and cursor. It shows one teacher's, group's or
// room's week, the overviews of all of them, the session lists, two teacher summaries and the comments,
// turns mouse and keyboard input into cursor cells and calls the manual operations on them.
#pragma once

#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/ui/child_windows.h"
#include "output/clipboard_text.h"
#include "solution/entity_navigator.h"
#include "solution/ui/session_lists.h"
#include "solution/ui/timetable_grid.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolButton;

namespace sestavan::ui {

class Shell;

class TMarcoSoluc : public SolutionWindowBase {
    Q_OBJECT
public:
    explicit TMarcoSoluc(Shell& form, QWidget* parent = nullptr);
    ~TMarcoSoluc() override;

    // Every open solution window.
    static const std::vector<TMarcoSoluc*>& openWindows();
    // Rebuilds what every open window shows after an operation: grids and summary labels, the list of
    // an active list tab, the teacher summaries.
    static void refreshAll();

    void command(CommandId id) override;
    CommandState commandState(CommandId id) const override;
    void refreshActivePage() override;

    // Tabs, by caption: "Prof.", "Grupo", "Aula", "Profes.", "Grupos", "Aulas", "Sin colocar",
    // "Colocadas", "Otros informes", "Comentarios"; the sub-tabs of "Otros informes" by caption too.
    void showTab(const QString& caption);
    void showReportTab(const QString& caption);
    QString activeTabCaption() const;
    // The view kind of the active tab (0 for the lists and the comments).
    int viewKind() const { return kind_; }
    // The grid of a kind (1..6), and of the active tab (nullptr on the other tabs).
    TimetableGrid* grid(int kind) const;
    TimetableGrid* activeGrid() const;
    // The list of the active tab (nullptr when none), and the list of a name.
    SessionListModel* activeList() const;
    QTableView* listView(const std::string& name) const;
    SessionListModel* listModel(const std::string& name) const;
    QTableWidget* infoProf() const { return infoProf_; }
    QTableWidget* profDisp() const { return profDisp_; }
    QLabel* summaryLabel(int kind) const;
    QPlainTextEdit* solutionCommentEdit() const { return solutionComment_; }
    QPlainTextEdit* entityCommentEdit() const { return entityComment_; }
    QLineEdit* applyToEdit() const { return applyTo_; }

    // The current teacher, group or room of a single view.
    int currentEntity(int kind) const;
    void setCurrentEntity(int kind, int row);
    // The navigator's buttons of a single view ("Primer profesor" ... "Buscar profesor").
    QToolButton* navigatorButton(int kind, int index) const;
    // The heading fields of a single view (ABREV first).
    QLabel* headingLabel(int kind, int index) const;

    // The cursor cell of the active grid, nothing when it is outside the grid or no grid tab is active.
    std::optional<CursorCell> cursorCell() const;

    // The permutation list each grid numbers (owned by whoever permutes).
    std::vector<int>& permutationList() { return permutation_; }

    // The editor of the solution on screen, shared by every window.
    SolutionEditor& editor();
    // A rebuild or another solution: nothing before it can be undone.
    void forgetHistory();
    // Runs a generation started from a menu as one step of the history ("Generar") when a solution
    // window is open, else just runs it. While it runs, the solution the run replaces keeps its history.
    static void runGenerationStep(const std::function<void()>& run);
    // While one lives, a solution replaced by a generation run keeps its history: the run itself is
    // recorded as a step when it ends.
    class GenerationRun {
    public:
        GenerationRun();
        ~GenerationRun();
        GenerationRun(const GenerationRun&) = delete;
        GenerationRun& operator=(const GenerationRun&) = delete;
    };
    // The answer the permutation dialog gives ("&Marcar" 6, "&Permutar" 1, "&Limpiar" 7, "&Cerrar" 2);
    // replaced by tests.
    std::function<int()> permuteDialog;
    // The exchange dialog: fills the request and answers 1 (days and hours), 6 (teachers) or 2 (cancel).
    std::function<int(ExchangeRequest&)> exchangeDialog;

    // Opens the session editor on a session or free text (-1 when none) of a cell, then refreshes the
    // windows; what it changed is one step of the history. sessionEditor replaces the dialog in tests.
    void openEditor(int session, int text, const CursorCell& cell);
    std::function<void(int session, int text, const CursorCell& cell)> sessionEditor;

    // The selection before a clipboard copy: fills the options for the view and answers false on
    // "Cancelar"; replaced by tests (the dialog TFormSelecClip otherwise).
    std::function<bool(int view, ClipboardOptions& options)> clipboardDialog;

    // A named popup of the window: "grid", "sincolocar" or "lists".
    QMenu* popup(const QString& which) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildSingleTab(int kind, const QString& caption);
    void buildOverviewTab(int kind, const QString& caption);
    QWidget* buildListTab(const std::string& name);
    void buildReports();
    void buildComments();
    void buildPopups();
    void tabChanged();
    void navigate(int kind, int button);
    void searchEntity(int kind);
    void showEntityHeading(int kind);
    void rebuildInfoProf();
    void rebuildProfDisp();
    void refreshThis();
    void activated();
    void dropped(const CursorCell& source, const CursorCell& target);
    void afterOperation(const QString& name, const EditOutcome& outcome);
    void undoOrRedo(bool undo);
    void permuteCommand(const CursorCell& c);
    void syncPermutation();
    void configureCell();
    void copyTimetables();
    void listPlaceOrMove(bool place);
    void editListSession();
    void loadEntityComment();
    void applyEntityComment();
    EntityKind commentTable() const;
    int commentRow() const;

    Shell& form_;
    Workspace& ws_;
    QTabWidget* tabs_ = nullptr;
    QTabWidget* reports_ = nullptr;
    std::array<TimetableGrid*, 7> grids_{};
    std::array<QLabel*, 4> summaries_{};
    std::array<std::array<QLabel*, 5>, 4> headings_{};
    std::array<std::array<QToolButton*, 9>, 4> navigators_{};
    std::array<std::unique_ptr<EntityNavigator>, 4> navigatorTables_{};
    std::vector<std::pair<std::string, QTableView*>> lists_;
    QTableWidget* infoProf_ = nullptr;
    QTableWidget* profDisp_ = nullptr;
    QPlainTextEdit* solutionComment_ = nullptr;
    QPlainTextEdit* entityComment_ = nullptr;
    QLineEdit* applyTo_ = nullptr;
    QMenu* gridPopup_ = nullptr;
    QMenu* unplacedPopup_ = nullptr;
    QMenu* listPopup_ = nullptr;
    int kind_ = kKindTeacher;
    int lastSingleKind_ = kKindTeacher;
    std::string listName_;
    std::vector<int> permutation_;
    bool loadingComment_ = false;
    bool placed_ = false;
};

}  // namespace sestavan::ui
