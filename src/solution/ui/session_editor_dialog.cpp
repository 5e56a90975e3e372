/*
 * Runs the "Editar" dialog over the solution editor. One tab shows a session, the subject lines of
 * its connection and how its units are laid out, and lets an unplaced session be reassigned or a
 * block be split. The other tab edits the five lines and three codes of a free text in a cell. The
 * dialog keeps the index of the shown session and of the free text, a snapshot of the last fields
 * shown, and a map from line-grid rows to lines; the search fields themselves live in the editor
 * and are shared with its lookups. opening() and each button change the current session and then
 * refresh the labels and grids, while lock_ stops the line grid's selection signal from starting a
 * new lookup.
 */
#include "solution/ui/session_editor_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "store/notations.h"
#include "store/text_encoding.h"
#include "tables/working_tables.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {

// The text is trimmed by Qt first and then again on the right after the fromUtf8 conversion.
std::string ctext(const QString& s) {
    std::string out = fromUtf8(s.trimmed().toStdString());
    trimRight(out);
    return out;
}
std::string comboText(const QComboBox* c) { return ctext(c->currentText()); }
// Values that isReal rejects show as an empty cell rather than a number.
std::string numberOrEmpty(int v) { return isReal(v) ? std::to_string(v) : std::string(); }


// An editable lookup over the codes of a table.
QComboBox* codeLookup(const TimetableStore& st, EntityKind k, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // The empty first item lets a code be cleared by picking it.
    c->addItem(QString());
    for (int i = 0; i < entityCount(st, k); ++i) c->addItem(qtext(fieldText(entityTable(st, k)[static_cast<size_t>(i)].abbrev)));
    // The line edit exists only once the combo is editable, so this must follow setEditable.
    c->lineEdit()->setMaxLength(4);
    c->setMinimumWidth(80);
    return c;
}

// Works like codeLookup, but over the subject names instead of an entity table.
QComboBox* subjectLookup(const TimetableStore& st, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItem(QString());
    for (int i = 0; i < st.subjectNameCount; ++i) c->addItem(qtext(fieldText(st.subjectNames[static_cast<size_t>(i)].abbrev)));
    c->lineEdit()->setMaxLength(4);
    c->setMinimumWidth(80);
    return c;
}

void setCombo(QComboBox* c, const std::string& cp1252) { c->setCurrentText(qtext(cp1252)); }

// A unit of the distribution: its colour, and whether it joins the next unit of its block.
constexpr int kJoinsNext = Qt::UserRole + 1;
class DistributionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const QVariant colour = i.data(Qt::BackgroundRole);
        // Cells without a background, such as columns with no unit, stay blank; no text is ever
        // drawn.
        if (!colour.isValid()) return;
        QRect r = o.rect.adjusted(0, 1, 0, -1);
        // Units of one block join; a block ends with a gap.
        if (!i.data(kJoinsNext).toBool()) r.setRight(r.right() - 2);
        p->fillRect(r, colour.value<QBrush>());
        p->setPen(Qt::darkGray);
        p->drawLine(r.topLeft(), r.topRight());
        p->drawLine(r.bottomLeft(), r.bottomRight());
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------

