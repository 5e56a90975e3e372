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


QFont fontFrom(const FontSpec& f) {
    QFont font(qs(f.face));
    if (f.size > 0) font.setPointSize(f.size);
    return font;
}

void fontTo(const QFont& font, FontSpec& f) {
    f.face = cp(font.family()).substr(0, 99);
    f.size = font.pointSize() > 0 ? font.pointSize() : f.size;
}

const int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The frame's background

void MainMdiArea::setPictureVisible(bool on) {
    picture_ = on;
    viewport()->update();
}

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
    const int cols = 6, rows = 7;
    const QRect grid = r.adjusted(r.width() / 6, r.height() / 6, -r.width() / 6, -r.height() / 6);
    for (int c = 0; c <= cols; ++c) {
        const int x = grid.left() + grid.width() * c / cols;
        p.drawLine(x, grid.top(), x, grid.bottom());
    }
    for (int k = 0; k <= rows; ++k) {
        const int y = grid.top() + grid.height() * k / rows;
        p.drawLine(grid.left(), y, grid.right(), y);
    }
    QFont f = font();
    f.setPixelSize(std::max(24, r.height() / 9));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 230));
    p.drawText(r.adjusted(0, 0, 0, -r.height() / 10), Qt::AlignCenter, "Sestavan");
    f.setPixelSize(std::max(12, r.height() / 32));
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(r.adjusted(0, r.height() / 6, 0, 0), Qt::AlignCenter, u("Generador de horarios"));
}

// ---------------------------------------------------------------------------------------------------
// Construction and the life cycle

TMainForm::TMainForm(Document& document, QWidget* parent)
    : QMainWindow(parent), document_(document), workspace_(&document.workspace()) {
    setObjectName("MainForm");
    // A failed allocation is silent: the program goes on with an empty store.
    if (workspace_->store.allocateStore()) {
        workspace_->store.params.solutionDirty = 0;
        workspace_->dataModified = false;
        workspace_->validationEnabled = true;
        workspace_->keysEnabled = true;
    }
    mdi_ = new MainMdiArea(this);
    mdi_->setObjectName("ClientArea");
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &TMainForm::subWindowActivated);
    buildActions();
    setMenuBar(buildMenuInicio());
    menuDatos_ = buildMenuDatos();
    buildToolBars();
    buildStatusBar();
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setWindowIcon(programIcon());
    FormCreate();
    restoreWindowSettings();
    // "&Reorganizar sistema" carries the loaded timetable over to the current data.
    setReorganiser([](Workspace& ws) { reorganise(ws); });
}

TMainForm::~TMainForm() {
    FormDestroy();
    if (!menuDatosShown_) delete menuDatos_;
}

void TMainForm::FormCreate() {
    Workspace& ws = *workspace_;
    // Hints: the long part of each command's hint goes to panel 0 (status tips of the actions).
    // The working folder came with the document.
    ws.lastDirectory = ws.workDir;
    config_.setDefaults(ws.params().hoursPerDay);
    config_.capturePlacements = [this](Configuration& c) { capturePlacements(c); };
    ws.configuration = &config_;
    readConfiguration(ws, config_, ConfigurationMode::StartUp);
    action("ReorganizarAuto")->setChecked(ws.params().autoReorganise != 0);
    mainFont_ = fontFrom(config_.mainFont);
    showMainFontInCombos();

    // The working tables, recreated empty in the working directory at every start.
    tables_ = std::make_unique<WorkingTables>(ws.workDir);
    connectPageChecks(ws, *tables_);
    if (!tables_->createWorkingTables())
        ws.ui().message(tables_->lastError(), kTitleAttention, MessageIcon::Error, buttons::Ok);
    attachWorkingTables(ws, *tables_);
    // New rows get their defaults and deleting an entity that still has lines is refused.
    installTableRules(ws, *tables_);

    // Undo and redo name the step they take back or forward, wherever it was made.
    QUndoStack& history = document_.undoStack();
    auto showHistory = [this] {
        QUndoStack& h = document_.undoStack();
        QAction* undo = action("Deshacer");
        QAction* redo = action("Rehacer");
        undo->setEnabled(h.canUndo());
        undo->setText(h.canUndo() ? u("&Deshacer ") + h.undoText() : u("&Deshacer"));
        redo->setEnabled(h.canRedo());
        redo->setText(h.canRedo() ? u("&Rehacer ") + h.redoText() : u("&Rehacer"));
    };
    connect(&history, &QUndoStack::indexChanged, this, showHistory);
    connect(&history, &QUndoStack::canUndoChanged, this, showHistory);
    connect(&history, &QUndoStack::canRedoChanged, this, showHistory);
    connect(&document_, &Document::modifiedChanged, this, [this] { refreshModifiedMark(); });

    clock_.start(QDateTime::currentSecsSinceEpoch());
    // The backup runs between commands: a timer with nothing else to do fires only when the event
    // loop is idle, and the clock itself acts at most once a second.
    idleTimer_ = new QTimer(this);
    idleTimer_->setInterval(500);
    connect(idleTimer_, &QTimer::timeout, this, &TMainForm::idle);
    idleTimer_->start();
    // Dialogs come up whole and over this window.
    new DialogPlacement(this);
}

void TMainForm::FormDestroy() {
    if (idleTimer_) idleTimer_->stop();
    saveWindowSettings();
    writeConfiguration(*workspace_, config_, ConfigurationMode::StartUp);
    workspace_->configuration = nullptr;
    // Children go before the store and the tables they show.
    for (QMdiSubWindow* w : mdi_->subWindowList()) delete w;
    workspace_->tables = nullptr;
    workspace_->onDepartmentRead = nullptr;
    tables_.reset();
    workspace_->store.releaseStore();
}

