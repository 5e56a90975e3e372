/*
 * Runs the program's main window: an MDI frame whose background painting, menus, tool bars, status
 * panels and command actions follow the one data window and the numbered solution windows it
 * holds. Every command is a QAction built from the command table; runCommand passes it to the
 * active data or solution window by its target and then runs the shell handler registered for it,
 * while updateCommands recomputes visibility and enabling from a CommandContext snapshot and from
 * the active child's own answer. The constructor needs its order: the store first, then the frame,
 * the actions, the menus that look the actions up, FormCreate (configuration, working tables,
 * document signals, backup clock) and last the saved geometry and recent files. Teardown in
 * FormDestroy runs in reverse: child windows go before the working tables and the store they show.
 * An idle timer drives the backup clock, and the window's own geometry and recent-file list live
 * in an INI file in the working directory.
 */
#include "app/ui/main_form.h"
#include "app/ui/dialog_placement.h"
#include "solution/ui/states_dialog.h"

#include "output/ui/web_export.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFontComboBox>
#include <QFontDialog>
#include <QIntValidator>
#include <QScreen>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <filesystem>

#include "app/file_calls.h"
#include "app/general_parameters.h"
#include "app/ui/about_dialog.h"
#include "app/ui/backup_dialog.h"
#include "store/ui/child_windows.h"
#include "app/ui/data_summary_window.h"
#include "app/ui/day_hour_names_dialog.h"
#include "store/ui/document.h"
#include "app/ui/general_parameters_dialog.h"
#include "app/ui/qt_host.h"
#include "app/ui/shell_icons.h"
#include "dataentry/page_checks.h"
#include "import/exchange_import.h"
#include "import/fet_import.h"
#include "import/ui/fet_report_dialog.h"
#include "output/exchange_export.h"
#include "output/exchange_folder.h"
#include "output/ui/exchange_folder_dialog.h"
#include "dataentry/table_rules.h"
#include "files/solution_file.h"
#include "output/ui/print_dialogs.h"
#include "app/ui/print_dispatch.h"
#include "solution/ui/solution_window.h"
#include "prepare/rebuild_solution.h"
#include "prepare/connection_keys.h"
#include "prepare/session_table.h"
#include "store/text_encoding.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {


// A size of zero or less leaves the point size QFont picks for the face.
QFont fontFrom(const FontSpec& f) {
    QFont font(qs(f.face));
    if (f.size > 0) font.setPointSize(f.size);
    return font;
}

// The face is cut to at most 99 characters. QFont::pointSize is -1 for a font set in pixels, and
// then the size already stored is kept.
void fontTo(const QFont& font, FontSpec& f) {
    f.face = cp(font.family()).substr(0, 99);
    f.size = font.pointSize() > 0 ? font.pointSize() : f.size;
}

// Sizes listed in each size combo, in this order; a typed size outside the list is applied but
// never added as an item.
const int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The frame's background

void MainMdiArea::setPictureVisible(bool on) {
    // update() schedules a repaint, so switching the picture off shows at once.
    picture_ = on;
    viewport()->update();
}

// The base class paints first; with the picture on, the gradient then covers the whole viewport,
// so only the grid and the two texts show above it.
void MainMdiArea::paintEvent(QPaintEvent* e) {
    QMdiArea::paintEvent(e);
    if (!picture_) return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = viewport()->rect();
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x1d, 0x3b, 0x5c));
    g.setColorAt(1, QColor(0x3f, 0x7c, 0x9e));
    p.fillRect(r, g);
    // A faint timetable grid behind the name.
    p.setPen(QColor(255, 255, 255, 28));
    // Six columns and seven rows need seven vertical and eight horizontal lines, hence the
    // inclusive loops below.
    const int cols = 6, rows = 7;
    // The grid is inset by a sixth of the width and height on every side. For a 600 by 420
    // viewport it runs from x 100 to 500 and from y 70 to 350.
    const QRect grid = r.adjusted(r.width() / 6, r.height() / 6, -r.width() / 6, -r.height() / 6);
    for (int c = 0; c <= cols; ++c) {
        // Multiplying before dividing keeps the lines evenly spread: with a grid 400 wide starting
        // at 100, column 3 falls at 100 + 400*3/6 = 300.
        const int x = grid.left() + grid.width() * c / cols;
        p.drawLine(x, grid.top(), x, grid.bottom());
    }
    for (int k = 0; k <= rows; ++k) {
        const int y = grid.top() + grid.height() * k / rows;
        p.drawLine(grid.left(), y, grid.right(), y);
    }
    QFont f = font();
    // The title is a ninth of the viewport's height but never under 24 pixels: 450 high gives 50,
    // 180 high gives 20 and so 24.
    f.setPixelSize(std::max(24, r.height() / 9));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 230));
    // The title is centred in the viewport shortened by a tenth at the bottom, which lifts it
    // above the middle; the subtitle's rectangle starts a sixth down, so it sits below the title.
    p.drawText(r.adjusted(0, 0, 0, -r.height() / 10), Qt::AlignCenter, "Sestavan");
    // The subtitle is a thirty-second of the height, at least 12 pixels.
    f.setPixelSize(std::max(12, r.height() / 32));
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(r.adjusted(0, r.height() / 6, 0, 0), Qt::AlignCenter, u("Generador de horarios"));
}

// ---------------------------------------------------------------------------------------------------
// Construction and the life cycle

TMainForm::TMainForm(Document& document, QWidget* parent)
    : QMainWindow(parent), document_(document), workspace_(&document.workspace()), config_(document.configuration()) {
    setObjectName("MainForm");
    // A failed allocation is silent: the program goes on with an empty store.
    if (workspace_->store.allocateStore()) {
        workspace_->store.params.solutionDirty = 0;
        workspace_->dataModified = false;
        workspace_->validationEnabled = true;
        workspace_->keysEnabled = true;
    }
    // The frame's activation signal drives menu, bar and command switching through
    // subWindowActivated.
    mdi_ = new MainMdiArea(this);
    mdi_->setObjectName("ClientArea");
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &TMainForm::subWindowActivated);
    // Actions come before every menu and tool bar, since those are filled through action(...), and
    // before FormCreate, which sets the check of ReorganizarAuto.
    buildActions();
    setMenuBar(buildMenuInicio());
    // The data menu bar is built now but only kept; switchToMenuDatos puts it in place the first
    // time a child is activated.
    menuDatos_ = buildMenuDatos();
    buildToolBars();
    buildStatusBar();
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setWindowIcon(programIcon());
    // FormCreate runs before restoreWindowSettings, and the recent-file submenus that
    // rebuildRecentMenus fills already exist from addFileMenu.
    FormCreate();
    restoreWindowSettings();
    // "&Reorganizar sistema" carries the loaded timetable over to the current data.
    setReorganiser([](Workspace& ws) { reorganise(ws); });
}

// closing_ is set first so that the updateCommands calls made by the destroyed handlers of
// children deleted in FormDestroy return at once.
TMainForm::~TMainForm() {
    // The windows and menus go now: nothing is enabled any more.
    closing_ = true;
    FormDestroy();
    // Once set with setMenuBar the data menu belongs to the window and goes with it; only a bar
    // never shown is deleted here.
    if (!menuDatosShown_) delete menuDatos_;
}

void TMainForm::FormCreate() {
    // Configuration first, since the working tables and the enabling that follow read what it
    // sets; the backup clock starts last.
    readStartConfiguration();
    createWorkingTables();
    connectDocument();
    startBackupClock();
    // Dialogs come up whole and over this window.
    new DialogPlacement(this);
}

// Defaults sized by the hours per day are set first and the stored start configuration is read
// over them.
void TMainForm::readStartConfiguration() {
    Workspace& ws = *workspace_;
    // The working folder came with the document.
    ws.lastDirectory = ws.workDir;
    config_.setDefaults(ws.params().hoursPerDay);
    // The hook lets a configuration write take the current placements of the data and solution
    // windows; FormDestroy removes it.
    config_.capturePlacements = [this](Configuration& c) { capturePlacements(c); };
    ws.configuration = &config_;
    readConfiguration(ws, config_, ConfigurationMode::StartUp);
    // The check mark and the font shown follow what the configuration read brought.
    action(CommandId::ReorganizarAuto)->setChecked(ws.params().autoReorganise != 0);
    mainFont_ = fontFrom(config_.mainFont);
    showMainFontInCombos();
}