TFormEditar::TFormEditar(SolutionEditor& editor, int session, int text, EntityKind kind, int row, int day, int halfHour,
                         QWidget* parent)
    : QDialog(parent), editor_(editor), ws_(editor.ws), current_(session), text_(text), kind_(kind), row_(row), day_(day),
      halfHour_(halfHour) {
    // Builds both tabs and wires the buttons; opening() at the end picks the tab, and a text index
    // of 0 or more opens on the free text.
    setObjectName("FormEditar");
    setWindowTitle(u("Editar"));
    const TimetableStore& st = ws_.store;
    auto* top = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    top->addWidget(PageControl);

    // --- "Sesión" ---
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* heads = new QGridLayout;
    auto value = [&](const char* name) {
        auto* l = new QLabel(page);
        l->setObjectName(name);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(60);
        return l;
    };
    LAsig = value("LAsig");
    LProf = value("LProf");
    LGrupo = value("LGrupo");
    LAula = value("LAula");
    LSesion = value("LSesion");
    LTipo = value("LTipo");
    const std::pair<const char*, QLabel*> labels[] = {{"Asig:", LAsig}, {"Prof:", LProf}, {"Grupo:", LGrupo},
                                                     {"Aula:", LAula}, {"Sesión:", LSesion}, {"Tipo:", LTipo}};
    // Label k goes to column 2k and its value to 2k+1, so the six pairs take columns 0 to 11 and
    // column 12 takes the stretch.
    for (int k = 0; k < 6; ++k) {
        heads->addWidget(new QLabel(u(labels[k].first), page), 0, 2 * k);
        heads->addWidget(labels[k].second, 0, 2 * k + 1);
    }
    LComodin = value("LComodin");
    LComodin->setToolTip(u("Profesor comodín"));
    LPatronAula = value("LPatronAula");
    LPatronAula->setToolTip(u("Aulas posibles"));
    // Columns 3 and 7 put the wildcard under the teacher and the room pattern under the room; the
    // reassign combos in columns 3, 5 and 7 sit under teacher, group and room.
    heads->addWidget(LComodin, 1, 3);
    heads->addWidget(LPatronAula, 1, 7);
    heads->addWidget(new QLabel(u("Reasignar a:"), page), 2, 0, 1, 2);
    RProf = codeLookup(st, EntityKind::Teacher, page);
    RProf->setObjectName("RProf");
    RGrupo = codeLookup(st, EntityKind::Group, page);
    RGrupo->setObjectName("RGrupo");
    RAula = codeLookup(st, EntityKind::Room, page);
    RAula->setObjectName("RAula");
    heads->addWidget(RProf, 2, 3);
    heads->addWidget(RGrupo, 2, 5);
    heads->addWidget(RAula, 2, 7);
    heads->setColumnStretch(12, 1);
    v->addLayout(heads);
    auto* placeRow = new QHBoxLayout;
    LDuracion = new QLabel(page);
    LDuracion->setObjectName("LDuracion");
    LLugar = new QLabel(page);
    LLugar->setObjectName("LLugar");
    placeRow->addWidget(LDuracion);
    placeRow->addSpacing(20);
    placeRow->addWidget(LLugar);
    placeRow->addStretch();
    v->addLayout(placeRow);

    GridAsig = new QTableWidget(page);
    GridAsig->setObjectName("GridAsig");
    const char* const columns[] = {"Asig", "Grupo", "Prof.", "Aula", "Edif", "Nº~Alum", "Nº~Hor", "Sesiones", "Tip",
                                   "Nº~Conex", "Nº~ConFlex", "Nivel~ConFlex", "Sesiones~Conexión"};
    // There are thirteen columns, in the order of the cells that fillLineGrid writes.
    GridAsig->setColumnCount(13);
    QStringList titles;
    // A '~' breaks a column title into two lines.
    for (const char* c : columns) titles << u(c).replace('~', '\n');
    GridAsig->setHorizontalHeaderLabels(titles);
    GridAsig->verticalHeader()->hide();
    GridAsig->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridAsig->setSelectionMode(QAbstractItemView::SingleSelection);
    GridAsig->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridAsig->setMinimumHeight(120);
    // The first argument is the new current row, an index into gridLines_; the other arguments are
    // dropped.
    connect(GridAsig, &QTableWidget::currentCellChanged, this, [this](int r) { chooseLine(r); });
    v->addWidget(GridAsig, 1);
    v->addWidget(new QLabel(u("Distribución de las sesiones"), page));
    GridDistribucion = new QTableWidget(page);
    GridDistribucion->setObjectName("GridDistribucion");
    GridDistribucion->horizontalHeader()->hide();
    GridDistribucion->verticalHeader()->hide();
    GridDistribucion->setShowGrid(false);
    GridDistribucion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridDistribucion->setSelectionMode(QAbstractItemView::NoSelection);
    // The delegate is parented to the grid, which keeps it alive.
    GridDistribucion->setItemDelegate(new DistributionDelegate(GridDistribucion));
    GridDistribucion->setFixedHeight(90);
    v->addWidget(GridDistribucion);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* caption, const char* name) {
        // Captions are written with "\r\n" line breaks, and only "\n" is kept for the button text.
        auto* b = new QPushButton(u(caption).replace("\r\n", "\n"), page);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumHeight(44);
        buttons->addWidget(b);
        return b;
    };
    BOtra = button("&Otra\r\nSesión", "BOtra");
    BLimpiar = button("&Limpiar\r\nSesión", "BLimpiar");
    BBuscar = button("&Buscar\r\nSesión", "BBuscar");
    BCerrar = button("&Cerrar", "BCerrar");
    BDisgregar = button("&Disgregar\r\nSesiónes", "BDisgregar");
    BAyuda = button("&Ayuda", "BAyuda");
    connect(BOtra, &QPushButton::clicked, this, [this] { otherSession(); });
    connect(BLimpiar, &QPushButton::clicked, this, [this] { clearSession(); });
    connect(BBuscar, &QPushButton::clicked, this, [this] { searchSession(); });
    connect(BCerrar, &QPushButton::clicked, this, [this] { closeEditor(); });
    connect(BDisgregar, &QPushButton::clicked, this, [this] { splitSession(); });
    // Help is a plain information message sent through the workspace's interface, with a single OK
    // button.
    connect(BAyuda, &QPushButton::clicked, this, [this] {
        ws_.ui().message(w("Editar: elija una sesión con \"Otra Sesión\" o \"Buscar Sesión\"; las sesiones sin colocar se "
                           "pueden reasignar a otro profesor, grupo o aula antes de ponerlas."),
                         kTitleInformation, MessageIcon::Information, sestavan::buttons::Ok);
    });
    v->addLayout(buttons);
    PageControl->addTab(page, u("Sesión"));

    // --- "Texto libre" ---
    auto* textPage = new QWidget;
    auto* tv = new QGridLayout(textPage);
    QStringList known;
    if (ws_.tables) {
        DbfTable& t = ws_.tables->table(TableId::Textocel);
        const int f = t.fieldIndex("TEXTO");
        // The f >= 0 test sits in the loop condition, so without a TEXTO field no text is offered;
        // deleted records are skipped.
        for (int rec = 0; f >= 0 && rec < t.recordSlots(); ++rec)
            if (!t.isDeleted(rec)) known << qtext(ctext(qtext(t.value(rec, f))));
        // The list is sorted with no duplicates, and all five combos get it after an empty item.
        known.removeDuplicates();
        known.sort();
    }
    for (int k = 0; k < 5; ++k) {
        auto* c = new QComboBox(textPage);
        c->setObjectName(QString("Texto%1").arg(k + 1));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItem(QString());
        c->addItems(known);
        c->lineEdit()->setMaxLength(25);
        // A text written here joins the cell texts offered next time.
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c] {
            const std::string t = comboText(c);
            // Empty texts are not stored.
            if (!t.empty()) addCellText(ws_, t);
        });
        Textos[k] = c;
        tv->addWidget(c, k, 0, 1, 4);
    }
    tv->addWidget(new QLabel(u("Poner estos textos en:"), textPage), 5, 0, 1, 4);
    TProf = codeLookup(st, EntityKind::Teacher, textPage);
    TProf->setObjectName("TProf");
    TGrupo = codeLookup(st, EntityKind::Group, textPage);
    TGrupo->setObjectName("TGrupo");
    TAula = codeLookup(st, EntityKind::Room, textPage);
    TAula->setObjectName("TAula");
    tv->addWidget(new QLabel(u("Profesor:"), textPage), 6, 0);
    tv->addWidget(TProf, 6, 1);
    tv->addWidget(new QLabel(u("Grupo:"), textPage), 7, 0);
    tv->addWidget(TGrupo, 7, 1);
    tv->addWidget(new QLabel(u("Aula:"), textPage), 8, 0);
    tv->addWidget(TAula, 8, 1);
    auto* okRow = new QHBoxLayout;
    BOk = new QPushButton(u("&OK"), textPage);
    BOk->setObjectName("BOk");
    BCancelar = new QPushButton(u("&Cancelar"), textPage);
    BCancelar->setObjectName("BCancelar");
    okRow->addStretch();
    okRow->addWidget(BOk);
    okRow->addWidget(BCancelar);
    tv->addLayout(okRow, 9, 0, 1, 4);
    tv->setRowStretch(10, 1);
    tv->setColumnStretch(3, 1);
    connect(BOk, &QPushButton::clicked, this, [this] { writeText(); });
    // Cancel leaves the free text as it was and goes past the reject() override below, so
    // closeEditor never runs from here.
    connect(BCancelar, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    PageControl->addTab(textPage, u("Texto libre"));

    // The free-text tab opened by hand on a cell without text starts a new one for the window's entity.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // textShown_ makes this happen only once, even after switching tabs back and forth.
        if (index == 1 && !textShown_) showText();
    });
    // searchSession calls the search through this member, passing it a copy of the fields.
    searchDialog = [this](SessionEditFields& f) { return searchSessionDialog(ws_, f, this); };
    resize(980, 560);
    // This must come last, because it fills the widgets built above.
    opening();
}

