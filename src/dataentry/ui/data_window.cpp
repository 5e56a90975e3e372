#include "dataentry/ui/data_window.h"

#include <algorithm>
#include <memory>
#include <set>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QBrush>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QAbstractItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "store/ui/document.h"
#include "store/ui/shell.h"
#include "tables/working_tables.h"
#include "store/ui/qt_text.h"
#include "files/config_file.h"
#include "dataentry/column_order.h"
#include "dataentry/connection_view.h"
#include "dataentry/entity_forms.h"
#include "dataentry/error_jump.h"
#include "dataentry/ui/colour_panel.h"
#include "dataentry/ui/connection_page.h"
#include "dataentry/ui/cross_page.h"
#include "dataentry/ui/data_colours.h"
#include "dataentry/ui/data_grid.h"
#include "dataentry/ui/grouped_header.h"
#include "dataentry/ui/input_guard.h"
#include "dataentry/ui/entity_form.h"
#include "dataentry/ui/line_delegate.h"
#include "dataentry/ui/filter_dialog.h"
#include "dataentry/ui/find_window.h"
#include "dataentry/ui/preference_window.h"
#include "dataentry/ui/summary_page.h"
#include "prepare/connection_keys.h"
#include "store/notations.h"
#include "store/text_encoding.h"
#include "store/workspace.h"
#include "tables/error_table.h"
#include "tables/table_pages.h"

namespace sestavan::ui {

namespace {

// The height of the error pane when a write-back found errors.
constexpr int kErrorPaneHeight = 150;

const std::vector<GridColumn> kSubjectNameColumns = {
    {"N", 3, "Nº"}, {"ABREV", 5, "Abrev."}, {"ABREV8", 8, "Abrev. larga"}, {"NOMBRE", 39, "Nombre"}, {"POND", 5, "Pond."}};
const std::vector<GridColumn> kTeacherColumns = {{"N", 5, "Número"},          {"ABREV", 6, "Abrev."},
                                                 {"NOMBRE", 30, "Nombre"},     {"MAXHDIA", 6, "Max.~horas día"},
                                                 {"MINHDIA", 6, "Min.~horas día"}, {"DEPART", 20, "Departamento"}};
// The fields every group needs (its level, year and letter) come right after its abbreviation, so a
// group is typed in one sweep of Tab.
const std::vector<GridColumn> kGroupColumns = {{"N", 5, "Número"}, {"ABREV", 6, "Abrev."}, {"NIVEL", 6, "Nivel"},
                                               {"CURSO", 5, "Curso"}, {"GRUPO", 5, "Grupo"}, {"TURNO", 5, "Turno"},
                                               {"MAXALUM", 6, "Nº de~alumnos"}};
const std::vector<GridColumn> kRoomColumns = {{"N", 5, "Número"},           {"ABREV", 6, "Abrev."},
                                              {"NOMBRE", 30, "Nombre"},      {"MAXALUM", 6, "Max.~alumnos"},
                                              {"EDIFICIO", 6, "Edificio"}};
const std::vector<GridColumn> kLineColumns = {
    {"N", 4, "N"},           {"ASIG", 7, "Asig."},       {"GRUP", 7, "Grupo"},         {"PROF", 7, "Prof."},
    {"AULA", 7, "Aula"},     {"EDIFICIO", 3, "Edif"},    {"NALUM", 4, "Nº~Alum"},      {"NHORAS", 3, "Nº~Hor"},
    {"SESI", 14, "Sesiones"}, {"TIPO", 4, "Tipo~Hora"},  {"NCON", 5, "Nº~Conex"},      {"NCONFLEX", 6, "Nº~ConFlex"},
    {"NIVELCON", 6, "Nivel~ConFlex"}, {"SESICON", 14, "Sesiones~Conexión"}};
const std::vector<GridColumn> kEntityLineColumns = {
    {"ASIG", 6, "Asig"},  {"GRUP", 6, "Grupo"},  {"PROF", 6, "Prof."},   {"AULA", 6, "Aula"},   {"EDIFICIO", 2, "Edif"},
    {"NALUM", 4, "Nº~Alum"}, {"NHORAS", 4, "Nº~Hor"}, {"SESI", 14, "Sesiones"}, {"TIPO", 4, "Tip"},
    {"NCON", 4, "Nº~Conex"}, {"NCONFLEX", 4, "Nº~ConFlex"}, {"NIVELCON", 4, "Nivel~ConFlex"},
    {"SESICON", 14, "Sesiones~Conexión"}};
const std::vector<GridColumn> kConnectionColumns = {
    {"ABREV", 8, "Nº de~Conexión"}, {"COLORFONDO", 10, "Color~fondo"}, {"ESTILOFOND", 6, "Estilo"},
    {"COLORFUENT", 10, "Color~texto"}};

std::vector<GridColumn> assignmentColumns() {
    // The field names must outlive the model: they are kept here for the program's lifetime.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 1; i <= 10; ++i) {
            n.push_back("PR" + std::to_string(i));
            n.push_back("NGR" + std::to_string(i));
        }
        return n;
    }();
    static const std::vector<std::string> places = [] {
        std::vector<std::string> p;
        for (int i = 1; i <= 10; ++i) p.push_back(std::to_string(i));
        return p;
    }();
    std::vector<GridColumn> c = {{"N", 3, "Nº"}, {"ASIG", 7, "Asig"}, {"NIVEL", 7, "Nivel"}, {"CURSO", 5, "Cur"}};
    // Each teacher's place, 1 to 10, over its two columns.
    for (size_t i = 0; i < names.size(); i += 2) {
        c.push_back({names[i].c_str(), 5, "Prof", places[i / 2].c_str()});
        c.push_back({names[i + 1].c_str(), 3, "NGr", places[i / 2].c_str()});
    }
    return c;
}

// The page each tab writes back into the store, besides the subject lines the entity tabs also write.
bool tabPage(int tab, Page& page) {
    switch (tab) {
        case TMarcoDatos::SubjectNames: page = Page::SubjectNames; return true;
        case TMarcoDatos::Teachers: page = Page::Teachers; return true;
        case TMarcoDatos::Groups: page = Page::Groups; return true;
        case TMarcoDatos::Rooms: page = Page::Rooms; return true;
        case TMarcoDatos::Cross:
        case TMarcoDatos::SubjectLines:
        case TMarcoDatos::Connections: page = Page::SubjectLines; return true;
        case TMarcoDatos::Assignments: page = Page::Assignments; return true;
        default: return false;
    }
}

// The entity table and the field of the subject lines that names it, per entity tab.
struct EntityTab {
    TableId table;
    const char* lineField;
};
bool entityTab(int tab, EntityTab& e) {
    switch (tab) {
        case TMarcoDatos::Teachers: e = {TableId::Prof, "PROF"}; return true;
        case TMarcoDatos::Groups: e = {TableId::Grup, "GRUP"}; return true;
        case TMarcoDatos::Rooms: e = {TableId::Aula, "AULA"}; return true;
        default: return false;
    }
}

// Finishes an edit left open in a view, so that what was typed reaches the table before it is read.
void postPending(DbfView& v) {
    if (v.state() != DbfView::State::Browse && !v.post()) v.cancel();
}

}  // namespace