void TMainForm::createWorkingTables() {
    Workspace& ws = *workspace_;
    // The working tables, recreated empty in the working directory at every start.
    tables_ = std::make_unique<WorkingTables>(ws.workDir);
    connectPageChecks(ws, *tables_);
    // A failure is reported but the start goes on: the tables are still attached and their rules
    // installed.
    if (!tables_->createWorkingTables())
        ws.ui().message(tables_->lastError(), kTitleAttention, MessageIcon::Error, buttons::Ok);
    attachWorkingTables(ws, *tables_);
    // New rows get their defaults and deleting an entity that still has lines is refused.
    installTableRules(ws, *tables_);
}

void TMainForm::connectDocument() {
    // Undo and redo name the step they take back or forward, wherever it was made.
    QUndoStack& history = document_.undoStack();
    // All three signals lead to showHistory, which renames undo and redo and refreshes enabling.
    connect(&history, &QUndoStack::indexChanged, this, &TMainForm::showHistory);
    connect(&history, &QUndoStack::canUndoChanged, this, &TMainForm::showHistory);
    connect(&history, &QUndoStack::canRedoChanged, this, &TMainForm::showHistory);
    // A change of the document's modified state updates the caption's mark through
    // refreshModifiedMark.
    connect(&document_, &Document::modifiedChanged, this, [this] { refreshModifiedMark(); });
    updateCommands();
}

void TMainForm::startBackupClock() {
    // The clock is started with the current time in seconds since the epoch; backupTick later
    // passes it each new time.
    clock_.start(QDateTime::currentSecsSinceEpoch());
    // The backup runs between commands: a timer with nothing else to do fires only when the event
    // loop is idle, and the clock itself acts at most once a second.
    idleTimer_ = new QTimer(this);
    // Every half second idle() runs; it returns at once while a modal dialog, a popup or an
    // override cursor is up.
    idleTimer_->setInterval(500);
    connect(idleTimer_, &QTimer::timeout, this, &TMainForm::idle);
    idleTimer_->start();
}

void TMainForm::showHistory() {
    QUndoStack& h = document_.undoStack();
    // With a step to take, its text follows the caption, as "&Deshacer " plus the undo text;
    // without one the bare caption stands.
    action(CommandId::Deshacer)->setText(h.canUndo() ? u("&Deshacer ") + h.undoText() : u("&Deshacer"));
    action(CommandId::Rehacer)->setText(h.canRedo() ? u("&Rehacer ") + h.redoText() : u("&Rehacer"));
    updateCommands();
}

// Teardown order: the timer stops so no backup runs meanwhile; the window's settings and the
// configuration are written while the children still exist for capturePlacements; then the
// children, the tables and the store go.
void TMainForm::FormDestroy() {
    if (idleTimer_) idleTimer_->stop();
    saveWindowSettings();
    writeConfiguration(*workspace_, config_, ConfigurationMode::StartUp);
    // The configuration stays with the document; what captures this window's placements goes with it.
    config_.capturePlacements = nullptr;
    // Children go before the store and the tables they show.
    for (QMdiSubWindow* w : mdi_->subWindowList()) delete w;
    workspace_->tables = nullptr;
    workspace_->onDepartmentRead = nullptr;
    tables_.reset();
    workspace_->store.releaseStore();
}

// Writes the data window's and the active solution window's state and rectangle into the
// configuration being written.
void TMainForm::capturePlacements(Configuration& c) {
    auto state = [](QMdiSubWindow* w) {
        return w->isMaximized() ? kWindowMaximised : w->isMinimized() ? kWindowMinimised : kWindowNormal;
    };
    auto rect = [](QMdiSubWindow* w) {
        // A maximised or minimised window stores its normal geometry, the size it comes back to.
        // The rectangle keeps right and bottom as left plus width and top plus height: 300 by 200
        // at (10, 20) becomes {10, 20, 310, 220}.
        const QRect g = w->isMaximized() || w->isMinimized() ? w->normalGeometry() : w->geometry();
        return CellRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    };
    if (dataWindow_) {
        c.dataWindowState = state(dataWindow_);
        // A maximised window without a valid normal geometry leaves the rectangle already in the
        // configuration as it was.
        if (dataWindow_->normalGeometry().isValid() || !dataWindow_->isMaximized()) c.dataWindow = rect(dataWindow_);
    }
    // Only the active solution window's placement is kept, not that of every solution window open.
    if (activeSolution_) {
        c.solutionWindowState = state(activeSolution_);
        if (activeSolution_->normalGeometry().isValid() || !activeSolution_->isMaximized())
            c.solutionWindow = rect(activeSolution_);
    }
}

void TMainForm::closeEvent(QCloseEvent* e) {
    // Cancel, or a save that was asked for and failed, keeps the program open with nothing changed; so
    // does a value still being typed that its table refuses (the refusal is shown).
    if (!commitDataWindow() || !closePrompts(*workspace_, *this)) {
        e->ignore();
        return;
    }
    e->accept();
}

// ---------------------------------------------------------------------------------------------------
// Commands

void TMainForm::buildActions() {
    // Each entry of the command table gets one QAction, reachable both through commands_ by its
    // index and through actions_ by its name.
    for (const CommandEntry& entry : commandTable()) {
        auto* a = new QAction(u(entry.caption), this);
        a->setObjectName(entry.name);
        a->setToolTip(entry.toolTip());
        a->setStatusTip(entry.statusTip());
        // The icon is looked up by the entry's icon name, or by its command name when it has none;
        // a missing icon leaves the action without one.
        const QIcon ic = shellIcon(QLatin1String(entry.icon ? entry.icon : entry.name));
        if (!ic.isNull()) a->setIcon(ic);
        // Icons show on the tool bars only, never in the menus.
        a->setIconVisibleInMenu(false);
        a->setCheckable(entry.checkable);
        if (const QKeySequence keys = entry.shortcut(); !keys.isEmpty()) {
            a->setShortcut(keys);
            a->setShortcutVisibleInContextMenu(true);
        }
        // Actions reach their keys only through a widget of the window: the menus of the start and of
        // the data come and go, so the window itself carries the keys that work everywhere.
        if (entry.keyEverywhere) addAction(a);
        const CommandId id = entry.id;
        // The id is captured by value, so each action always runs its own command.
        connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
        commands_[commandIndex(id)] = a;
        actions_.insert(QLatin1String(entry.name), a);
    }
    // Shell handlers are installed once every action exists.
    installFileHandlers();
    installExchangeHandlers();
    installGenerationHandlers();
    installSettingsHandlers();
    installWindowHandlers();
}

// A window's command goes first to the active window of its kind; then any shell handler
// registered for the same id runs as well.
void TMainForm::runCommand(CommandId id) {
    switch (commandEntry(id).target) {
    case CommandTarget::DataWindow: passToDataWindow(id); break;
    case CommandTarget::SolutionWindow: passToSolutionWindow(id); break;
    case CommandTarget::Shell: break;
    }
    // A shell command runs its handler; a window's command may have the shell's follow-up.
    if (const auto& run = handlers_[commandIndex(id)]) run();
}

// Any code may add or replace a command's handler; enabling is refreshed because whether a handler
// exists decides if the command is offered.
void TMainForm::setCommandHandler(CommandId id, std::function<void()> run) {
    handle(id, std::move(run));
    updateCommands();
}

void TMainForm::installFileHandlers() {
    using enum CommandId;
    handle(NuevosDatos, [this] { NuevosDatosClick(); });
    handle(AbrirDatos, [this] { AbrirDatosClick(); });
    handle(SalvarDatos, [this] { SalvarDatosClick(); });
    handle(SalvarDatosComo, [this] { SalvarDatosComoClick(); });
    // announce forgets the undo history and tells of a replaced solution after the call in every
    // case.
    handle(NuevaSoluc, [this] {
        newSolution(*workspace_, solutionHooks());
        announce(false, true);
    });
    handle(AbrirSol, [this] {
        openSolution(*workspace_, solutionHooks());
        announce(false, true);
    });
    handle(SalvarSol, [this] { saveSolution(); });
    handle(SalvarSolComo, [this] {
        // Only a solution actually saved is reported to the document.
        if (saveSolutionAs(*workspace_, solutionHooks())) document_.solutionSaved();
    });
    handle(SalvarEstado, [this] { salvarEstado(); });
    handle(RecuperarEstados, [this] { recuperarEstados(); });
    // Printing follows the active window and its tab.
    handle(Imprimir, [this] {
        // Printing needs an active child and an accepted commit, and prints the widget inside the
        // child's frame.
        if (activeChild() && commitDataWindow()) printActiveWindow(this, *workspace_, config_, activeChild()->widget());
    });
    // close() goes through closeEvent, so the save prompts still apply.
    handle(Salir, [this] { close(); });
    // Undo and redo take back or forward the last step wherever it was made; the grid's edit being
    // typed or not yet written back goes in first.
    handle(Deshacer, [this] {
        if (commitDataWindow()) document_.undo();
    });
    handle(Rehacer, [this] {
        if (commitDataWindow()) document_.redo();
    });
}