void TFormEditar::openEditor(SolutionEditor& editor, int session, int text, EntityKind kind, int row, int day, int halfHour,
                             QWidget* parent) {
    // The call is modal and returns only once the dialog closes; all changes go through the editor
    // and the workspace while it is open.
    TFormEditar dialog(editor, session, text, kind, row, day, halfHour, parent);
    dialog.exec();
}

// ---------------------------------------------------------------------------------------------------

void TFormEditar::opening() {
    // lock_ stays set until both grids are filled, so selecting the matching line does not run
    // chooseLine.
    lock_ = true;
    // When neither a session nor a text is given, the session the editor is editing is used.
    if (current_ < 0 && text_ < 0) current_ = editor_.editedSession();
    TimetableStore& st = ws_.store;
    // An index past the last session means no session.
    if (current_ > st.lastSessionIndex) current_ = -1;
    if (text_ < 0) {
        // With no session, the shared fields are reset so the labels come up blank.
        if (current_ < 0) editor_.fields = SessionEditFields{};
        PageControl->setCurrentIndex(0);
        showSession();
    } else {
        PageControl->setCurrentIndex(1);
        showText();
    }
    // A flexible connection's cell table follows where its sessions stand now.
    if (current_ >= 0) {
        const Session& cur = st.sessions[static_cast<size_t>(current_)];
        // The flexible connection must be real and not negative; each of its sessions that has a
        // line is entered in its current cell.
        if (isReal(cur.flexConnection) && cur.flexConnection >= 0) {
            for (int i = 0; i <= st.lastSessionIndex; ++i) {
                const Session& s = st.sessions[static_cast<size_t>(i)];
                if (s.line < 0 || s.flexConnection != cur.flexConnection) continue;
                if (ConnectionCell* c = st.connectionCellAt(cur.flexConnection, s.connRow, s.connCol))
                    enterSessionInCell(*c, s, i);
            }
        }
    }
    // The grids are filled after the cells are updated, so they show the current state.
    fillLineGrid();
    fillDistribution();
    lock_ = false;
}