void TMainForm::capturePlacements(Configuration& c) {
    auto state = [](QMdiSubWindow* w) {
        return w->isMaximized() ? kWindowMaximised : w->isMinimized() ? kWindowMinimised : kWindowNormal;
    };
    auto rect = [](QMdiSubWindow* w) {
        const QRect g = w->isMaximized() || w->isMinimized() ? w->normalGeometry() : w->geometry();
        return CellRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    };
    if (dataWindow_) {
        c.dataWindowState = state(dataWindow_);
        if (dataWindow_->normalGeometry().isValid() || !dataWindow_->isMaximized()) c.dataWindow = rect(dataWindow_);
    }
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

QAction* TMainForm::makeAction(const QString& name, const QString& caption, const QString& hint, const QString& icon,
                               std::function<void()> run) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    // A hint is "short|long": the short part is the tool tip, the long part goes to the status line.
    const int bar = hint.indexOf('|');
    const QString shortHint = bar < 0 ? hint : hint.left(bar);
    const QString longHint = bar < 0 ? hint : hint.mid(bar + 1);
    a->setToolTip(shortHint);
    a->setStatusTip(longHint);
    const QIcon ic = shellIcon(icon.isEmpty() ? name : icon);
    if (!ic.isNull()) a->setIcon(ic);
    a->setIconVisibleInMenu(false);
    if (run) connect(a, &QAction::triggered, this, [run] { run(); });
    else a->setEnabled(false);  // its subsystem is not built yet
    actions_.insert(name, a);
    return a;
}

