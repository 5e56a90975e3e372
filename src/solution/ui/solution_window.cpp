/*
 * Builds and runs the solution window TMarcoSoluc. It has tabs for one teacher, group or room with
 * a navigator, three overview grids, the session lists, the other reports and the comments. Every
 * open window sits in a shared registry; static helpers such as runGenerationStep and refreshAll
 * act through the oldest window, and the document's signals make each window redraw its active
 * tab. Grid and list commands go to the SolutionEditor, and afterOperation names the new history
 * steps and hands the outcome to the document. Comments are written back to the store when the
 * comments tab is left or the window closes, and the last window to close offers to save and
 * unloads the solution.
 */
#include "solution/ui/solution_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QMainWindow>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <cstdio>

#include "store/ui/shell.h"
#include "solution/ui/cell_config_dialog.h"
#include "solution/ui/clipboard_dialog.h"
#include "solution/ui/exchange_dialog.h"
#include "solution/ui/session_editor_dialog.h"
#include "files/comments_file.h"
#include "output/clipboard_text.h"
#include "store/ui/document.h"
#include "app/data_commands.h"
#include "files/config_file.h"
#include "store/notations.h"
#include "store/text_encoding.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {

// Each window pushes itself here in its constructor and its destructor removes it. The order is
// the opening order, so front() is the oldest open window.
std::vector<TMarcoSoluc*>& registry() {
    static std::vector<TMarcoSoluc*> windows;
    return windows;
}
// Generation runs under way: the solution they replace keeps its history.
int& generationRuns() {
    // Raised and lowered by GenerationRun objects. While it is above zero, forgetHistory does
    // nothing.
    static int runs = 0;
    return runs;
}

// The first six captions, in order, are the grid kinds 1 to 6. The tab texts are compared with
// these same strings elsewhere, so a changed caption changes which kind a tab is.
const char* const kTabCaptions[] = {"Prof.", "Grupo", "Aula", "Profes.", "Grupos", "Aulas",
                                    "Sin colocar", "Colocadas", "Otros informes", "Comentarios"};
const char* const kReportCaptions[] = {"Fijas", "Marcadas", "Reasignadas", "No cumplen prohib.",
                                       "No cumplen prefer.", "No cumplen alter.", "Info. prof", "Prof. disp"};
// Same order as the first six report captions. tabChanged picks the list name by the report tab's
// index.
const char* const kReportLists[] = {"fijas", "marcadas", "libres", "noprohib", "nopref", "noalter"};

// The navigator's hints per single view (teachers, groups, rooms).
const char* const kNavigatorHints[3][9] = {
    {"Primer profesor", "Retroceder 10 profesores", "Profesor anterior", "Profesor siguiente", "Avanzar 10 profesores",
     "Último profesor", "Marcar profesor", "Ir a profesor marcado", "Buscar profesor"},
    {"Primer grupo", "Retroceder 10 grupos", "Grupo anterior", "Grupo siguiente", "Avanzar 10 grupos", "Último grupo",
     "Marcar grupo", "Ir a grupo marcado", "Buscar grupo"},
    {"Primer aula", "Retroceder 10 aulas", "Aula anterior", "Aula siguiente", "Avanzar 10 aulas", "Última aula",
     "Marcar aula", "Ir a aula marcada", "Buscar aula"},
};
// Index b is the button number passed to navigate. Index 8 is the search button, and its hint is
// also the title of the search prompt.
const char* const kNavigatorCaptions[9] = {"|◀", "◀◀", "◀", "▶", "▶▶", "▶|", "✔", "→✔", "Buscar ..."};

// The kind is the caption's index plus one; for example "Aula" gives 3 and "Profes." gives 4. The
// list, report and comment tabs give kKindOther.
int kindOfCaption(const QString& c) {
    for (int k = 0; k < 6; ++k)
        if (c == u(kTabCaptions[k])) return k + 1;
    return kKindOther;
}

// Removes only one final line break, CRLF or LF. For example "a\r\n\r\n" becomes "a\r\n".
std::string withoutTrailingEmptyLine(std::string s) {
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0) s.resize(s.size() - 2);
    else if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}
}  // namespace

const std::vector<TMarcoSoluc*>& TMarcoSoluc::openWindows() { return registry(); }

SolutionEditor& TMarcoSoluc::editor() { return form_.document().editor(); }

void TMarcoSoluc::forgetHistory() {
    // Within a generation run the history is kept, so the solution the run replaces can still be
    // undone.
    if (generationRuns() == 0) form_.document().forgetHistory();
}

TMarcoSoluc::GenerationRun::GenerationRun() { ++generationRuns(); }
TMarcoSoluc::GenerationRun::~GenerationRun() { --generationRuns(); }

void TMarcoSoluc::runGenerationStep(const std::function<void()>& run) {
    // With no window open the run just executes. Otherwise it runs as one generation step of the
    // oldest window's editor.
    if (registry().empty()) {
        run();
        return;
    }
    TMarcoSoluc* window = registry().front();
    // Lives to the end of the function, so the counter stays raised until after the history is
    // synced.
    const GenerationRun running;
    window->editor().runAsGenerationStep(run);
    // The run is one step of the document's history.
    window->form_.document().syncHistory();
}

void TMarcoSoluc::afterOperation(const QString& name, const EditOutcome& outcome) {
    // The caption comes from the UI as UTF-8 and is converted with fromUtf8 before naming the
    // steps.
    editor().history.nameNewSteps(fromUtf8(name.toStdString()));
    // What the status line says of the edited session is what is true after the operation (a refused
    // drag leaves nothing edited, a placement by generation may have moved it).
    editor().redescribe();
    // The document keeps the steps and announces what they changed; every window redraws.
    form_.document().recordOperation(outcome);
}