void TFormEditar::showSession() {
    // editor_.fields is refreshed from the session before it is read below; with no session the
    // fields keep what they hold.
    if (current_ >= 0) editor_.describeSession(current_);
    // The snapshot lets applyStep tell whether the fields were changed after being shown.
    shownFields_ = editor_.fields;
    const SessionEditFields& f = editor_.fields;
    LAsig->setText(qtext(f.subject));
    LProf->setText(qtext(f.teacher));
    LGrupo->setText(qtext(f.group));
    LAula->setText(qtext(f.room));
    LSesion->setText(qtext(f.length));
    LTipo->setText(qtext(std::string(1, f.hourType)));
    LComodin->setText(qtext(f.wildcard));
    LPatronAula->setText(qtext(f.roomPattern));
    const TimetableStore& st = ws_.store;
    // A session counts only if its index is in range and it belongs to a line.
    const bool valid = current_ >= 0 && current_ <= st.lastSessionIndex && st.sessions[static_cast<size_t>(current_)].line >= 0;
    // With no valid session the three reassign combos are cleared.
    const ReassignCodes r = valid ? reassignedCodes(st, current_) : ReassignCodes{};
    setCombo(RProf, r.teacher);
    setCombo(RGrupo, r.group);
    setCombo(RAula, r.room);
    // Only an unplaced session is reassigned: it is placed afterwards with its new teacher, group or room.
    const bool unplaced = valid && st.sessions[static_cast<size_t>(current_)].slot < 0;
    for (QComboBox* c : {RProf, RGrupo, RAula}) c->setEnabled(unplaced);
    const bool split = valid && st.sessions[static_cast<size_t>(current_)].splitOff;
    LDuracion->setText(valid ? u(split ? "Sesión actual disgregada - Duración : " : "Sesión actual - Duración : ") + qtext(f.length)
                             : u("Ninguna sesión elegida: use \"Otra Sesión\" o \"Buscar Sesión\"."));
    LLugar->setText(valid ? qtext(f.place) : QString());
    // Splitting needs a valid session that canSplitBlock accepts.
    BDisgregar->setEnabled(valid && canSplitBlock(st, current_));
    // Without a session the tables stay in their places, empty, so the window keeps its layout.
    GridAsig->setEnabled(valid);
    GridDistribucion->setEnabled(valid);
}

// Called before each move away from the session. It returns false only when applyReassignment
// refuses, and it records in changed_ whether the search fields differ from those shown.
bool TFormEditar::applyStep() {
    const TimetableStore& st = ws_.store;
    bool done = true;
    // Only an unplaced session with a line is reassigned, using the codes in the three combos.
    if (current_ >= 0 && current_ <= st.lastSessionIndex && st.sessions[static_cast<size_t>(current_)].slot < 0 &&
        st.sessions[static_cast<size_t>(current_)].line >= 0)
        done = applyReassignment(ws_, current_, {comboText(RProf), comboText(RGrupo), comboText(RAula)});
    SessionEditFields& f = editor_.fields;
    // A length of "." is read as no length.
    if (f.length == ".") f.length.clear();
    if (f.subject != shownFields_.subject || f.teacher != shownFields_.teacher || f.group != shownFields_.group ||
        f.room != shownFields_.room || f.length != shownFields_.length || f.hourType != shownFields_.hourType)
        changed_ = true;
    return done;
}