void TMainForm::buildActions() {
    makeAction("NuevosDatos", u("&Nuevos datos"), u("Nuevos datos|Empieza un conjunto de datos nuevo"), {},
               [this] { NuevosDatosClick(); });
    makeAction("AbrirDatos", u("&Abrir datos..."), u("Abrir datos|Abre un archivo de datos"), {},
               [this] { AbrirDatosClick(); });
    makeAction("SalvarDatos", u("&Salvar datos"), u("Salvar datos|Guarda los datos en su archivo"), {},
               [this] { SalvarDatosClick(); });
    makeAction("SalvarDatosComo", u("Salvar datos &como..."), u("Salvar datos como|Guarda los datos con otro nombre"),
               "SalvarDatos", [this] { SalvarDatosComoClick(); });
    makeAction("NuevaSoluc", u("N&ueva Solución"), u("Solución nueva"), {},
               [this] {
                   newSolution(*workspace_, solutionHooks());
                   announce(false, true);
               });
    makeAction("AbrirSol", u("A&brir Solución"), u("Abrir solución"), {},
               [this] {
                   openSolution(*workspace_, solutionHooks());
                   announce(false, true);
               });
    makeAction("SalvarSol", u("Sal&var Solución"), u("Salvar solución"), {}, [this] { saveSolution(); });
    makeAction("SalvarSolComo", u("Salva&r solución como"), u("Salvar solución como"), "SalvarSol",
               [this] {
                   if (saveSolutionAs(*workspace_, solutionHooks())) document_.solutionSaved();
               });
    makeAction("SalvarEstado", u("Salvar &estado actual"), u("Salvar estado actual|Guarda el estado actual de datos y solución"), {},
               [this] { salvarEstado(); });
    makeAction("RecuperarEstados", u("Recuperar es&tados anteriores"),
               u("Recuperar estados anteriores|Recupera o borra estados guardados"), {}, [this] { recuperarEstados(); });
    // Printing follows the active window and its tab.
    makeAction("Imprimir", u("Im&primir"), u("Imprimir|Imprime horarios y listados"), {}, [this] {
        if (activeChild_ && commitDataWindow()) printActiveWindow(this, *workspace_, config_, activeChild_->widget());
    });
    action("Imprimir")->setEnabled(false);  // the active window enables it on its printable pages
    // Imports start a new data set from another program's tables; the data window then loads the store
    // from the working tables they filled.
    auto importWindows = [this] {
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
    };
    auto importFrom = [this, importWindows](ImportSource source) {
        Workspace& ws = *workspace_;
        importData(ws, source, importFolder(ws, source, readExchangeFolder(ws.workDir)), importWindows());
    };
    makeAction("ImportarFET", u("Desde &FET..."),
               u("Importar desde FET|Crea datos nuevos con una escuela de FET (.fet) y muestra qué se ha pasado"), {},
               [this, importWindows] {
                   Workspace& ws = *workspace_;
                   const std::string file = ws.ui().chooseOpenFile(w("Importar desde FET"), w("Archivos de FET|*.fet"),
                                                                   ws.lastDirectory.string());
                   std::string report;
                   if (!file.empty() && importFetFile(ws, file, importWindows(), &config_.names, report)) {
                       // The report stays open beside the data window, to check the data against it.
                       auto* informe = new TFormInformeFet(report, this);
                       informe->setAttribute(Qt::WA_DeleteOnClose);
                       informe->show();
                   }
               });
    makeAction("ExportarFET", u("Exportar a &FET..."),
               u("Exportar a FET|Escribe los datos, y la solución como horas fijas, en un archivo de FET (.fet)"), {},
               [this] {
                   commitDataWindow();
                   Workspace& ws = *workspace_;
                   const std::string file = ws.ui().chooseSaveFile(
                       w("Exportar a FET"), w("Archivos de FET|*.fet"), ws.lastDirectory.string(),
                       ws.dataPath.empty() ? std::string("escuela.fet") : ws.dataPath.stem().string() + ".fet");
                   if (!file.empty()) exportFetFile(ws, config_.names, file);
               });
    makeAction("ImportarColvara2002", u("Importar datos procedentes de Colvara (año 2.002 y posteriores)"),
               u("Importar datos procedentes de Colvara (año 2.002 y posteriores)"), {},
               [importFrom] { importFrom(ImportSource::ManagementProgram); });
    makeAction("ImportarBrivolo", u("Importar datos procedentes de Brivolo"), u("Importar datos procedentes de Brivolo"), {},
               [importFrom] { importFrom(ImportSource::GroupOrganiser); });
    makeAction("ImportarColvara2001", u("Importar datos procedentes de Colvara (año 2.001 y anteriores) "),
               u("Importar datos procedentes de Colvara (año 2.001 y anteriores)"), {},
               [importFrom] { importFrom(ImportSource::ImportDirectory); });
    makeAction("ExportarColvara2002", u("Exportar horarios para Colvara (año 2.002) "),
               u("Exporta datos y soluciones a archivos dbase"), {}, [this] {
                   if (!commitDataWindow()) return;
                   ExportToExchangeDirectory(*workspace_, readExchangeFolder(workspace_->workDir));
               });
    makeAction("ExportarColvara2001", u("Exportar horarios para Colvara (año 2.001 y anteriores)"),
               u("Exporta datos y soluciones a archivos dbase"), {}, [this] {
                   if (!commitDataWindow()) return;
                   ExportToExportDirectory(*workspace_);
               });
    makeAction("ExportarWeb", u("Exportar horarios como &páginas web..."),
               u("Exportar horarios como páginas web|Una página por profesor, grupo y aula, con un índice"), {}, [this] {
                   if (!commitDataWindow()) return;
                   exportWebPages(this, *workspace_, config_);
               });
    makeAction("CarpetaIntercambio", u("&Carpeta de intercambio..."),
               u("Carpeta de intercambio|Carpeta de las tablas DBase del programa de gestión y del organizador de grupos"),
               {}, [this] {
                   TFormIntercambio dialog(workspace_->ui(), workspace_->workDir, this);
                   dialog.exec();
               });
    makeAction("Salir", u("Sal&ir"), u("Salir|Termina el programa"), {}, [this] { close(); });

    // Editing commands go to the data window when it is the active child.
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } editing[] = {
        {"Cortar", "Cor&tar", "Cortar|Corta las líneas marcadas"},
        {"Copiar", "&Copiar", "Copiar|Copia las líneas marcadas"},
        {"Pegar", "&Pegar", "Pegar|Pega las líneas cortadas o copiadas"},
        {"Borrar", "&Borrar", "Borrar|Borra las líneas marcadas"},
        {"InsertaLinea", "&Inserta línea", "Inserta línea|Inserta una línea nueva"},
        {"SuprimirLinea", "&Suprimir línea", "Suprimir línea|Suprime la línea actual"},
        {"RecuperarLinea", "&Recuperar línea", "Recuperar línea|Recupera la última línea suprimida"},
        {"Filtro", "&Filtro", "Filtro|Filtra la lista de asignaturas"},
        {"Buscar", "B&uscar", "Buscar|Busca y reemplaza en la tabla"},
        {"Preferencias", "Preferencias", "Preferencias|Disponibilidad y preferencias de profesores, grupos y aulas"},
    };
    for (const auto& e : editing) {
        const QString name = e.name;
        makeAction(name, u(e.caption), u(e.hint), {}, [this, name] { passToDataWindow(name); });
    }

    makeAction("Parametros", u("&Parámetros generales"), u("Parámetros generales|Días, horas, cortes y límites de la semana"),
               {}, [this] { ParametrosClick(); });
    makeAction("MarcoDatos", u("&Datos"), u("Datos|Abre la ventana de datos"), {}, [this] { openDataWindow(false); });
    makeAction("ListaErrores", u("&Lista de errores"), u("Lista de errores"), {}, [] {});

    // Generation: the data window is committed, then a run starts in its mode.
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } generation[] = {
        {"PonerTodas", "&Todas las sesiones", "Generar|Pone todas las sesiones"},
        {"PonerNoColocadas", "Sesiones &no colocadas", "Pone las sesiones no colocadas"},
        {"PonerEditada", "Sesión &editada", "Pone la sesión editada"},
        {"MoverNoCondic", "Sesiones que no cumplen las &condiciones", "Mueve las sesiones que no cumplen las condiciones"},
        {"MoverMarcadas", "Sesiones &marcadas", "Mueve las sesiones marcadas"},
        {"MoverEditada", "Sesión &editada", "Mueve la sesión editada"},
    };
    for (const auto& g : generation) {
        const QString mode = g.name;
        makeAction(mode, u(g.caption), u(g.hint), {}, [this, mode] {
            if (!generationRunner_ || !commitDataWindow()) return;
            generationRunner_(mode);
        })->setEnabled(false);  // until the generation run is there
    }
    makeAction("CompletarHorario", u("Completar horario (búsqueda intensiva)"),
               u("Completar horario|Coloca las sesiones que faltan desplazando las que estorban"), {}, [this] {
                   if (!completionRunner_ || !commitDataWindow()) return;
                   completionRunner_();
               })->setEnabled(false);
    // The place and move commands of the active solution window, on committed data.
    makeAction("PonerActual", u("Sesión &actual (de lista de no colocadas)"),
               u("Pone la sesión actual de la lista de no colocadas"), {}, [this] { passToSolutionWindow("PonerActual"); })
        ->setEnabled(false);
    makeAction("MoverActual", u("Sesión &actual"), u("Mueve la sesión actual"), {}, [this] { passToSolutionWindow("MoverActual"); })
        ->setEnabled(false);
    solutionCommands_ << "PonerActual" << "MoverActual";
    makeAction("ReorganizarSistema", u("&Reorganizar sistema"), u("Ajusta la solución a los datos actuales"), {},
               [this] { reorganizarSistema(); })
        ->setEnabled(false);  // until the rebuild of a solution is there
    QAction* autoReorg = makeAction("ReorganizarAuto", u("Reorganizar &automáticamente"),
                                    u("Ajusta la solución a los datos al activar una ventana de soluciones"), {},
                                    [this] { workspace_->params().autoReorganise = action("ReorganizarAuto")->isChecked(); });
    autoReorg->setCheckable(true);
    makeAction("NuevoMarcoSoluciones", u("Nuevo marco de &Soluciones"), u("Nuevo marco de soluciones|Abre una ventana de soluciones"),
               {});

    makeAction("Fuente", u("&Fuente"), u("Fuente|Tipo de letra de las tablas de datos"), {}, [this] { FuenteClick(); });
    makeAction("CopiaSeguridad", u("Copia de Seguridad"), u("Copia de seguridad|Nombre e intervalo de la copia de seguridad"),
               {}, [this] { CopiaClick(); });
    makeAction("CambioIdioma", u("Cambio de &idioma"), u("Cambio de idioma|Nombres de días, horas y títulos"), {},
               [this] { IdiomaClick(); });

    // Solution commands of the active solution window.
    const struct {
        const char* name;
        const char* hint;
    } solution[] = {
        {"QuitarSesion", "Quitar sesión"},     {"PonerSesion", "Poner sesión"},
        {"FijarSesion", "Fijar sesión"},       {"FijarTodo", "Fijar todo"},
        {"FijarHorario", "Fijar horario completo"}, {"MarcarSesion", "Marcar sesión"},
        {"MarcarTodo", "Marcar todo"},         {"Permutar", "Permutar"},
        {"Intercambiar", "Intercambiar"},      {"EditarSesion", "Editar sesión"},
        // This hint keeps its long-standing spelling; the status texts stay exactly as users know them.
        {"CopiarHorarios", "Copiar|Copiar horarios en el prortapapeles de Windows"},
        {"ConfigurarCelda", "Configurar celda"},
    };
    for (const auto& s : solution) {
        const QString hint = u(s.hint);
        const QString name = s.name;
        makeAction(name, hint.section('|', 0, 0), hint, {}, [this, name] {
            passToSolutionWindow(name);
            if (name == "ConfigurarCelda") {
                // The layout may have new fonts; the data keep it in their configuration.
                applyFonts();
                if (!workspace_->dataPath.empty())
                    writeConfiguration(*workspace_, config_, ConfigurationMode::Data);
            }
        })->setEnabled(false);  // until solution windows exist
        solutionCommands_ << name;
    }

    // Undo and redo of the manual operations of the active solution window; the window names them.
    makeAction("Deshacer", u("&Deshacer"), u("Deshacer|Deshace la última operación"), {},
               [this] {
                   // The grid's edit being typed or not yet written back goes in first.
                   if (commitDataWindow()) document_.undo();
               })->setEnabled(false);
    action("Deshacer")->setShortcut(QKeySequence::Undo);
    makeAction("Rehacer", u("&Rehacer"), u("Rehacer|Rehace la operación deshecha"), {},
               [this] {
                   if (commitDataWindow()) document_.redo();
               })->setEnabled(false);
    action("Rehacer")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));

    makeAction("MosaicoH", u("Mosaico &horizontal"), u("Mosaico horizontal"), {}, [this] {
        // Stacked one below the other across the whole width.
        const auto list = mdi_->subWindowList();
        if (list.isEmpty()) return;
        const QRect r = mdi_->viewport()->rect();
        const int h = r.height() / list.size();
        for (int i = 0; i < list.size(); ++i) {
            list[i]->showNormal();
            list[i]->setGeometry(0, i * h, r.width(), h);
        }
    });
    makeAction("MosaicoV", u("Mosaico &vertical"), u("Mosaico vertical"), {}, [this] {
        const auto list = mdi_->subWindowList();
        if (list.isEmpty()) return;
        const QRect r = mdi_->viewport()->rect();
        const int wdt = r.width() / list.size();
        for (int i = 0; i < list.size(); ++i) {
            list[i]->showNormal();
            list[i]->setGeometry(i * wdt, 0, wdt, r.height());
        }
    });
    makeAction("Cascada", u("&Cascada"), u("Cascada"), {}, [this] { mdi_->cascadeSubWindows(); });
    makeAction("OrganizarIconos", u("&Organizar iconos"), u("Organizar iconos"), {}, [this] {
        // Minimised children lined up along the bottom.
        int x = 0;
        const QRect r = mdi_->viewport()->rect();
        for (QMdiSubWindow* w : mdi_->subWindowList())
            if (w->isMinimized()) {
                w->move(x, r.height() - w->height());
                x += w->width();
            }
    });

    // No help file is installed with this program.
    makeAction("Contenidos", u("&Contenidos"), u("Contenidos de la ayuda"), {});
    makeAction("AyudaAyuda", u("Como usar la ayuda"), u("Como usar la ayuda"), {});
    makeAction("Acerca", u("&Acerca de..."), u("Acerca de Sestavan"), {}, [this] { AcercaClick(); });
    makeAction("Generar", u("&Generar"), u("Generar"), {}, [] {});

    action("NuevoMarcoSoluciones")->setEnabled(false);
    action("MosaicoH")->setEnabled(false);
    action("MosaicoV")->setEnabled(false);
    // The summary that stands in for the data window has no lines to cut, find or edit: these commands
    // come alive with a data window of its own.
    for (const QString& name : editingCommands()) action(name)->setEnabled(false);

    // The keys every desktop program uses, shown beside their menu items.
    const struct {
        const char* name;
        QKeySequence keys;
    } keys[] = {
        {"NuevosDatos", QKeySequence::New},  {"AbrirDatos", QKeySequence::Open}, {"SalvarDatos", QKeySequence::Save},
        {"Imprimir", QKeySequence::Print},   {"Salir", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"Cortar", QKeySequence::Cut},       {"Copiar", QKeySequence::Copy},     {"Pegar", QKeySequence::Paste},
        {"Borrar", QKeySequence(Qt::Key_Delete)}, {"Buscar", QKeySequence::Find},
    };
    for (const auto& k : keys) {
        QAction* a = action(k.name);
        a->setShortcut(k.keys);
        a->setShortcutVisibleInContextMenu(true);
        // Actions reach their keys only through a widget of the window: the menus of the start and of
        // the data come and go, so the window itself carries every action.
        addAction(a);
    }
}