void TMarcoSoluc::refreshAll() {
    // Only the oldest window's document is told; its sessionsChanged signal reaches every window
    // connected to it.
    if (!registry().empty()) registry().front()->form_.document().notifySessionsChanged();
}

TMarcoSoluc::TMarcoSoluc(Shell& form, QWidget* parent) : SolutionWindowBase(parent), form_(form), ws_(form.workspace()) {
    setObjectName("MarcoSoluc");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("PageControl");
    layout->addWidget(tabs_);
    // The tabs are added in the order of kTabCaptions, and their texts are the strings
    // kindOfCaption decodes.
    buildSingleTab(kKindTeacher, u("Prof."));
    buildSingleTab(kKindGroup, u("Grupo"));
    buildSingleTab(kKindRoom, u("Aula"));
    buildOverviewTab(kKindTeachers, u("Profes."));
    buildOverviewTab(kKindGroups, u("Grupos"));
    buildOverviewTab(kKindRooms, u("Aulas"));
    tabs_->addTab(buildListTab("sincolocar"), u("Sin colocar"));
    tabs_->addTab(buildListTab("colocadas"), u("Colocadas"));
    buildReports();
    buildComments();
    buildPopups();
    // All grids of the window share permutation_, which syncPermutation refills from the editor.
    for (TimetableGrid* g : grids_)
        if (g) {
            g->setPermutationList(&permutation_);
        }
    // The document says what changed; every window redraws what its active tab shows.
    Document& doc = form_.document();
    // A session change redraws only the active tab. A replaced solution or changed data also
    // re-applies every grid's layout through refreshActivePage.
    connect(&doc, &Document::sessionsChanged, this, [this] {
        syncPermutation();
        refreshThis();
    });
    connect(&doc, &Document::solutionReplaced, this, [this] {
        syncPermutation();
        refreshActivePage();
    });
    connect(&doc, &Document::dataChanged, this, [this] { refreshActivePage(); });
    // Activation among the frame's children: this window becomes the current one; the others redraw.
    connect(form_.mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        // The signal also reports a null window when none is active.
        if (!w) return;
        if (w->widget() == this) activated();
        else update();
    });
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    connect(reports_, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    registry().push_back(this);
    // A new window shows the first teacher, with no edited session.
    permuteDialog = [this] { return runPermuteDialog(this); };
    // Any exec result other than the two exchange choices, such as a rejected dialog, gives
    // Cancel. The edited request is copied back in every case.
    exchangeDialog = [this](ExchangeRequest& r) {
        TFormIntercambiar d(r, ws_.store, this);
        const int a = d.exec();
        r = d.request();
        return a == static_cast<int>(ExchangeChoice::DaysAndHours) || a == static_cast<int>(ExchangeChoice::Teachers)
                   ? static_cast<ExchangeChoice>(a)
                   : ExchangeChoice::Cancel;
    };
    // The permutation is the editor's, so a new window also clears the marks that other windows
    // show.
    editor().permutationClear();
    permutation_.clear();
    ws_.editedSession = -1;
    // setCurrentEntity clamps the row, so with no entities of a kind the row is 0.
    for (int k = kKindTeacher; k <= kKindRoom; ++k) setCurrentEntity(k, 0);
    tabs_->setCurrentIndex(0);
    tabChanged();
    resize(900, 600);
}

TMarcoSoluc::~TMarcoSoluc() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    ws_.editedSession = -1;
    // The permutation list is the windows': it ends with the last of them.
    if (r.empty()) form_.document().editor().permutationClear();
}

// ---------------------------------------------------------------------------------------------------
// Building

void TMarcoSoluc::buildSingleTab(int kind, const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(QString("Tab%1").arg(kind));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    // Maps kinds 1 to 3 onto rows 0 to 2 of kNavigatorHints.
    const int e = kind - 1;
    for (int b = 0; b < 9; ++b) {
        auto* btn = new QToolButton(page);
        btn->setText(u(kNavigatorCaptions[b]));
        btn->setToolTip(u(kNavigatorHints[e][b]));
        btn->setStatusTip(u(kNavigatorHints[e][b]));
        btn->setObjectName(QString("Nav%1_%2").arg(kind).arg(b));
        btn->setAutoRaise(true);
        connect(btn, &QToolButton::clicked, this, [this, kind, b] { navigate(kind, b); });
        navigators_[static_cast<size_t>(kind)][static_cast<size_t>(b)] = btn;
        bar->addWidget(btn);
    }
    bar->addSpacing(12);
    // Groups get five heading labels named after their fields. Teachers and rooms get the
    // abbreviation and the name, and the name label is the wide one at 220.
    const int fields = kind == kKindGroup ? 5 : 2;
    const char* const groupFields[] = {"ABREV", "TURNO", "NIVEL", "CURSO", "GRUPO"};
    const char* const otherFields[] = {"ABREV", "NOMBRE"};
    for (int f = 0; f < fields; ++f) {
        auto* l = new QLabel(page);
        l->setFrameShape(QFrame::StyledPanel);
        l->setObjectName(kind == kKindGroup ? groupFields[f] : otherFields[f]);
        l->setToolTip(l->objectName());
        l->setMinimumWidth(f == 1 && kind != kKindGroup ? 220 : 40);
        headings_[static_cast<size_t>(kind)][static_cast<size_t>(f)] = l;
        bar->addWidget(l);
    }
    bar->addStretch();
    v->addLayout(bar);
    auto* summary = new QLabel(page);
    summary->setObjectName("Resumen");
    summaries_[static_cast<size_t>(kind)] = summary;
    v->addWidget(summary);
    auto* g = new TimetableGrid(ws_, form_.names(), form_.cellLayouts()[static_cast<size_t>(layoutIndexOf(kind))], kind, page);
    grids_[static_cast<size_t>(kind)] = g;
    v->addWidget(g, 1);
    connect(g, &TimetableGrid::cursorChanged, this, [this] { refreshThis(); });
    connect(g, &TimetableGrid::dropRequested, this, [this](CursorCell s, CursorCell t) { dropped(s, t); });
    connect(g, &TimetableGrid::popupRequested, this, [this](const QPoint& p) { gridPopup_->popup(p); });
    tabs_->addTab(page, caption);
}

