/*
 * Builds the two "Cambios" dialogs over the workspace's change log and the cell marks they share.
 * ChangeCells::collect follows each entry of a change record around the ring of its session and,
 * for every teacher, group and room a ring member names, ORs a destination bit into the slots the
 * unit arrives at and an origin bit into the slots it leaves. TFormVerCambios lays one WeekGrid
 * per touched entity into a tab per kind, painting each cell by those bits. TFormCambios shows one
 * alternative at a time and writes the one shown back into changeLog.currentAlternative, so that
 * showChanges with ChangeSource::Alternative opens the view on the same record. Each dialog stores
 * a numeric answer before accept(), and showAlternatives and showChanges return it after exec().
 */
#include "engine/ui/changes_dialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "output/cell_texts.h"
#include "solution/placement_check.h"
#include "store/text_encoding.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {


const QColor kDestination(0, 255, 255);  // aqua
const QColor kOrigin(0, 255, 0);         // lime
const QColor kBoth(255, 255, 0);         // yellow

// Marks are OR-ed bits, so destination 1 plus origin 2 gives 3 and paints yellow; 0 and any other
// value paint white.
QColor markColour(int mark) {
    switch (mark) {
        case kMarkDestination: return kDestination;
        case kMarkOrigin: return kOrigin;
        case kMarkBoth: return kBoth;
        default: return QColor(Qt::white);
    }
}

// Every member of the ring of session s, s first; stops at a broken link rather than looping.
template <typename F>
void forRing(const TimetableStore& store, int s, F f) {
    // Only indices below both the vector size and lastSessionIndex + 1 are followed. The guard
    // caps the walk at that many visits, so next links that never lead back to s still end.
    // Example: ring 4 → 7 → 4 calls f for 4 and 7, then stops when p is 4 again.
    const int limit = std::min(static_cast<int>(store.sessions.size()), store.lastSessionIndex + 1);
    if (s < 0 || s >= limit) return;
    int p = s;
    for (int guard = 0; guard < limit; ++guard) {
        f(p, store.sessions[static_cast<size_t>(p)]);
        p = store.sessions[static_cast<size_t>(p)].next;
        if (p == s || p < 0 || p >= limit) break;
    }
}

std::string codeOf(const std::vector<EntityRecord>& table, int i) {
    // An index that is not real or is past the table gives an empty code, so callers can put the
    // result straight into a cell.
    if (!isReal(i) || i >= static_cast<int>(table.size())) return {};
    return std::string(fieldText(table[static_cast<size_t>(i)].abbrev));
}