TMarcoDatos::TMarcoDatos(Shell& form, bool fromTables)
    : form_(form), document_(form.document()), ws_(form.workspace()), wt_(*form.workingTables()) {
    setObjectName("TMarcoDatos");
    setWindowTitle(QStringLiteral("Datos"));
    ws_.ui().setBusy(true);
    ws_.ui().setStatus(0, "Construyendo tablas");
    if (fromTables) readFromTables();
    else fillFromStore();
    ws_.ui().setStatus(0, "");
    ws_.ui().setBusy(false);
    buildTabs();
    tabs_->setCurrentIndex(SubjectNames);
    reloadAll();
}

TMarcoDatos::~TMarcoDatos() {
    // The grids going away move the focus and their selections: nothing here may answer any more.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    for (const auto& list : {grids_, lineGrids_})
        for (QTableView* g : list)
            if (g) {
                g->selectionModel()->disconnect(this);
                g->model()->disconnect(this);
                g->viewport()->removeEventFilter(this);
            }
    if (cross_) cross_->view()->selectionModel()->disconnect(this);
    for (QSplitter* s : pageSplitters_)
        if (s) s->removeEventFilter(this);
    // The tool windows belong to the main window's desktop, not to this child.
    delete pref_;
    delete find_;
}

void TMarcoDatos::fillFromStore() {
    const ChecksPaused quiet(ws_);
    for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines, Page::Assignments,
                   Page::Connections})
        fillTable(ws_, p);
}

void TMarcoDatos::readFromTables() {
    {
        const ChecksPaused quiet(ws_);
        for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines, Page::Assignments})
            readTable(ws_, p);
        readConnectionColours(ws_);
        ws_.store.params.dataPresent = 1;
    }
    buildConnectionKeys(ws_);
    // The connections page shows what the store now holds.
    fillTable(ws_, Page::Connections);
    document_.notifyDataChanged();
}

QTableView* TMarcoDatos::makeGrid(DbfTableModel* model) {
    auto* g = new DataGrid(model);
    QStringList groups;
    for (const GridColumn& c : model->columns()) groups << (c.group ? QString::fromUtf8(c.group) : QString());
    if (std::any_of(groups.begin(), groups.end(), [](const QString& t) { return !t.isEmpty(); }))
        g->setHorizontalHeader(new GroupedHeader(groups, g));
    g->setSortingEnabled(false);
    // A row is typed from its abbreviation or its subject; the number comes by itself.
    for (const char* f : {"ABREV", "ASIG"})
        if (model->columnOf(f) >= 0) {
            g->setFirstField(model->columnOf(f));
            break;
        }
    g->setReturnMoves(returnMoves_);
    using enum CommandId;
    QList<QAction*> menu{form_.action(Cortar),       form_.action(Copiar),        form_.action(Pegar),
                         form_.action(Borrar),       nullptr,                     form_.action(InsertaLinea),
                         form_.action(SuprimirLinea), form_.action(RecuperarLinea), nullptr,
                         form_.action(Filtro),       form_.action(Buscar),        form_.action(Preferencias)};
    menu << nullptr << returnDown_;
    g->setMenuActions(menu);
    // One delegate per grid: an editor's commit reaches its own grid only.
    g->setItemDelegate(new LineCellDelegate(wt_, *guard_, g));
    connect(model, &DbfTableModel::refused, this, [this](const QString& why) { ws_.ui().setStatus(0, cp(why)); });
    g->horizontalHeader()->setSectionsClickable(true);
    // A click on a column title orders the grid by that column.
    connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, model](int c) {
        for (int t = 0; t < kTabCount; ++t)
            if (models_[static_cast<size_t>(t)] == model) orderByColumn(static_cast<Tab>(t), c);
    });
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Ctrl-click adds or takes away a row, Shift-click a run of rows: the commands work on those rows.
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        refreshPreferences();
        if (find_ && find_->isVisible()) find_->followColumn();
        updateCommands();
    });
    // The order rows were chosen in decides where a Shift-click run starts.
    connect(g->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, g](const QItemSelection& chosen, const QItemSelection&) {
                std::vector<int>& order = chosenOrder_[g];
                QItemSelectionModel* sm = g->selectionModel();
                std::erase_if(order, [sm](int r) { return !sm->rowIntersectsSelection(r); });
                std::set<int> known(order.begin(), order.end());
                for (const QItemSelectionRange& range : chosen)
                    for (int r = range.top(); r <= range.bottom(); ++r)
                        if (known.insert(r).second) order.push_back(r);
                updateCommands();
            });
    g->viewport()->installEventFilter(this);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    const int ch = g->fontMetrics().horizontalAdvance('0');
    const QFontMetrics titles(g->horizontalHeader()->font());
    for (size_t i = 0; i < model->columns().size(); ++i) {
        // Wide enough for its values and for every line of its title.
        int width = std::max(model->columns()[i].width, 3) * ch;
        for (const QString& line : QString::fromUtf8(model->columns()[i].title).split('~'))
            width = std::max(width, titles.horizontalAdvance(line));
        g->setColumnWidth(static_cast<int>(i), width + 14);
    }
    g->horizontalHeader()->setMinimumHeight(2 * g->fontMetrics().height() + 8);
    model->onChanged = [this] { dataEdited(); };
    // Every change of a grid is a step of the document's one history, taken back on its own tab.
    model->onUndoStep = [this, model] {
        const int tab = currentTab_;
        QPointer<DbfTableModel> m(model);
        QPointer<TMarcoDatos> self(this);
        document_.recordTableEdit(QStringLiteral("cambio en ") + tabs_->tabText(tab), [self, m, tab] {
            if (!self || !m) return false;
            if (self->tabs_->currentIndex() != tab) self->tabs_->setCurrentIndex(tab);
            return m->undo();
        });
    };
    // A post reloads the whole table (the row may move with its key): the cursor stays on the record
    // the table stands on afterwards, the one just edited or added.
    auto column = std::make_shared<int>(0);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, g, [g, column] {
        *column = std::max(g->currentIndex().column(), 0);
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this, g] {
        chosenOrder_[g].clear();
        updateCommands();
    });
    connect(model, &QAbstractItemModel::modelReset, g, [g, model, column] {
        const int rec = model->view().currentRecord();
        if (rec < 0 || !g->isVisible()) return;
        const int row = model->view().rowOf(rec);
        if (row >= 0) g->setCurrentIndex(model->index(row, std::min(*column, model->columnCount() - 1)));
    });
    return g;
}