void TFormEditar::fillLineGrid() {
    const TimetableStore& st = ws_.store;
    // Both are cleared first, so an early return leaves an empty grid and no stale row map for
    // chooseLine.
    gridLines_.clear();
    GridAsig->setRowCount(0);
    if (current_ < 0 || current_ > st.lastSessionIndex) return;
    const Session& cur = st.sessions[static_cast<size_t>(current_)];
    if (cur.line < 0) return;
    // The lines of the session's flexible connection, else of its connection, else its own.
    for (int l = 0; l < st.lineCount; ++l) {
        const SubjectLine& line = st.lines[static_cast<size_t>(l)];
        // Example: a session in flexible connection 4 lists every line of that flexible connection
        // even if it also has a connection; a session with neither lists only its own line.
        const bool take = isReal(cur.flexConnection) ? line.flexConnection == cur.flexConnection
                          : isReal(cur.connection)   ? line.connection == cur.connection
                                                     : l == cur.line;
        if (take) gridLines_.push_back(l);
    }
    GridAsig->setRowCount(static_cast<int>(gridLines_.size()));
    const std::string teacher = editor_.fields.teacher, room = editor_.fields.room;
    int match = -1;
    for (size_t r = 0; r < gridLines_.size(); ++r) {
        const SubjectLine& line = st.lines[static_cast<size_t>(gridLines_[r])];
        const std::string cells[13] = {std::string(fieldText(line.subject)),
                                       std::string(fieldText(line.group)),
                                       std::string(fieldText(line.teacher)),
                                       std::string(fieldText(line.room)),
                                       line.building ? std::string(1, line.building) : std::string(),
                                       std::to_string(line.pupils),
                                       std::string(fieldText(line.hours)),
                                       std::string(fieldText(line.sessions)),
                                       line.hourType ? std::string(1, line.hourType) : std::string(),
                                       numberOrEmpty(line.connection),
                                       numberOrEmpty(line.flexConnection),
                                       numberOrEmpty(line.flexLevel),
                                       std::string(fieldText(line.connectedSessions))};
        for (int c = 0; c < 13; ++c) GridAsig->setItem(static_cast<int>(r), c, new QTableWidgetItem(qtext(cells[c])));
        // The subject in its colours, the connections in theirs.
        const int sn = findSubjectName(st, fieldText(line.subject));
        if (sn >= 0) {
            QTableWidgetItem* it = GridAsig->item(static_cast<int>(r), 0);
            // Lines whose subject has no name entry keep the default colours.
            it->setBackground(colourOf(st.subjectNames[static_cast<size_t>(sn)].backColour));
            it->setForeground(colourOf(st.subjectNames[static_cast<size_t>(sn)].fontColour));
        }
        for (auto [col, number] : {std::pair{9, static_cast<int>(line.connection)}, std::pair{10, static_cast<int>(line.flexConnection)}})
            if (isReal(number) && number >= 0 && number < static_cast<int>(st.connections.size())) {
                QTableWidgetItem* it = GridAsig->item(static_cast<int>(r), col);
                it->setBackground(colourOf(st.connections[static_cast<size_t>(number)].backColour));
                it->setForeground(colourOf(st.connections[static_cast<size_t>(number)].fontColour));
            }
        const auto fits = [](const std::string& cell, const std::string& code) {
            // A cell with '*' is a pattern matched against the code; otherwise the cell and the
            // code must be equal.
            return cell == code || (cell.find('*') != std::string::npos && patternMatches(cell, code, true));
        };
        // The first line that matches subject and group, and whose teacher and room fit, is
        // selected; lock_, held by the callers, keeps this from calling chooseLine.
        if (match < 0 && cells[0] == editor_.fields.subject && cells[1] == editor_.fields.group && fits(cells[2], teacher) &&
            fits(cells[3], room))
            match = static_cast<int>(r);
    }
    GridAsig->resizeColumnsToContents();
    // If nothing matches, no line is selected.
    if (match >= 0) GridAsig->setCurrentCell(match, 0);
}