// Overview grids have no navigator, heading or summary; their current entity is the cursorEntity
// of their cell layout.
void TMarcoSoluc::buildOverviewTab(int kind, const QString& caption) {
    auto* g = new TimetableGrid(ws_, form_.names(), form_.cellLayouts()[static_cast<size_t>(layoutIndexOf(kind))], kind);
    grids_[static_cast<size_t>(kind)] = g;
    connect(g, &TimetableGrid::cursorChanged, this, [this] { refreshThis(); });
    connect(g, &TimetableGrid::dropRequested, this, [this](CursorCell s, CursorCell t) { dropped(s, t); });
    connect(g, &TimetableGrid::popupRequested, this, [this](const QPoint& p) { gridPopup_->popup(p); });
    tabs_->addTab(g, caption);
}

// The model is parented to its view, and lists_ keeps each name with its view for the lookups by
// name. A header click sorts directly, and Qt's sort indicator stays hidden because the model
// marks the sorted title in red.
QWidget* TMarcoSoluc::buildListTab(const std::string& name) {
    auto* view = new QTableView;
    view->setObjectName(QString::fromStdString(name));
    auto* model = new SessionListModel(ws_, name, view);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setSortIndicatorShown(false);
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, model, [model](int c) { model->sort(c); });
    connect(view, &QTableView::doubleClicked, this, [this] { editListSession(); });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click first makes the row under the pointer current, so the popup's actions act on
    // that row. The unplaced list gets the popup with "Poner"; every other list gets the one with
    // "Mover".
    connect(view, &QWidget::customContextMenuRequested, this, [this, view, name](const QPoint& p) {
        const QModelIndex i = view->indexAt(p);
        if (i.isValid()) view->setCurrentIndex(i);
        (name == "sincolocar" ? unplacedPopup_ : listPopup_)->popup(view->viewport()->mapToGlobal(p));
    });
    lists_.emplace_back(name, view);
    return view;
}

void TMarcoSoluc::buildReports() {
    reports_ = new QTabWidget;
    reports_->setObjectName("OtrosInformes");
    // The first six report tabs are lists. Tabs 6 and 7 are plain tables rebuilt in refreshThis;
    // tabChanged and commandState tell them apart by index.
    for (int i = 0; i < 6; ++i) reports_->addTab(buildListTab(kReportLists[i]), u(kReportCaptions[i]));
    infoProf_ = new QTableWidget;
    infoProf_->setObjectName("InfoProf");
    infoProf_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    infoProf_->verticalHeader()->hide();
    reports_->addTab(infoProf_, u("Info. prof"));
    profDisp_ = new QTableWidget;
    profDisp_->setObjectName("ProfDisp");
    profDisp_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    profDisp_->verticalHeader()->hide();
    reports_->addTab(profDisp_, u("Prof. disp"));
    tabs_->addTab(reports_, u("Otros informes"));
}

void TMarcoSoluc::buildComments() {
    auto* page = new QWidget;
    page->setObjectName("Comentarios");
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel(u("Comentarios privados a toda la solución"), page));
    solutionComment_ = new QPlainTextEdit(page);
    solutionComment_->setObjectName("MemoSolucion");
    v->addWidget(solutionComment_, 1);
    v->addWidget(new QLabel(u("Comentarios individuales a un horario (pueden aparecer al imprimir)"), page));
    entityComment_ = new QPlainTextEdit(page);
    entityComment_->setObjectName("MemoHorario");
    v->addWidget(entityComment_, 1);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(u("Aplicar a:"), page));
    applyTo_ = new QLineEdit(page);
    applyTo_->setObjectName("AplicarA");
    applyTo_->setMaxLength(4);
    applyTo_->setMaximumWidth(80);
    h->addWidget(applyTo_);
    h->addStretch();
    v->addLayout(h);
    tabs_->addTab(page, u("Comentarios"));
}

void TMarcoSoluc::buildPopups() {
    gridPopup_ = new QMenu(this);
    gridPopup_->setObjectName("PopupRejilla");
    using enum CommandId;
    const struct {
        const char* caption;
        CommandId command;
    } items[] = {{"&Quitar", QuitarSesion},   {"&Poner", PonerSesion},       {"&Editar", EditarSesion},
                 {"&Fijar", FijarSesion},     {"Fijar &todo", FijarTodo},    {"Fijar &horario", FijarHorario},
                 {"&Marcar", MarcarSesion},   {"Marcar t&odo", MarcarTodo},  {"Perm&utar", Permutar},
                 {"&Intercambiar", Intercambiar}, {"Conf. &celda", ConfigurarCelda}, {"Mover (&Generar)", MoverActual}};
    for (const auto& it : items) {
        const CommandId id = it.command;
        QAction* a = gridPopup_->addAction(u(it.caption));
        a->setObjectName(QLatin1String(commandEntry(id).name));
        connect(a, &QAction::triggered, this, [this, id] {
            if (id == ConfigurarCelda || id == MoverActual) {
                // The main window's command, so the shell re-applies fonts and writes the configuration.
                form_.action(id)->trigger();
                return;
            }
            command(id);
        });
    }
    unplacedPopup_ = new QMenu(this);
    unplacedPopup_->setObjectName("PopupSinColocar");
    connect(unplacedPopup_->addAction(u("&Editar")), &QAction::triggered, this, [this] { editListSession(); });
    connect(unplacedPopup_->addAction(u("&Poner (Generar)")), &QAction::triggered, this, [this] { listPlaceOrMove(true); });
    listPopup_ = new QMenu(this);
    listPopup_->setObjectName("PopupListas");
    connect(listPopup_->addAction(u("&Editar")), &QAction::triggered, this, [this] { editListSession(); });
    connect(listPopup_->addAction(u("&Mover (Generar)")), &QAction::triggered, this, [this] { listPlaceOrMove(false); });
}