// Gathers the calls the import code needs to ask for saving, close and reopen windows, update the
// caption and offer the solution commands.
ImportWindows TMainForm::importWindows() {
    // Imports start a new data set from another program's tables; the data window then loads the store
    // from the working tables they filled.
    ImportWindows windows;
    windows.askSaveData = [this] { return askSaveData(*workspace_, *this); };
    windows.closeChildWindows = [this] { closeChildWindows(); };
    windows.updateCaption = [this] { updateCaption(); };
    windows.openDataWindow = [this](bool fromTables) {
        // The summary that stands in for the data window does not read the tables itself.
        if (fromTables && !dataFactory_) loadStoreFromTables(*workspace_);
        openDataWindow(fromTables);
    };
    windows.enableSolutionCommands = [this](bool on) { enableSolutionCommands(on); };
    return windows;
}

void TMainForm::importFetFile() {
    Workspace& ws = *workspace_;
    const std::string file =
        ws.ui().chooseOpenFile(w("Importar desde FET"), w("Archivos de FET|*.fet"), ws.lastDirectory.string());
    std::string report;
    // An empty file name is a cancelled dialog; the report is shown only when the import succeeds.
    if (file.empty() || !sestavan::importFetFile(ws, file, importWindows(), &config_.names, report)) return;
    // The report stays open beside the data window, to check the data against it.
    auto* informe = new TFormInformeFet(report, this);
    // The report frees itself when closed; it has this window as parent.
    informe->setAttribute(Qt::WA_DeleteOnClose);
    informe->show();
}

void TMainForm::exportFetFile() {
    commitDataWindow();
    Workspace& ws = *workspace_;
    // The suggested name is the data file's stem with ".fet": data in "colegio.dat" propose
    // "colegio.fet", data without a file propose "escuela.fet".
    const std::string file = ws.ui().chooseSaveFile(
        w("Exportar a FET"), w("Archivos de FET|*.fet"), ws.lastDirectory.string(),
        ws.dataPath.empty() ? std::string("escuela.fet") : ws.dataPath.stem().string() + ".fet");
    if (!file.empty()) sestavan::exportFetFile(ws, config_.names, file);
}

void TMainForm::installExchangeHandlers() {
    using enum CommandId;
    // Each import reads the exchange folder from the working directory afresh and takes from it
    // the folder for the chosen source.
    auto importFrom = [this](ImportSource source) {
        Workspace& ws = *workspace_;
        importData(ws, source, importFolder(ws, source, readExchangeFolder(ws.workDir)), importWindows());
    };
    handle(ImportarFET, [this] { importFetFile(); });
    handle(ExportarFET, [this] { exportFetFile(); });
    handle(ImportarColvara2002, [importFrom] { importFrom(ImportSource::ManagementProgram); });
    handle(ImportarBrivolo, [importFrom] { importFrom(ImportSource::GroupOrganiser); });
    handle(ImportarColvara2001, [importFrom] { importFrom(ImportSource::ImportDirectory); });
    // The exchange and web exports run only after the data window's contents were accepted.
    handle(ExportarColvara2002, [this] {
        if (commitDataWindow()) ExportToExchangeDirectory(*workspace_, readExchangeFolder(workspace_->workDir));
    });
    handle(ExportarColvara2001, [this] {
        if (commitDataWindow()) ExportToExportDirectory(*workspace_);
    });
    handle(ExportarWeb, [this] {
        if (commitDataWindow()) exportWebPages(this, *workspace_, config_);
    });
    handle(CarpetaIntercambio, [this] {
        // The folder dialog runs modally on the stack and is gone when exec returns.
        TFormIntercambio dialog(workspace_->ui(), workspace_->workDir, this);
        dialog.exec();
    });
}

void TMainForm::installGenerationHandlers() {
    using enum CommandId;
    // Generation: the data window is committed, then a run starts in the command's mode.
    for (CommandId mode : {PonerTodas, PonerNoColocadas, PonerEditada, MoverNoCondic, MoverMarcadas, MoverEditada}) {
        // Each mode passes its command's name from the table to the runner; with no runner set,
        // the command does nothing.
        const QString name = QLatin1String(commandEntry(mode).name);
        handle(mode, [this, name] {
            if (generationRunner_ && commitDataWindow()) generationRunner_(name);
        });
    }
    handle(CompletarHorario, [this] {
        if (completionRunner_ && commitDataWindow()) completionRunner_();
    });
    handle(ReorganizarSistema, [this] { reorganizarSistema(); });
    // The action is checkable, so its check is already toggled when triggered fires; the new state
    // becomes the automatic reorganisation setting.
    handle(ReorganizarAuto, [this] { workspace_->params().autoReorganise = action(ReorganizarAuto)->isChecked(); });
    handle(NuevoMarcoSoluciones, [this] { openSolutionWindow(); });
    // The layout may have new fonts; the data keep it in their configuration.
    handle(ConfigurarCelda, [this] {
        applyFonts();
        // Data without a file have no configuration of their own to write.
        if (!workspace_->dataPath.empty()) writeConfiguration(*workspace_, config_, ConfigurationMode::Data);
    });
}

void TMainForm::installSettingsHandlers() {
    using enum CommandId;
    handle(Parametros, [this] { ParametrosClick(); });
    handle(MarcoDatos, [this] { openDataWindow(false); });
    handle(Fuente, [this] { FuenteClick(); });
    handle(CopiaSeguridad, [this] { CopiaClick(); });
    handle(CambioIdioma, [this] { IdiomaClick(); });
    handle(Acerca, [this] { AcercaClick(); });
}

void TMainForm::installWindowHandlers() {
    using enum CommandId;
    handle(MosaicoH, [this] { tile(Qt::Horizontal); });
    handle(MosaicoV, [this] { tile(Qt::Vertical); });
    handle(Cascada, [this] { mdi_->cascadeSubWindows(); });
    handle(OrganizarIconos, [this] { arrangeIcons(); });
}

// Each child gets an equal share of the viewport's height (stacked) or width. Three windows in a
// 600 pixel high viewport get 200 each at y 0, 200 and 400; pixels left over by the division stay
// empty.
void TMainForm::tile(Qt::Orientation across) {
    // Horizontally: stacked one below the other across the whole width; vertically: side by side.
    const auto list = mdi_->subWindowList();
    if (list.isEmpty()) return;
    const QRect r = mdi_->viewport()->rect();
    const bool stacked = across == Qt::Horizontal;
    const int step = (stacked ? r.height() : r.width()) / list.size();
    for (int i = 0; i < list.size(); ++i) {
        // showNormal first, so the new geometry applies to a window that was maximised or
        // minimised.
        list[i]->showNormal();
        if (stacked) list[i]->setGeometry(0, i * step, r.width(), step);
        else list[i]->setGeometry(i * step, 0, step, r.height());
    }
}

// Each minimised child is moved right of the one before by its own width, starting at the left
// edge; windows that are not minimised stay where they are.
void TMainForm::arrangeIcons() {
    // Minimised children lined up along the bottom.
    int x = 0;
    const QRect r = mdi_->viewport()->rect();
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (w->isMinimized()) {
            w->move(x, r.height() - w->height());
            x += w->width();
        }
}

// ---------------------------------------------------------------------------------------------------
// Enabling

QMdiSubWindow* TMainForm::activeChild() const { return qobject_cast<QMdiSubWindow*>(activeChildObject_.data()); }

// A snapshot of what decides enabling: which kind of child is active, whether data and a solution
// are loaded, and which runners, factories and offers exist.
CommandContext TMainForm::commandContext() const {
    CommandContext c;
    // The active child is the one last activated; neither kind matching leaves the default active
    // value.
    if (activeChild() && activeChild() == dataWindow_) c.active = CommandContext::Active::Data;
    else if (activeChild() && activeChild() == activeSolution_) c.active = CommandContext::Active::Solution;
    const Parameters& p = workspace_->store.params;
    c.dataOpen = p.dataPresent != 0;
    c.printable = activeChild() && canPrint(activeChild()->widget());
    c.solutionWindows = solutionWindowCount();
    c.solutionLoaded = p.solutionLoaded != 0;
    c.canGenerate = bool(generationRunner_);
    c.movesOffered = movesOffered_;
    c.canComplete = bool(completionRunner_);
    c.canReorganise = bool(reorganiser_);
    c.canMakeSolutionWindows = bool(solutionFactory_);
    c.solutionOffered = solutionOffered_;
    c.canUndo = document_.undoStack().canUndo();
    c.canRedo = document_.undoStack().canRedo();
    return c;
}