void TFormEditar::fillDistribution() {
    const TimetableStore& st = ws_.store;
    // clear() drops the items and the zero counts empty the layout, so with no session the grid is
    // an empty strip.
    GridDistribucion->clear();
    GridDistribucion->setRowCount(0);
    GridDistribucion->setColumnCount(0);
    if (current_ < 0 || current_ > st.lastSessionIndex) return;
    const Session& cur = st.sessions[static_cast<size_t>(current_)];
    if (cur.line < 0) return;
    auto subjectColour = [&](int line) {
        const int sn = findSubjectName(st, fieldText(st.lines[static_cast<size_t>(line)].subject));
        return sn >= 0 ? colourOf(st.subjectNames[static_cast<size_t>(sn)].backColour) : QColor(Qt::lightGray);
    };
    auto put = [&](int r, int c, const QColor& colour, bool joins) {
        auto* it = new QTableWidgetItem;
        it->setBackground(colour);
        it->setData(kJoinsNext, joins);
        GridDistribucion->setItem(r, c, it);
    };
    // The number of slots in a unit, which divides the line's half hours below.
    const int unit = st.params.unitSlots();
    if (!isReal(cur.connection)) {
        // The units of the line in order, joined within their blocks.
        std::vector<int> units;
        for (int i = 0; i <= st.lastSessionIndex; ++i)
            if (st.sessions[static_cast<size_t>(i)].line == cur.line) units.push_back(i);
        // Example: hours worth 6 half hours with 2-slot units give 3 columns; if only 2 units
        // exist, the third column stays blank. max(1, unit) avoids dividing by zero.
        const int columns = std::max(static_cast<int>(units.size()),
                                     halfHourCount(fieldText(st.lines[static_cast<size_t>(cur.line)].hours)) / std::max(1, unit));
        GridDistribucion->setRowCount(1);
        GridDistribucion->setColumnCount(columns);
        for (size_t k = 0; k < units.size(); ++k) {
            const Session& s = st.sessions[static_cast<size_t>(units[k])];
            // A unit joins the next one while its unitIndex is below hours - 1: with hours 2, unit
            // 0 joins and unit 1 ends the block.
            put(0, static_cast<int>(k), subjectColour(cur.line), s.unitIndex < s.hours - 1);
        }
        GridDistribucion->setRowHeight(0, 24);
    } else {
        const int k = cur.connection;
        // A connection number outside the table leaves the grid empty.
        if (k < 0 || k >= static_cast<int>(st.connections.size())) return;
        const Connection& con = st.connections[static_cast<size_t>(k)];
        int used = 0;
        // used is one past the last column holding a cell with a line, so empty columns at the end
        // are dropped.
        for (int r = 0; r < con.rows; ++r)
            for (int c = 0; c < con.cols; ++c)
                if (const ConnectionCell* cell = const_cast<TimetableStore&>(st).connectionCellAt(k, r, c); cell && cell->line >= 0)
                    used = std::max(used, c + 1);
        GridDistribucion->setRowCount(con.rows + 1);
        GridDistribucion->setColumnCount(used);
        // Row 0 is the thin summary row, and the connection's rows follow from row 1.
        GridDistribucion->setRowHeight(0, 3);
        for (int c = 0; c < used; ++c) {
            // The summary row tells the blocks apart: grey outside blocks, white and black by turns.
            int block = NO_ENTITY;
            // A column's block is taken from its first row that has a line.
            for (int r = 0; r < con.rows && !isReal(block); ++r)
                if (const ConnectionCell* cell = const_cast<TimetableStore&>(st).connectionCellAt(k, r, c); cell && cell->line >= 0)
                    block = cell->blockId;
            // Example: block 3 is black, block 4 is white, and a column with no block is grey.
            put(0, c, !isReal(block) ? QColor(Qt::gray) : block % 2 ? QColor(Qt::black) : QColor(Qt::white), true);
            for (int r = 0; r < con.rows; ++r) {
                const ConnectionCell* cell = const_cast<TimetableStore&>(st).connectionCellAt(k, r, c);
                if (!cell || cell->line < 0) continue;
                const ConnectionCell* next = c + 1 < used ? const_cast<TimetableStore&>(st).connectionCellAt(k, r, c + 1) : nullptr;
                // A cell joins the next column only when both hold the same line in the same real
                // block.
                const bool joins = next && next->line == cell->line && isReal(cell->blockId) && next->blockId == cell->blockId;
                put(r + 1, c, subjectColour(cell->line), joins);
            }
        }
        for (int r = 1; r <= con.rows; ++r) GridDistribucion->setRowHeight(r, 18);
    }
    // Every column gets the same 28-pixel width.
    for (int c = 0; c < GridDistribucion->columnCount(); ++c) GridDistribucion->setColumnWidth(c, 28);
}

void TFormEditar::showText() {
    // This is set first, so the tab-change handler does not call it again.
    textShown_ = true;
    TimetableStore& st = ws_.store;
    // With no text given, freeTextForEditing supplies one; if that also returns -1, the fields
    // keep what they held.
    if (text_ < 0) text_ = freeTextForEditing(ws_);
    if (text_ < 0) return;
    const FreeText& t = st.freeTexts[static_cast<size_t>(text_)];
    for (int k = 0; k < 5; ++k) setCombo(Textos[k], std::string(fieldText(t.lines[k])));
    std::string codes[3] = {std::string(fieldText(t.teacherAbbrev)), std::string(fieldText(t.groupAbbrev)),
                            std::string(fieldText(t.roomAbbrev))};
    // The window's own kind of entity is the one it shows.
    if (row_ >= 0 && row_ < entityCount(st, kind_))
        codes[static_cast<int>(kind_)] = std::string(fieldText(entityTable(st, kind_)[static_cast<size_t>(row_)].abbrev));
    // codes follows TProf, TGrupo and TAula in that order, and it is the order in which kind_
    // indexes it above.
    setCombo(TProf, codes[0]);
    setCombo(TGrupo, codes[1]);
    setCombo(TAula, codes[2]);
}

// ---------------------------------------------------------------------------------------------------
// Buttons

void TFormEditar::otherSession() {
    // The step is applied before moving, so a reassignment of the shown session is kept.
    applyStep();
    // With no subject there is nothing to search by.
    if (editor_.fields.subject.empty()) return;
    const int found = editor_.findSession(current_);
    // The search starts from the found session, or from the current one if nothing matches; with
    // no next identical session, current_ stays.
    const int next = editor_.nextIdenticalSession(found >= 0 ? found : current_);
    if (next >= 0) current_ = next;
    lock_ = true;
    showSession();
    fillLineGrid();
    fillDistribution();
    lock_ = false;
}