// One teacher's, group's or room's week, each cell with the subject there now and the colour of its mark.
class WeekGrid : public QWidget {
public:
    WeekGrid(const Workspace& ws, EntityKind kind, int entity, const std::vector<int>& marks, QWidget* parent)
        : QWidget(parent), ws_(ws), kind_(kind), entity_(entity), marks_(marks) {
        const Parameters& p = ws.store.params;
        // With half hours there is one row per slot; otherwise one row per hour, each covering two
        // slots (the step of 2 in paintEvent).
        rows_ = p.halfHours ? p.slotsPerDay() : p.hoursPerDay;
        const QFontMetrics fm(font());
        cellW_ = std::max(48, fm.horizontalAdvance("MMMM") + 8);
        cellH_ = fm.height() + 4;
        headW_ = fm.horizontalAdvance("20½") + 8;
        // Two extra rows hold the title and the day names. Example: with 5 days, 48-pixel cells
        // and a 30-pixel header, the width is 30 + 240 + 1 = 271.
        setFixedSize(headW_ + cellW_ * std::max(1, static_cast<int>(p.days)) + 1, cellH_ * (rows_ + 2) + 1);
        const auto& table = entityTable(ws.store, kind);
        // entity is indexed without a range check; the entities ChangeCells lists have already
        // passed indexOf's range test.
        title_ = qs(codeOf(table, entity)) + "  " + qs(std::string(fieldText(table[static_cast<size_t>(entity)].text)));
        setToolTip(title_);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        const TimetableStore& st = ws_.store;
        const Parameters& p = st.params;
        const int step = p.halfHours ? 1 : 2;
        g.setPen(palette().text().color());
        QFont bold = font();
        bold.setBold(true);
        g.setFont(bold);
        g.drawText(QRect(0, 0, width(), cellH_), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(title_, Qt::ElideRight, width()));
        g.setFont(font());
        const int top = cellH_;
        for (int d = 0; d < p.days; ++d)
            g.drawText(QRect(headW_ + d * cellW_, top, cellW_, cellH_), Qt::AlignCenter,
                       qs(dayNameOf(ws_, d)).left(3));
        const auto& table = entityTable(st, kind_);
        const EntityRecord& e = table[static_cast<size_t>(entity_)];
        for (int r = 0; r < rows_; ++r) {
            const int y = top + cellH_ * (r + 1);
            g.setPen(palette().text().color());
            // With half hours, row r is hour r / 2 + 1 and odd rows get "½": r = 3 shows "2½".
            g.drawText(QRect(0, y, headW_ - 4, cellH_), Qt::AlignRight | Qt::AlignVCenter,
                       p.halfHours ? (r % 2 ? QString::number(r / 2 + 1) + u("½") : QString::number(r / 2 + 1))
                                   : QString::number(r + 1));
            for (int d = 0; d < p.days; ++d) {
                // Without half hours row r starts at slot 2r of its day, and the marks of both of
                // its slots are OR-ed. Example: 12 slots a day, d = 1, r = 2 gives slot 16, and
                // the marks of 16 and 17 colour the cell.
                const int slot = d * p.slotsPerDay() + r * step;
                int mark = 0;
                for (int k = 0; k < step; ++k)
                    if (slot + k < static_cast<int>(marks_.size())) mark |= marks_[static_cast<size_t>(slot + k)];
                const QRect cell(headW_ + d * cellW_, y, cellW_, cellH_);
                g.fillRect(cell, markColour(mark));
                g.setPen(QColor(160, 160, 160));
                g.drawRect(cell);
                // The subject shown is whoever occupies the row's first slot in the store now, not
                // the session the mark is about.
                const int occupant =
                    slot < static_cast<int>(e.occupancy.size()) ? e.occupancy[static_cast<size_t>(slot)] : -1;
                // Occupants past lastSessionIndex, and subject names outside the subject table,
                // leave the cell without text.
                if (occupant >= 0 && occupant <= st.lastSessionIndex) {
                    const Session& s = st.sessions[static_cast<size_t>(occupant)];
                    if (isReal(s.subjectName) && s.subjectName < st.subjectNameCount) {
                        g.setPen(Qt::black);
                        g.drawText(cell, Qt::AlignCenter,
                                   qs(std::string(fieldText(st.subjectNames[static_cast<size_t>(s.subjectName)].abbrev))));
                    }
                }
            }
        }
    }

private:
    // A reference, so the grid must not outlive the workspace; marks_ is the grid's own copy of
    // one entity's slot marks.
    const Workspace& ws_;
    EntityKind kind_;
    int entity_;
    std::vector<int> marks_;
    QString title_;
    int rows_ = 0, cellW_ = 48, cellH_ = 16, headW_ = 24;
};