void TMarcoDatos::buildTabs() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter_);
    tabs_ = new QTabWidget;
    splitter_->addWidget(tabs_);
    // Every grid's cells refuse where they are typed what their fields cannot hold, and say why.
    guard_ = new InputGuard(this);
    guard_->report = [this](const QString& why) { ws_.ui().setStatus(0, cp(why)); };
    // Return after a cell goes to the next field (typing a row through) or to the row below, as the
    // timetabler chooses in the grids' menu.
    returnDown_ = new QAction(QString::fromUtf8("Intro baja a la fila siguiente"), this);
    returnDown_->setCheckable(true);
    connect(returnDown_, &QAction::toggled, this, [this](bool down) {
        returnMoves_ = down ? DataGrid::ReturnMoves::Down : DataGrid::ReturnMoves::NextField;
        for (const auto& list : {grids_, lineGrids_})
            for (QTableView* g : list)
                if (auto* d = qobject_cast<DataGrid*>(g)) d->setReturnMoves(returnMoves_);
        // The choice outlives the window and the session, as the configuration keeps it.
        if (ws_.configuration) ws_.configuration->returnMovesDown = down;
    });
    // Before the grids are made: each takes the choice when it is made.
    returnDown_->setChecked(ws_.configuration && ws_.configuration->returnMovesDown);

    auto tableTab = [this](Tab tab, TableId id, const std::vector<GridColumn>& cols, const char* tag) {
        DbfView& v = wt_.view(id);
        if (tag) v.setTag(tag);
        models_[tab] = new DbfTableModel(v, cols, this);
        grids_[tab] = makeGrid(models_[tab]);
    };
    tableTab(SubjectNames, TableId::NomAsg, kSubjectNameColumns, "N");
    tableTab(Teachers, TableId::Prof, kTeacherColumns, nullptr);
    tableTab(Groups, TableId::Grup, kGroupColumns, nullptr);
    tableTab(Rooms, TableId::Aula, kRoomColumns, nullptr);
    tableTab(SubjectLines, TableId::Asig, kLineColumns, "N");
    tableTab(Assignments, TableId::Asigprof, assignmentColumns(), nullptr);
    tableTab(Connections, TableId::Conex, kConnectionColumns, "ABREV");
    models_[Connections]->setSwatchFields({"COLORFONDO", "COLORFUENT"});
    grids_[SubjectNames]->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    // A subject's abbreviation changed under lines that still name the old one leaves them pointing at
    // nothing: said at once, not first at the next check.
    models_[SubjectNames]->onPosted = [this](const char* field, const QString& before, const QString&) {
        if (std::string(field) != "ABREV" || before.trimmed().isEmpty()) return;
        const std::string old = cp(before.trimmed());
        if (countValue(wt_.table(TableId::NomAsg), "ABREV", old) > 0) return;
        const int lines = countValue(wt_.table(TableId::Asig), "ASIG", old);
        if (lines == 0) return;
        ws_.ui().message(cp(QString::fromUtf8("Hay %1 línea(s) de asignaturas con la asignatura \"%2\", que ya no existe.\n"
                                              "Cámbielas también en \"Asignaturas\".")
                                .arg(lines)
                                .arg(before.trimmed())),
                         kTitleAttention, MessageIcon::Warning, buttons::Ok);
    };

    // The entity tabs: the entity grid above the lines of its current record, which share one view.
    lineModel_ = new DbfTableModel(wt_.lineView(), kEntityLineColumns, this);
    for (Tab t : {Teachers, Groups, Rooms}) {
        lineGrids_[t] = makeGrid(lineModel_);
        // A line typed on an entity's page gets that entity by itself: Tab goes past its column, as
        // it goes past the number that a row of the other pages gets by itself.
        const char* own = t == Teachers ? "PROF" : t == Groups ? "GRUP" : "AULA";
        static_cast<DataGrid*>(lineGrids_[t])->setPassedOver(lineModel_->columnOf(own));
        QTableView* g = grids_[t];
        connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, t](const QModelIndex& cur) {
            if (!cur.isValid()) return;
            DbfView& v = models_[t]->view();
            postPending(wt_.lineView());
            v.moveTo(cur.row());
            wt_.currentNumber = static_cast<int>(v.intValue("N"));
            lineModel_->reload();
        });
    }
    connect(grids_[SubjectLines]->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) {
                if (!cur.isValid()) return;
                DbfView& v = models_[SubjectLines]->view();
                if (v.moveTo(cur.row())) wt_.currentNumber = static_cast<int>(v.intValue("N"));
            });

    lineGrids_[Connections] = makeGrid(lineModel_);
    // The subject cells of the line grids in the subject's colours, the connection cells in the
    // connection's.
    auto lineLook = [this](int rec, const char* field, int role) -> QVariant {
        const std::string f = field;
        if (f != "ASIG" && f != "NCON" && f != "NCONFLEX") return {};
        const DbfTable& t = wt_.table(TableId::Asig);
        std::string value = t.value(rec, t.fieldIndex(field));
        trimLeft(value);
        trimRight(value);
        int32_t back = 0, text = 0;
        if (f == "ASIG") {
            const int s = findSubjectName(ws_.store, value);
            if (s < 0) return {};
            back = ws_.store.subjectNames[static_cast<size_t>(s)].backColour;
            text = ws_.store.subjectNames[static_cast<size_t>(s)].fontColour;
        } else {
            const long n = DbfTable::parseInteger(value);
            if (n < 1 || n >= kConnectionCount) return {};
            back = ws_.store.connections[static_cast<size_t>(n)].backColour;
            text = ws_.store.connections[static_cast<size_t>(n)].fontColour;
        }
        return role == Qt::BackgroundRole ? QBrush(colourOf(back)) : QBrush(colourOf(text));
    };
    models_[SubjectLines]->cellLook = lineLook;
    lineModel_->cellLook = lineLook;

    // One entity at a time in a form above the table of them all, the entity's lines below.
    auto entityPage = [this](Tab t, Page page) {
        forms_[t] = new EntityForm(ws_, page, models_[t], grids_[t]);
        forms_[t]->guardInput(*guard_);
        forms_[t]->onReordered = [this] {
            lineModel_->reload();
            document_.notifyDataChanged();
        };
        auto* s = new QSplitter(Qt::Vertical);
        s->addWidget(grids_[t]);
        s->addWidget(lineGrids_[t]);
        pageSplitters_[static_cast<size_t>(t)] = s;
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(forms_[t]);
        l->addWidget(s, 1);
        // A repeated abbreviation or number typed in the table is pointed out too.
        const TableId id = pageTable(page);
        models_[t]->onPosted = [this, id](const char* field, const QString&, const QString& value) {
            if (std::string(field) == "ABREV" || std::string(field) == "N") warnDuplicate(ws_, id, field, cp(value));
        };
        return w;
    };
    auto* namesPage = new QSplitter(Qt::Horizontal);
    namesPage->addWidget(grids_[SubjectNames]);
    subjectColours_ = new ColourPanel(models_[SubjectNames], grids_[SubjectNames],
                                      QString::fromUtf8("Color de la asignatura en el horario"));
    subjectColours_->onChanged = [this] { dataEdited(); };
    namesPage->addWidget(subjectColours_);
    namesPage->setStretchFactor(0, 1);
    namesPage->setCollapsible(0, false);
    pageSplitters_[0] = namesPage;
    tabs_->addTab(namesPage, QStringLiteral("Nombres de asig"));
    tabs_->addTab(entityPage(Teachers, Page::Teachers), QStringLiteral("Profes."));
    tabs_->addTab(entityPage(Groups, Page::Groups), QStringLiteral("Grupos"));
    tabs_->addTab(entityPage(Rooms, Page::Rooms), QStringLiteral("Aulas"));
    cross_ = new CrossPage(ws_);
    cross_->onChanged = [this] { dataEdited(); };
    tabs_->addTab(cross_, QStringLiteral("Pr/Gr/As"));
    tabs_->setTabToolTip(Cross, QStringLiteral("Cuadro de Profesores frente a grupos"));
    // The subject lines with the indicator of their filter.
    auto* linesPage = new QWidget;
    auto* ll = new QVBoxLayout(linesPage);
    ll->setContentsMargins(0, 0, 0, 0);
    filterButton_ = new QToolButton;
    filterButton_->setObjectName("BFiltro");
    filterButton_->setText(QStringLiteral("Filtro"));
    filterButton_->setToolTip(QStringLiteral("Filtro desactivado"));
    filterButton_->setEnabled(false);
    connect(filterButton_, &QToolButton::clicked, this, [this] { openFilterDialog(); });
    ll->addWidget(filterButton_, 0, Qt::AlignLeft);
    ll->addWidget(grids_[SubjectLines], 1);
    tabs_->addTab(linesPage, QStringLiteral("Asignaturas"));
    tabs_->addTab(grids_[Assignments], QStringLiteral("Asig. de prof."));
    connectionPage_ = new ConnectionPage(ws_, models_[Connections], grids_[Connections], lineGrids_[Connections]);
    connectionPage_->writeLinesBack = [this] {
        storeLines();
        errorModel_->reload();
        showErrorList(ws_.errorRowsWritten);
    };
    connectionPage_->linesFollowed = [this] { followConnection(); };
    tabs_->addTab(connectionPage_, QStringLiteral("Conex."));
    pageSplitters_[5] = connectionPage_->findChild<QSplitter*>();
    for (size_t i = 0; i < pageSplitters_.size(); ++i)
        if (QSplitter* s = pageSplitters_[i]) {
            s->installEventFilter(this);
            connect(s, &QSplitter::splitterMoved, this, [this, i] { splitterHeld_[i] = true; });
        }
    summary_ = new SummaryPage(ws_);
    tabs_->addTab(summary_, QStringLiteral("Resumen de pref."));
    auto* commentPage = new QWidget;
    auto* cl = new QVBoxLayout(commentPage);
    cl->addWidget(new QLabel(QStringLiteral("Comentarios generales privados a este archivo de datos")));
    comment_ = new QPlainTextEdit;
    comment_->setMaximumBlockCount(0);
    cl->addWidget(comment_);
    connect(comment_, &QPlainTextEdit::textChanged, this, [this] {
        if (comment_->hasFocus()) dataEdited();
    });
    tabs_->addTab(commentPage, QStringLiteral("Coment."));

    // The error pane: the error table of the last validations; a double-click goes to the faulty cell.
    errorModel_ = new DbfTableModel(wt_.view(TableId::Errores), {{"TEXTO", 100, "Errores"}}, this);
    errorModel_->setReadOnly(true);
    errors_ = new QTableView;
    errors_->setModel(errorModel_);
    errors_->horizontalHeader()->setStretchLastSection(true);
    errors_->verticalHeader()->setDefaultSectionSize(errors_->fontMetrics().height() + 4);
    errors_->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(errors_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { goToError(i.row()); });
    splitter_->addWidget(errors_);
    splitter_->setCollapsible(0, false);

    connect(tabs_, &QTabWidget::currentChanged, this, &TMarcoDatos::tabChanged);
    // Entering or leaving a grid, the clipboard and the cross table's cell change what applies.
    connect(qApp, &QApplication::focusChanged, this, [this] { updateCommands(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateCommands(); });
    connect(cross_->view()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateCommands(); });
    // Ctrl+PageDown and Ctrl+PageUp go to the tab beside, wherever the keyboard is in the window.
    for (const auto& [keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1}, std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, [this, step = step] {
            // What is being typed in a cell is posted first, as leaving the cell would.
            if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f) && qobject_cast<QAbstractItemView*>(f->parentWidget() ? f->parentWidget()->parentWidget() : nullptr))
                f->clearFocus();
            tabs_->setCurrentIndex((tabs_->currentIndex() + step + tabs_->count()) % tabs_->count());
        });
    }
    // Ctrl+Z is the main window's "Deshacer": the document's one history, this grid's posts included.
    // An operation on the solution that changed subject lines or assignment rows, or its undo: the
    // tables take them from the store, so that no later write-back puts the old values back.
    connect(&document_, &Document::linesChanged, this, &TMarcoDatos::reloadLinesFromStore);
}