// Any name other than these two gives the popup of the other lists.
QMenu* TMarcoSoluc::popup(const QString& which) const {
    if (which == "grid") return gridPopup_;
    if (which == "sincolocar") return unplacedPopup_;
    return listPopup_;
}

// ---------------------------------------------------------------------------------------------------
// Tabs

QString TMarcoSoluc::activeTabCaption() const { return tabs_->tabText(tabs_->currentIndex()); }

void TMarcoSoluc::showTab(const QString& caption) {
    // Every tab with that text is made current in turn, so the last match wins. An unknown caption
    // changes nothing.
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->tabText(i) == caption) tabs_->setCurrentIndex(i);
}

void TMarcoSoluc::showReportTab(const QString& caption) {
    showTab(u("Otros informes"));
    for (int i = 0; i < reports_->count(); ++i)
        if (reports_->tabText(i) == caption) reports_->setCurrentIndex(i);
}

TimetableGrid* TMarcoSoluc::grid(int kind) const { return kind >= 1 && kind <= 6 ? grids_[static_cast<size_t>(kind)] : nullptr; }
TimetableGrid* TMarcoSoluc::activeGrid() const { return grid(kind_); }

QTableView* TMarcoSoluc::listView(const std::string& name) const {
    for (const auto& [n, v] : lists_)
        if (n == name) return v;
    return nullptr;
}
SessionListModel* TMarcoSoluc::listModel(const std::string& name) const {
    QTableView* v = listView(name);
    return v ? static_cast<SessionListModel*>(v->model()) : nullptr;
}
SessionListModel* TMarcoSoluc::activeList() const { return listName_.empty() ? nullptr : listModel(listName_); }
QLabel* TMarcoSoluc::summaryLabel(int kind) const { return isSingleView(kind) ? summaries_[static_cast<size_t>(kind)] : nullptr; }
QToolButton* TMarcoSoluc::navigatorButton(int kind, int index) const {
    return isSingleView(kind) && index >= 0 && index < 9 ? navigators_[static_cast<size_t>(kind)][static_cast<size_t>(index)] : nullptr;
}

QLabel* TMarcoSoluc::headingLabel(int kind, int index) const {
    return isSingleView(kind) && index >= 0 && index < 5 ? headings_[static_cast<size_t>(kind)][static_cast<size_t>(index)] : nullptr;
}

void TMarcoSoluc::tabChanged() {
    const QString caption = activeTabCaption();
    // Leaving the comments tab keeps what was written there.
    static const QString comments = u("Comentarios");
    // The "shown" property marks that the comments tab was loaded. Leaving that page writes what
    // was typed back to the store, and only once.
    if (tabs_->currentWidget() != solutionComment_->parentWidget() && applyTo_->property("shown").toBool()) {
        applyTo_->setProperty("shown", false);
        applyEntityComment();
    }
    kind_ = kindOfCaption(caption);
    listName_.clear();
    if (caption == u("Sin colocar")) listName_ = "sincolocar";
    else if (caption == u("Colocadas")) listName_ = "colocadas";
    else if (caption == u("Otros informes") && reports_->currentIndex() < 6)
        listName_ = kReportLists[std::max(0, reports_->currentIndex())];
    if (isSingleView(kind_)) lastSingleKind_ = kind_;
    if (isOverview(kind_)) {
        CellLayout& l = form_.cellLayouts()[static_cast<size_t>(layoutIndexOf(kind_))];
        // The cursor of an overview goes back to 0 when it is past the entity count, for example
        // after entities were deleted.
        if (l.cursorEntity >= entityCount(ws_.store, entityOfKind(kind_))) l.cursorEntity = 0;
    }
    if (caption == comments) {
        loadEntityComment();
        applyTo_->setProperty("shown", true);
    }
    // Lets the shell re-read commandState for the new tab.
    emit commandsChanged();
    refreshThis();
}

CommandState TMarcoSoluc::commandState(CommandId id) const {
    using enum CommandId;
    const QString caption = activeTabCaption();
    const bool comments = caption == u("Comentarios");
    switch (id) {
    // The grid commands only on the six grid tabs.
    case QuitarSesion: case PonerSesion: case FijarSesion: case FijarTodo: case FijarHorario: case MarcarSesion:
    case MarcarTodo: case Permutar: case Intercambiar: case ConfigurarCelda: case CopiarHorarios:
        return isGridKind(kind_) ? CommandState::Enabled : CommandState::Hidden;
    // Editing a session, except on the comments and the teacher summaries.
    case EditarSesion: {
        // The "Info. prof" and "Prof. disp" report tabs.
        const bool summaryTab = caption == u("Otros informes") && reports_->currentIndex() >= 6;
        return comments || summaryTab ? CommandState::Hidden : CommandState::Enabled;
    }
    case Imprimir: return comments ? CommandState::Disabled : CommandState::Enabled;
    default: return CommandState::Enabled;
    }
}

// ---------------------------------------------------------------------------------------------------
// Refresh

void TMarcoSoluc::refreshActivePage() {
    for (TimetableGrid* g : grids_)
        if (g) g->applyLayout();
    refreshThis();
}