void TMainForm::updateCommands() {
    // Calls made while the constructor is still building the actions therefore do nothing.
    if (!commands_[0] || closing_) return;  // still building, or going
    const CommandContext c = commandContext();
    // The active child has the last word on the commands it shows: what applies to its page.
    auto stateIn = [&](CommandId id) {
        if (c.active == CommandContext::Active::Data)
            if (const DataWindowBase* d = dataWindow()) return d->commandState(id);
        if (c.active == CommandContext::Active::Solution)
            if (const SolutionWindowBase* s = activeSolutionWindow()) return s->commandState(id);
        return CommandState::Enabled;
    };
    for (const CommandEntry& entry : commandTable()) {
        const CommandState state = stateIn(entry.id);
        QAction* a = commands_[commandIndex(entry.id)];
        // A hidden command leaves menus and bars; any other state keeps it visible, and it is
        // enabled only when the child enables it and commandOffered allows it given the context
        // and whether it has a handler.
        a->setVisible(state != CommandState::Hidden);
        a->setEnabled(state == CommandState::Enabled &&
                      commandOffered(entry, c, bool(handlers_[commandIndex(entry.id)])));
    }
    // The export submenu needs at least one solution window and the move submenu needs moves on
    // offer; both are disabled through their menu actions.
    if (exportMenu_) exportMenu_->setEnabled(c.solutionWindows > 0);
    if (moveMenu_) moveMenu_->setEnabled(movesOffered_);
}

// The content may be of either kind; its commandsChanged signal makes this window recompute
// enabling.
void TMainForm::connectChildCommands(QWidget* content) {
    if (auto* d = qobject_cast<DataWindowBase*>(content))
        connect(d, &DataWindowBase::commandsChanged, this, &TMainForm::updateCommands);
    if (auto* s = qobject_cast<SolutionWindowBase*>(content))
        connect(s, &SolutionWindowBase::commandsChanged, this, &TMainForm::updateCommands);
}

// ---------------------------------------------------------------------------------------------------
// Menus and tool bars

namespace {

// A menu's or a bar's entries in order; a null entry is a separator between groups.
void addEntries(QWidget* to, const QList<QAction*>& actions) {
    // A separator is added only to a menu or a tool bar; for any other widget a null entry is
    // dropped.
    for (QAction* a : actions) {
        if (!a) {
            if (auto* m = qobject_cast<QMenu*>(to)) m->addSeparator();
            else if (auto* b = qobject_cast<QToolBar*>(to)) b->addSeparator();
        } else {
            to->addAction(a);
        }
    }
}

}  // namespace

// The start bar has no data or solution entries: only opening, importing, the reduced options and
// help.
QMenuBar* TMainForm::buildMenuInicio() {
    auto* bar = new QMenuBar;
    bar->setObjectName("MenuInicio");
    addFileMenu(bar, false);
    addOptionsMenu(bar, false);
    addHelpMenu(bar);
    return bar;
}

// Built once; the Editar and Edición menus in it take turns through switchToMenuDatos.
QMenuBar* TMainForm::buildMenuDatos() {
    auto* bar = new QMenuBar;
    bar->setObjectName("MenuDatos");
    addFileMenu(bar, true);
    addEditMenus(bar);
    addViewMenu(bar);
    addGenerateMenu(bar);
    addOptionsMenu(bar, true);
    addWindowMenu(bar);
    addHelpMenu(bar);
    return bar;
}

void TMainForm::addFileMenu(QMenuBar* bar, bool withData) {
    using enum CommandId;
    QMenu* archivo = bar->addMenu(u("&Archivo"));
    addEntries(archivo, {action(NuevosDatos), action(AbrirDatos)});
    // Each file menu has its own recent submenu, so both bars carry one and rebuildRecentMenus
    // fills them together.
    recentMenus_ << archivo->addMenu(u("Datos &recientes"));
    if (withData) {
        addEntries(archivo, {action(SalvarDatos), action(SalvarDatosComo), nullptr});
        QMenu* soluciones = archivo->addMenu(u("S&oluciones"));
        soluciones->setObjectName("Soluciones");
        addEntries(soluciones, {action(NuevaSoluc), action(AbrirSol), action(SalvarSol), action(SalvarSolComo)});
        addEntries(archivo, {nullptr, action(SalvarEstado), action(RecuperarEstados), nullptr, action(Imprimir)});
    }
    QMenu* importar = archivo->addMenu(u("I&mportar datos"));
    importar->setObjectName("ImportarDatos");
    addEntries(importar, {action(ImportarColvara2002), action(ImportarBrivolo), action(ImportarColvara2001), action(ImportarFET)});
    if (withData) {
        QMenu* exportar = archivo->addMenu(u("E&xportar"));
        exportar->setObjectName("Exportar");
        exportar->setToolTipsVisible(true);
        // The submenu's own action is kept, so updateCommands greys the whole submenu; registering
        // it under "Exportar" lets lookups by name find it like any command.
        exportMenu_ = exportar->menuAction();
        exportMenu_->setStatusTip(u("Exporta datos y soluciones a archivos dbase"));
        exportMenu_->setObjectName("ExportarMenu");
        actions_.insert("Exportar", exportMenu_);
        addEntries(exportar, {action(ExportarColvara2002), action(ExportarColvara2001), action(ExportarWeb), action(ExportarFET)});
    }
    addEntries(archivo, {nullptr, action(Salir)});
}

void TMainForm::addEditMenus(QMenuBar* bar) {
    using enum CommandId;
    // The data window's menu; one history for the whole document, so it takes back the last change too.
    menuEditar_ = bar->addMenu(u("&Editar"));
    menuEditar_->setObjectName("Editar");
    addEntries(menuEditar_, {action(Deshacer), nullptr, action(Cortar), action(Copiar), action(Pegar), action(Borrar), nullptr,
                             action(InsertaLinea), action(SuprimirLinea), action(RecuperarLinea), nullptr, action(Filtro),
                             action(Buscar)});
    // The solution windows' menu.
    menuEdicion_ = bar->addMenu(u("E&dición"));
    menuEdicion_->setObjectName("Edicion");
    addEntries(menuEdicion_, {action(Deshacer), action(Rehacer)});
    // Hidden until a solution window becomes active.
    menuEdicion_->menuAction()->setVisible(false);
}

void TMainForm::addViewMenu(QMenuBar* bar) {
    using enum CommandId;
    QMenu* ver = bar->addMenu(u("&Ver"));
    addEntries(ver, {action(MarcoDatos), action(NuevoMarcoSoluciones), action(ListaErrores)});
}

void TMainForm::addGenerateMenu(QMenuBar* bar) {
    using enum CommandId;
    QMenu* generar = bar->addMenu(u("&Generar"));
    generar->setObjectName("MenuGenerar");
    QMenu* poner = generar->addMenu(u("&Poner"));
    addEntries(poner, {action(PonerTodas), action(PonerNoColocadas), action(PonerEditada), action(PonerActual)});
    // Kept so that updateCommands can disable the whole move submenu.
    moveMenu_ = generar->addMenu(u("&Mover"));
    addEntries(moveMenu_, {action(MoverNoCondic), action(MoverMarcadas), action(MoverEditada), action(MoverActual)});
    addEntries(generar, {nullptr, action(CompletarHorario), nullptr, action(ReorganizarSistema), action(ReorganizarAuto)});
}

void TMainForm::addOptionsMenu(QMenuBar* bar, bool withData) {
    using enum CommandId;
    QMenu* opciones = bar->addMenu(u("&Opciones"));
    // With data the options menu also carries the parameters and the font; the start menu has only
    // the backup, the exchange folder and the language.
    if (withData)
        addEntries(opciones, {action(Parametros), action(Fuente), action(CambioIdioma), action(CopiaSeguridad),
                              action(CarpetaIntercambio)});
    else
        addEntries(opciones, {action(CopiaSeguridad), action(CarpetaIntercambio), action(CambioIdioma)});
}