void TMarcoDatos::reloadLinesFromStore() {
    {
        const ChecksPaused quiet(ws_);
        fillTable(ws_, Page::SubjectLines);
        fillTable(ws_, Page::Assignments);
    }
    reloadAll();
    if (currentTab_ == Cross) cross_->rebuild();
}

bool TMarcoDatos::commitEditors() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus)) return true;
    auto refused = [this](const QString& value) {
        ws_.ui().message(cp(QStringLiteral("El valor «%1» no es válido aquí: corríjalo antes de seguir.").arg(value)),
                         kTitleAttention, MessageIcon::Error, buttons::Ok);
        return false;
    };
    // A cell editor of a grid.
    for (const auto& list : {grids_, lineGrids_})
        for (QTableView* g : list) {
            if (!g || !g->viewport()->isAncestorOf(focus)) continue;
            QWidget* editor = focus;
            while (editor->parentWidget() && editor->parentWidget() != g->viewport()) editor = editor->parentWidget();
            auto* m = qobject_cast<DbfTableModel*>(g->model());
            const QModelIndex index = g->indexAt(editor->geometry().center());
            QAbstractItemDelegate* delegate = index.isValid() ? g->itemDelegateForIndex(index) : nullptr;
            if (!m || !delegate) return true;
            const QByteArray property = editor->metaObject()->userProperty().name();
            const QString typed = editor->property(property.isEmpty() ? "text" : property.constData()).toString();
            // Unchanged, the cell needs no post.
            if (typed == m->data(index, Qt::EditRole).toString()) return true;
            const int before = m->refusals();
            delegate->setModelData(editor, m, index);
            if (m->refusals() != before) return refused(typed);
            // The editor closes as leaving the cell would close it.
            if (editor->isVisible())
                QMetaObject::invokeMethod(g, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                                          Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
            return true;
        }
    // A field of a teacher's, group's or room's form.
    for (EntityForm* f : forms_)
        if (f && f->isAncestorOf(focus) && !f->commitTyping())
            if (auto* e = qobject_cast<QLineEdit*>(focus)) return refused(e->text());
    return true;
}

void TMarcoDatos::applyLocks() {
    // With a solution open, the entities and subject names keep what the solution refers to.
    const bool locked = ws_.params().solutionLoaded != 0;
    using Fields = std::vector<std::string>;
    models_[SubjectNames]->setLocked(locked ? Fields{"N", "ABREV"} : Fields{}, false);
    for (Tab t : {Teachers, Groups, Rooms}) {
        models_[t]->setLocked(locked ? Fields{"ABREV"} : Fields{}, locked);
        if (forms_[t]) forms_[t]->setLocked(locked);
    }
    updateCommands();
}

