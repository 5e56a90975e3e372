// The main window of the desktop program: a multi-document frame that owns the timetable store, with its
// menus, tool bars and status line, the data-file commands, the registry of its child windows (one data
// window and up to ten solution windows), the save prompts of closing and the backup clock.
#pragma once

#include <QFont>
#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "app/backup_clock.h"
#include "store/cell_layout.h"
#include "app/data_commands.h"
#include "store/day_hour_names.h"
#include "files/config_file.h"
#include "files/solution_commands.h"
#include "tables/working_tables.h"
#include "store/workspace.h"
#include "store/ui/commands.h"
#include "store/ui/shell.h"

class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;

namespace sestavan {
struct ImportWindows;
}

namespace sestavan::ui {

// The application title (with its trailing blank).
inline constexpr const char* kApplicationTitle = "Sestavan. Generador de horarios ";

class DataWindowBase;
class Document;
class SolutionWindowBase;

// The frame's background: the program's picture while no data window has been opened.
class MainMdiArea : public QMdiArea {
    Q_OBJECT
public:
    using QMdiArea::QMdiArea;
    void setPictureVisible(bool on);
    bool pictureVisible() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool picture_ = true;
};

class TMainForm : public QMainWindow, public Shell, private ShellWindows {
    Q_OBJECT
public:
    static constexpr int kSolutionPlaces = 10;

    // The program owns the document (and with it the store and the working folder); the main window
    // shows it and announces through it what its commands changed.
    explicit TMainForm(Document& document, QWidget* parent = nullptr);
    ~TMainForm() override;

    Document& document() override { return document_; }
    Workspace& workspace() override { return *workspace_; }
    MainMdiArea* mdiArea() const override { return mdi_; }
    QMainWindow& mainWindow() override { return *this; }

    // A command of the menus and tool bars, by its identifier or by its object name ("NuevosDatos",
    // "PonerTodas", and "Exportar" for the export menu).
    QAction* action(CommandId id) const override { return commands_[commandIndex(id)]; }
    QAction* action(const QString& name) const override { return actions_.value(name); }
    QStringList actionNames() const { return actions_.keys(); }
    // What a shell command runs (the help pages, for one); the command is offered once it has one.
    void setCommandHandler(CommandId id, std::function<void()> run);
    // Enables and shows every command as the table, the state of the program and the active window say.
    void updateCommands();
    CommandContext commandContext() const;

    // The data-file commands.
    void NuevosDatosClick();
    void AbrirDatosClick();
    void SalvarDatosClick();
    void SalvarDatosComoClick();
    // Opens a data file named on the command line.
    bool openDataFileAtStart(const QString& path);
    // Opens a solution of the open data named on the command line and shows it on the first teacher.
    bool openSolutionFileAtStart(const QString& path);

    void ParametrosClick();
    void IdiomaClick();
    void CopiaClick();
    void FuenteClick();
    void AcercaClick();

    // Children.
    DataWindowBase* dataWindow() const;
    QMdiSubWindow* dataSubWindow() const { return dataWindow_; }
    SolutionWindowBase* solutionWindow(int place) const;
    SolutionWindowBase* activeSolutionWindow() const;
    int solutionWindowCount() const;
    // Opens a solution window in the first free place (the data window first when there is none).
    void openSolutionWindow();
    void openDataWindow(bool fromTables) override;
    void closeChildWindows() override;
    void closeSolutionWindows();

    // The window that stands for the data window: a summary of the data until the data window is set
    // here. It fills the working tables from the store, or the store from the tables when fromTables.
    using DataWindowFactory = std::function<DataWindowBase*(TMainForm&, bool fromTables)>;
    void setDataWindowFactory(DataWindowFactory f);

    // The window that makes a solution window; none until solution windows exist, and then the command
    // "Nuevo marco de &Soluciones" is offered.
    using SolutionWindowFactory = std::function<SolutionWindowBase*(TMainForm&)>;
    void setSolutionWindowFactory(SolutionWindowFactory f);
    // What runs a generation in a mode ("PonerTodas", "PonerNoColocadas", "PonerEditada",
    // "MoverNoCondic", "MoverMarcadas", "MoverEditada"); the commands are offered once it is set.
    void setGenerationRunner(std::function<void(const QString& mode)> run);
    // What completes the current timetable ("Completar horario (búsqueda intensiva)").
    void setCompletionRunner(std::function<void()> run);
    // For a run started from a menu: writes the solution under its name, and refreshes the windows after
    // the run (opening a solution window when none is open and the data has no errors).
    bool saveSolutionNow() override { return saveSolution(); }
    // "Salvar estado actual" and "Recuperar estados anteriores".
    void salvarEstado();
    void recuperarEstados();
    void refreshAfterGeneration();
    // What rebuilds the solution on the current data ("&Reorganizar sistema").
    void setReorganiser(std::function<void(Workspace&)> run);
    void reorganiseInPlace() override { rebuildSolution(); }

    // Shown configuration.
    const QFont& mainFont() const { return mainFont_; }
    void setMainFont(const QFont& f);
    Configuration& configuration() override { return config_; }
    DayHourNames& names() override { return config_.names; }
    std::array<CellLayout, kCellLayoutCount>& cellLayouts() override { return config_.layouts; }
    BackupClock& backupClock() { return clock_; }
    WorkingTables* workingTables() const override { return tables_.get(); }
    // One pass of the backup clock at the given time in whole seconds (the idle handler uses now).
    bool backupTick(int64_t now);

    // Which menu and tool bar are shown: "MenuInicio"/"SpeedBarInicio" at start, then "MenuDatos" with
    // "SpeedBarDatos" or "SpeedBarSoluc".
    QString currentMenuName() const;
    QString currentToolBarName() const;

