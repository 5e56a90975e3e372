// The data window: the school's data in the working tables, on tabs of grids, written back into the
// store when a tab is left, with the error table of the validations in a pane below the tabs.
#pragma once

#include <QPointer>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "store/ui/child_windows.h"
#include "dataentry/editing_rules.h"
#include "dataentry/ui/data_grid.h"
#include "dataentry/ui/table_model.h"
#include "tables/working_tables.h"

class QAction;
class QPlainTextEdit;
class QToolButton;
class QSplitter;
class QTabWidget;
class QTableView;

namespace sestavan {
struct Workspace;
}

namespace sestavan::ui {

class ColourPanel;
class InputGuard;
class LineCellDelegate;
class ConnectionPage;
class CrossPage;
class EntityForm;
class Document;
class SummaryPage;
class TFormBuscar;
class TFormPref;
class Shell;

class TMarcoDatos : public DataWindowBase {
    Q_OBJECT
public:
    // The tabs, in the order they are shown.
    enum Tab { SubjectNames, Teachers, Groups, Rooms, Cross, SubjectLines, Assignments, Connections, Summary, Comment,
               kTabCount };

    // Fills the working tables from the store, or (fromTables, after an import) the store from the tables.
    TMarcoDatos(Shell& form, bool fromTables);
    ~TMarcoDatos() override;

    void commit() override;
    bool commitEditors() override;
    void editCommand(CommandId id) override;
    CommandState commandState(CommandId id) const override;
    void applyMainFont(const QFont& font) override;
    void refreshActivePage() override;
    void showErrorList(bool show) override;

    QTabWidget* tabs() const { return tabs_; }
    // The grid of a tab (the entity tabs: the entity grid; their line grid is lineGrid()); null for the
    // tabs without one.
    QTableView* grid(Tab tab) const { return grids_[tab]; }
    QTableView* lineGrid(Tab tab) const { return lineGrids_[tab]; }
    DbfTableModel* model(Tab tab) const { return models_[tab]; }
    QTableView* errorGrid() const { return errors_; }
    bool errorPaneOpen() const;
    QPlainTextEdit* commentBox() const { return comment_; }
    // Pastes text into a grid: one value into the current cell, spreadsheet rows as new rows (the
    // refused ones listed in a message).
    void paste(QTableView* grid, const QString& text);
    // Moves to the record and field an error row names (what a double-click on the pane does).
    void goToError(int errorRow);

    // The tab and grid the editing commands (and printing) act on; the grid is null on the tabs
    // without one.
    Tab currentTab() const { return static_cast<Tab>(currentTab_); }
    QTableView* currentGrid() const;
    CrossPage* crossPage() const { return cross_; }
    ConnectionPage* connectionPage() const { return connectionPage_; }
    EntityForm* entityForm(Tab tab) const { return forms_[tab]; }
    ColourPanel* subjectColours() const { return subjectColours_; }
    SummaryPage* summaryPage() const { return summary_; }
    // The preference window (created on first use) and its switch.
    TFormPref* preferenceWindow();
    bool preferencesOn() const { return preferencesOn_; }
    void setPreferencesOn(bool on);
    // Points the preference window at the record under the cursor.
    void refreshPreferences();
    // The subject lines' filter: no conditions shows every line again.
    void setLineFilter(std::vector<FieldCondition> conditions);
    QToolButton* filterButton() const { return filterButton_; }
    TFormBuscar* findWindow();
    // Moves a tool window (find, preferences) beside the current cell of a grid, inside the main
    // window, so it covers neither the cell nor the screen's corner.
    void placeBeside(QWidget* tool, QTableView* g);
    // Tells the main window to grey out the editing commands that do not apply where the cursor stands.
    void updateCommands();
    EditingCommands commandsNow() const;
    // The splitter of a tab's page, for the tabs that have one (first pane above or left of it).
    QSplitter* pageSplitter(Tab tab) const;

signals:
    // The print command of the main window, when it wants the data window to say what to print.
    void printRequested();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void applyLocks();
    void runCommand(CommandId id);
    void showCommands(const EditingCommands& c);
    // The remembered splitter positions, once the pages have their sizes; and back when closing.
    void applySplitter(size_t page);
    void keepSplitters();
    // Shift-click on a grid's row: the run of rows from the ones chosen before.
    bool shiftClick(QTableView* g, int row);
    bool eventFilter(QObject* o, QEvent* e) override;
    void buildTabs();
    QTableView* makeGrid(DbfTableModel* model);
    void fillFromStore();
    void readFromTables();
    // Writes a tab's table into the store and runs its validation.
    void storeTab(int tab);
    void tabChanged(int tab);
    void dataEdited();
    void reloadAll();
    void reloadLinesFromStore();
    // The window is the frame's active child (or stands alone): only then does it take the keyboard.
    bool inUse() const;
    void showEvent(QShowEvent* e) override;
    // Rows chosen in a grid (or the current one), in order.
    std::vector<int> chosenRows(QTableView* g) const;
    void openFilterDialog();
    // A click on a column title of a grid.
    void orderByColumn(Tab tab, int column);
    // Reads the subject lines into the store and tidies their connection numbers.
    void storeLines();
    // The line grid shows the lines of the current connection.
    void followConnection();

    Shell& form_;
    Document& document_;
    Workspace& ws_;
    WorkingTables& wt_;
    QSplitter* splitter_ = nullptr;
    // The page splitters in the configuration's order: subject names, teachers, groups, rooms, subject
    // lines (none), connections.
    std::array<QSplitter*, 6> pageSplitters_{};
    std::array<bool, 6> splitterApplied_{};
    // The person has moved the page's splitter: its position is theirs from then on.
    std::array<bool, 6> splitterHeld_{};
    // The rows of each grid in the order they were chosen.
    std::map<const QTableView*, std::vector<int>> chosenOrder_;
    QTabWidget* tabs_ = nullptr;
    std::array<QTableView*, kTabCount> grids_{};
    std::array<QTableView*, kTabCount> lineGrids_{};
    std::array<DbfTableModel*, kTabCount> models_{};
    DbfTableModel* lineModel_ = nullptr;
    DbfTableModel* errorModel_ = nullptr;
    QTableView* errors_ = nullptr;
    QPlainTextEdit* comment_ = nullptr;
    CrossPage* cross_ = nullptr;
    ConnectionPage* connectionPage_ = nullptr;
    std::array<EntityForm*, kTabCount> forms_{};
    ColourPanel* subjectColours_ = nullptr;
    SummaryPage* summary_ = nullptr;
    TFormPref* pref_ = nullptr;
    TFormBuscar* find_ = nullptr;
    InputGuard* guard_ = nullptr;
    QAction* returnDown_ = nullptr;
    DataGrid::ReturnMoves returnMoves_ = DataGrid::ReturnMoves::NextField;
    QToolButton* filterButton_ = nullptr;
    bool preferencesOn_ = true;
    // The editing commands as last shown: what applies where the cursor stands.
    EditingCommands shown_;
    bool watchingFrame_ = false;
    // The rows last cut, copied or suppressed, with the table they came from.
    std::vector<std::vector<std::string>> depot_;
    const DbfTable* depotTable_ = nullptr;
    bool depotFromSuppress_ = false;
    QString depotText_;
    int currentTab_ = 0;
    // Set by any edit of a table, cleared when the store has been updated.
    bool dataChanged_ = false;
};

}  // namespace sestavan::ui