void TMarcoDatos::reloadAll() {
    applyLocks();
    for (DbfTableModel* m : models_)
        if (m) m->reload();
    if (lineModel_) lineModel_->reload();
    if (errorModel_) errorModel_->reload();
    if (comment_) {
        QString text = qs(std::string(fieldText(ws_.store.dataComment.data(), ws_.store.dataComment.size())));
        if (text.endsWith('\n')) text.chop(1);
        const QSignalBlocker block(comment_);
        comment_->setPlainText(text);
    }
}

void TMarcoDatos::dataEdited() {
    dataChanged_ = true;
    ws_.dataModified = true;
    document_.notifyModifiedChanged();
}

void TMarcoDatos::storeTab(int tab) {
    for (DbfTableModel* m : models_)
        if (m) postPending(m->view());
    postPending(wt_.lineView());
    // Each check that runs replaces its own rows in the pane; the rows of the other tables stay until
    // their checks run again, so the faults not yet reached are not lost.
    if (tab == Cross) {
        // The cross table edits the store's lines: the line table takes them before they are read
        // back, which renumbers and checks them.
        {
            const ChecksPaused quiet(ws_);
            fillTable(ws_, Page::SubjectLines);
        }
        storeLines();
    } else if (tab == Comment) {
        readCommentPage(ws_, cp(comment_->toPlainText()));
    } else if (Page page; tabPage(tab, page)) {
        if (page == Page::SubjectLines) storeLines();
        else readTable(ws_, page);
        // The lines shown beside an entity may have been edited too.
        if (EntityTab e; entityTab(tab, e)) storeLines();
    }
    dataChanged_ = false;
    errorModel_->reload();
    showErrorList(errorRowsAboutRecords(ws_));
    // Written back unchanged, the data are what was saved.
    document_.settleDataModified();
    document_.notifyDataChanged();
}

void TMarcoDatos::tabChanged(int tab) {
    if (find_) find_->hide();
    storeTab(currentTab_);
    currentTab_ = tab;
    if (EntityTab e; entityTab(tab, e)) {
        DbfView& master = wt_.view(e.table);
        wt_.lineView().setTag(e.lineField);
        wt_.lineView().setMasterLink(&master, "ABREV", e.lineField);
        if (master.position() < 0) master.first();
    }
    reloadAll();
    if (EntityTab e; entityTab(tab, e)) {
        const int row = wt_.view(e.table).position();
        if (row >= 0) grids_[tab]->setCurrentIndex(models_[tab]->index(row, 0));
    }
    if (tab == Cross) {
        cross_->rebuild();
        cross_->focusRoom();
    }
    if (tab == Connections) {
        // The connections in use, as the store has them now.
        {
            const ChecksPaused quiet(ws_);
            fillTable(ws_, Page::Connections);
        }
        models_[Connections]->reload();
        if (models_[Connections]->rowCount() > 0 && !grids_[Connections]->currentIndex().isValid())
            grids_[Connections]->setCurrentIndex(models_[Connections]->index(0, 0));
        connectionPage_->showCurrent();
    }
    refreshPreferences();
    // The keyboard goes on in the grid of the tab shown, unless another window is the one in use: a tab
    // shown while a solution window prints or saves must not pull the frame's focus to the data.
    if (QTableView* g = grids_[static_cast<size_t>(tab)]; g && isVisible() && inUse()) {
        g->setFocus();
        if (!g->currentIndex().isValid() && g->model()->rowCount() > 0)
            if (auto* d = qobject_cast<DataGrid*>(g)) g->setCurrentIndex(g->model()->index(0, d->firstField()));
    }
    updateCommands();
}

void TMarcoDatos::orderByColumn(Tab tab, int column) {
    DbfTableModel* m = models_[tab];
    if (!m || column < 0 || column >= m->columnCount()) return;
    const char* field = m->columns()[static_cast<size_t>(column)].field;
    ws_.ui().setBusy(true);
    bool done = false;
    if (tab == SubjectNames || tab == SubjectLines || tab == Assignments) {
        // The rows are numbered in the column's order, so the order reaches the store.
        done = renumberByField(ws_, m->view(), field);
    } else if (EntityTab e; entityTab(tab, e) && m->view().table().tagIndex(field) >= 0) {
        const Page page = tab == Teachers ? Page::Teachers : tab == Groups ? Page::Groups : Page::Rooms;
        done = reorderEntities(ws_, page, field);
        if (done) lineModel_->reload();
    }
    ws_.ui().setBusy(false);
    if (!done) return;
    m->reload();
    m->setSortedField(field);
    dataEdited();
}

void TMarcoDatos::storeLines() {
    readTable(ws_, Page::SubjectLines);
    formatConnectionNumbers(wt_.table(TableId::Asig));
}

void TMarcoDatos::followConnection() {
    const int c = connectionPage_->currentConnection();
    const bool flexible = c >= 0 && ws_.store.connections[static_cast<size_t>(c)].flexible;
    const char* field = flexible ? "NCONFLEX" : "NCON";
    postPending(wt_.lineView());
    wt_.lineView().setTag(field);
    wt_.lineView().setMasterLink(&wt_.view(TableId::Conex), "ABREV", field);
    lineModel_->reload();
}

void TMarcoDatos::commit() { storeTab(tabs_->currentIndex()); }

void TMarcoDatos::closeEvent(QCloseEvent* e) {
    // A value still being typed goes in first; a refused one keeps the window open.
    if (!commitEditors()) {
        e->ignore();
        return;
    }
    commit();
    keepSplitters();
    // Without a data window nothing takes the editing commands.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    EditingCommands none;
    none.preferences = false;
    showCommands(none);
    if (pref_) pref_->hide();
    if (find_) find_->hide();
    DataWindowBase::closeEvent(e);
}

bool TMarcoDatos::errorPaneOpen() const {
    const QList<int> sizes = splitter_->sizes();
    return sizes.size() == 2 && sizes[1] > 0;
}

void TMarcoDatos::showErrorList(bool show) {
    if (!splitter_) return;
    const int total = std::max(splitter_->height(), 400);
    if (show) splitter_->setSizes({std::max(total - kErrorPaneHeight, 1), kErrorPaneHeight});
    else splitter_->setSizes({total, 0});
}

void TMarcoDatos::goToError(int errorRow) {
    DbfView& ev = wt_.view(TableId::Errores);
    const int rec = ev.recordAt(errorRow);
    if (rec < 0) return;
    const DbfTable& et = ev.table();
    const std::string table = qs(et.value(rec, et.fieldIndex("TABLA"))).trimmed().toUpper().toStdString();
    const int line = static_cast<int>(DbfTable::parseInteger(et.value(rec, et.fieldIndex("LINEA"))));
    const int item = static_cast<int>(DbfTable::parseInteger(et.value(rec, et.fieldIndex("ITEM"))));
    // Read before the tab changes: leaving a tab runs its checks, which rewrite their rows.
    const std::string text = et.value(rec, et.fieldIndex("TEXTO"));
    Tab tab;
    bool withField = true;
    if (table == "NOMASG") tab = SubjectNames;
    else if (table == "ASIG") tab = SubjectLines;
    else if (table == "ASIGPROF") tab = Assignments;
    else if (table == "PROFES") tab = Teachers, withField = false;
    else if (table == "GRUPOS") tab = Groups, withField = false;
    else if (table == "AULAS") tab = Rooms, withField = false;
    else return;
    tabs_->setCurrentIndex(tab);
    DbfTableModel* m = models_[tab];
    if (line < 0) return;
    // The error counts the records as they were read into the store: in the grid's order, leaving out
    // the lines without a subject, which the store does not keep.
    DbfView& v = m->view();
    const DbfTable& t = v.table();
    const int subject = tab == SubjectLines ? t.fieldIndex("ASIG") : -1;
    int row = -1;
    for (int r = 0, n = 0; r < v.rowCount() && row < 0; ++r) {
        if (subject >= 0 && qs(t.value(v.recordAt(r), subject)).trimmed().isEmpty()) continue;
        if (n++ == line) row = r;
    }
    if (row < 0) return;
    int column = 0;
    // The field the error's code names (several codes share one field; one code covers the connection
    // fields, told apart by the message).
    if (withField) {
        const std::string field = faultyField(table, item, text);
        if (const int c = field.empty() ? -1 : m->columnOf(field.c_str()); c >= 0) column = c;
    }
    QTableView* g = grids_[tab];
    g->setCurrentIndex(m->index(row, column));
    g->scrollTo(m->index(row, column));
    g->setFocus();
}