void TMainForm::addWindowMenu(QMenuBar* bar) {
    using enum CommandId;
    QMenu* ventana = bar->addMenu(u("Ve&ntana"));
    addEntries(ventana, {action(MosaicoH), action(MosaicoV), action(Cascada), action(OrganizarIconos)});
}

void TMainForm::addHelpMenu(QMenuBar* bar) {
    using enum CommandId;
    QMenu* ayuda = bar->addMenu(u("A&yuda"));
    addEntries(ayuda, {action(Contenidos), action(AyudaAyuda), nullptr, action(Acerca)});
}

// Each data bar gets its own face and size pair; all pairs are kept and showMainFontInCombos keeps
// them showing the same font.
void TMainForm::addFontCombos(QToolBar* bar) {
    auto* face = new QFontComboBox(bar);
    face->setObjectName("FontCombo");
    face->setToolTip(u("Tipo de letra"));
    face->setStatusTip(u("Tipo de letra de las tablas de datos"));
    face->setMinimumContentsLength(14);
    auto* size = new QComboBox(bar);
    size->setObjectName("SizeCombo");
    size->setEditable(true);
    // Only sizes may be typed, and a typed size is applied when the editing ends, never kept as an item.
    size->setValidator(new QIntValidator(1, 400, size));
    size->setInsertPolicy(QComboBox::NoInsert);
    size->setToolTip(u("Tamaño de letra"));
    size->setStatusTip(u("Tamaño de letra de las tablas de datos"));
    for (int s : kFontSizes) size->addItem(QString::number(s));
    size->setMinimumContentsLength(3);
    bar->addWidget(face);
    bar->addWidget(size);
    // currentTextChanged fires also when showMainFontInCombos sets the font, which is why
    // fontComboChanged returns while showingFont_ is set.
    connect(face, &QFontComboBox::currentTextChanged, this, &TMainForm::fontComboChanged);
    // A size picked from the list arrives through textActivated; a typed one through the end of
    // the line edit's editing.
    connect(size, &QComboBox::textActivated, this, &TMainForm::sizeComboChanged);
    connect(size->lineEdit(), &QLineEdit::editingFinished, this,
            [this, size] { sizeComboChanged(size->lineEdit()->text()); });
    fontCombos_ << face;
    sizeCombos_ << size;
}

void TMainForm::buildToolBars() {
    // Every bar is fixed in the top area with 24 pixel icons.
    auto bar = [this](const char* name, const QString& title) {
        auto* b = new QToolBar(title, this);
        b->setObjectName(name);
        b->setIconSize(QSize(24, 24));
        b->setMovable(false);
        addToolBar(Qt::TopToolBarArea, b);
        return b;
    };
    using enum CommandId;
    speedBarInicio_ = bar("SpeedBarInicio", u("Inicio"));
    addEntries(speedBarInicio_, {action(NuevosDatos), action(AbrirDatos), nullptr, action(Acerca), nullptr, action(Salir)});

    speedBarDatos_ = bar("SpeedBarDatos", u("Datos"));
    addEntries(speedBarDatos_, {action(NuevosDatos), action(AbrirDatos), action(SalvarDatos), nullptr, action(Imprimir), nullptr,
                                action(Cortar), action(Copiar), action(Pegar), action(Borrar), action(InsertaLinea),
                                action(SuprimirLinea), action(RecuperarLinea), action(Filtro), action(Buscar), nullptr,
                                action(Preferencias), nullptr, action(NuevoMarcoSoluciones), action(PonerTodas), nullptr});
    addFontCombos(speedBarDatos_);
    // Only the start bar shows at first; subWindowActivated and solutionWindowGone swap the data
    // and solution bars.
    speedBarDatos_->hide();

    speedBarSoluc_ = bar("SpeedBarSoluc", u("Soluciones"));
    addEntries(speedBarSoluc_, {action(NuevosDatos), action(AbrirDatos), action(SalvarDatos), nullptr, action(NuevaSoluc),
                                action(AbrirSol), action(SalvarSol), nullptr, action(Deshacer), action(Rehacer), nullptr,
                                action(Imprimir), action(CopiarHorarios), nullptr, action(QuitarSesion), action(PonerSesion),
                                action(FijarSesion), action(FijarTodo), action(FijarHorario), action(MarcarSesion),
                                action(MarcarTodo), action(Permutar), action(Intercambiar), action(EditarSesion), nullptr,
                                action(ConfigurarCelda), action(MarcoDatos), action(PonerTodas), nullptr});
    addFontCombos(speedBarSoluc_);
    speedBarSoluc_->hide();
}

void TMainForm::buildStatusBar() {
    // Panel 0 is the status bar's message area (hints and the texts of long work); panels 1 to 3 are
    // labels to its right.
    for (int i = 1; i < 4; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QString("StatusPanel%1").arg(i));
        // Panel 1 is 160 pixels wide at least, panels 2 and 3 90; panels_[0] is left empty.
        l->setMinimumWidth(i == 1 ? 160 : 90);
        statusBar()->addPermanentWidget(l);
        panels_[i] = l;
    }
    statusBar()->setObjectName("StatusBar");
}

// ---------------------------------------------------------------------------------------------------
// Menus and bars follow the active child

void TMainForm::subWindowActivated(QMdiSubWindow* w) {
    // The frame forgets its active child whenever the program loses the focus; the commands go to the
    // child last activated.
    if (!w) return;
    activeChildObject_ = w;
    // The data window brings the data menu with Editar and the data bar.
    if (w == dataWindow_) {
        switchToMenuDatos(true);
        speedBarSoluc_->hide();
        speedBarDatos_->show();
    }
    // A solution window becomes the active solution, offers the moves and brings the solutions'
    // bar and Edición; a child of neither kind leaves menus and bars as they were.
    for (const Place& p : solutionPlaces_)
        if (p.used && p.window == w) {
            activeSolution_ = w;
            movesOffered_ = true;
            switchToMenuDatos(false);
            speedBarDatos_->hide();
            speedBarSoluc_->show();
        }
    updateCommands();
}

void TMainForm::switchToMenuDatos(bool dataWindowActive) {
    // The first call replaces the start bar for good; every later call only chooses which edit
    // menu shows.
    if (!menuDatosShown_) {
        // The start menu and bar are never shown again.
        setMenuBar(menuDatos_);
        menuDatosShown_ = true;
        speedBarInicio_->hide();
    }
    menuEditar_->menuAction()->setVisible(dataWindowActive);
    menuEdicion_->menuAction()->setVisible(!dataWindowActive);
}

// "MenuInicio" or "MenuDatos", the names given when the bars were built.
QString TMainForm::currentMenuName() const { return menuBar()->objectName(); }

QString TMainForm::currentToolBarName() const {
    // The first of the three bars not hidden, in this order; an empty name when all are hidden.
    for (QToolBar* b : {speedBarInicio_, speedBarDatos_, speedBarSoluc_})
        if (!b->isHidden()) return b->objectName();
    return {};
}

// ---------------------------------------------------------------------------------------------------
// Children

DataWindowBase* TMainForm::dataWindow() const {
    return dataWindow_ ? qobject_cast<DataWindowBase*>(dataWindow_->widget()) : nullptr;
}

SolutionWindowBase* TMainForm::solutionWindow(int place) const {
    // A place outside the range or not in use gives no window.
    if (place < 0 || place >= kSolutionPlaces || !solutionPlaces_[place].used) return nullptr;
    return qobject_cast<SolutionWindowBase*>(solutionPlaces_[place].window->widget());
}

SolutionWindowBase* TMainForm::activeSolutionWindow() const {
    return activeSolution_ ? qobject_cast<SolutionWindowBase*>(activeSolution_->widget()) : nullptr;
}

int TMainForm::solutionWindowCount() const {
    int n = 0;
    // Counts the places in use.
    for (const Place& p : solutionPlaces_) n += p.used;
    return n;
}