QStringList TMainForm::editingCommands() {
    return {"Cortar", "Copiar", "Pegar", "Borrar", "InsertaLinea", "SuprimirLinea", "RecuperarLinea", "Filtro",
            "Buscar", "Preferencias"};
}

QMenuBar* TMainForm::buildMenuInicio() {
    auto* bar = new QMenuBar;
    bar->setObjectName("MenuInicio");
    QMenu* archivo = bar->addMenu(u("&Archivo"));
    archivo->addAction(action("NuevosDatos"));
    archivo->addAction(action("AbrirDatos"));
    recentMenus_ << archivo->addMenu(u("Datos &recientes"));
    QMenu* importar = archivo->addMenu(u("I&mportar datos"));
    importar->setObjectName("ImportarDatos");
    importar->addAction(action("ImportarColvara2002"));
    importar->addAction(action("ImportarBrivolo"));
    importar->addAction(action("ImportarColvara2001"));
    importar->addAction(action("ImportarFET"));
    archivo->addSeparator();
    archivo->addAction(action("Salir"));
    QMenu* opciones = bar->addMenu(u("&Opciones"));
    opciones->addAction(action("CopiaSeguridad"));
    opciones->addAction(action("CarpetaIntercambio"));
    opciones->addAction(action("CambioIdioma"));
    QMenu* ayuda = bar->addMenu(u("A&yuda"));
    ayuda->addAction(action("Contenidos"));
    ayuda->addAction(action("AyudaAyuda"));
    ayuda->addSeparator();
    ayuda->addAction(action("Acerca"));
    return bar;
}