void TFormEditar::clearSession() {
    // Both the workspace's edited session and the dialog's own are dropped; the length and hour
    // type are kept.
    ws_.editedSession = -1;
    current_ = -1;
    SessionEditFields& f = editor_.fields;
    f.subject.clear();
    f.teacher.clear();
    f.group.clear();
    f.room.clear();
    f.wildcard.clear();
    f.roomPattern.clear();
    showSession();
    // The grids are hidden here, not just disabled as in showSession.
    GridAsig->hide();
    GridDistribucion->hide();
}

void TFormEditar::searchSession() {
    // The search starts from cleared codes, and the dialog gets a copy, so cancelling leaves the
    // editor's fields cleared.
    clearSession();
    SessionEditFields wanted = editor_.fields;
    if (!searchDialog || !searchDialog(wanted)) return;
    SessionEditFields& f = editor_.fields;
    // Keeps at most four characters, then trims both ends.
    auto four = [](std::string s) {
        s = s.substr(0, 4);
        trimLeft(s);
        trimRight(s);
        return s;
    };
    f.subject = four(wanted.subject);
    f.teacher = four(wanted.teacher);
    f.group = four(wanted.group);
    f.room = four(wanted.room);
    f.length = wanted.length;
    f.hourType = wanted.hourType;
    // With current_ now -1, applyStep does no reassignment and only records whether the fields
    // changed.
    applyStep();
    if (f.subject.empty()) return;
    const int found = editor_.findSession(current_);
    if (found < 0) return;
    // The session linked by next from the found one is shown, falling back to the found one when
    // that link is out of range.
    current_ = ws_.store.sessions[static_cast<size_t>(found)].next;
    if (current_ < 0 || current_ > ws_.store.lastSessionIndex) current_ = found;
    // text_ is reset so that opening() shows the session tab.
    text_ = -1;
    opening();
}

void TFormEditar::closeEditor() {
    applyStep();
    // The session is looked up again only when the fields changed and name a subject.
    if (changed_ && !editor_.fields.subject.empty()) {
        const int found = editor_.findSession(current_);
        if (found >= 0) current_ = found;
    }
    // This runs even when there is no session (-1).
    finishSessionEdit(ws_, current_);
    if (current_ >= 0) editor_.describeSession(current_);
    accept();
}

void TFormEditar::reject() {
    // Closing the window is "&Cerrar" on the session tab, "&Cancelar" on the free text.
    if (PageControl->currentIndex() == 0) closeEditor();
    else QDialog::reject();
}

void TFormEditar::splitSession() {
    // Nothing is redrawn when the split fails.
    if (!splitBlock(ws_, current_)) return;
    lock_ = true;
    showSession();
    fillDistribution();
    lock_ = false;
}

void TFormEditar::chooseLine(int row) {
    // Ignored while the grids are refilled, and for rows outside gridLines_, such as -1 when the
    // grid empties.
    if (lock_ || row < 0 || row >= static_cast<int>(gridLines_.size())) return;
    const SubjectLine& line = ws_.store.lines[static_cast<size_t>(gridLines_[static_cast<size_t>(row)])];
    SessionEditFields& f = editor_.fields;
    f.subject = std::string(fieldText(line.subject));
    f.teacher = std::string(fieldText(line.teacher));
    f.group = std::string(fieldText(line.group));
    f.room = std::string(fieldText(line.room));
    const std::string sessions(fieldText(line.sessions));
    // The length is the first character of the line's sessions text; for example, "21" gives "2".
    f.length = sessions.empty() ? std::string() : sessions.substr(0, 1);
    f.hourType = line.hourType ? line.hourType : ' ';
    // The search starts from the first session, not from the current one.
    const int found = editor_.findSession(0);
    if (found < 0) return;
    current_ = found;
    // Locked so that the refreshes do not re-enter chooseLine.
    lock_ = true;
    showSession();
    fillDistribution();
    lock_ = false;
}

void TFormEditar::writeText() {
    FreeTextEdit edit;
    for (int k = 0; k < 5; ++k) {
        edit.lines[static_cast<size_t>(k)] = comboText(Textos[k]);
        // Each non-empty line also joins the offered cell texts.
        if (!edit.lines[static_cast<size_t>(k)].empty()) addCellText(ws_, edit.lines[static_cast<size_t>(k)]);
    }
    edit.teacher = comboText(TProf);
    edit.group = comboText(TGrupo);
    edit.room = comboText(TAula);
    // Example: day_ 2, 16 slots per day and halfHour_ 3 give slot 35.
    const int slot = day_ * ws_.store.params.slotsPerDay() + halfHour_;
    // An error keeps the editor open with what was typed.
    const int written = writeFreeText(ws_, text_, slot, edit);
    if (written < 0) return;
    text_ = written;
    // Only a placed text is described.
    if (ws_.store.freeTexts[static_cast<size_t>(written)].slot >= 0) editor_.describeText(written);
    showText();
}