void TMainForm::openDataWindow(bool fromTables) {
    mdi_->setPictureVisible(false);
    Workspace& ws = *workspace_;
    // An existing data window is brought back rather than made again: restored, its error list
    // refreshed, activated and raised.
    if (dataWindow_) {
        dataWindow_->showNormal();
        if (DataWindowBase* d = dataWindow()) d->showErrorList(ws.errorRowsWritten);
        // With error rows written, the frame gets its system menu and its minimise and maximise
        // buttons.
        if (ws.errorRowsWritten)
            dataWindow_->setWindowFlags(dataWindow_->windowFlags() | Qt::WindowSystemMenuHint |
                                        Qt::WindowMinMaxButtonsHint);
        mdi_->setActiveSubWindow(dataWindow_);
        dataWindow_->raise();
        return;
    }
    // Connection keys are built only when the store is not about to be loaded from the working
    // tables.
    if (!fromTables) buildConnectionKeys(ws);
    DataWindowBase* content = makeDataWindow(fromTables);
    content->applyMainFont(mainFont_);
    connectChildCommands(content);
    dataWindow_ = mdi_->addSubWindow(content);
    dataWindow_->setObjectName("MarcoDatos");
    dataWindow_->setAttribute(Qt::WA_DeleteOnClose);
    dataWindow_->setWindowTitle(u("Datos"));
    // The captured frame is compared so that a newer data window is never forgotten;
    // closeChildWindows clears dataWindow_ before deleting, so then only the active child and
    // enabling are touched.
    connect(dataWindow_, &QObject::destroyed, this, [this, frame = dataWindow_] {
        if (dataWindow_ == frame) dataWindow_ = nullptr;
        if (activeChildObject_ == frame) activeChildObject_ = nullptr;
        updateCommands();
    });
    content->showErrorList(ws.errorRowsWritten);
    showDataWindowWhereItStood();
    // Activation by hand switches menus, bars and enabling even before the frame signals it.
    subWindowActivated(dataWindow_);
}

DataWindowBase* TMainForm::makeDataWindow(bool fromTables) {
    // A factory that gives no window falls back to the summary.
    if (dataFactory_)
        if (DataWindowBase* d = dataFactory_(*this, fromTables)) return d;
    auto* summary = new DataSummaryWindow(*workspace_);
    // The summary follows every change of the data and of the solution.
    connect(&document_, &Document::dataChanged, summary, &DataSummaryWindow::refresh);
    connect(&document_, &Document::solutionReplaced, summary, &DataSummaryWindow::refresh);
    connect(&document_, &Document::sessionsChanged, summary, &DataSummaryWindow::refresh);
    return summary;
}

void TMainForm::showDataWindowWhereItStood() {
    // Where the data window stood when the configuration was last written.
    const CellRect& r = config_.dataWindow;
    // An empty stored rectangle leaves the frame's own geometry; the state is applied after the
    // geometry, so a maximised window comes back to the stored rectangle.
    if (!r.empty()) dataWindow_->setGeometry(r.left, r.top, r.width(), r.height());
    if (config_.dataWindowState == kWindowMaximised) dataWindow_->showMaximized();
    else if (config_.dataWindowState == kWindowMinimised) dataWindow_->showMinimized();
    else dataWindow_->show();
}

// The factories count in commandContext, so setting one refreshes enabling.
void TMainForm::setDataWindowFactory(DataWindowFactory f) {
    dataFactory_ = std::move(f);
    updateCommands();
}

void TMainForm::setSolutionWindowFactory(SolutionWindowFactory f) {
    solutionFactory_ = std::move(f);
    updateCommands();
}

void TMainForm::openSolutionWindow() {
    // Without a factory nothing opens. A data window is opened first, and the solution commands
    // are offered even when no place is free or the factory gives no window.
    if (!solutionFactory_) return;
    if (!dataWindow_) openDataWindow(false);
    enableSolutionCommands(true);
    int place = -1;
    // The first free place is taken.
    for (int i = 0; i < kSolutionPlaces && place < 0; ++i)
        if (!solutionPlaces_[i].used) place = i;
    if (place < 0) return;  // ten solution windows already
    SolutionWindowBase* content = solutionFactory_(*this);
    if (!content) return;
    connectChildCommands(content);
    QMdiSubWindow* w = mdi_->addSubWindow(content);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The "tag" property and the name and title carry the place, the latter two numbered from 1:
    // place 0 becomes "MarcoSoluc1" and "Soluciones 1".
    w->setProperty("tag", place);
    w->setObjectName(QString("MarcoSoluc%1").arg(place + 1));
    w->setWindowTitle(u("Soluciones ") + QString::number(place + 1));
    solutionPlaces_[place] = {w, true};
    activeSolution_ = w;
    // The place and the frame are captured so solutionWindowGone can tell whether the place still
    // holds this frame.
    connect(w, &QObject::destroyed, this, [this, place, w] { solutionWindowGone(place, w); });
    w->show();
    subWindowActivated(w);
}

void TMainForm::solutionWindowGone(int place, QMdiSubWindow* w) {
    // closeSolutionWindows empties the place before deleting, so then only the other pointers are
    // cleared here.
    if (solutionPlaces_[place].window == w) solutionPlaces_[place] = {};
    if (activeSolution_ == w) activeSolution_ = nullptr;
    if (activeChildObject_ == w) activeChildObject_ = nullptr;
    if (solutionWindowCount() == 0) {
        // With the last solution window the moves of a solution on screen go.
        movesOffered_ = false;
        // The solution's bar has nothing to act on: the data's bar and menu take its place.
        if (!speedBarSoluc_->isHidden()) {
            speedBarSoluc_->hide();
            speedBarDatos_->show();
            switchToMenuDatos(true);
        }
        // Nor is there an edited session to describe.
        if (panels_[1]) panels_[1]->clear();
    }
    updateCommands();
}

void TMainForm::closeSolutionWindows() {
    // Each place is emptied before its frame is deleted; the destroyed handler still runs and may
    // swap the bars when the count reaches zero.
    for (Place& p : solutionPlaces_)
        if (p.used) {
            QMdiSubWindow* w = p.window;
            p = {};
            delete w;
        }
    activeSolution_ = nullptr;
}

void TMainForm::closeChildWindows() {
    closeSolutionWindows();
    if (dataWindow_) {
        QMdiSubWindow* w = dataWindow_;
        // Cleared before the delete, so the destroyed handler leaves the field alone.
        dataWindow_ = nullptr;
        delete w;
    }
}

// With no data window there is nothing to commit and the caller goes on.
bool TMainForm::commitDataWindow() {
    DataWindowBase* d = dataWindow();
    if (!d) return true;
    // A value still being typed is part of the data: it goes in, or the command stops at its refusal.
    if (!d->commitEditors()) return false;
    d->commit();
    return true;
}

void TMainForm::updateCaption() {
    // The mark recorded here is what refreshModifiedMark compares against next time.
    markShown_ = modifiedMark();
    // A solution is saved only while one is loaded; data are saved while there are some.
    updateCommands();
    // Without data (a failed open) no file name stands in the caption.
    if (!workspace_->store.params.dataPresent) {
        setWindowTitle(QString::fromUtf8(kApplicationTitle));
        return;
    }
    // The mark tells that closing will ask to save.
    setWindowTitle(QString::fromStdString(captionText(*workspace_)) + (markShown_ ? " *" : ""));
}

// Offering solution commands counts in commandContext, so enabling is refreshed.
void TMainForm::enableSolutionCommands(bool on) {
    solutionOffered_ = on;
    updateCommands();
}

void TMainForm::dataFileRead() {
    // The data's own configuration may bring its font and its choice of automatic reorganisation.
    action(CommandId::ReorganizarAuto)->setChecked(workspace_->params().autoReorganise != 0);
    mainFont_ = fontFrom(config_.mainFont);
    showMainFontInCombos();
}

void TMainForm::setGenerationRunner(std::function<void(const QString&)> run) {
    generationRunner_ = std::move(run);
    updateCommands();
}

void TMainForm::setCompletionRunner(std::function<void()> run) {
    completionRunner_ = std::move(run);
    updateCommands();
}

void TMainForm::refreshAfterGeneration() {
    updateCaption();
    document_.notifySolutionReplaced();
    document_.notifyModifiedChanged();
    // A solution window opens by itself only when no error rows were written, none is open and a
    // factory exists.
    if (!workspace_->errorRowsWritten && solutionWindowCount() == 0 && solutionFactory_) openSolutionWindow();
}

void TMainForm::setReorganiser(std::function<void(Workspace&)> run) {
    reorganiser_ = std::move(run);
    updateCommands();
}

bool TMainForm::rebuildSolution() {
    // False, with nothing done, when there is no reorganiser or the data window's contents are
    // refused.
    if (!reorganiser_ || !commitDataWindow()) return false;
    // solutionInStep is cleared before the reorganiser runs; afterwards announce forgets the
    // history and tells of a replaced solution.
    workspace_->solutionInStep = false;
    reorganiser_(*workspace_);
    announce(false, true);
    return true;
}

void TMainForm::reorganizarSistema() {
    if (!rebuildSolution()) return;
    openDataWindow(false);
    // With error rows written the windows keep their state, so the data window and its errors stay
    // in front.
    if (!workspace_->errorRowsWritten)
        for (QMdiSubWindow* w : mdi_->subWindowList()) w->showNormal();
}