QMenuBar* TMainForm::buildMenuDatos() {
    auto* bar = new QMenuBar;
    bar->setObjectName("MenuDatos");
    QMenu* archivo = bar->addMenu(u("&Archivo"));
    archivo->addAction(action("NuevosDatos"));
    archivo->addAction(action("AbrirDatos"));
    recentMenus_ << archivo->addMenu(u("Datos &recientes"));
    for (const char* n : {"SalvarDatos", "SalvarDatosComo"}) archivo->addAction(action(n));
    archivo->addSeparator();
    QMenu* soluciones = archivo->addMenu(u("S&oluciones"));
    soluciones->setObjectName("Soluciones");
    for (const char* n : {"NuevaSoluc", "AbrirSol", "SalvarSol", "SalvarSolComo"}) soluciones->addAction(action(n));
    archivo->addSeparator();
    archivo->addAction(action("SalvarEstado"));
    archivo->addAction(action("RecuperarEstados"));
    archivo->addSeparator();
    archivo->addAction(action("Imprimir"));
    QMenu* importar = archivo->addMenu(u("I&mportar datos"));
    importar->setObjectName("ImportarDatos");
    for (const char* n : {"ImportarColvara2002", "ImportarBrivolo", "ImportarColvara2001", "ImportarFET"})
        importar->addAction(action(n));
    QMenu* exportar = archivo->addMenu(u("E&xportar"));
    exportar->setObjectName("Exportar");
    exportar->setToolTipsVisible(true);
    exportar->menuAction()->setStatusTip(u("Exporta datos y soluciones a archivos dbase"));
    exportar->menuAction()->setObjectName("ExportarMenu");
    actions_.insert("Exportar", exportar->menuAction());
    for (const char* n : {"ExportarColvara2002", "ExportarColvara2001", "ExportarWeb", "ExportarFET"})
        exportar->addAction(action(n));
    archivo->addSeparator();
    archivo->addAction(action("Salir"));

    menuEditar_ = bar->addMenu(u("&Editar"));
    menuEditar_->setObjectName("Editar");
    // One history for the whole document: the data window's menu takes back the last change too.
    menuEditar_->addAction(action("Deshacer"));
    menuEditar_->addSeparator();
    for (const char* n : {"Cortar", "Copiar", "Pegar", "Borrar"}) menuEditar_->addAction(action(n));
    menuEditar_->addSeparator();
    for (const char* n : {"InsertaLinea", "SuprimirLinea", "RecuperarLinea"}) menuEditar_->addAction(action(n));
    menuEditar_->addSeparator();
    for (const char* n : {"Filtro", "Buscar"}) menuEditar_->addAction(action(n));

    menuEdicion_ = bar->addMenu(u("E&dición"));
    menuEdicion_->setObjectName("Edicion");
    menuEdicion_->addAction(action("Deshacer"));
    menuEdicion_->addAction(action("Rehacer"));
    menuEdicion_->menuAction()->setVisible(false);

    QMenu* ver = bar->addMenu(u("&Ver"));
    ver->addAction(action("MarcoDatos"));
    ver->addAction(action("NuevoMarcoSoluciones"));
    ver->addAction(action("ListaErrores"));

    QMenu* generar = bar->addMenu(u("&Generar"));
    generar->setObjectName("MenuGenerar");
    QMenu* poner = generar->addMenu(u("&Poner"));
    for (const char* n : {"PonerTodas", "PonerNoColocadas", "PonerEditada", "PonerActual"}) poner->addAction(action(n));
    QMenu* mover = generar->addMenu(u("&Mover"));
    for (const char* n : {"MoverNoCondic", "MoverMarcadas", "MoverEditada", "MoverActual"}) mover->addAction(action(n));
    generar->addSeparator();
    generar->addAction(action("CompletarHorario"));
    generar->addSeparator();
    generar->addAction(action("ReorganizarSistema"));
    generar->addAction(action("ReorganizarAuto"));

    QMenu* opciones = bar->addMenu(u("&Opciones"));
    opciones->addAction(action("Parametros"));
    opciones->addAction(action("Fuente"));
    opciones->addAction(action("CambioIdioma"));
    opciones->addAction(action("CopiaSeguridad"));
    opciones->addAction(action("CarpetaIntercambio"));

    QMenu* ventana = bar->addMenu(u("Ve&ntana"));
    for (const char* n : {"MosaicoH", "MosaicoV", "Cascada", "OrganizarIconos"}) ventana->addAction(action(n));

    QMenu* ayuda = bar->addMenu(u("A&yuda"));
    ayuda->addAction(action("Contenidos"));
    ayuda->addAction(action("AyudaAyuda"));
    ayuda->addSeparator();
    ayuda->addAction(action("Acerca"));
    return bar;
}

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
    connect(face, &QFontComboBox::currentTextChanged, this, &TMainForm::fontComboChanged);
    connect(size, &QComboBox::textActivated, this, &TMainForm::sizeComboChanged);
    connect(size->lineEdit(), &QLineEdit::editingFinished, this,
            [this, size] { sizeComboChanged(size->lineEdit()->text()); });
    fontCombos_ << face;
    sizeCombos_ << size;
}

void TMainForm::buildToolBars() {
    auto bar = [this](const char* name, const QString& title) {
        auto* b = new QToolBar(title, this);
        b->setObjectName(name);
        b->setIconSize(QSize(24, 24));
        b->setMovable(false);
        addToolBar(Qt::TopToolBarArea, b);
        return b;
    };
    auto add = [this](QToolBar* b, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            if (!*n) b->addSeparator();
            else b->addAction(action(n));
        }
    };
    speedBarInicio_ = bar("SpeedBarInicio", u("Inicio"));
    add(speedBarInicio_, {"NuevosDatos", "AbrirDatos", "", "Acerca", "", "Salir"});

    speedBarDatos_ = bar("SpeedBarDatos", u("Datos"));
    add(speedBarDatos_, {"NuevosDatos", "AbrirDatos", "SalvarDatos", "", "Imprimir", "", "Cortar", "Copiar", "Pegar",
                         "Borrar", "InsertaLinea", "SuprimirLinea", "RecuperarLinea", "Filtro", "Buscar", "",
                         "Preferencias", "", "NuevoMarcoSoluciones", "PonerTodas", ""});
    addFontCombos(speedBarDatos_);
    speedBarDatos_->hide();

    speedBarSoluc_ = bar("SpeedBarSoluc", u("Soluciones"));
    add(speedBarSoluc_, {"NuevosDatos", "AbrirDatos", "SalvarDatos", "", "NuevaSoluc", "AbrirSol", "SalvarSol", "",
                         "Deshacer", "Rehacer", "", "Imprimir", "CopiarHorarios", "", "QuitarSesion", "PonerSesion", "FijarSesion", "FijarTodo",
                         "FijarHorario", "MarcarSesion", "MarcarTodo", "Permutar", "Intercambiar", "EditarSesion", "",
                         "ConfigurarCelda", "MarcoDatos", "PonerTodas", ""});
    addFontCombos(speedBarSoluc_);
    speedBarSoluc_->hide();
}