// autoDefault is off so that Enter only fires the button a dialog makes default with setDefault.
QPushButton* answerButton(QDialog* d, QBoxLayout* l, const char* caption, const char* name) {
    auto* b = new QPushButton(u(caption), d);
    b->setObjectName(name);
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The cells a change record touches

ChangeCells ChangeCells::collect(const TimetableStore& store, const ChangeRecord& record) {
    ChangeCells c;
    const Parameters& p = store.params;
    // Every marks vector has one entry per slot of the week; slots at or beyond week are never
    // painted.
    const int week = p.days * p.slotsPerDay();
    const int unit = p.unitSlots();
    // Returns the entity's position in its kind's list, adding it with a zeroed mark week if new.
    // It returns -1 for an entity that is not real, is out of range, or would make a 101st entry
    // of its kind, so entities beyond kMaxPerKind are left out of the view.
    auto indexOf = [&](EntityKind kind, int entity) -> int {
        if (!isReal(entity) || entity >= entityCount(store, kind)) return -1;
        auto& list = c.entities[kindIndex(kind)];
        const auto it = std::find(list.begin(), list.end(), entity);
        if (it != list.end()) return static_cast<int>(it - list.begin());
        if (static_cast<int>(list.size()) >= kMaxPerKind) return -1;
        list.push_back(entity);
        c.marks[kindIndex(kind)].emplace_back(static_cast<size_t>(std::max(0, week)), 0);
        return static_cast<int>(list.size()) - 1;
    };
    // A non-positive count means all kChangeEntries entries; a positive one is still capped at
    // kChangeEntries.
    for (int i = 0; i < std::min<int>(record.count > 0 ? record.count : kChangeEntries, kChangeEntries); ++i) {
        const ChangeEntry& en = record.entries[static_cast<size_t>(i)];
        // -1 ends the list; free-text entries and other negative sessions are skipped and the scan
        // goes on.
        if (en.session == -1) break;
        if (en.session == kFreeTextEntry || en.session < 0) continue;
        forRing(store, en.session, [&](int, const Session& m) {
            if (m.line < 0) return;
            // Groups have only two fields, so their row is padded with NO_ENTITY for the loop over
            // three.
            const int entities[3][3] = {{m.teacherR, m.teacher, m.teacher2},
                                        {m.groupR, m.group, NO_ENTITY},
                                        {m.roomR, m.room, m.room2}};
            // The member's distance in slots from the start of its ring, added to the slot the
            // entry gives for the ring.
            const int offset = m.offsetSlots(unit);
            for (EntityKind kind : kEntityKinds)
                for (int e : entities[kindIndex(kind)]) {
                    const int at = indexOf(kind, e);
                    if (at < 0) continue;
                    std::vector<int>& marks = c.marks[kindIndex(kind)][static_cast<size_t>(at)];
                    // A unit covers its length from its place in the ring, never past its own day.
                    auto paint = [&](int start, int bit) {
                        if (start < 0) return;
                        const int first = start + offset;
                        // The day's end is taken from the ring's start, so a member whose offset
                        // carries it into the next day paints nothing. Example: 12 slots a day,
                        // start 14, offset 2, length 2 paints 16 and 17 (dayEnd 24).
                        const int dayEnd = (start / p.slotsPerDay() + 1) * p.slotsPerDay();
                        for (int s = first; s < first + m.length && s < dayEnd && s < week; ++s)
                            if (s >= 0) marks[static_cast<size_t>(s)] |= bit;
                    };
                    // A negative to or from paints nothing. A slot that is both the destination
                    // and the origin of a unit ends up 3.
                    paint(en.to, kMarkDestination);
                    paint(en.from, kMarkOrigin);
                }
        });
    }
    return c;
}

// An entity not collected, or a slot outside its week, gives kMarkNone.
int ChangeCells::mark(EntityKind kind, int entity, int slot) const {
    const auto& list = entities[kindIndex(kind)];
    const auto it = std::find(list.begin(), list.end(), entity);
    if (it == list.end()) return kMarkNone;
    const auto& m = marks[kindIndex(kind)][static_cast<size_t>(it - list.begin())];
    return slot >= 0 && slot < static_cast<int>(m.size()) ? m[static_cast<size_t>(slot)] : kMarkNone;
}

// ---------------------------------------------------------------------------------------------------
// The graphical view

TFormVerCambios::TFormVerCambios(const Workspace& ws, const ChangeRecord& record, bool canPlace,
                                 bool canPlaceDisplaced, QWidget* parent)
    : QDialog(parent), cells_(ChangeCells::collect(ws.store, record)) {
    setObjectName("TFormVerCambios");
    setWindowTitle(u("Cambios"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    tabs = new QTabWidget(this);
    tabs->setObjectName("PaginasCambios");
    const char* captions[] = {"Profesores", "Grupos", "Aulas"};
    // One tab per kind in kEntityKinds order; captions are looked up by kindIndex, so they follow
    // teachers, groups, rooms.
    for (EntityKind kind : kEntityKinds) {
        auto* scroll = new QScrollArea(tabs);
        scroll->setWidgetResizable(true);
        auto* page = new QWidget(scroll);
        auto* grid = new QGridLayout(page);
        grid->setSpacing(10);
        const auto& list = cells_.entities[kindIndex(kind)];
        constexpr int kPerRow = 4;
        // Four grids per row: entity 5 (0-based) goes to row 1, column 1.
        for (size_t i = 0; i < list.size(); ++i)
            grid->addWidget(new WeekGrid(ws, kind, list[i], cells_.marks[kindIndex(kind)][i], page), static_cast<int>(i) / kPerRow,
                            static_cast<int>(i) % kPerRow, Qt::AlignLeft | Qt::AlignTop);
        if (list.empty()) grid->addWidget(new QLabel(u("Sin cambios"), page), 0, 0);
        // Stretch on the row after the last and on column 4 keeps the grids packed in the top
        // left.
        grid->setRowStretch(static_cast<int>(list.size()) / kPerRow + 1, 1);
        grid->setColumnStretch(kPerRow, 1);
        scroll->setWidget(page);
        tabs->addTab(scroll, u(captions[kindIndex(kind)]));
    }
    left->addWidget(tabs, 1);
    auto* legend = new QHBoxLayout;
    // The legend uses the same three colours markColour paints with.
    const std::pair<const char*, QColor> keys[] = {
        {"Destino", kDestination}, {"Origen", kOrigin}, {"Origen y destino", kBoth}};
    for (const auto& [caption, colour] : keys) {
        auto* l = new QLabel(u(caption), this);
        l->setAutoFillBackground(true);
        l->setMargin(4);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, colour);
        pal.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(pal);
        legend->addWidget(l);
    }
    legend->addStretch(1);
    left->addLayout(legend);
    root->addLayout(left, 1);

    auto* column = new QVBoxLayout;
    BPoner = answerButton(this, column, "&Poner", "BPoner");
    BNoPoner = answerButton(this, column, "&No poner", "BNoPoner");
    BAlto = answerButton(this, column, "&Alto", "BAlto");
    BPonerDesplazadas = answerButton(this, column, "Poner\ndesplazadas\n(&Generar)", "BPonerDesplazadas");
    column->addStretch(1);
    root->addLayout(column);
    BPoner->setEnabled(canPlace);
    BPonerDesplazadas->setEnabled(canPlaceDisplaced);
    // Each button stores its answer and accepts; closing without a button leaves answer_ at 2.
    const std::pair<QPushButton*, int> answers[] = {{BPoner, 1}, {BNoPoner, 2}, {BAlto, 3}, {BPonerDesplazadas, 6}};
    for (const auto& [b, a] : answers)
        connect(b, &QPushButton::clicked, this, [this, a = a] {
            answer_ = a;
            accept();
        });
    (canPlace ? BPoner : BNoPoner)->setDefault(true);
    resize(1100, 720);
}

// ---------------------------------------------------------------------------------------------------
// The table of the alternatives

TFormCambios::TFormCambios(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("TFormCambios");
    setWindowTitle(u("Cambios"));
    auto* root = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    LabCombinaciones = new QLabel(this);
    LabCombinaciones->setObjectName("LabCombinaciones");
    LabActual = new QLabel(this);
    LabActual->setObjectName("LabActual");
    head->addWidget(LabCombinaciones);
    head->addSpacing(20);
    head->addWidget(LabActual);
    head->addStretch(1);
    root->addLayout(head);

    auto* figures = new QGridLayout;
    // Each figure takes two grid columns, the caption at col * 2 and its value label at col * 2 +
    // 1; three pairs fill columns 0 to 5, and column 6 stretches.
    auto figure = [&](const char* caption, const char* name, int row, int col) {
        figures->addWidget(new QLabel(u(caption), this), row, col * 2);
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setMinimumWidth(60);
        figures->addWidget(l, row, col * 2 + 1);
        return l;
    };
    LabValoracion = figure("Valoración", "LabValoracion", 0, 0);
    LabHuecos = figure("Huecos en Profesores", "LabHuecos", 1, 0);
    LabHuecosMedia = figure("Media por profesor", "LabHuecosMedia", 2, 0);
    LabX = figure("'x'", "LabX", 0, 1);
    LabP = figure("'p'", "LabP", 1, 1);
    LabAlternas = figure("Alternas:", "LabAlternas", 0, 2);
    LabPonderacion = figure("Ponderación:", "LabPonderacion", 1, 2);
    figures->setColumnStretch(6, 1);
    root->addLayout(figures);

    // The ten columns match, in order, the cell list showAlternative builds for each row.
    table = new QTableWidget(0, 10, this);
    table->setObjectName("TablaCambios");
    table->setHorizontalHeaderLabels({u("Nº"), u("Asig"), u("Grup"), u("Prof"), u("Aula"), u("Ses"), u("Tip"),
                                      u("NCon"), u("Origen"), u("Destino")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumSize(640, 260);
    root->addWidget(table, 1);

    auto* nav = new QHBoxLayout;
    BPrimera = answerButton(this, nav, "&Primera", "BPrimera");
    BAnterior = answerButton(this, nav, "&Anterior", "BAnterior");
    BSiguiente = answerButton(this, nav, "&Siguiente", "BSiguiente");
    BUltima = answerButton(this, nav, "&Última", "BUltima");
    nav->addStretch(1);
    BVerCambios = answerButton(this, nav, "&Ver cambios", "BVerCambios");
    root->addLayout(nav);
    auto* answers = new QHBoxLayout;
    BPoner = answerButton(this, answers, "&Poner", "BPoner");
    BNoPoner = answerButton(this, answers, "&No Poner", "BNoPoner");
    BParar = answerButton(this, answers, "P&arar", "BParar");
    BSalvarEstado = answerButton(this, answers, "Salvar &estado actual", "BSalvarEstado");
    answers->addStretch(1);
    root->addLayout(answers);
    BPoner->setDefault(true);

    // The button lambdas hold this reference, which stays valid while ws_ does.
    ChangeLog& log = ws_.changeLog;
    connect(BPrimera, &QPushButton::clicked, this, [this] { showAlternative(0); });
    connect(BAnterior, &QPushButton::clicked, this, [this, &log] {
        if (log.currentAlternative > 0) showAlternative(log.currentAlternative - 1);
    });
    connect(BSiguiente, &QPushButton::clicked, this, [this, &log] {
        if (log.currentAlternative < log.alternativeCount - 1) showAlternative(log.currentAlternative + 1);
    });
    // With no alternatives this asks for -1, which showAlternative clamps to 0.
    connect(BUltima, &QPushButton::clicked, this, [this, &log] { showAlternative(log.alternativeCount - 1); });
    connect(BVerCambios, &QPushButton::clicked, this, [this] { viewChanges(); });
    // currentAlternative always equals the alternative on screen, since showAlternative writes it
    // back.
    connect(BPoner, &QPushButton::clicked, this, [this, &log] { finish(log.currentAlternative); });
    connect(BNoPoner, &QPushButton::clicked, this, [this] { finish(-1); });
    connect(BParar, &QPushButton::clicked, this, [this] { finish(-2); });
    // Saving a state leaves the choice open: the alternative to apply is still the person's to pick.
    connect(BSalvarEstado, &QPushButton::clicked, this, [this] {
        if (saveState) saveState();
    });

    // No subject line waits to be placed by a generation here: the view offers no such answer.
    openView = [this] { return showChanges(ws_, ChangeSource::Alternative, this, true, false); };
    LabCombinaciones->setText(u("Combinaciones: %1").arg(log.alternativeCount));
    // Showing alternative 0 here also resets currentAlternative and sets the buttons' enabled
    // states.
    showAlternative(0);
    resize(820, 520);
}

void TFormCambios::finish(int answer) {
    answer_ = answer;
    accept();
}

void TFormCambios::viewChanges() {
    // With no alternatives the view is not opened at all.
    if (ws_.changeLog.alternativeCount <= 0) return;
    // Without openView the answer is taken as 2, which leaves the table open.
    const int a = openView ? openView() : 2;
    // "No poner" in the view goes back to the table; its other answers are the table's.
    if (a == 1) finish(ws_.changeLog.currentAlternative);
    else if (a == 3) finish(-2);
}

void TFormCambios::showAlternative(int n) {
    ChangeLog& log = ws_.changeLog;
    const TimetableStore& st = ws_.store;
    const Parameters& p = st.params;
    // The count is clamped to kAlternatives, and n is clamped into 0 .. count - 1: with 3
    // alternatives, -1 becomes 0 and 5 becomes 2.
    const int count = std::clamp(log.alternativeCount, 0, kAlternatives);
    n = std::clamp(n, 0, std::max(0, count - 1));
    log.currentAlternative = n;
    const bool any = count > 0;
    // With no alternatives only "No Poner", "Parar" and "Salvar estado actual" stay usable, and
    // the figures are cleared.
    for (QPushButton* b : {BPrimera, BAnterior, BSiguiente, BUltima, BVerCambios, BPoner}) b->setEnabled(any);
    BAnterior->setEnabled(any && n > 0);
    BSiguiente->setEnabled(any && n < count - 1);
    LabActual->setText(any ? u("Actual: %1").arg(n) : QString());
    table->setRowCount(0);
    const ChangeRecord& r = log.record(n);
    auto num = [](const char* format, double v) { return QString::asprintf(format, v); };
    // The record's figures hold 0 the teachers' gaps, 1 'p', 2 'x', 3 the weighting, 4
    // alternations and 5 the valuation.
    const double gaps = any ? r.figures[0] : 0;
    LabValoracion->setText(any ? num("%.1f", r.figures[5]) : QString());
    LabHuecos->setText(any ? num("%.1f", gaps) : QString());
    // Gaps are averaged over every teacher; with no teachers 0 is shown. Example: 30 gaps over 12
    // teachers shows 2.50.
    LabHuecosMedia->setText(any ? num("%.2f", st.teacherCount > 0 ? gaps / st.teacherCount : 0.0) : QString());
    LabP->setText(any ? num("%.1f", r.figures[1]) : QString());
    LabX->setText(any ? num("%.1f", r.figures[2]) : QString());
    LabPonderacion->setText(any ? num("%.1f", r.figures[3]) : QString());
    LabAlternas->setText(any ? num("%.1f", r.figures[4]) : QString());
    if (!any) return;
    const int unit = p.unitSlots();
    int row = 0;
    for (int i = 0; i < std::clamp<int>(r.count, 0, kChangeEntries); ++i) {
        const ChangeEntry& en = r.entries[static_cast<size_t>(i)];
        if (en.session < 0 || !isReal(en.session) || en.session == kFreeTextEntry) continue;
        forRing(st, en.session, [&](int, const Session& m) {
            // Only members with unitIndex 0 give a row; members with a negative line are skipped.
            if (m.line < 0 || m.unitIndex != 0) return;
            // The span in slots is the member's own length when longer than a unit, else its hours
            // times the unit. Example: 3 hours, unit 2, length 2 gives 6 slots, shown as "3.0".
            const int span = m.length > unit ? m.length : (m.hours - m.unitIndex) * unit;
            const SubjectLine& line = st.lines[static_cast<size_t>(m.line)];
            const std::string subject = isReal(m.subjectName) && m.subjectName < st.subjectNameCount
                                            ? std::string(fieldText(st.subjectNames[static_cast<size_t>(m.subjectName)].abbrev))
                                            : std::string();
            // Row numbers count table rows across all entries, not entry numbers; the type letter
            // shows only when above a space, and the connection only when real.
            const QStringList cells = {
                QString::asprintf("%3d", row + 1),
                qs(subject),
                qs(codeOf(st.groups, sessionGroup(m))),
                qs(codeOf(st.teachers, sessionTeacher(m))),
                qs(codeOf(st.rooms, sessionRoom(m))),
                span > 0 ? num("%1.1f", span * 0.5) : QString(),
                m.hourType > ' ' ? QString(QChar(m.hourType)) : QString(),
                isReal(line.connection) ? QString::number(line.connection) : QString(),
                en.from >= 0 ? qs(placeText(ws_, en.from)) : QString(),
                en.to >= 0 ? qs(placeText(ws_, en.to)) : QString()};
            table->insertRow(row);
            for (int c = 0; c < cells.size(); ++c) table->setItem(row, c, new QTableWidgetItem(cells[c]));
            ++row;
        });
    }
}

// ---------------------------------------------------------------------------------------------------

int showAlternatives(Workspace& ws, QWidget* parent, std::function<void()> saveState) {
    // The wait cursor covers the constructor, which fills the table for alternative 0. An arrow
    // cursor is pushed for exec and popped after it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ws.ui().setStatus(0, w("Un momento ...."));
    TFormCambios dialog(ws, parent);
    // Set after construction; the button reads saveState only when clicked.
    dialog.saveState = std::move(saveState);
    QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    dialog.exec();
    QApplication::restoreOverrideCursor();
    ws.ui().setStatus(0, "");
    return dialog.answer();
}

int showChanges(Workspace& ws, ChangeSource source, QWidget* parent, bool canPlace, bool canPlaceDisplaced) {
    // An operation shows the log's current record; an alternative shows currentAlternative clamped
    // into 0 .. kAlternatives - 1.
    const ChangeRecord& r = source == ChangeSource::Operation
                                ? ws.changeLog.current()
                                : ws.changeLog.record(std::clamp(ws.changeLog.currentAlternative, 0, kAlternatives - 1));
    TFormVerCambios view(ws, r, canPlace, canPlaceDisplaced, parent);
    view.showMaximized();
    view.exec();
    return view.answer();
}

}  // namespace sestavan::ui