// Only the active tab is redrawn. A list is refilled from the solution each time it is shown.
void TMarcoSoluc::refreshThis() {
    if (isGridKind(kind_)) {
        TimetableGrid* g = activeGrid();
        g->refresh();
        if (isSingleView(kind_)) {
            showEntityHeading(kind_);
            summaries_[static_cast<size_t>(kind_)]->setText(
                qtext(sestavan::summaryLabel(ws_, entityOfKind(kind_), currentEntity(kind_))));
        }
    } else if (SessionListModel* m = activeList()) {
        m->rebuild();
        listView(listName_)->resizeColumnsToContents();
    } else if (activeTabCaption() == u("Otros informes")) {
        rebuildInfoProf();
        rebuildProfDisp();
    }
}

void TMarcoSoluc::showEntityHeading(int kind) {
    const EntityKind e = entityOfKind(kind);
    const int row = currentEntity(kind);
    auto& h = headings_[static_cast<size_t>(kind)];
    // An out-of-range row, for example when there are no entities, clears every heading label.
    if (row < 0 || row >= entityCount(ws_.store, e)) {
        for (QLabel* l : h)
            if (l) l->clear();
        return;
    }
    const EntityRecord& rec = entityTable(ws_.store, e)[static_cast<size_t>(row)];
    h[0]->setText(qtext(fieldText(rec.abbrev)));
    if (kind == kKindGroup) {
        // A group's heading shows its shift, level, course and letter, each at its own fixed field
        // width.
        h[1]->setText(qtext(fieldText(rec.shift(), 2)));
        h[2]->setText(qtext(fieldText(rec.level(), 6)));
        h[3]->setText(qtext(fieldText(rec.course(), 4)));
        h[4]->setText(qtext(fieldText(rec.groupLetter(), 2)));
    } else {
        h[1]->setText(qtext(fieldText(rec.text)));
    }
}

void TMarcoSoluc::rebuildInfoProf() {
    const TimetableStore& st = ws_.store;
    const Parameters& p = st.params;
    infoProf_->clear();
    infoProf_->setColumnCount(8);
    infoProf_->setHorizontalHeaderLabels({u("Nº"), u("Abrev."), qtext(form_.names().title(kTitleTeacher)), u("Puestas"),
                                          u("Sin poner"), u("Huecos"), u("Permanencia"), u("H.Disp.Exteriores")});
    infoProf_->setRowCount(st.teacherCount);
    // One decimal and a trailing space; for example 3 gives "3.0 ".
    auto num = [](double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%2.1f ", v);
        return QString::fromLatin1(b);
    };
    for (int t = 0; t < st.teacherCount; ++t) {
        const EntityRecord& rec = st.teachers[static_cast<size_t>(t)];
        const TeacherFigures f = entityFigures(ws_, EntityKind::Teacher, t);
        // The figures are counted in half-hours and halved to hours, so 7 placed half-hours show
        // as "3.5 ". The last column is days × hoursPerDay minus the span: with 5 days of 6 hours
        // and a span of 40 half-hours it is 30 − 20 = 10.0.
        const QString cells[8] = {QString::number(t + 1), qtext(fieldText(rec.abbrev)), qtext(fieldText(rec.text)),
                                  num(f.placed * 0.5), num(f.unplaced * 0.5), num(f.gaps * 0.5), num(f.span * 0.5),
                                  num(p.days * p.hoursPerDay - f.span * 0.5)};
        for (int c = 0; c < 8; ++c) infoProf_->setItem(t, c, new QTableWidgetItem(cells[c]));
    }
    infoProf_->resizeColumnsToContents();
}

void TMarcoSoluc::rebuildProfDisp() {
    const TimetableStore& st = ws_.store;
    const Parameters& p = st.params;
    profDisp_->clear();
    profDisp_->setColumnCount(2 + p.days * p.hoursPerDay);
    QStringList heads{u("Nº"), qtext(form_.names().title(kTitleTeacher))};
    for (int d = 0; d < p.days; ++d)
        for (int h = 0; h < p.hoursPerDay; ++h) {
            heads << qtext(form_.names().dayInitial(d, p.days)) + QString::number(h + 1);
        }
    profDisp_->setHorizontalHeaderLabels(heads);
    profDisp_->setRowCount(st.teacherCount);
    for (int t = 0; t < st.teacherCount; ++t) {
        const EntityRecord& rec = st.teachers[static_cast<size_t>(t)];
        profDisp_->setItem(t, 0, new QTableWidgetItem(QString::number(t + 1)));
        profDisp_->setItem(t, 1, new QTableWidgetItem(qtext(fieldText(rec.text))));
        // A teacher without occupancy shows only the number and the name.
        if (rec.occupancy.empty()) continue;
        for (int d = 0; d < p.days; ++d)
            for (int h = 0; h < p.hoursPerDay; ++h) {
                // Each hour covers two half-hour slots, and it is marked "D" only when both halves
                // are free (below zero). With a slotsPerDay() of 12, day 1 hour 2 reads slots 16
                // and 17.
                const int slot = d * p.slotsPerDay() + 2 * h;
                const bool free = rec.occupancy[static_cast<size_t>(slot)] < 0 && rec.occupancy[static_cast<size_t>(slot + 1)] < 0;
                if (free) profDisp_->setItem(t, 2 + d * p.hoursPerDay + h, new QTableWidgetItem("D"));
            }
    }
    profDisp_->resizeColumnsToContents();
}

// ---------------------------------------------------------------------------------------------------
// Entities and the navigator

int TMarcoSoluc::currentEntity(int kind) const {
    if (isSingleView(kind)) return grids_[static_cast<size_t>(kind)]->entity();
    // An overview's current entity is kept in the shell's cell layout, not in the grid.
    if (isOverview(kind)) return form_.cellLayouts()[static_cast<size_t>(layoutIndexOf(kind))].cursorEntity;
    return -1;
}