void TMainForm::buildStatusBar() {
    // Panel 0 is the status bar's message area (hints and the texts of long work); panels 1 to 3 are
    // labels to its right.
    for (int i = 1; i < 4; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QString("StatusPanel%1").arg(i));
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
    activeChild_ = w;
    action("Imprimir")->setEnabled(canPrint(w->widget()));
    if (w == dataWindow_) {
        switchToMenuDatos(true);
        speedBarSoluc_->hide();
        speedBarDatos_->show();
        return;
    }
    for (const Place& p : solutionPlaces_)
        if (p.used && p.window == w) {
            activeSolution_ = w;
            switchToMenuDatos(false);
            speedBarDatos_->hide();
            speedBarSoluc_->show();
            return;
        }
}

void TMainForm::switchToMenuDatos(bool dataWindowActive) {
    if (!menuDatosShown_) {
        // The start menu and bar are never shown again.
        setMenuBar(menuDatos_);
        menuDatosShown_ = true;
        speedBarInicio_->hide();
    }
    menuEditar_->menuAction()->setVisible(dataWindowActive);
    menuEdicion_->menuAction()->setVisible(!dataWindowActive);
}

QString TMainForm::currentMenuName() const { return menuBar()->objectName(); }

QString TMainForm::currentToolBarName() const {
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
    if (place < 0 || place >= kSolutionPlaces || !solutionPlaces_[place].used) return nullptr;
    return qobject_cast<SolutionWindowBase*>(solutionPlaces_[place].window->widget());
}

SolutionWindowBase* TMainForm::activeSolutionWindow() const {
    return activeSolution_ ? qobject_cast<SolutionWindowBase*>(activeSolution_->widget()) : nullptr;
}

int TMainForm::solutionWindowCount() const {
    int n = 0;
    for (const Place& p : solutionPlaces_) n += p.used;
    return n;
}

void TMainForm::openDataWindow(bool fromTables) {
    mdi_->setPictureVisible(false);
    Workspace& ws = *workspace_;
    if (dataWindow_) {
        dataWindow_->showNormal();
        if (DataWindowBase* d = dataWindow()) d->showErrorList(ws.errorRowsWritten);
        if (ws.errorRowsWritten)
            dataWindow_->setWindowFlags(dataWindow_->windowFlags() | Qt::WindowSystemMenuHint |
                                        Qt::WindowMinMaxButtonsHint);
        mdi_->setActiveSubWindow(dataWindow_);
        dataWindow_->raise();
        return;
    }
    if (!fromTables) buildConnectionKeys(ws);
    DataWindowBase* content = dataFactory_ ? dataFactory_(*this, fromTables) : nullptr;
    if (!content) {
        auto* summary = new DataSummaryWindow(ws);
        // The summary follows every change of the data and of the solution.
        connect(&document_, &Document::dataChanged, summary, &DataSummaryWindow::refresh);
        connect(&document_, &Document::solutionReplaced, summary, &DataSummaryWindow::refresh);
        connect(&document_, &Document::sessionsChanged, summary, &DataSummaryWindow::refresh);
        content = summary;
    }
    content->applyMainFont(mainFont_);
    dataWindow_ = mdi_->addSubWindow(content);
    dataWindow_->setObjectName("MarcoDatos");
    dataWindow_->setAttribute(Qt::WA_DeleteOnClose);
    dataWindow_->setWindowTitle(u("Datos"));
    connect(dataWindow_, &QObject::destroyed, this, [this] { dataWindow_ = nullptr; });
    content->showErrorList(ws.errorRowsWritten);
    // Where the data window stood when the configuration was last written.
    const CellRect& r = config_.dataWindow;
    if (!r.empty()) dataWindow_->setGeometry(r.left, r.top, r.width(), r.height());
    if (config_.dataWindowState == kWindowMaximised) dataWindow_->showMaximized();
    else if (config_.dataWindowState == kWindowMinimised) dataWindow_->showMinimized();
    else dataWindow_->show();
    subWindowActivated(dataWindow_);
}

void TMainForm::setDataWindowFactory(DataWindowFactory f) {
    dataFactory_ = std::move(f);
    for (const QString& name : editingCommands()) action(name)->setEnabled(bool(dataFactory_));
}

void TMainForm::setSolutionWindowFactory(SolutionWindowFactory f) {
    solutionFactory_ = std::move(f);
    QAction* a = action("NuevoMarcoSoluciones");
    a->disconnect(this);
    if (solutionFactory_) connect(a, &QAction::triggered, this, [this] { openSolutionWindow(); });
    for (const QString& name : solutionCommands_) action(name)->setEnabled(bool(solutionFactory_));
}

void TMainForm::openSolutionWindow() {
    if (!solutionFactory_) return;
    if (!dataWindow_) openDataWindow(false);
    enableSolutionCommands(true);
    int place = -1;
    for (int i = 0; i < kSolutionPlaces && place < 0; ++i)
        if (!solutionPlaces_[i].used) place = i;
    if (place < 0) return;  // ten solution windows already
    action("MosaicoH")->setEnabled(place == 0);
    action("MosaicoV")->setEnabled(place == 0);
    SolutionWindowBase* content = solutionFactory_(*this);
    if (!content) return;
    QMdiSubWindow* w = mdi_->addSubWindow(content);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setProperty("tag", place);
    w->setObjectName(QString("MarcoSoluc%1").arg(place + 1));
    w->setWindowTitle(u("Soluciones ") + QString::number(place + 1));
    solutionPlaces_[place] = {w, true};
    activeSolution_ = w;
    connect(w, &QObject::destroyed, this, [this, place, w] {
        if (solutionPlaces_[place].window == w) solutionPlaces_[place] = {};
        if (activeSolution_ == w) activeSolution_ = nullptr;
        // Tiling is offered while exactly one solution window is left.
        action("MosaicoH")->setEnabled(solutionWindowCount() == 1);
        action("MosaicoV")->setEnabled(solutionWindowCount() == 1);
        // Without a solution window the solution's bar has nothing to act on: the data's bar and menu
        // take its place.
        if (solutionWindowCount() == 0 && !speedBarSoluc_->isHidden()) {
            speedBarSoluc_->hide();
            speedBarDatos_->show();
            switchToMenuDatos(true);
        }
        // Nor is there an edited session to describe.
        if (solutionWindowCount() == 0 && panels_[1]) panels_[1]->clear();
    });
    w->show();
    subWindowActivated(w);
}

