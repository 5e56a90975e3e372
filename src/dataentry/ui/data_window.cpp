#include "dataentry/ui/data_window.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/ui/document.h"
#include "app/ui/main_form.h"
#include "app/ui/qt_host.h"
#include "prepare/connection_keys.h"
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
const std::vector<GridColumn> kGroupColumns = {{"N", 5, "Número"}, {"ABREV", 6, "Abrev."}, {"TURNO", 5, "Turno"},
                                               {"MAXALUM", 6, "Nº de~alumnos"}, {"NIVEL", 6, "Nivel"},
                                               {"CURSO", 5, "Curso"}, {"GRUPO", 5, "Grupo"}};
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
    std::vector<GridColumn> c = {{"N", 3, "Nº"}, {"ASIG", 7, "Asig"}, {"NIVEL", 7, "Nivel"}, {"CURSO", 5, "Cur"}};
    for (size_t i = 0; i < names.size(); i += 2) {
        c.push_back({names[i].c_str(), 5, "Prof"});
        c.push_back({names[i + 1].c_str(), 3, "NGr"});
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

TMarcoDatos::TMarcoDatos(TMainForm& form, bool fromTables)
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

TMarcoDatos::~TMarcoDatos() = default;

void TMarcoDatos::fillFromStore() {
    const bool validation = ws_.validationEnabled;
    ws_.validationEnabled = false;
    for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines, Page::Assignments,
                   Page::Connections})
        fillTable(ws_, p);
    ws_.validationEnabled = validation;
}

void TMarcoDatos::readFromTables() {
    const bool validation = ws_.validationEnabled;
    ws_.validationEnabled = false;
    for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines, Page::Assignments})
        readTable(ws_, p);
    readConnectionColours(ws_);
    ws_.store.params.dataPresent = 1;
    ws_.validationEnabled = validation;
    buildConnectionKeys(ws_);
    // The connections page shows what the store now holds.
    fillTable(ws_, Page::Connections);
    document_.notifyDataChanged();
}

QTableView* TMarcoDatos::makeGrid(DbfTableModel* model) {
    auto* g = new QTableView;
    g->setModel(model);
    g->setSortingEnabled(false);
    g->horizontalHeader()->setSectionsClickable(true);
    // A click on a column title orders the grid by that column, when the table keeps an order on it.
    connect(g->horizontalHeader(), &QHeaderView::sectionClicked, model, [model](int c) { model->sort(c, Qt::AscendingOrder); });
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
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
    return g;
}

void TMarcoDatos::buildTabs() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter_);
    tabs_ = new QTabWidget;
    splitter_->addWidget(tabs_);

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
    grids_[SubjectNames]->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);

    // The entity tabs: the entity grid above the lines of its current record, which share one view.
    lineModel_ = new DbfTableModel(wt_.lineView(), kEntityLineColumns, this);
    for (Tab t : {Teachers, Groups, Rooms}) {
        lineGrids_[t] = makeGrid(lineModel_);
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

    auto pageOf = [](QWidget* top, QWidget* bottom) {
        auto* s = new QSplitter(Qt::Vertical);
        s->addWidget(top);
        if (bottom) s->addWidget(bottom);
        return s;
    };
    tabs_->addTab(grids_[SubjectNames], QStringLiteral("Nombres de asig"));
    tabs_->addTab(pageOf(grids_[Teachers], lineGrids_[Teachers]), QStringLiteral("Profes."));
    tabs_->addTab(pageOf(grids_[Groups], lineGrids_[Groups]), QStringLiteral("Grupos"));
    tabs_->addTab(pageOf(grids_[Rooms], lineGrids_[Rooms]), QStringLiteral("Aulas"));
    auto* cross = new QLabel(QStringLiteral("La tabla cruzada de profesores, grupos y asignaturas aún no está disponible."));
    cross->setAlignment(Qt::AlignCenter);
    tabs_->addTab(cross, QStringLiteral("Pr/Gr/As"));
    tabs_->addTab(grids_[SubjectLines], QStringLiteral("Asignaturas"));
    tabs_->addTab(grids_[Assignments], QStringLiteral("Asig. de prof."));
    tabs_->addTab(grids_[Connections], QStringLiteral("Conex."));
    auto* summary = new QLabel(QStringLiteral("El resumen de preferencias aún no está disponible."));
    summary->setAlignment(Qt::AlignCenter);
    tabs_->addTab(summary, QStringLiteral("Resumen de pref."));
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
    // Ctrl+Z takes back the last posts of the grid in use.
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    undo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(undo, &QShortcut::activated, this, [this] { editCommand("Deshacer"); });
}

