/*
 * TimetableModel only sizes the grid and names its headers, while TimetableDelegate hands every
 * cell to TimetableGrid::paintCell. Model rows and columns are one less than the store's grid
 * counts; adding 1 back gives the coordinates gridCell expects. The grid keeps its cursor in the
 * shared CellLayout and caches the session under it in cursorSession_, which painting uses to mark
 * related sessions. A left press sets the cursor, moving past the drag distance from a cell with a
 * session or free text starts a drag, and releasing over another cell emits dropRequested. While a
 * drag runs, each cell's drop verdict is computed once and kept in tints_.
 */
#include "solution/ui/timetable_grid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "store/text_encoding.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {


// Frame drawn round each occupied cell, whose top edge is left open for a block's later hours.
const QColor kFrameGrey(224, 224, 224);
// The colour strips of a lesson's connections at a cell's left, and the permutation digit's box.
constexpr int kStripWidth = 10;
// Also sets how far the codes are indented when a permutation digit is shown.
constexpr int kBadgeWidth = 10;
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Model

TimetableModel::TimetableModel(Workspace& ws, const DayHourNames& names, const CellLayout& layout, int kind,
                               QObject* parent)
    : QAbstractTableModel(parent), ws_(ws), names_(names), layout_(layout), kind_(kind) {}

// The store's counts include the header row and column, so the model has one fewer; an empty store
// gives 0, never a negative count.
int TimetableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return std::max(0, gridRowCount(ws_.store, kind_, layout_) - 1);
}

int TimetableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return std::max(0, gridColumnCount(ws_.store, kind_, layout_) - 1);
}

// Cells carry no data; everything in them is drawn by paintCell.
QVariant TimetableModel::data(const QModelIndex&, int) const { return {}; }

QVariant TimetableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    const Parameters& p = ws_.store.params;
    const HourRange hours = visibleHours(p, layout_);
    auto hourName = [&](int hour) {
        // The hour names are looked up at twice the hour, clamped into the table; a name with an
        // empty label falls back to its number.
        const HourName& h = names_.hourNames[std::clamp(hour * 2, 0, kHourNameCount - 1)];
        const std::string_view label = fieldText(h.label);
        return qtext(label.empty() ? fieldText(h.number) : label);
    };
    // Single views have days as columns and visible hours as rows, starting at hours.first.
    if (isSingleView(kind_)) {
        if (o == Qt::Horizontal) return qtext(names_.dayName(section));
        return hourName(hours.first + section);
    }
    if (o == Qt::Horizontal) {
        const int visible = hours.count();
        // Overview columns run day by day over the visible hours: with 6 visible hours starting at
        // hour 1, section 14 is day 2, hour 3, shown with the number 4.
        const int day = section / visible, hour = section % visible + hours.first;
        // "X3" is Wednesday's third hour: each column names its day, so a scrolled overview still says which.
        return qtext(names_.dayInitial(day, p.days)) + QString::number(hour + 1);
    }
    // Overview rows are the entities; out-of-range sections get no header, and teacher rows add
    // the text after the abbreviation.
    const EntityKind e = entityOfKind(kind_);
    if (section < 0 || section >= entityCount(ws_.store, e)) return {};
    const EntityRecord& rec = entityTable(ws_.store, e)[static_cast<size_t>(section)];
    if (e == EntityKind::Teacher) return qtext(fieldText(rec.abbrev)) + "  " + qtext(fieldText(rec.text));
    return qtext(fieldText(rec.abbrev));
}