void TMainForm::closeSolutionWindows() {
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
        dataWindow_ = nullptr;
        delete w;
    }
}

bool TMainForm::commitDataWindow() {
    DataWindowBase* d = dataWindow();
    if (!d) return true;
    // A value still being typed is part of the data: it goes in, or the command stops at its refusal.
    if (!d->commitEditors()) return false;
    d->commit();
    return true;
}

void TMainForm::updateCaption() {
    markShown_ = modifiedMark();
    // A solution is saved only while one is loaded.
    for (const char* n : {"SalvarSol", "SalvarSolComo"}) action(n)->setEnabled(workspace_->store.params.solutionLoaded != 0);
    // Without data (a failed open) no file name stands in the caption.
    if (!workspace_->store.params.dataPresent) {
        setWindowTitle(QString::fromUtf8(kApplicationTitle));
        return;
    }
    // The mark tells that closing will ask to save.
    setWindowTitle(QString::fromStdString(captionText(*workspace_)) + (markShown_ ? " *" : ""));
}

void TMainForm::enableSolutionCommands(bool on) {
    action("NuevoMarcoSoluciones")->setEnabled(on && solutionFactory_);
    action("Exportar")->setEnabled(on);
}

void TMainForm::dataFileRead() {
    // The data's own configuration may bring its font and its choice of automatic reorganisation.
    action("ReorganizarAuto")->setChecked(workspace_->params().autoReorganise != 0);
    mainFont_ = fontFrom(config_.mainFont);
    showMainFontInCombos();
}

void TMainForm::setGenerationRunner(std::function<void(const QString&)> run) {
    generationRunner_ = std::move(run);
    for (const char* n : {"PonerTodas", "PonerNoColocadas", "PonerEditada", "MoverNoCondic", "MoverMarcadas", "MoverEditada"})
        action(n)->setEnabled(bool(generationRunner_));
}

void TMainForm::setCompletionRunner(std::function<void()> run) {
    completionRunner_ = std::move(run);
    action("CompletarHorario")->setEnabled(bool(completionRunner_));
}

void TMainForm::refreshAfterGeneration() {
    updateCaption();
    document_.notifySolutionReplaced();
    document_.notifyModifiedChanged();
    if (!workspace_->errorRowsWritten && solutionWindowCount() == 0 && solutionFactory_) openSolutionWindow();
}

void TMainForm::setReorganiser(std::function<void(Workspace&)> run) {
    reorganiser_ = std::move(run);
    action("ReorganizarSistema")->setEnabled(bool(reorganiser_));
}

void TMainForm::reorganizarSistema() {
    if (!reorganiser_ || !commitDataWindow()) return;
    workspace_->solutionInStep = false;
    reorganiser_(*workspace_);
    announce(false, true);
    openDataWindow(false);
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
    sestavan::saveState(*workspace_);
    refreshModifiedMark();
}

void TMainForm::recuperarEstados() {
    if (!workspace_->params().dataPresent || workspace_->dataPath.empty()) {
        workspace_->ui().message(w("No hay estados: los datos no tienen archivo."), kTitleAttention, MessageIcon::Warning,
                                 buttons::Ok);
        return;
    }
    if (!commitDataWindow()) return;
    RecoverHooks hooks;
    hooks.saveData = [this] { return sestavan::saveData(*workspace_, *this); };
    hooks.saveSolution = [this] { return saveSolution(); };
    hooks.closeWindows = [this] { closeChildWindows(); };
    TFormEstados dialog(*workspace_, hooks, this);
    dialog.exec();
    if (!dialog.recovered() && workspace_->params().dataPresent && dataWindow_) return;
    // The windows were closed before the state was read: show what is there now.
    announce(true, true);
    updateCaption();
    if (!workspace_->params().dataPresent) return;
    openDataWindow(false);
    if (workspace_->params().solutionLoaded) openSolutionWindow();
}

bool TMainForm::saveSolution() {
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
    h.buildLineOrder = [](Workspace& ws) { return buildLineOrder(ws) != 0; };
    h.buildSessions = [](Workspace& ws) { return buildSessions(ws) != 0; };
    return h;
}

void TMainForm::passToDataWindow(const QString& command) {
    if (dataWindow_ && activeChild_ == dataWindow_)
        if (DataWindowBase* d = dataWindow()) d->editCommand(command);
}

void TMainForm::passToSolutionWindow(const QString& command) {
    // An operation on the solution may change the subject lines: the data window's tables go into the
    // store first, so that what the operation changes is not undone by a later write-back.
    if (SolutionWindowBase* s = activeSolutionWindow())
        if (commitDataWindow()) s->command(command);
}

// ---------------------------------------------------------------------------------------------------
// Data-file commands

void TMainForm::NuevosDatosClick() {
    if (!newData(*workspace_, *this)) return;
    document_.dataSaved();
    announce(true, true);
}

void TMainForm::AbrirDatosClick() { announceOpened(openData(*workspace_, *this)); }

void TMainForm::SalvarDatosClick() {
    if (saveData(*workspace_, *this)) document_.dataSaved();
    refreshModifiedMark();
}

void TMainForm::SalvarDatosComoClick() {
    if (saveDataAs(*workspace_, *this)) document_.dataSaved();
    refreshModifiedMark();
}

bool TMainForm::openDataFileAtStart(const QString& path) {
    const std::filesystem::path p = std::filesystem::path(path.toStdString());
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) {
        // A name given on the command line is not one the person chose in a dialog: say which file.
        workspace_->ui().message(w("Imposible abrir archivo.") + "\n" + fromUtf8(p.string()), kTitleAttention,
                                 MessageIcon::Error, buttons::Ok);
        return false;
    }
    return announceOpened(openDataFile(*workspace_, *this, p));
}