void TMarcoDatos::applyLocks() {
    // With a solution open, the entities and subject names keep what the solution refers to.
    const bool locked = ws_.params().solutionLoaded != 0;
    using Fields = std::vector<std::string>;
    models_[SubjectNames]->setLocked(locked ? Fields{"N", "ABREV"} : Fields{}, false);
    for (Tab t : {Teachers, Groups, Rooms}) models_[t]->setLocked(locked ? Fields{"ABREV"} : Fields{}, locked);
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
}

void TMarcoDatos::storeTab(int tab) {
    for (DbfTableModel* m : models_)
        if (m) postPending(m->view());
    postPending(wt_.lineView());
    // The pane shows what this write-back found.
    if (tab != Comment && tab != Summary) clearErrorTable(ws_);
    if (tab == Comment) {
        readCommentPage(ws_, cp(comment_->toPlainText()));
    } else if (Page page; tabPage(tab, page)) {
        readTable(ws_, page);
        // The lines shown beside an entity may have been edited too.
        if (EntityTab e; entityTab(tab, e)) readTable(ws_, Page::SubjectLines);
    }
    dataChanged_ = false;
    errorModel_->reload();
    showErrorList(ws_.errorRowsWritten);
    document_.notifyDataChanged();
}

void TMarcoDatos::tabChanged(int tab) {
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
}

void TMarcoDatos::commit() { storeTab(tabs_->currentIndex()); }

void TMarcoDatos::closeEvent(QCloseEvent* e) {
    commit();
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
    // ITEM counts the fields after the record's number.
    if (withField && item >= 0 && item + 1 < static_cast<int>(t.fields().size())) {
        const int c = m->columnOf(t.fields()[static_cast<size_t>(item + 1)].name.c_str());
        if (c >= 0) column = c;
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

void TMarcoDatos::editCommand(const QString& name) {
    QTableView* g = currentGrid();
    if (!g) return;
    auto* m = qobject_cast<DbfTableModel*>(g->model());
    if (!m) return;
    const QModelIndex cur = g->currentIndex();
    if (name == "InsertaLinea") {
        const int row = m->appendRow();
        if (row >= 0) g->setCurrentIndex(m->index(row, std::max(cur.column(), 0)));
    } else if (name == "SuprimirLinea") {
        // Every selected row goes, or the current one when none is selected; one undo brings them back.
        std::vector<int> rows;
        for (const QModelIndex& i : g->selectionModel()->selectedIndexes()) rows.push_back(i.row());
        if (rows.empty() && cur.isValid()) rows.push_back(cur.row());
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        if (rows.empty()) return;
        // Contiguous runs are removed from the last one up so the earlier rows keep their places.
        for (size_t end = rows.size(); end > 0;) {
            size_t begin = end - 1;
            while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
            m->removeRows(rows[begin], static_cast<int>(end - begin));
            end = begin;
        }
    } else if (name == "Copiar" || name == "Cortar") {
        if (!cur.isValid()) return;
        QApplication::clipboard()->setText(m->data(cur, Qt::DisplayRole).toString());
        if (name == "Cortar") m->setData(cur, QString(), Qt::EditRole);
    } else if (name == "Borrar") {
        if (cur.isValid()) m->setData(cur, QString(), Qt::EditRole);
    } else if (name == "Pegar") {
        paste(g, QApplication::clipboard()->text());
    } else if (name == "Deshacer") {
        m->undo();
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