    // Applies the main font to the data window and refreshes the active child.
    void applyFonts();

    // The window's own settings (its place on the screen, whether it was maximised, the recently opened
    // data files; which bar shows follows the active child, so it is not kept),
    // kept in SESTAVAN.INI in the working folder beside the start-up configuration.
    QString settingsPath() const;
    void saveWindowSettings();
    // Places the window where it was last closed, kept whole on the available screen; on the first start
    // it is sized to fit that screen.
    void restoreWindowSettings();
    QStringList recentFiles() const { return recent_; }
    static constexpr int kRecentFiles = 6;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // ShellWindows
    bool commitDataWindow() override;
    void updateCaption() override;
    void enableSolutionCommands(bool on) override;
    void dataFileRead() override;
    bool saveSolution() override;
    SolutionCommandHooks solutionHooks();

    void FormCreate();
    void readStartConfiguration();
    void createWorkingTables();
    void connectDocument();
    void startBackupClock();
    void FormDestroy();
    // The data window of the program, or the summary that stands in for it.
    DataWindowBase* makeDataWindow(bool fromTables);
    void showDataWindowWhereItStood();
    // The rebuild of "Reorganizar sistema" without its placing of the windows; false when it did not run.
    bool rebuildSolution();
    void solutionWindowGone(int place, QMdiSubWindow* w);
    // The actions of the command table and what the shell runs for its own commands.
    void buildActions();
    void installFileHandlers();
    void installExchangeHandlers();
    void installGenerationHandlers();
    void installSettingsHandlers();
    void installWindowHandlers();
    void runCommand(CommandId id);
    void handle(CommandId id, std::function<void()> run) { handlers_[commandIndex(id)] = std::move(run); }
    // The menus: one builder per menu, the start menu bar and the data's.
    QMenuBar* buildMenuInicio();
    QMenuBar* buildMenuDatos();
    void addFileMenu(QMenuBar* bar, bool withData);
    void addEditMenus(QMenuBar* bar);
    void addViewMenu(QMenuBar* bar);
    void addGenerateMenu(QMenuBar* bar);
    void addOptionsMenu(QMenuBar* bar, bool withData);
    void addWindowMenu(QMenuBar* bar);
    void addHelpMenu(QMenuBar* bar);
    void buildToolBars();
    // The children laid out as tiles, or their icons along the bottom.
    void tile(Qt::Orientation across);
    void arrangeIcons();
    void importFetFile();
    void exportFetFile();
    ImportWindows importWindows();
    void buildStatusBar();
    void addFontCombos(QToolBar* bar);
    void showMainFontInCombos();
    void capturePlacements(Configuration& c);
    void fontComboChanged(const QString& face);
    void sizeComboChanged(const QString& size);
    void subWindowActivated(QMdiSubWindow* w);
    void switchToMenuDatos(bool dataWindowActive);
    void passToDataWindow(CommandId id);
    void passToSolutionWindow(CommandId id);
    void connectChildCommands(QWidget* content);
    void showHistory();
    void reorganizarSistema();
    void idle();
    // Announces through the document what a command changed, and renews the caption's modified mark.
    void announce(bool data, bool solution);
    bool announceOpened(bool read);
    bool modifiedMark() const;
    void refreshModifiedMark();
    void addRecentFile(const QString& path);
    void rebuildRecentMenus();
    void clampToScreen();

    Document& document_;
    Workspace* workspace_;
    MainMdiArea* mdi_ = nullptr;
    std::array<QAction*, kCommandCount> commands_{};
    std::array<std::function<void()>, kCommandCount> handlers_{};
    QHash<QString, QAction*> actions_;
    QAction* exportMenu_ = nullptr;
    QMenu* moveMenu_ = nullptr;
    // The moves of the solution on screen are on offer until the last solution window closes, and again
    // once one is activated; "Nuevo marco de Soluciones" while the open data have a solution on offer.
    bool movesOffered_ = true;
    bool solutionOffered_ = false;
    bool closing_ = false;
    QMenuBar* menuDatos_ = nullptr;
    bool menuDatosShown_ = false;
    QMenu* menuEditar_ = nullptr;
    QMenu* menuEdicion_ = nullptr;
    QToolBar* speedBarInicio_ = nullptr;
    QToolBar* speedBarDatos_ = nullptr;
    QToolBar* speedBarSoluc_ = nullptr;
    QList<QFontComboBox*> fontCombos_;
    QList<QComboBox*> sizeCombos_;
    bool showingFont_ = false;
    std::array<QLabel*, 4> panels_{};

    QMdiSubWindow* dataWindow_ = nullptr;
    struct Place {
        QMdiSubWindow* window = nullptr;
        bool used = false;
    };
    std::array<Place, kSolutionPlaces> solutionPlaces_{};
    QMdiSubWindow* activeSolution_ = nullptr;
    // The child last activated, held as a plain object: while a child is being taken down it is no longer a
    // sub-window, and then it counts as none.
    QPointer<QObject> activeChildObject_;
    QMdiSubWindow* activeChild() const;
    SolutionWindowFactory solutionFactory_;
    DataWindowFactory dataFactory_;
    std::function<void(const QString&)> generationRunner_;
    std::function<void()> completionRunner_;
    std::function<void(Workspace&)> reorganiser_;

    QFont mainFont_;
    Configuration& config_;  // the document's
    std::unique_ptr<WorkingTables> tables_;
    BackupClock clock_;
    QTimer* idleTimer_ = nullptr;
    bool backingUp_ = false;
    bool markShown_ = false;
    QStringList recent_;
    QList<QMenu*> recentMenus_;
};

}  // namespace sestavan::ui