void TMainForm::salvarEstado() {
    // States live beside the data file and carry its name: data never saved have neither.
    if (!workspace_->params().dataPresent || workspace_->dataPath.empty()) {
        workspace_->ui().message(w("Salve primero los datos: los estados se guardan junto al archivo de datos."),
                                 kTitleAttention, MessageIcon::Warning, buttons::Ok);
        return;
    }
    if (!commitDataWindow()) return;
    // Only after the data window's contents were accepted is the state saved.
    document_.saveState();
    refreshModifiedMark();
}

void TMainForm::recuperarEstados() {
    if (!workspace_->params().dataPresent || workspace_->dataPath.empty()) {
        workspace_->ui().message(w("No hay estados: los datos no tienen archivo."), kTitleAttention, MessageIcon::Warning,
                                 buttons::Ok);
        return;
    }
    if (!commitDataWindow()) return;
    // The hooks let the dialog save the data or the solution and close the windows before a state
    // is read.
    RecoverHooks hooks;
    hooks.saveData = [this] { return sestavan::saveData(*workspace_, *this); };
    hooks.saveSolution = [this] { return saveSolution(); };
    hooks.closeWindows = [this] { closeChildWindows(); };
    TFormEstados dialog(*workspace_, hooks, this);
    dialog.exec();
    // Nothing more happens only when nothing was recovered and both the data and the data window
    // are still there; a closed window or lost data are refreshed as after a recovery.
    if (!dialog.recovered() && workspace_->params().dataPresent && dataWindow_) return;
    // The windows were closed before the state was read: show what is there now.
    document_.stateRecovered();
    refreshModifiedMark();
    updateCaption();
    // Without data no window opens; with a loaded solution a solution window opens after the data
    // window.
    if (!workspace_->params().dataPresent) return;
    openDataWindow(false);
    if (workspace_->params().solutionLoaded) openSolutionWindow();
}

bool TMainForm::saveSolution() {
    // Only a solution actually saved is reported to the document; SalvarSol and the recovery hooks
    // both come here.
    if (!sestavan::saveSolution(*workspace_, solutionHooks())) return false;
    document_.solutionSaved();
    return true;
}

SolutionCommandHooks TMainForm::solutionHooks() {
    SolutionCommandHooks h;
    h.closeSolutionWindows = [this] { closeSolutionWindows(); };
    h.openSolutionWindow = [this] { openSolutionWindow(); };
    h.showDataWindow = [this] { openDataWindow(false); };
    h.updateCaption = [this] { updateCaption(); };
    // The counts these builders return become true when not zero.
    h.buildLineOrder = [](Workspace& ws) { return buildLineOrder(ws) != 0; };
    h.buildSessions = [](Workspace& ws) { return buildSessions(ws) != 0; };
    return h;
}

void TMainForm::passToDataWindow(CommandId id) {
    // Data commands reach the data window only while it is the active child.
    if (dataWindow_ && activeChild() == dataWindow_)
        if (DataWindowBase* d = dataWindow()) d->editCommand(id);
}

void TMainForm::passToSolutionWindow(CommandId id) {
    // An operation on the solution may change the subject lines: the data window's tables go into the
    // store first, so that what the operation changes is not undone by a later write-back.
    if (SolutionWindowBase* s = activeSolutionWindow())
        if (commitDataWindow()) s->command(id);
}

// ---------------------------------------------------------------------------------------------------
// Data-file commands

void TMainForm::NuevosDatosClick() {
    // Only when new data were made is the document told the data are saved, and data and solution
    // announced.
    if (!newData(*workspace_, *this)) return;
    document_.dataSaved();
    announce(true, true);
}

// The read's result, success or not, goes to announceOpened.
void TMainForm::AbrirDatosClick() { announceOpened(openData(*workspace_, *this)); }

void TMainForm::SalvarDatosClick() {
    // The mark is refreshed whether or not the save succeeded.
    if (saveData(*workspace_, *this)) document_.dataSaved();
    refreshModifiedMark();
}

void TMainForm::SalvarDatosComoClick() {
    if (saveDataAs(*workspace_, *this)) document_.dataSaved();
    refreshModifiedMark();
}

bool TMainForm::openDataFileAtStart(const QString& path) {
    // QString::toStdString gives UTF-8. The error_code overload turns a failing check into false
    // instead of throwing.
    const std::filesystem::path p = std::filesystem::path(path.toStdString());
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) {
        // A name given on the command line is not one the person chose in a dialog: say which file.
        workspace_->ui().message(w("Imposible abrir archivo.") + "\n" + fromUtf8(p.string()), kTitleAttention,
                                 MessageIcon::Error, buttons::Ok);
        return false;
    }
    // Both the command line and the recent-file menu open files through here.
    return announceOpened(openDataFile(*workspace_, *this, p));
}

bool TMainForm::announceOpened(bool read) {
    // A failed read also leaves the store changed: it no longer holds data.
    document_.dataSaved();
    announce(true, true);
    if (read) addRecentFile(QString::fromStdString(workspace_->dataPath.string()));
    return read;
}

// Data changes are signalled; a new solution also clears the undo history; the mark is refreshed
// in every case.
void TMainForm::announce(bool data, bool solution) {
    if (data) document_.notifyDataChanged();
    if (solution) {
        // Other data or another timetable: nothing before them can be undone.
        document_.forgetHistory();
        document_.notifySolutionReplaced();
    }
    refreshModifiedMark();
}

bool TMainForm::modifiedMark() const { return document_.isModified(); }

void TMainForm::refreshModifiedMark() {
    // An unchanged mark leaves caption and signals alone; updateCaption records the new mark, so
    // the next call compares with it.
    if (modifiedMark() == markShown_) return;
    updateCaption();
    document_.notifyModifiedChanged();
}