QTableView* TMarcoDatos::currentGrid() const {
    QWidget* f = QApplication::focusWidget();
    for (QTableView* g : lineGrids_)
        if (g && g == f) return g;
    return grids_[static_cast<size_t>(tabs_->currentIndex())];
}

std::vector<int> TMarcoDatos::chosenRows(QTableView* g) const {
    std::vector<int> rows;
    for (const QModelIndex& i : g->selectionModel()->selectedIndexes()) rows.push_back(i.row());
    if (rows.empty() && g->currentIndex().isValid()) rows.push_back(g->currentIndex().row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Whole rows are chosen (by their headers, or cells of more than one row): the commands take rows.
static bool rowsChosen(QTableView* g) {
    if (!g->selectionModel()->selectedRows().isEmpty()) return true;
    const QModelIndexList cells = g->selectionModel()->selectedIndexes();
    for (const QModelIndex& i : cells)
        if (i.row() != cells.front().row()) return true;
    return false;
}

void TMarcoDatos::editCommand(CommandId id) {
    runCommand(id);
    updateCommands();
}

void TMarcoDatos::runCommand(CommandId id) {
    using enum CommandId;
    if (id == Preferencias) {
        setPreferencesOn(!preferencesOn_);
        return;
    }
    if (currentTab_ == Cross) {
        cross_->editCommand(id);
        return;
    }
    if (id == Filtro) {
        if (currentTab_ == SubjectLines) openFilterDialog();
        return;
    }
    if (id == Buscar) {
        TFormBuscar* f = findWindow();
        f->followColumn();
        if (!f->isVisible()) placeBeside(f, currentGrid());
        f->show();
        f->raise();
        return;
    }
    QTableView* g = currentGrid();
    if (!g) return;
    auto* m = qobject_cast<DbfTableModel*>(g->model());
    if (!m) return;
    const QModelIndex cur = g->currentIndex();
    if (id == InsertaLinea) {
        const int row = m->appendRow();
        if (row >= 0) g->setCurrentIndex(m->index(row, std::max(cur.column(), 0)));
    } else if (id == SuprimirLinea || ((id == Cortar || id == Copiar || id == Borrar) && rowsChosen(g))) {
        // Every selected row goes, or the current one when none is selected; one undo brings them back.
        // The rows are kept for "Recuperar línea" and "Pegar", and a copy reaches the clipboard as a
        // spreadsheet takes it.
        const std::vector<int> rows = chosenRows(g);
        if (rows.empty()) return;
        const DbfView& v = m->view();
        const bool keep = id != Borrar;
        if (keep) depot_.clear();
        if (keep) {
            depotTable_ = &v.table();
            depotFromSuppress_ = id == SuprimirLinea;
        }
        QStringList lines;
        for (int r : rows) {
            const int rec = v.recordAt(r);
            if (rec < 0 || !keep) continue;
            depot_.push_back(v.table().values(rec));
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c) cells << m->data(m->index(r, c), Qt::DisplayRole).toString();
            lines << cells.join('\t');
        }
        if (keep) depotText_ = lines.join('\n') + '\n';
        if (id == Cortar || id == Copiar) QApplication::clipboard()->setText(depotText_);
        if (id == Copiar) return;
        // Contiguous runs are removed from the last one up so the earlier rows keep their places.
        for (size_t end = rows.size(); end > 0;) {
            size_t begin = end - 1;
            while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
            m->removeRows(rows[begin], static_cast<int>(end - begin));
            end = begin;
        }
    } else if (id == Copiar || id == Cortar) {
        if (!cur.isValid()) return;
        QApplication::clipboard()->setText(m->data(cur, Qt::DisplayRole).toString());
        if (id == Cortar) m->setData(cur, QString(), Qt::EditRole);
    } else if (id == Borrar) {
        if (cur.isValid()) m->setData(cur, QString(), Qt::EditRole);
    } else if (id == RecuperarLinea) {
        // The row last suppressed comes back at the current row's number.
        if (!depotFromSuppress_ || depot_.empty() || depotTable_ != &m->view().table()) return;
        if (cur.isValid()) m->view().moveTo(cur.row());
        const long number =
            m->view().table().fieldIndex("N") >= 0 && m->view().currentRecord() >= 0 ? m->view().intValue("N") : 0;
        const int row = m->insertValues(depot_.front(), number);
        if (row >= 0) g->setCurrentIndex(m->index(row, std::max(cur.column(), 0)));
    } else if (id == Pegar) {
        // Rows cut or copied here go back in whole at the current row's number; any other text is a
        // spreadsheet's.
        const QString text = QApplication::clipboard()->text();
        if (!depotFromSuppress_ && !depot_.empty() && depotTable_ == &m->view().table() && text == depotText_) {
            if (cur.isValid()) m->view().moveTo(cur.row());
            const long number = m->view().table().fieldIndex("N") >= 0 && m->view().currentRecord() >= 0 ? m->view().intValue("N") : 0;
            for (const auto& values : depot_) m->insertValues(values, number);
            return;
        }
        paste(g, text);
    }
}

void TMarcoDatos::paste(QTableView* g, const QString& text) {
    auto* m = qobject_cast<DbfTableModel*>(g->model());
    if (!m || text.isEmpty()) return;
    const QModelIndex cur = g->currentIndex();
    QString body = text;
    while (body.endsWith('\n') || body.endsWith('\r')) body.chop(1);
    // One value goes into the current cell; rows of a spreadsheet become new rows.
    if (!body.contains('\t') && !body.contains('\n')) {
        if (cur.isValid()) m->setData(cur, body.trimmed(), Qt::EditRole);
        return;
    }
    const DbfTableModel::PasteResult r = m->pasteRows(text, cur.isValid() ? cur.column() : 0);
    if (!r.refused.isEmpty())
        ws_.ui().message(cp(QString("Filas no pegadas (%1 pegadas):\n").arg(r.posted) + r.refused.join('\n')),
                         kTitleAttention, MessageIcon::Warning, buttons::Ok);
}

void TMarcoDatos::applyMainFont(const QFont& font) {
    for (QTableView* g : grids_)
        if (g) g->setFont(font);
    for (QTableView* g : lineGrids_)
        if (g) g->setFont(font);
    if (comment_) comment_->setFont(font);
}

void TMarcoDatos::refreshActivePage() { reloadAll(); }

}  // namespace sestavan::ui