bool TMainForm::announceOpened(bool read) {
    // A failed read also leaves the store changed: it no longer holds data.
    document_.dataSaved();
    announce(true, true);
    if (read) addRecentFile(QString::fromStdString(workspace_->dataPath.string()));
    return read;
}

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
    if (modifiedMark() == markShown_) return;
    updateCaption();
    document_.notifyModifiedChanged();
}

bool TMainForm::openSolutionFileAtStart(const QString& path) {
    Workspace& ws = *workspace_;
    const std::filesystem::path p(path.toStdString());
    if (!ws.params().dataPresent || !checkSolutionName(ws, p)) return false;
    closeSolutionWindows();
    if (!readSolution(ws, p)) {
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
    const GeneralParameters before = currentGeneralParameters(workspace_->params());
    const bool modifiedBefore = workspace_->dataModified;
    int result;
    bool refused = false;
    do {
        TFormParametros dialog(*workspace_, [this] { closeChildWindows(); }, this);
        result = dialog.exec();
        if (result == answer::Ok && dialog.weekChanged())
            for (CellLayout& l : config_.layouts) {  // every view shows the whole new day
                l.firstHour = 1;
                l.lastHour = workspace_->params().hoursPerDay;
            }
        refused = refused || result == answer::Abort;
    } while (result == answer::Abort);
    // Cancel after a refused OK: the refused values were stored to show them again; the ones the dialog
    // found come back.
    if (result != answer::Ok && refused) restoreGeneralParameters(*workspace_, before, modifiedBefore);
    announce(true, false);
    if (result == answer::Ok) openDataWindow(false);
}

void TMainForm::IdiomaClick() {
    TFormIdioma dialog(config_.names, workspace_->params().halfHours != 0, this);
    dialog.exec();
    applyFonts();
    document_.notifyDataChanged();
}

void TMainForm::CopiaClick() {
    TFormCopia dialog(config_, this);
    dialog.exec();
}

void TMainForm::FuenteClick() {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, mainFont_, this, u("Fuente"));
    if (!ok) return;
    setMainFont(f);
}

void TMainForm::AcercaClick() {
    TFormAcerca dialog(this);
    dialog.exec();
}

void TMainForm::setMainFont(const QFont& f) {
    mainFont_ = f;
    fontTo(mainFont_, config_.mainFont);
    showMainFontInCombos();
    applyFonts();
}

void TMainForm::showMainFontInCombos() {
    showingFont_ = true;
    for (QFontComboBox* c : fontCombos_) c->setCurrentFont(mainFont_);
    for (QComboBox* c : sizeCombos_) c->setCurrentText(QString::number(mainFont_.pointSize()));
    showingFont_ = false;
}

void TMainForm::fontComboChanged(const QString& face) {
    if (showingFont_ || face.isEmpty()) return;
    mainFont_.setFamily(face);
    fontTo(mainFont_, config_.mainFont);
    showMainFontInCombos();
    applyFonts();
}

void TMainForm::sizeComboChanged(const QString& size) {
    if (showingFont_) return;
    bool ok = false;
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
    if (DataWindowBase* d = dataWindow()) d->applyMainFont(mainFont_);
    QMdiSubWindow* active = activeChild_;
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
    return QString::fromStdString((workspace_->workDir / "SESTAVAN.INI").string());
}

void TMainForm::saveWindowSettings() {
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup("MainForm");
    settings.setValue("geometry", isMaximized() || isMinimized() ? normalGeometry() : geometry());
    settings.setValue("maximized", isMaximized());
    settings.endGroup();
    settings.setValue("recentFiles", recent_);
}

void TMainForm::restoreWindowSettings() {
    QSettings settings(settingsPath(), QSettings::IniFormat);
    recent_ = settings.value("recentFiles").toStringList().mid(0, kRecentFiles);
    rebuildRecentMenus();
    settings.beginGroup("MainForm");
    const QRect saved = settings.value("geometry").toRect();
    if (saved.isValid()) {
        setGeometry(saved);
    } else {
        // The first start: a normal size to come back to, but shown over the screen's whole free area,
        // where a week of timetables has room.
        resize(1100, 760);
    }
    clampToScreen();
    if (!saved.isValid() || settings.value("maximized").toBool()) setWindowState(windowState() | Qt::WindowMaximized);
    settings.endGroup();
}

void TMainForm::clampToScreen() {
    // The screen under the window's middle, or the primary one when the window lies outside every
    // screen (a screen that was there when the place was saved may be gone).
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    // Room for the title bar and the borders the window manager adds around the client area.
    const int frameW = 16, frameH = 40;
    const QSize room(std::max(200, avail.width() - frameW), std::max(150, avail.height() - frameH));
    const QSize size(std::min(width(), room.width()), std::min(height(), room.height()));
    QRect r(geometry().topLeft(), size);
    const int left = avail.left() + frameW / 2, top = avail.top() + frameH - frameW / 2;
    const int right = avail.left() + avail.width() - frameW / 2, bottom = avail.top() + avail.height() - frameW / 2;
    if (r.right() + 1 > right) r.moveLeft(right - r.width());
    if (r.bottom() + 1 > bottom) r.moveTop(bottom - r.height());
    if (r.left() < left) r.moveLeft(left);
    if (r.top() < top) r.moveTop(top);
    setGeometry(r);
}

void TMainForm::addRecentFile(const QString& path) {
    recent_.removeAll(path);
    recent_.prepend(path);
    while (recent_.size() > kRecentFiles) recent_.removeLast();
    rebuildRecentMenus();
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
            label.replace('&', "&&");
            QAction* a = m->addAction(QString("&%1 %2").arg(i + 1).arg(label));
            a->setStatusTip(path);
            connect(a, &QAction::triggered, this, [this, path] {
                if (openDataFileAtStart(path)) return;
                // A file that can no longer be read leaves the list.
                recent_.removeAll(path);
                rebuildRecentMenus();
                QSettings(settingsPath(), QSettings::IniFormat).setValue("recentFiles", recent_);
            });
        }
        m->menuAction()->setEnabled(!recent_.isEmpty());
    }
}

}  // namespace sestavan::ui