void TMarcoSoluc::setCurrentEntity(int kind, int row) {
    if (!isSingleView(kind)) return;
    const int n = entityCount(ws_.store, entityOfKind(kind));
    // For example, with 3 entities row 10 becomes 2; with none the row is 0.
    row = n > 0 ? std::clamp(row, 0, n - 1) : 0;
    grids_[static_cast<size_t>(kind)]->setEntity(row);
    if (kind == kind_) refreshThis();
}

void TMarcoSoluc::navigate(int kind, int button) {
    auto& nav = navigatorTables_[static_cast<size_t>(kind)];
    // The navigator of each kind is built the first time it is used.
    if (!nav) nav = std::make_unique<EntityNavigator>(ws_, entityOfKind(kind));
    if (button == EntityNavigator::Search) {
        searchEntity(kind);
        return;
    }
    const int row = nav->move(static_cast<EntityNavigator::Button>(button), currentEntity(kind));
    // The entity is set and redrawn only when the button actually moves the row.
    if (row != currentEntity(kind)) setCurrentEntity(kind, row);
}

void TMarcoSoluc::searchEntity(int kind) {
    std::string value;
    // The prompt's title is the search hint of the kind, so kind must be a single view.
    const std::string title = fromUtf8(kNavigatorHints[kind - 1][8]);
    if (!ws_.ui().askText(title, w("Abreviatura o nombre:"), value)) return;
    std::string key = value;
    trimLeft(key);
    trimRight(key);
    // Blank input does nothing.
    if (key.empty()) return;
    auto& nav = navigatorTables_[static_cast<size_t>(kind)];
    if (!nav) nav = std::make_unique<EntityNavigator>(ws_, entityOfKind(kind));
    const int found = nav->search(key);
    if (found < 0) {
        ws_.ui().message(w("No se encuentra \"") + key + "\".", kTitleInformation, MessageIcon::Information, buttons::Ok);
        return;
    }
    setCurrentEntity(kind, found);
}

// ---------------------------------------------------------------------------------------------------
// Cursor, commands and lists

std::optional<CursorCell> TMarcoSoluc::cursorCell() const {
    TimetableGrid* g = activeGrid();
    return g ? g->cursorCell() : std::nullopt;
}

void TMarcoSoluc::command(CommandId id) {
    using enum CommandId;
    switch (id) {
    case PonerActual: listPlaceOrMove(true); return;
    case MoverActual: listPlaceOrMove(false); return;
    case Deshacer: undoOrRedo(true); return;
    case Rehacer: undoOrRedo(false); return;
    case ConfigurarCelda: configureCell(); return;
    case CopiarHorarios: copyTimetables(); return;
    default: break;
    }
    // Outside the grid tabs, "Editar" opens the session of the list's current row.
    if (id == EditarSesion && !isGridKind(kind_)) {
        editListSession();
        return;
    }
    // The operations on the cursor cell do nothing outside a grid.
    const std::optional<CursorCell> c = cursorCell();
    if (!c) return;
    SolutionEditor& ed = editor();
    EditOutcome out;
    QString caption;
    // Each branch uses the comma operator to set both the outcome and the step name.
    if (id == QuitarSesion) out = ed.remove(*c), caption = u("Quitar");
    else if (id == PonerSesion) out = ed.place(*c), caption = u("Poner");
    else if (id == FijarSesion) out = ed.fix(*c), caption = u("Fijar");
    else if (id == FijarTodo) out = ed.fixTimetable(*c), caption = u("Fijar todo");
    else if (id == FijarHorario) out = ed.fixSolution(*c), caption = u("Fijar horario");
    else if (id == MarcarSesion) out = ed.mark(*c), caption = u("Marcar");
    else if (id == MarcarTodo) out = ed.markTimetable(*c), caption = u("Marcar todo");
    else if (id == Intercambiar) {
        ExchangeRequest request;
        // The filter of the kind shown starts as the shown entity's code.
        if (isSingleView(kind_)) {
            const std::string code(fieldText(entityTable(ws_.store, entityOfKind(kind_))[static_cast<size_t>(currentEntity(kind_))].abbrev));
            (kind_ == kKindTeacher ? request.teacherFilter : kind_ == kKindGroup ? request.groupFilter : request.roomFilter) = code;
        }
        const ExchangeChoice a = exchangeDialog(request);
        if (a == ExchangeChoice::DaysAndHours) out = ed.exchangeDaysHours(request);
        else if (a == ExchangeChoice::Teachers) out = ed.exchangeTeachers(request);
        else return;
        caption = u("Intercambiar");
    } else if (id == Permutar) {
        permuteCommand(*c);
        return;
    } else if (id == EditarSesion) {
        const int s = ed.sessionAt(*c);
        // A free text is looked up only when the cell holds no session.
        const int t = s < 0 ? ed.freeTextAt(*c) : -1;
        openEditor(s, t, *c);
        return;
    } else {
        return;
    }
    afterOperation(caption, out);
}

void TMarcoSoluc::undoOrRedo(bool undo) {
    // A step that no longer stands empties the history; either way the status tells what is there now.
    if (undo) form_.document().undo();
    else form_.document().redo();
}

void TMarcoSoluc::permuteCommand(const CursorCell& c) {
    SolutionEditor& ed = editor();
    // The dialog stays until the permutation runs or the user closes it.
    for (;;) {
        // Close ends the command. Clear and Mark redraw every window and also end it. Permute runs
        // and records the operation. Only a choice that none of these branches handles asks again.
        const PermuteChoice a = permuteDialog();
        if (a == PermuteChoice::Close) return;
        if (a == PermuteChoice::Clear) {
            ed.permutationClear();
        } else if (a == PermuteChoice::Mark) {
            ed.permutationMark(c);
        } else if (a == PermuteChoice::Permute) {
            const EditOutcome out = ed.permute();
            afterOperation(u("Permutar"), out);
            return;
        }
        syncPermutation();
        refreshAll();
        if (a == PermuteChoice::Mark || a == PermuteChoice::Clear) return;
    }
}