void TimetableModel::setEntity(int row) {
    entity_ = row;
    // Repaints every cell for the new entity; with no rows or columns no signal is sent.
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// An empty reset makes the view re-query the row and column counts after the layout or the store
// changed.
void TimetableModel::reset() {
    beginResetModel();
    endResetModel();
}

// ---------------------------------------------------------------------------------------------------
// Delegate

TimetableDelegate::TimetableDelegate(TimetableGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void TimetableDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    grid_->paintCell(*p, option.rect, index.row(), index.column());
}

// ---------------------------------------------------------------------------------------------------
// Grid

TimetableGrid::TimetableGrid(Workspace& ws, const DayHourNames& names, CellLayout& layout, int kind, QWidget* parent)
    : QTableView(parent), ws_(ws), names_(names), layout_(layout) {
    model_ = new TimetableModel(ws, names, layout, kind, this);
    setModel(model_);
    setItemDelegate(new TimetableDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(4);
    verticalHeader()->setMinimumSectionSize(4);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    setObjectName(QString("Grid%1").arg(kind));
    applyLayout();
}

QFont TimetableGrid::fontOf(const FontSpec& f) const {
    // Sizes outside 1..199 fall back to 8 points.
    QFont font(qtext(f.face), f.size > 0 && f.size < 200 ? f.size : 8);
    return font;
}

void TimetableGrid::applyLayout() {
    // fonts_ holds one font per cell element, plus the other font at kCellElements for headers,
    // free text, the "+n" mark and the digit.
    for (int k = 0; k < kCellElements; ++k) fonts_[k] = fontOf(layout_.elementFonts[k]);
    fonts_[kCellElements] = fontOf(layout_.otherFont);
    horizontalHeader()->setFont(fonts_[kCellElements]);
    verticalHeader()->setFont(fonts_[kCellElements]);
    // Reset before sizing so the header width below is measured over the current rows.
    model_->reset();
    const Parameters& p = ws_.store.params;
    const int headerHeight = QFontMetrics(fonts_[kCellElements]).height() + 4;
    horizontalHeader()->setFixedHeight(headerHeight);
    // Clamped so a bad layout still gives a usable row: 3 lines of 14 px give 42 px, or 84 px with
    // half hours, where each hour shows two halves.
    const int lineCount = std::clamp(layout_.lineCount, 1, 10);
    const int lineHeight = std::clamp(layout_.lineHeight, 4, 400);
    const int rowHeight = lineCount * lineHeight * (1 + (p.halfHours ? 1 : 0));
    // A positive cellWidth gets 20 px more; zero or less falls back to 100 px.
    const int width = layout_.cellWidth + 20 > 20 ? layout_.cellWidth + 20 : 100;
    if (isSingleView(kind())) {
        verticalHeader()->setDefaultSectionSize(rowHeight);
        horizontalHeader()->setDefaultSectionSize(width);
        int widest = 0;
        const QFontMetrics fm(fonts_[kCellElements]);
        for (int r = 0; r < model_->rowCount(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(model_->headerData(r, Qt::Vertical, Qt::DisplayRole).toString()));
        // Fitted to the widest hour name plus 10 px, never narrower than 20 px.
        verticalHeader()->setFixedWidth(std::max(20, widest + 10));
    } else {
        verticalHeader()->setDefaultSectionSize(rowHeight);
        horizontalHeader()->setDefaultSectionSize(width);
        // Overview rows name entities, and teacher rows also carry the name, so their header is 10
        // header-heights wide instead of 4.
        verticalHeader()->setFixedWidth((kind() == kKindTeachers ? 10 : 4) * headerHeight);
    }
    // Both caches depend on the sizes just changed, so they are dropped.
    tints_.clear();
    texts_.reset();
}

void TimetableGrid::refresh() {
    texts_.reset();
    // Re-laid out only when the store's grid size changed; otherwise just the cursor session and a
    // repaint are refreshed.
    if (model_->rowCount() != gridRowCount(ws_.store, kind(), layout_) - 1 ||
        model_->columnCount() != gridColumnCount(ws_.store, kind(), layout_) - 1)
        applyLayout();
    if (auto c = cursorCell()) readCursor(*c);
    viewport()->update();
    verticalHeader()->viewport()->update();
}

void TimetableGrid::setEntity(int row) {
    model_->setEntity(row);
    // In a single view the shown entity is also the cursor's entity, so the overview of the same
    // layout follows it.
    if (isSingleView(kind())) layout_.cursorEntity = row;
    if (auto c = cursorCell()) readCursor(*c);
    viewport()->update();
}

std::optional<CursorCell> TimetableGrid::cellFromMouse(const QPoint& pos) const {
    const QModelIndex idx = indexAt(pos);
    if (!idx.isValid()) return std::nullopt;
    const QRect r = visualRect(idx);
    // A click in the lower half of a row picks the cell's second half hour.
    const bool lower = pos.y() >= r.top() + r.height() / 2;
    return gridCell(ws_.store, kind(), layout_, entity(), idx.column() + 1, idx.row() + 1, lower);
}

std::optional<CursorCell> TimetableGrid::cursorCell() const {
    CursorCell c;
    c.kind = entityOfKind(kind());
    // A single view's cursor is always on the shown entity; an overview's is on the row kept in
    // the layout.
    c.row = isSingleView(kind()) ? entity() : layout_.cursorEntity;
    c.day = layout_.cursorDay;
    c.halfHour = layout_.cursorSlot;
    const auto [col, row] = gridPosition(ws_.store, kind(), layout_, c);
    // A negative column means the cursor's hour or entity is not on this grid.
    if (col < 0) return std::nullopt;
    return gridCell(ws_.store, kind(), layout_, entity(), col, row, c.halfHour % 2 == 1);
}

// cursorSession_ ends as the session occupying the cursor's slot, or -1 when the row or slot is
// out of range or the slot is free.
void TimetableGrid::readCursor(const CursorCell& c) {
    cursorSession_ = -1;
    const auto& table = entityTable(ws_.store, c.kind);
    if (c.row >= 0 && c.row < entityCount(ws_.store, c.kind)) {
        const auto& occ = table[static_cast<size_t>(c.row)].occupancy;
        const int slot = slotOf(ws_.store.params, c);
        if (slot >= 0 && slot < static_cast<int>(occ.size())) cursorSession_ = occ[static_cast<size_t>(slot)] >= 0 ? occ[static_cast<size_t>(slot)] : -1;
    }
}

void TimetableGrid::setCursorCell(const CursorCell& c) {
    // Only an overview moves the cursor's entity; in a single view setEntity decides it.
    if (isOverview(kind())) layout_.cursorEntity = c.row;
    layout_.cursorDay = c.day;
    layout_.cursorSlot = c.halfHour;
    // The slot's parity records which half of the hour the cursor is on.
    layout_.cursorSecondHalf = c.halfHour % 2;
    readCursor(c);
    const auto [col, row] = gridPosition(ws_.store, kind(), layout_, c);
    // Keeps the view's current index on the cursor when it lies inside the grid, so focus and
    // scrolling follow it.
    if (col >= 1 && row >= 1) setCurrentIndex(model_->index(row - 1, col - 1));
    viewport()->update();
    emit cursorChanged();
}

// ---------------------------------------------------------------------------------------------------
// Painting

void TimetableGrid::paintCell(QPainter& p, const QRect& rect, int row, int col) const {
    const Parameters& par = ws_.store.params;
    const bool single = isSingleView(kind());
    const bool halves = par.halfHours != 0;
    // With half hours the row splits into two cells; the lower takes any odd pixel, so a 41 px row
    // gives 20 and 21.
    for (int half = 0; half < (halves ? 2 : 1); ++half) {
        auto c = gridCell(ws_.store, kind(), layout_, entity(), col + 1, row + 1, half == 1);
        if (!c) continue;
        QRect r = rect;
        if (halves) {
            const int h = rect.height() / 2;
            r = half == 0 ? QRect(rect.left(), rect.top(), rect.width(), h)
                          : QRect(rect.left(), rect.top() + h, rect.width(), rect.height() - h);
        }
        paintHalf(p, r, *c, single);
        // The drag's verdict over everything else, so the whole week reads at a glance.
        if (dragging_)
            if (const auto v = tintAt(*c)) {
                QColor t = tintColour(*v);
                p.save();
                p.setPen(QPen(t, 3));
                p.drawRect(r.adjusted(2, 2, -2, -2));
                t.setAlpha(90);
                p.fillRect(r, t);
                p.restore();
            }
    }
    // In an overview a darker rule opens each day, so the days stand apart across the row.
    if (!single && col > 0) {
        const int visible = visibleHours(par, layout_).count();
        // The rule falls where the column is a multiple of the visible hours, the first hour of
        // each day after the first.
        if (visible > 0 && col % visible == 0) {
            p.save();
            p.setPen(QPen(QColor(90, 90, 90), 2));
            p.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
            p.restore();
        }
    }
}

const CellTexts& TimetableGrid::texts() const {
    // Rebuilt when the layout or the data may have changed (applyLayout, refresh); kept between paints so a
    // whole week or overview reads each entity's preference marks once.
    if (!texts_) texts_ = std::make_unique<CellTexts>(ws_.store, names_, layout_, entityOfKind(kind()));
    return *texts_;
}

void TimetableGrid::paintHalf(QPainter& p, const QRect& r, const CursorCell& cell, bool single) const {
    const TimetableStore& store = ws_.store;
    const int slot = slotOf(store.params, cell);
    const auto& rec = entityTable(store, cell.kind)[static_cast<size_t>(cell.row)];
    // Sessions past lastSessionIndex, or past the vector, count as free.
    const int limit = std::min<int>(store.lastSessionIndex + 1, static_cast<int>(store.sessions.size()));
    int occupant = slot < static_cast<int>(rec.occupancy.size()) ? rec.occupancy[static_cast<size_t>(slot)] : -1;
    if (occupant >= limit) occupant = -1;
    const sestavan::CellContent content = texts().cell(cell.row, slot);
    // Only single views join a block's later hours to the first; an overview shows each hour in
    // full.
    const bool continuation = single && occupant >= 0 && content.continuation;
    QColor back = Qt::white;
    QColor text = Qt::black;
    if (occupant >= 0) {
        const Session& s = store.sessions[static_cast<size_t>(occupant)];
        // Fixed is light grey and marked is dark grey with white ink; relation to the cursor's
        // session turns either to black.
        if (s.fixed()) back = QColor(192, 192, 192);
        else if (s.marked()) {
            back = QColor(128, 128, 128);
            text = Qt::white;
        }
        if (relatedSessions(store, cursorSession_, occupant)) {
            back = Qt::black;
            text = Qt::white;
        }
    }
    // The lesson's own colours (with "Ver en color"): its subject's on a plain cell, the strips of its
    // flexible connection and its connection at the left. A block's later hours wear them too, so they
    // read as part of the lesson, not as free hours.
    auto subjectColours = [&](const Session& ses, QColor& fill, QColor& ink) {
        // No subject colours without colour mode, on a cell already shaded as fixed, marked or
        // related, or for a subject that is not real or is out of range.
        if (!layout_.inColour || back != Qt::white || !isReal(ses.subjectName) || ses.subjectName >= store.subjectNameCount)
            return false;
        const SubjectName& sn = store.subjectNames[static_cast<size_t>(ses.subjectName)];
        fill = colourOf(sn.backColour);
        ink = colourOf(sn.fontColour);
        return true;
    };
    // The flexible connection's strip is the leftmost 10 px, the connection's the next 10 px.
    auto strips = [&](const Session& ses, const QRect& band) {
        if (!layout_.inColour) return;
        if (isReal(ses.flexConnection) && ses.flexConnection < static_cast<int>(store.connections.size()))
            p.fillRect(QRect(band.left(), band.top(), kStripWidth, band.height()),
                       colourOf(store.connections[static_cast<size_t>(ses.flexConnection)].backColour));
        if (isReal(ses.connection) && ses.connection < static_cast<int>(store.connections.size()))
            p.fillRect(QRect(band.left() + kStripWidth, band.top(), kStripWidth, band.height()),
                       colourOf(store.connections[static_cast<size_t>(ses.connection)].backColour));
    };
    // Where the permutation digit goes, and whether this cell shows one.
    int badge = -1;
    // The digit is the first of at most nine permutation entries that is the occupant, shares its
    // block head, or is a session on one of the cell's lines; it shows as the entry's position
    // plus one.
    if (permutation_ && occupant >= 0 && !continuation) {
        for (size_t i = 0; i < permutation_->size() && i < 9 && badge < 0; ++i) {
            const int m = (*permutation_)[i];
            bool listed = m == occupant || store.blockHead(m) == store.blockHead(occupant);
            for (const CellLine& l : content.lines) listed |= l.session == m;
            if (listed) badge = static_cast<int>(i);
        }
    }
    // The codes start right of the strips and of the digit, which never cover them.
    const int indent = std::max(layout_.inColour ? 2 * kStripWidth : 0, badge >= 0 ? kBadgeWidth + 2 : 0);

    const int lineHeight = std::clamp(layout_.lineHeight, 4, 400);
    p.fillRect(r, back);
    // A continuation draws just its first band and arrow, then its frame and cursor, and returns
    // before the text.
    if (continuation) {
        // The first line's band, as the hour above shows the lesson, with a mark that it goes on: an
        // arrow down from the hour above, in the lesson's ink.
        const Session& ses = store.sessions[static_cast<size_t>(occupant)];
        const QRect band(r.left(), r.top(), r.width(), std::min(lineHeight, r.height()));
        QColor fill = back, ink = text;
        if (subjectColours(ses, fill, ink)) p.fillRect(band.adjusted(1, 0, -1, 0), fill);
        strips(ses, band);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 2));
        const int x = r.left() + indent + 6, bottom = band.bottom() - 2;
        p.drawLine(x, band.top() + 1, x, bottom);
        p.drawLine(x - 3, bottom - 3, x, bottom);
        p.drawLine(x + 3, bottom - 3, x, bottom);
        p.restore();
    }
    if (occupant >= 0) {
        p.setPen(kFrameGrey);
        // The top edge is left out so the cell reads as one piece with the hour above.
        if (continuation) {
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
        } else {
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    // In a single view every cell belongs to the cursor's entity, so only day and slot are
    // compared.
    if (cell.day == layout_.cursorDay && cell.halfHour == layout_.cursorSlot && (single || cell.row == layout_.cursorEntity)) {
        QPen pen(QColor(0, 0, 200));
        pen.setWidth(2);
        p.setPen(pen);
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
    if (continuation) return;

    p.save();
    p.setClipRect(r);
    auto drawTexts = [&](const CellLine& line, const QRect& band, const QColor& ink) {
        for (int k = 0; k < kCellElements; ++k) {
            const std::string& t = line.texts[static_cast<size_t>(k)];
            if (t.empty()) continue;
            const CellRect& er = layout_.elementRects[k];
            // An element with an empty rectangle fills the band after the indent; otherwise its
            // rectangle is placed relative to the band.
            const QRect box = er.empty() ? band.adjusted(indent, 0, 0, 0)
                                         : QRect(band.left() + indent + er.left, band.top() + er.top, std::max(1, er.width()),
                                                 std::max(1, er.height()));
            p.setFont(fonts_[static_cast<size_t>(k)]);
            p.setPen(ink);
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, qtext(t));
        }
    };
    for (size_t i = 0; i < content.lines.size(); ++i) {
        const CellLine& line = content.lines[i];
        const QRect band(r.left(), r.top() + static_cast<int>(i) * lineHeight, r.width(), lineHeight);
        // A real session line gets its subject colours and strips; a line of free text is black at
        // a fixed 20 px indent; anything else is the empty cell's preference marks.
        if (line.session >= 0 && line.session < limit) {
            const Session& ses = store.sessions[static_cast<size_t>(line.session)];
            QColor fill, ink = text;
            if (subjectColours(ses, fill, ink)) p.fillRect(band.adjusted(1, 1, -1, 0), fill);
            strips(ses, band);
            drawTexts(line, band, ink);
        } else if (!line.freeText.empty()) {
            p.setPen(Qt::black);
            p.setFont(fonts_[kCellElements]);
            p.drawText(band.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, qtext(line.freeText));
        } else {
            drawTexts(line, band, text);  // the preference marks of an empty cell
        }
    }
    // More sessions than the layout has lines: "+n" at the end of the last line.
    if (content.hidden > 0 && !content.lines.empty()) {
        const QString mark = qtext(hiddenMark(content.hidden));
        p.setFont(fonts_[kCellElements]);
        const int w = p.fontMetrics().horizontalAdvance(mark) + 4;
        const int lines = static_cast<int>(content.lines.size());
        const QRect more(r.right() - w, r.top() + (lines - 1) * lineHeight, w, std::min(lineHeight, r.height()));
        p.fillRect(more, back == Qt::white ? QColor(Qt::white) : back);
        p.setPen(text);
        p.drawText(more, Qt::AlignCenter, mark);
    }
    // The place of the session in the permutation list, at the cell's top-left corner.
    if (badge >= 0) {
        // Drawn last, above the codes, in a 10 by 13 px box.
        const QRect box(r.left() + 1, r.top() + 1, kBadgeWidth, 13);
        p.fillRect(box, Qt::black);
        p.setPen(Qt::white);
        p.setFont(fonts_[kCellElements]);
        p.drawText(box, Qt::AlignCenter, QString::number(badge + 1));
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------------
// Drag tints

QColor TimetableGrid::tintColour(DropVerdict v) {
    switch (v) {
    case DropVerdict::Clean: return QColor(40, 180, 60);
    case DropVerdict::Breaks: return QColor(240, 200, 0);
    case DropVerdict::Displaces: return QColor(255, 130, 0);
    case DropVerdict::Impossible: return QColor(210, 30, 30);
    }
    // Reached only for a value outside the enum.
    return QColor();
}

int TimetableGrid::cacheKey(const CursorCell& c) const {
    const int week = ws_.store.params.weekSlots();
    // One entry per entity and slot: with 60 week slots, row 3 slot 7 is key 187.
    return c.row * week + slotOf(ws_.store.params, c);
}

std::optional<DropVerdict> TimetableGrid::tintAt(const CursorCell& c) const {
    if (!dragging_ || dragSession_ < 0 || sameCell(c, dragSource_)) return std::nullopt;
    const int key = cacheKey(c);
    if (key < 0) return std::nullopt;
    // Grows on demand for keys past the size beginDrag allocated.
    if (static_cast<size_t>(key) >= tints_.size()) tints_.resize(static_cast<size_t>(key) + 1, 0);
    uint8_t& v = tints_[static_cast<size_t>(key)];
    // Asked once per cell and drag: the store does not change while the mouse is held.
    if (v == 0) v = static_cast<uint8_t>(static_cast<int>(dropVerdict(ws_.store, dragSession_, slotOf(ws_.store.params, c))) + 1);
    return static_cast<DropVerdict>(v - 1);
}

// Fills the cache ahead of a repaint and returns how many cells were asked.
int TimetableGrid::computeAllTints() {
    int n = 0;
    const int rows = model_->rowCount(), cols = model_->columnCount();
    const bool halves = ws_.store.params.halfHours != 0;
    // Only the rows a repaint can show: the whole week of a single view, the visible rows of an overview.
    int firstRow = 0, lastRow = rows - 1;
    if (isOverview(kind())) {
        firstRow = std::max(0, rowAt(0));
        const int last = rowAt(viewport()->height() - 1);
        // rowAt gives -1 when the viewport's bottom lies below the last row, and then every row is
        // taken.
        lastRow = last < 0 ? rows - 1 : last;
    }
    for (int r = firstRow; r <= lastRow; ++r)
        for (int col = 0; col < cols; ++col)
            for (int half = 0; half < (halves ? 2 : 1); ++half)
                if (auto c = gridCell(ws_.store, kind(), layout_, entity(), col + 1, r + 1, half == 1)) {
                    tintAt(*c);
                    ++n;
                }
    return n;
}

void TimetableGrid::beginDrag(const CursorCell& source) {
    dragSource_ = source;
    // A free-text cell has no occupant, so dragSession_ stays negative and tintAt shows no tints.
    dragSession_ = cellOccupant(ws_.store, source);
    dragging_ = true;
    // Sized for every entity's whole week, with at least one entity.
    tints_.assign(static_cast<size_t>(std::max(1, entityCount(ws_.store, source.kind)) * ws_.store.params.weekSlots()), 0);
    viewport()->setCursor(Qt::DragMoveCursor);
    viewport()->update();
}

void TimetableGrid::endDrag() {
    dragging_ = false;
    dragSession_ = -1;
    tints_.clear();
    viewport()->unsetCursor();
    viewport()->update();
}

// ---------------------------------------------------------------------------------------------------
// Input

void TimetableGrid::mousePressEvent(QMouseEvent* e) {
    setFocus();
    auto c = cellFromMouse(e->position().toPoint());
    if (!c) return;  // input outside a valid cell is ignored
    setCursorCell(*c);
    if (e->button() == Qt::LeftButton) {
        // Only the left button can start a drag.
        pressed_ = true;
        pressPos_ = e->position().toPoint();
        dragSource_ = *c;
    }
}

void TimetableGrid::mouseMoveEvent(QMouseEvent* e) {
    // A drag starts at most once per press.
    if (!pressed_ || dragging_) return;
    if ((e->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
    // Only a cell with a session or a free text has something to drag.
    if (cellOccupant(ws_.store, dragSource_) < 0 && freeTextAt(ws_.store, dragSource_) < 0) return;
    beginDrag(dragSource_);
}

void TimetableGrid::mouseReleaseEvent(QMouseEvent* e) {
    const bool wasDragging = dragging_;
    pressed_ = false;
    // A release without a drag only ends the press; a drop outside the grid or on its source cell
    // emits nothing.
    if (!wasDragging) return;
    endDrag();
    auto target = cellFromMouse(e->position().toPoint());
    if (!target || sameCell(*target, dragSource_)) return;
    emit dropRequested(dragSource_, *target);
}

// A double click acts as a second press, moving the cursor and possibly starting a drag.
void TimetableGrid::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void TimetableGrid::keyPressEvent(QKeyEvent* e) {
    auto c = cursorCell();
    if (!c) {
        QTableView::keyPressEvent(e);
        return;
    }
    const Parameters& p = ws_.store.params;
    const HourRange hours = visibleHours(p, layout_);
    CursorCell n = *c;
    // halfHour counts half hours, so without half hours each step moves one whole hour.
    const int step = p.halfHours ? 1 : 2;
    const bool overview = isOverview(kind());
    switch (e->key()) {
    case Qt::Key_Up:
        // In an overview up and down change the entity row, clamped to the table; in a single view
        // they move within the visible hours.
        if (overview) n.row = std::max(0, n.row - 1);
        else if (n.halfHour - step >= hours.first * 2) n.halfHour -= step;
        break;
    case Qt::Key_Down:
        if (overview) n.row = std::min(entityCount(ws_.store, n.kind) - 1, n.row + 1);
        else if (n.halfHour + step <= hours.last * 2 + (p.halfHours ? 1 : 0)) n.halfHour += step;
        break;
    case Qt::Key_Left:
        if (overview) {
            // Left and right in an overview walk the hours and wrap to the neighbouring day,
            // keeping the half: with hours 0..5, slot 0 on day 2 goes to slot 10 on day 1.
            if (n.halfHour / 2 > hours.first) n.halfHour -= 2;
            else if (n.day > 0) {
                --n.day;
                n.halfHour = hours.last * 2 + n.halfHour % 2;
            }
        } else if (n.day > 0) --n.day;
        break;
    case Qt::Key_Right:
        if (overview) {
            if (n.halfHour / 2 < hours.last) n.halfHour += 2;
            else if (n.day + 1 < p.days) {
                ++n.day;
                n.halfHour = hours.first * 2 + n.halfHour % 2;
            }
        } else if (n.day + 1 < p.days) ++n.day;
        break;
    // Other keys go to the view unchanged and leave the cursor where it was.
    default: QTableView::keyPressEvent(e); return;
    }
    setCursorCell(n);
    const auto [col, row] = gridPosition(ws_.store, kind(), layout_, n);
    // Scrolls the new cursor cell into view when it is on the grid.
    if (col >= 1) scrollTo(model_->index(row - 1, col - 1));
}

void TimetableGrid::keyReleaseEvent(QKeyEvent* e) {
    // Every key release re-reads the cursor cell and the session there.
    if (auto c = cursorCell()) readCursor(*c);
    viewport()->update();
    QTableView::keyReleaseEvent(e);
}

void TimetableGrid::contextMenuEvent(QContextMenuEvent* e) {
    // A mouse-opened menu first moves the cursor to the clicked cell; one opened from the keyboard
    // keeps the cursor.
    if (e->reason() == QContextMenuEvent::Mouse)
        if (auto c = cellFromMouse(viewport()->mapFromGlobal(e->globalPos()))) setCursorCell(*c);
    emit popupRequested(e->globalPos());
}

}  // namespace sestavan::ui