namespace sestavan::ui {

bool TMarcoDatos::inUse() const {
    const auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    return !frame || !frame->mdiArea() || frame->mdiArea()->activeSubWindow() == frame;
}

void TMarcoDatos::showEvent(QShowEvent* e) {
    DataWindowBase::showEvent(e);
    // The window opens ready to be typed into (once its frame has taken the focus it gives on).
    QTimer::singleShot(0, this, [this] {
        QWidget* f = QApplication::focusWidget();
        if (QTableView* g = grids_[static_cast<size_t>(currentTab_)];
            g && g->isVisible() && inUse() && (!isAncestorOf(f) || qobject_cast<QTabBar*>(f)))
            g->setFocus();
    });
    updateCommands();
    if (watchingFrame_) return;
    // Leaving the window for another child writes the edits of the current tab into the store.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        watchingFrame_ = true;
        connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
            if ((before & Qt::WindowActive) && !(now & Qt::WindowActive) && dataChanged_) commit();
            if (now & Qt::WindowActive) updateCommands();
            if (pref_) pref_->setVisible(preferencesOn_ && (now & Qt::WindowActive) && pref_->editor().mode() != PreferenceMode::None);
        });
    }
    refreshPreferences();
}

TFormPref* TMarcoDatos::preferenceWindow() {
    if (!pref_) {
        pref_ = new TFormPref(ws_, window());
        pref_->onClosed = [this] { preferencesOn_ = false; };
        // It keeps its last place; a place outside the main window is replaced by one beside the data
        // window.
        QWidget* main = window();
        const QRect client = main->geometry();
        QPoint at;
        if (ws_.configuration && !ws_.configuration->preferenceWindow.empty())
            at = QPoint(ws_.configuration->preferenceWindow.left, ws_.configuration->preferenceWindow.top) - client.topLeft();
        if (at.y() < 1 || at.y() > client.height() - 25) at.setY(mapTo(main, QPoint(0, 0)).y() + 70);
        // At the right edge of the main window, all of it inside.
        if (at.x() < 1 || at.x() > client.width() - 25) at.setX(std::max(client.width() - pref_->sizeHint().width() - 10, 1));
        pref_->move(client.topLeft() + at);
        pref_->onPlaced = [this](QRect r) {
            if (ws_.configuration) ws_.configuration->preferenceWindow = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        };
    }
    return pref_;
}

void TMarcoDatos::setPreferencesOn(bool on) {
    preferencesOn_ = on;
    refreshPreferences();
}

void TMarcoDatos::refreshPreferences() {
    const bool tabWithRecords = currentTab_ == Teachers || currentTab_ == Groups || currentTab_ == Rooms || currentTab_ == SubjectLines;
    if (!preferencesOn_ || !tabWithRecords) {
        if (pref_) pref_->hide();
        return;
    }
    TFormPref* p = preferenceWindow();
    PreferenceEditor& pe = p->editor();
    auto recordOf = [this](Tab t) {
        const QModelIndex i = grids_[t]->currentIndex();
        return i.isValid() ? models_[t]->view().recordAt(i.row()) : models_[t]->view().currentRecord();
    };
    if (currentTab_ == SubjectLines) {
        // The column decides: the line's group, teacher or room, or the line itself.
        const int rec = recordOf(SubjectLines);
        const QModelIndex i = grids_[SubjectLines]->currentIndex();
        DbfTableModel* m = models_[SubjectLines];
        const std::string column = i.isValid() ? m->columns()[static_cast<size_t>(i.column())].field : "";
        const DbfTable& t = m->view().table();
        auto value = [&](const char* f) { return rec >= 0 ? qs(t.value(rec, t.fieldIndex(f))).trimmed() : QString(); };
        auto entityRow = [this](TableId id, const QString& abbrev) {
            const DbfTable& et = wt_.table(id);
            const int f = et.fieldIndex("ABREV");
            for (int r = 0; r < et.recordSlots(); ++r)
                if (!et.isDeleted(r) && qs(et.value(r, f)).trimmed() == abbrev) return r;
            return -1;
        };
        const QString group = value("GRUP"), teacher = value("PROF"), room = value("AULA");
        if (column == "GRUP" && !group.isEmpty()) pe.showEntity(PreferenceMode::Group, entityRow(TableId::Grup, group));
        else if (column == "PROF" && !teacher.isEmpty() && !teacher.startsWith('*'))
            pe.showEntity(PreferenceMode::Teacher, entityRow(TableId::Prof, teacher));
        else if (column == "AULA" && !room.isEmpty() && !room.contains('*'))
            pe.showEntity(PreferenceMode::Room, entityRow(TableId::Aula, room));
        else if (rec >= 0) pe.showLine(rec);
        else pe.clear();
    } else {
        const PreferenceMode mode = currentTab_ == Teachers ? PreferenceMode::Teacher
                                    : currentTab_ == Groups ? PreferenceMode::Group
                                                            : PreferenceMode::Room;
        const int rec = recordOf(static_cast<Tab>(currentTab_));
        if (rec >= 0) pe.showEntity(mode, rec);
        else pe.clear();
    }
    p->refresh();
    if (isVisible()) p->show();
    // It never covers the cell being edited.
    if (QTableView* g = currentGrid(); g && p->isVisible() && g->currentIndex().isValid()) {
        const QRect cell = g->visualRect(g->currentIndex());
        const QRect global(g->viewport()->mapToGlobal(cell.topLeft()), cell.size());
        if (p->frameGeometry().intersects(global)) placeBeside(p, g);
    }
}

void TMarcoDatos::placeBeside(QWidget* tool, QTableView* g) {
    if (!tool || !g) return;
    const QRect area = window()->geometry();
    QRect target(g->viewport()->mapToGlobal(QPoint(g->viewport()->width() / 2, 0)), QSize(1, 1));
    if (g->currentIndex().isValid()) {
        const QRect cell = g->visualRect(g->currentIndex());
        target = QRect(g->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    const QSize size = tool->isVisible() ? tool->frameGeometry().size() : tool->sizeHint();
    // Right of the cell when it fits inside the main window, else left of it; level with the cell.
    int x = target.right() + 24;
    if (x + size.width() > area.right()) x = target.left() - size.width() - 24;
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() - size.width()));
    const int y = std::clamp(target.top(), area.top(), std::max(area.top(), area.bottom() - size.height()));
    tool->move(x, y);
}

TFormBuscar* TMarcoDatos::findWindow() {
    if (!find_) {
        find_ = new TFormBuscar(window());
        find_->grid = [this] { return currentGrid(); };
        find_->notFound = [this](const char* text) {
            ws_.ui().message(w(text), kTitleAttention, MessageIcon::Warning, buttons::Ok);
        };
    }
    return find_;
}