void TMarcoSoluc::syncPermutation() {
    permutation_.clear();
    const SolutionEditor& ed = editor();
    // Slots 1 to 9 of the editor's permutation are copied, skipping the empty ones; slot 0 is not
    // read.
    for (int i = 1; i < 10; ++i)
        if (ed.permutation[static_cast<size_t>(i)].session >= 0) permutation_.push_back(ed.permutation[static_cast<size_t>(i)].session);
}

void TMarcoSoluc::copyTimetables() {
    if (!isGridKind(kind_)) return;
    const int view = layoutIndexOf(kind_);
    const EntityKind e = entityOfKind(kind_);
    const int row = currentEntity(kind_);
    // A view without a current timetable copies nothing.
    if (row < 0 || row >= entityCount(ws_.store, e)) {
        QApplication::clipboard()->clear();
        return;
    }
    const std::string current(fieldText(entityTable(ws_.store, e)[static_cast<size_t>(row)].abbrev));
    ClipboardOptions options;
    if (clipboardDialog) {
        if (!clipboardDialog(view, options)) return;
        // With a replaced dialog the current abbreviation is filled in after the answer; the real
        // dialog takes it through options(current).
        options.selection.currentAbbrev = current;
    } else {
        QStringList departments;
        if (e == EntityKind::Teacher)
            for (int t = 0; t < ws_.store.teacherCount; ++t) {
                // The department list is unique, without empty entries, and in teacher order.
                const QString d = qtext(fieldText(ws_.store.teachers[static_cast<size_t>(t)].department(), 41));
                if (!d.isEmpty() && !departments.contains(d)) departments << d;
            }
        TFormSelecClip dialog(view, departments, this);
        if (dialog.exec() != QDialog::Accepted) return;
        options = dialog.options(current);
    }
    // The clipboard is emptied before the new text, so a failure leaves it empty and not holding
    // stale text.
    QApplication::clipboard()->clear();
    const ClipboardText text = clipboardText(ws_.store, form_.names(), form_.cellLayouts()[static_cast<size_t>(view)], view, row, options);
    QApplication::clipboard()->setText(qtext(text.text));
    if (text.cut)
        ws_.ui().message(w("El texto no cabe entero en el portapapeles: se ha copiado hasta la última fila completa."),
                         kTitleInformation, MessageIcon::Information, buttons::Ok);
}

void TMarcoSoluc::configureCell() {
    if (!isGridKind(kind_)) return;
    const int view = layoutIndexOf(kind_);
    TFormConfCelda dialog(form_.cellLayouts()[static_cast<size_t>(view)], view, ws_.params().hoursPerDay, this);
    dialog.exec();
    // "&Cancelar" may still have deleted elements.
    for (TMarcoSoluc* w : registry()) w->refreshActivePage();
}

void TMarcoSoluc::dropped(const CursorCell& source, const CursorCell& target) {
    const EditOutcome out = editor().drag(source, target);
    afterOperation(u("Arrastrar"), out);
}

void TMarcoSoluc::editListSession() {
    SessionListModel* m = activeList();
    QTableView* v = listView(listName_);
    if (!m || !v) return;
    const int s = m->sessionAt(v->currentIndex().row());
    if (s < 0) return;
    // From a list, the editor's cell is the last single view's entity at day 0 and half-hour 0.
    openEditor(s, -1, CursorCell{entityOfKind(lastSingleKind_), currentEntity(lastSingleKind_), 0, 0});
}

void TMarcoSoluc::openEditor(int session, int text, const CursorCell& cell) {
    SolutionEditor& ed = editor();
    // What the editor changes (reassignments, split blocks, free texts) is one step to undo.
    const ChangeRecorder before(ws_);
    if (sessionEditor) sessionEditor(session, text, cell);
    else TFormEditar::openEditor(ed, session, text, cell.kind, cell.row, cell.day, cell.halfHour, this);
    EditOutcome out;
    out.answer = EditAnswer::Done;
    out.change = before.finish(ws_);
    if (out.changed()) ed.history.push(out.change);
    afterOperation(u("Editar"), out);
}

void TMarcoSoluc::listPlaceOrMove(bool place) {
    int s = -1;
    if (SessionListModel* m = activeList()) {
        // Moving works from any list, but only the unplaced list places a session.
        if (place && listName_ != "sincolocar") return;  // placing by generation only from the unplaced list
        s = m->sessionAt(listView(listName_)->currentIndex().row());
    } else if (!place && activeGrid()) {
        // On a grid only moving applies, and it acts on the cursor's session.
        s = activeGrid()->cursorSession();
    }
    if (s < 0) return;
    SolutionEditor& ed = editor();
    // The history is synced only when the editor reports that it did something; every window is
    // redrawn either way.
    if (place ? ed.placeByGeneration(s) : ed.moveByGeneration(s)) form_.document().syncHistory();
    refreshAll();
}

// ---------------------------------------------------------------------------------------------------
// Comments

EntityKind TMarcoSoluc::commentTable() const { return entityOfKind(lastSingleKind_); }
// Comments follow the last single view shown, which stays the same while the comments tab is
// active.
int TMarcoSoluc::commentRow() const { return currentEntity(lastSingleKind_); }