// ---------------------------------------------------------------------------------------------------
// "Seleccionar aula"

bool chooseRoom(const RoomQuestion& q, std::string& code, QWidget* parent) {
    // Returns false on cancel with code unchanged; on OK, code takes the trimmed entry, which is
    // not checked against the list.
    QDialog d(parent);
    d.setObjectName("FormSeleccionarAula");
    d.setWindowTitle(u("Seleccionar aula"));
    auto* v = new QVBoxLayout(&d);
    auto* current = new QLabel(qtext(q.prompt), &d);
    current->setObjectName("LAulaActual");
    current->setWordWrap(true);
    auto* list = new QLabel(qtext(q.freeRooms), &d);
    list->setObjectName("LAulasLibres");
    list->setWordWrap(true);
    v->addWidget(current);
    v->addWidget(list);
    auto* hint = new QLabel(u("Escriba un aula de la lista anterior"), &d);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(u("Aula:"), &d);
    // The entry starts with the given code.
    auto* edit = new QLineEdit(qtext(code), &d);
    edit->setObjectName("EAula");
    edit->setMaxLength(4);
    row->addWidget(label);
    row->addWidget(edit);
    row->addStretch();
    v->addWidget(hint);
    v->addLayout(row);
    auto* box = new QDialogButtonBox(&d);
    QPushButton* ok = box->addButton(u("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(u("Cancelar"), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    v->addWidget(box);
    // No room is free: only the explanation and "Cancelar".
    for (QWidget* x : std::initializer_list<QWidget*>{hint, label, edit, ok}) x->setVisible(q.anyFree);
    // When no room is free, only Cancel is visible, so the dialog can only return false.
    if (d.exec() != QDialog::Accepted) return false;
    code = ctext(edit->text());
    return true;
}

// ---------------------------------------------------------------------------------------------------
// "Buscar sesion"

bool searchSessionDialog(Workspace& ws, SessionEditFields& fields, QWidget* parent) {
    // Returns true with the fields filled in on OK; on cancel the fields are left as they were.
    const TimetableStore& st = ws.store;
    QDialog d(parent);
    d.setObjectName("FormBuscarSesion");
    d.setWindowTitle(u("Buscar sesion"));
    auto* g = new QGridLayout(&d);
    g->addWidget(new QLabel(u("Buscar una sesión con las siguientes características:"), &d), 0, 0, 1, 4);
    QComboBox* subject = subjectLookup(st, &d);
    QComboBox* teacher = codeLookup(st, EntityKind::Teacher, &d);
    QComboBox* group = codeLookup(st, EntityKind::Group, &d);
    QComboBox* room = codeLookup(st, EntityKind::Room, &d);
    auto* length = new QLineEdit(&d);
    length->setMaxLength(4);
    // A double quote stands for the half-hour sign.
    QObject::connect(length, &QLineEdit::textEdited, length, [length](const QString& t) {
        if (t.contains('"')) {
            const int pos = length->cursorPosition();
            // Every double quote becomes U+00BD, and the cursor is put back because the text keeps
            // its length.
            length->setText(QString(t).replace('"', QChar(0x00BD)));
            length->setCursorPosition(pos);
        }
    });
    auto* type = new QComboBox(&d);
    type->setEditable(true);
    type->addItem(QString());
    // The type combo starts empty and is not filled from fields.hourType.
    type->lineEdit()->setMaxLength(1);
    const std::pair<const char*, QWidget*> rows[] = {{"Asig:", subject}, {"Prof:", teacher}, {"Grupo:", group},
                                                    {"Aula:", room},     {"Sesión:", length}, {"Tipo:", type}};
    for (int r = 0; r < 6; ++r) {
        g->addWidget(new QLabel(u(rows[r].first), &d), r + 1, 0);
        g->addWidget(rows[r].second, r + 1, 1);
    }
    setCombo(subject, fields.subject);
    setCombo(teacher, fields.teacher);
    setCombo(group, fields.group);
    setCombo(room, fields.room);
    length->setText(qtext(fields.length));
    auto* box = new QDialogButtonBox(&d);
    box->addButton(u("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(u("Cancelar"), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    g->addWidget(box, 7, 0, 1, 4);
    if (d.exec() != QDialog::Accepted) return false;
    fields.subject = comboText(subject);
    fields.teacher = comboText(teacher);
    fields.group = comboText(group);
    fields.room = comboText(room);
    fields.length = ctext(length->text());
    const std::string t = comboText(type);
    // An empty type becomes a space, as in chooseLine.
    fields.hourType = t.empty() ? ' ' : t[0];
    return true;
}

}  // namespace sestavan::ui