bool TMainForm::openSolutionFileAtStart(const QString& path) {
    Workspace& ws = *workspace_;
    const std::filesystem::path p(path.toStdString());
    // Nothing is opened without data or when the file's name is refused; existing solution windows
    // close before the read.
    if (!ws.params().dataPresent || !checkSolutionName(ws, p)) return false;
    closeSolutionWindows();
    if (!readSolution(ws, p)) {
        // A failed read leaves no solution loaded and the caption says so.
        ws.params().solutionLoaded = 0;
        updateCaption();
        return false;
    }
    ws.solutionPath = p;
    document_.forgetHistory();
    document_.notifySolutionReplaced();
    updateCaption();
    openSolutionWindow();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Settings

void TMainForm::ParametrosClick() {
    // The values and the modified flag are taken before any round, so a cancel after a refused OK
    // can put them back.
    const GeneralParameters before = currentGeneralParameters(workspace_->params());
    const bool modifiedBefore = workspace_->dataModified;
    int result;
    bool refused = false;
    // A new dialog is made each round while it answers Abort, a refused OK; each may close the
    // child windows through the callback.
    do {
        TFormParametros dialog(*workspace_, [this] { closeChildWindows(); }, this);
        result = dialog.exec();
        if (result == answer::Ok && dialog.weekChanged())
            for (CellLayout& l : config_.layouts) {  // every view shows the whole new day
                l.firstHour = 1;
                l.lastHour = workspace_->params().hoursPerDay;
            }
        // refused remembers that any round was refused, even if a later round ended otherwise.
        refused = refused || result == answer::Abort;
    } while (result == answer::Abort);
    // Cancel after a refused OK: the refused values were stored to show them again; the ones the dialog
    // found come back.
    if (result != answer::Ok && refused) restoreGeneralParameters(*workspace_, before, modifiedBefore);
    // The data are announced whatever the answer; the data window opens only after OK.
    announce(true, false);
    if (result == answer::Ok) openDataWindow(false);
}

void TMainForm::IdiomaClick() {
    // The dialog gets the names and whether half hours are in use; fonts are applied and a data
    // change signalled whatever it answered.
    TFormIdioma dialog(config_.names, workspace_->params().halfHours != 0, this);
    dialog.exec();
    applyFonts();
    document_.notifyDataChanged();
}

void TMainForm::CopiaClick() {
    // The dialog works on the configuration itself.
    TFormCopia dialog(config_, this);
    dialog.exec();
}

void TMainForm::FuenteClick() {
    bool ok = false;
    // The dialog starts from the main font; a cancel keeps it.
    const QFont f = QFontDialog::getFont(&ok, mainFont_, this, u("Fuente"));
    if (!ok) return;
    setMainFont(f);
}

void TMainForm::AcercaClick() {
    TFormAcerca dialog(this);
    dialog.exec();
}

// The same order as the combos: the font, then the configuration, the combos and the windows.
void TMainForm::setMainFont(const QFont& f) {
    mainFont_ = f;
    fontTo(mainFont_, config_.mainFont);
    showMainFontInCombos();
    applyFonts();
}

void TMainForm::showMainFontInCombos() {
    // The guard stops the combos' change signals from feeding back into fontComboChanged and
    // sizeComboChanged.
    showingFont_ = true;
    for (QFontComboBox* c : fontCombos_) c->setCurrentFont(mainFont_);
    for (QComboBox* c : sizeCombos_) c->setCurrentText(QString::number(mainFont_.pointSize()));
    showingFont_ = false;
}

void TMainForm::fontComboChanged(const QString& face) {
    // An empty face is ignored; setFamily keeps the size in force.
    if (showingFont_ || face.isEmpty()) return;
    mainFont_.setFamily(face);
    fontTo(mainFont_, config_.mainFont);
    showMainFontInCombos();
    applyFonts();
}

void TMainForm::sizeComboChanged(const QString& size) {
    if (showingFont_) return;
    bool ok = false;
    // " 14 " gives 14 and is applied; "0", "500" or "abc" is refused and the combos show the size
    // in force again.
    const int s = size.trimmed().toInt(&ok);
    if (!ok || s <= 0 || s > 400) {
        showMainFontInCombos();  // the box shows the size in force again
        return;
    }
    mainFont_.setPointSize(s);
    fontTo(mainFont_, config_.mainFont);
    showMainFontInCombos();
    applyFonts();
}

void TMainForm::applyFonts() {
    // The data window takes the font even when not active; only the active child's page is
    // refreshed, so other solution windows are not.
    if (DataWindowBase* d = dataWindow()) d->applyMainFont(mainFont_);
    QMdiSubWindow* active = activeChild();
    if (!active) return;
    if (active == dataWindow_) {
        if (DataWindowBase* d = dataWindow()) d->refreshActivePage();
    } else if (auto* s = qobject_cast<SolutionWindowBase*>(active->widget())) {
        s->refreshActivePage();
    }
}

// ---------------------------------------------------------------------------------------------------
// The backup clock

bool TMainForm::backupTick(int64_t now) {
    // The target is built anew on every tick, so a changed backup name or interval counts from the
    // next tick.
    BackupTarget target;
    target.directory = workspace_->workDir;
    target.name = toUtf8(config_.backupName);
    target.intervalMinutes = config_.backupMinutes;
    // Like every write of the data file, the backup takes what the data window holds.
    target.writeData = [this](Workspace& ws, const std::filesystem::path& p) {
        commitDataWindow();
        return shellWriteDataFile(ws, p);
    };
    target.writeSolution = [](Workspace& ws, const std::filesystem::path& p) { return shellWriteSolution(ws, p); };
    // The clock decides from the time in seconds whether a backup is due, and writes through the
    // two calls given.
    return clock_.onIdle(*workspace_, now, target);
}

void TMainForm::idle() {
    // Only between commands: not inside a modal dialog or during long work.
    if (backingUp_ || QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
        QApplication::overrideCursor())
        return;
    backingUp_ = true;
    backupTick(QDateTime::currentSecsSinceEpoch());
    backingUp_ = false;
    // Windows of other subsystems change the data without telling the main window.
    refreshModifiedMark();
}

// ---------------------------------------------------------------------------------------------------
// The window's own settings

QString TMainForm::settingsPath() const {
    // Window settings and recent files live in SESTAVAN.INI in the working directory.
    return QString::fromStdString((workspace_->workDir / "SESTAVAN.INI").string());
}

void TMainForm::saveWindowSettings() {
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup("MainForm");
    // A maximised or minimised window stores its normal geometry, the size it comes back to, plus
    // the maximised flag.
    settings.setValue("geometry", isMaximized() || isMinimized() ? normalGeometry() : geometry());
    settings.setValue("maximized", isMaximized());
    settings.endGroup();
    // The recent files stand at the file's top level; the Enter setting under the MarcoDatos
    // group.
    settings.setValue("recentFiles", recent_);
    settings.setValue("MarcoDatos/introBaja", config_.returnMovesDown);
}

void TMainForm::restoreWindowSettings() {
    QSettings settings(settingsPath(), QSettings::IniFormat);
    // The stored list is cut to kRecentFiles entries, and the recent submenus are filled before
    // the geometry is restored.
    recent_ = settings.value("recentFiles").toStringList().mid(0, kRecentFiles);
    config_.returnMovesDown = settings.value("MarcoDatos/introBaja", false).toBool();
    rebuildRecentMenus();
    settings.beginGroup("MainForm");
    const QRect saved = settings.value("geometry").toRect();
    // A saved geometry is used as it was, then brought back onto a screen.
    if (saved.isValid()) {
        setGeometry(saved);
    } else {
        // The first start: a normal size to come back to, but shown over the screen's whole free area,
        // where a week of timetables has room.
        resize(1100, 760);
    }
    clampToScreen();
    // Without a saved geometry, or when it was saved maximised, the window is shown maximised.
    if (!saved.isValid() || settings.value("maximized").toBool()) setWindowState(windowState() | Qt::WindowMaximized);
    settings.endGroup();
}

void TMainForm::clampToScreen() {
    // The screen under the window's middle, or the primary one when the window lies outside every
    // screen (a screen that was there when the place was saved may be gone).
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // Worked with an available area of 1920 by 1040 at the origin: room is 1904 by 1000, and the
    // edges are left 8, top 32, right 1912 and bottom 1032.
    const QRect avail = screen->availableGeometry();
    // Room for the title bar and the borders the window manager adds around the client area.
    const int frameW = 16, frameH = 40;
    // Never under 200 by 150, so a very small screen still leaves a usable window.
    const QSize room(std::max(200, avail.width() - frameW), std::max(150, avail.height() - frameH));
    // A 2000 by 900 window shrinks to 1904 by 900; its top left stays where it was.
    const QSize size(std::min(width(), room.width()), std::min(height(), room.height()));
    QRect r(geometry().topLeft(), size);
    const int left = avail.left() + frameW / 2, top = avail.top() + frameH - frameW / 2;
    const int right = avail.left() + avail.width() - frameW / 2, bottom = avail.top() + avail.height() - frameW / 2;
    // QRect::right() is left plus width minus 1, hence the +1. In the example, at (100, 100), 100
    // + 1904 = 2004 passes 1912, so the rectangle moves to left 8; bottom 1000 fits.
    if (r.right() + 1 > right) r.moveLeft(right - r.width());
    if (r.bottom() + 1 > bottom) r.moveTop(bottom - r.height());
    // Left and top are checked last, so a window at least as large as the room keeps its left and
    // top edges inside the area.
    if (r.left() < left) r.moveLeft(left);
    if (r.top() < top) r.moveTop(top);
    setGeometry(r);
}

void TMainForm::addRecentFile(const QString& path) {
    // Removing the path first moves a file already listed to the top instead of listing it twice.
    recent_.removeAll(path);
    recent_.prepend(path);
    while (recent_.size() > kRecentFiles) recent_.removeLast();
    rebuildRecentMenus();
    // The list is written at once, not only when the window closes.
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue("recentFiles", recent_);
}

void TMainForm::rebuildRecentMenus() {
    for (QMenu* m : recentMenus_) {
        m->clear();
        m->setObjectName("DatosRecientes");
        for (int i = 0; i < recent_.size(); ++i) {
            const QString path = recent_[i];
            QString label = path;
            // Each entry is numbered from 1 as its mnemonic; an '&' in the path is doubled so it
            // shows as written.
            label.replace('&', "&&");
            QAction* a = m->addAction(QString("&%1 %2").arg(i + 1).arg(label));
            a->setStatusTip(path);
            connect(a, &QAction::triggered, this, [this, path] {
                // A file that opens stays where it is in the list; openDataFileAtStart has already
                // reported a missing file.
                if (openDataFileAtStart(path)) return;
                // A file that can no longer be read leaves the list.
                recent_.removeAll(path);
                rebuildRecentMenus();
                QSettings(settingsPath(), QSettings::IniFormat).setValue("recentFiles", recent_);
            });
        }
        // An empty list leaves the submenu disabled.
        m->menuAction()->setEnabled(!recent_.isEmpty());
    }
}

}  // namespace sestavan::ui