void TMarcoSoluc::loadEntityComment() {
    loadingComment_ = true;
    // The final line break is dropped for display.
    solutionComment_->setPlainText(qtext(withoutTrailingEmptyLine(std::string(fieldText(ws_.store.solutionComment.data(), kDataCommentSize)))));
    // Zeroing first means a row without a stored comment, or a workspace without a data path,
    // shows an empty comment.
    ws_.store.entityComment.fill(0);
    const int row = commentRow();
    const EntityKind e = commentTable();
    if (row >= 0 && row < entityCount(ws_.store, e) && !ws_.dataPath.empty()) readEntityComment(ws_, e, row);
    entityComment_->setPlainText(qtext(withoutTrailingEmptyLine(std::string(fieldText(ws_.store.entityComment.data(), kEntityCommentSize)))));
    applyTo_->setText(row >= 0 && row < entityCount(ws_.store, e)
                          ? qtext(fieldText(entityTable(ws_.store, e)[static_cast<size_t>(row)].abbrev))
                          : QString());
    loadingComment_ = false;
}

void TMarcoSoluc::applyEntityComment() {
    // The solution's own comment goes with the solution file; neither comment marks the solution changed.
    std::string sol = fromUtf8(solutionComment_->toPlainText().toStdString());
    // Each text is cut to its maximum and copied into a zero-filled buffer.
    if (sol.size() > kDataCommentMaxChars) sol.resize(kDataCommentMaxChars);
    ws_.store.solutionComment.fill(0);
    std::copy(sol.begin(), sol.end(), ws_.store.solutionComment.begin());
    std::string ent = fromUtf8(entityComment_->toPlainText().toStdString());
    if (ent.size() > kEntityCommentMaxChars) ent.resize(kEntityCommentMaxChars);
    ws_.store.entityComment.fill(0);
    std::copy(ent.begin(), ent.end(), ws_.store.entityComment.begin());
    // At most four characters, as the field allows, with trailing spaces trimmed. With an empty
    // pattern or no data path, both comments still stay in memory but nothing is written per
    // entity.
    std::string pattern = fromUtf8(applyTo_->text().toStdString()).substr(0, 4);
    trimRight(pattern);
    if (pattern.empty() || ws_.dataPath.empty()) return;
    writeEntityCommentForPattern(ws_, commentTable(), pattern);
}

// ---------------------------------------------------------------------------------------------------
// Activation and closing


void TMarcoSoluc::activated() {
    // Data changed under the solution: rebuild it first when the user asked for that on activation.
    static bool rebuilding = false;
    // The static flag keeps a nested activation from starting a second rebuild. The rebuild runs
    // only with automatic reorganising on, no step under way, a solution loaded and the reorganise
    // command enabled.
    if (!rebuilding && ws_.params().autoReorganise && !ws_.solutionInStep && ws_.params().solutionLoaded) {
        // The rebuild alone: the command's restoring of every window to normal size is the person's
        // choice, not something a window does when it comes to the front.
        if (form_.action(CommandId::ReorganizarSistema)->isEnabled()) {
            rebuilding = true;
            form_.reorganiseInPlace();
            rebuilding = false;
        }
    }
    tabChanged();
}

void TMarcoSoluc::showEvent(QShowEvent* e) {
    SolutionWindowBase::showEvent(e);
    // The saved place is applied only on the first show.
    if (placed_) return;
    placed_ = true;
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame) return;
    const Configuration& c = form_.configuration();
    if (c.solutionWindowState == kWindowMaximised) {
        frame->showMaximized();
        return;
    }
    // The saved place, unless it is too small or does not fit the desktop.
    const CellRect& r = c.solutionWindow;
    // Without an MDI area a 1280×800 desktop is assumed; 30 pixels are kept free at the bottom.
    QRect desk = frame->mdiArea() ? frame->mdiArea()->viewport()->rect() : QRect(0, 0, 1280, 800);
    desk.setBottom(desk.bottom() - 30);
    const QRect saved(r.left, r.top, r.width(), r.height());
    // For example, a saved width of 200 falls back to a frame at 50,50 that is the client width
    // minus 70 and the height minus 120, each at least 300.
    if (r.width() < 300 || r.height() < 300 || !desk.contains(saved)) {
        QMainWindow& main = form_.mainWindow();
        const QSize client = main.centralWidget() ? main.centralWidget()->size() : main.size();
        frame->setGeometry(50, 50, std::max(300, client.width() - 70), std::max(300, client.height() - 120));
    } else {
        frame->setGeometry(saved);
    }
}

void TMarcoSoluc::closeEvent(QCloseEvent* e) {
    // Closing writes the comments back just as leaving the comments tab does.
    if (applyTo_->property("shown").toBool()) {
        applyTo_->setProperty("shown", false);
        applyEntityComment();
    }
    // The last window to close takes the solution off the screen: its changes are offered for saving once.
    if (registry().size() == 1 && registry().front() == this) {
        Parameters& p = ws_.params();
        if (p.solutionDirty) {
            // The message names the data file's stem, or ANONIMO, followed by the solution file's
            // extension.
            const std::string dataName = ws_.dataPath.empty() ? std::string("ANONIMO") : ws_.dataPath.stem().string();
            const std::string text = w("La solución ") + fromUtf8(dataName) + fromUtf8(ws_.solutionPath.extension().string()) +
                                     w(" se va a cerrar y ha sido modificada. ¿Salvar?");
            // The shell's save, which asks for a name while the solution has none; the solution is still
            // loaded while it is written.
            if (ws_.ui().message(text, kTitleAttention, MessageIcon::Question, buttons::YesNo) == answer::Yes)
                form_.saveSolutionNow();
        }
        // The solution is unloaded and marked clean whatever the answer was.
        p.solutionLoaded = 0;
        p.solutionDirty = 0;
        form_.mainWindow().setWindowTitle(QString::fromStdString(toUtf8(captionText(ws_))));
        // No solution on screen: nothing is edited any more.
        ws_.editedSession = -1;
        ws_.ui().setStatus(1, std::string());
    }
    e->accept();
}

}  // namespace sestavan::ui