void TMarcoDatos::setLineFilter(std::vector<FieldCondition> conditions) {
    DbfTableModel* m = models_[SubjectLines];
    const bool on = !conditions.empty();
    m->view().setFilter(std::move(conditions));
    m->reload();
    filterButton_->setEnabled(on);
    filterButton_->setToolTip(on ? QStringLiteral("Filtro activado") : QStringLiteral("Filtro desactivado"));
    if (on) {
        ws_.ui().message(w("Se ha aplicado un filtro a la lista de asignaturas.\nSi el filtro es correcto, se ocultarán algunas."),
                         kTitleAttention, MessageIcon::Warning, buttons::Ok);
        return;
    }
    ws_.ui().message(w("Se ha desactivado el filtro aplicado a la lista de asignaturas.\nSe mostrarán todas."),
                     kTitleAttention, MessageIcon::Warning, buttons::Ok);
    // Every line shows again, numbered in the order they stand.
    DbfView& v = m->view();
    std::vector<int> recs;
    for (int r = 0; r < v.rowCount(); ++r) recs.push_back(v.recordAt(r));
    const int nField = v.table().fieldIndex("N");
    for (size_t i = 0; i < recs.size(); ++i) v.table().setValue(recs[i], nField, std::to_string(i + 1));
    m->reload();
    dataEdited();
}

void TMarcoDatos::openFilterDialog() {
    TFiltroAsig dialog(models_[SubjectLines]->columns(), models_[SubjectLines]->view().filter(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    setLineFilter(dialog.conditions());
}

}  // namespace sestavan::ui

namespace sestavan::ui {

EditingCommands TMarcoDatos::commandsNow() const {
    EditingState st;
    if (!tabs_) return editingCommands(st);
    if (currentTab_ == Cross) {
        st.onCross = true;
        const int r = cross_->activeRow(), c = cross_->activeColumn();
        st.crossCellHoldsLine = r > 0 && c > 0 && cross_->table().lineAt(r, c) >= 0;
        st.crossLineKept = cross_->table().hasClipboard();
        return editingCommands(st);
    }
    QTableView* g = currentGrid();
    auto* m = g ? qobject_cast<DbfTableModel*>(g->model()) : nullptr;
    if (!m) return editingCommands(st);
    st.onGrid = true;
    st.gridEmpty = m->rowCount() == 0;
    st.selection = g->selectionModel()->hasSelection();
    st.rowsLocked = m->rowsLocked();
    st.subjectLines = currentTab_ == SubjectLines;
    if (!depot_.empty()) st.kept = depotFromSuppress_ ? KeptRows::Suppressed : KeptRows::CutOrCopied;
    st.keptMatches = depotTable_ == &m->view().table();
    st.clipboardText = !QApplication::clipboard()->text().isEmpty();
    return editingCommands(st);
}

void TMarcoDatos::updateCommands() { showCommands(commandsNow()); }

void TMarcoDatos::showCommands(const EditingCommands& c) {
    shown_ = c;
    emit commandsChanged();
}

CommandState TMarcoDatos::commandState(CommandId id) const {
    const EditingCommands& c = shown_;
    bool on = true;
    switch (id) {
    case CommandId::Cortar: on = c.cut; break;
    case CommandId::Copiar: on = c.copy; break;
    case CommandId::Pegar: on = c.paste; break;
    case CommandId::Borrar: on = c.erase; break;
    case CommandId::InsertaLinea: on = c.insert; break;
    case CommandId::SuprimirLinea: on = c.suppress; break;
    case CommandId::RecuperarLinea: on = c.recover; break;
    case CommandId::Filtro: on = c.filter; break;
    case CommandId::Buscar: on = c.find; break;
    case CommandId::Preferencias: on = c.preferences; break;
    default: break;
    }
    return on ? CommandState::Enabled : CommandState::Disabled;
}

QSplitter* TMarcoDatos::pageSplitter(Tab tab) const {
    switch (tab) {
    case SubjectNames: return pageSplitters_[0];
    case Teachers: return pageSplitters_[1];
    case Groups: return pageSplitters_[2];
    case Rooms: return pageSplitters_[3];
    case Connections: return pageSplitters_[5];
    default: return nullptr;
    }
}

void TMarcoDatos::applySplitter(size_t page) {
    QSplitter* s = pageSplitters_[page];
    // The remembered position is given again at every new size of the page until the person moves the
    // splitter: a page first laid out at another size (the window maximised, then shown normal beside a
    // solution window) would otherwise leave its grid only what the other pane did not keep.
    if (!s || splitterHeld_[page] || !ws_.configuration) return;
    const QList<int> sizes = s->sizes();
    int total = 0;
    for (int v : sizes) total += v;
    // A page gets its size when it is first shown.
    if (sizes.size() < 2 || total <= 0) return;
    splitterApplied_[page] = true;
    // A position too small to show the first pane is taken for unset.
    constexpr std::array<int, 6> fallback{450, 630, 630, 630, 666, 630};
    int first = ws_.configuration->splitters[page];
    if (first < 200) first = fallback[page];
    if (page == 0) {
        // The subject names show every column whole; the colour panel takes what is left.
        QTableView* g = grids_[SubjectNames];
        int width = g->verticalHeader()->sizeHint().width() + g->verticalScrollBar()->sizeHint().width() + 2 * g->frameWidth();
        for (int c = 0; c < g->model()->columnCount(); ++c) width += g->columnWidth(c);
        first = std::max(first, width);
    }
    // The second pane (an entity's lines, a connection's lines) keeps a third of the page.
    first = std::clamp(first, 1, std::max(total - total / 3, 1));
    s->setSizes({first, total - first});
}

void TMarcoDatos::keepSplitters() {
    if (!ws_.configuration) return;
    // Pages never shown keep the positions they were given.
    for (size_t i = 0; i < pageSplitters_.size(); ++i)
        if (QSplitter* s = pageSplitters_[i]; s && splitterApplied_[i] && s->sizes().value(0) > 0)
            ws_.configuration->splitters[i] = s->sizes().front();
}

bool TMarcoDatos::shiftClick(QTableView* g, int row) {
    const auto run = shiftClickRun(chosenOrder_[g], row);
    // Without a run the click changes nothing.
    if (!run) return true;
    auto* m = g->model();
    // The clicked cell becomes the current one; the run is added to what is chosen.
    g->selectionModel()->setCurrentIndex(m->index(row, std::max(g->currentIndex().column(), 0)),
                                         QItemSelectionModel::NoUpdate);
    const QItemSelection rows(m->index(run->first, 0), m->index(run->second, m->columnCount() - 1));
    g->selectionModel()->select(rows, QItemSelectionModel::Select);
    return true;
}

bool TMarcoDatos::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Resize)
        for (size_t i = 0; i < pageSplitters_.size(); ++i)
            if (pageSplitters_[i] == o && !splitterHeld_[i])
                // Once the splitter has laid its panes out at the new size.
                QTimer::singleShot(0, this, [this, i] { applySplitter(i); });
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton && (me->modifiers() & Qt::ShiftModifier))
            for (const auto& list : {grids_, lineGrids_})
                for (QTableView* g : list)
                    if (g && g->viewport() == o) {
                        const QModelIndex i = g->indexAt(me->position().toPoint());
                        if (i.isValid()) return shiftClick(g, i.row());
                    }
    }
    return DataWindowBase::eventFilter(o, e);
}

}  // namespace sestavan::ui
