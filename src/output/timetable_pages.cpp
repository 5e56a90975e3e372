/*
 * Builds the printed timetables, either one grid per teacher, group or room or one overview in
 * which each selected entity is a row and each shown day-hour is a column. Measures computes the
 * sizes both builders share from the store's parameters and the cell layout. CellPainter turns
 * each cell that CellTexts gives into a box and its texts; it answers -1 for a cell that continues
 * a lesson, and the caller then stretches the box it painted before. subjectList collects an
 * entity's distinct subject lines for the list printed under its grid, and entityComments reads
 * the comments file once and returns a lookup by entity.
 */
#include "output/timetable_pages.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "output/cell_texts.h"
#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

// Keeps only the first line of the data comment, up to the first CR or LF, trimmed at both ends.
// When the comment has no line break, find_first_of gives npos and substr keeps the whole text.
std::string schoolNameOf(const TimetableStore& store) {
    std::string_view c = fieldText(store.dataComment.data(), store.dataComment.size());
    const size_t end = c.find_first_of("\r\n");
    std::string name(c.substr(0, end));
    trimLeft(name);
    trimRight(name);
    return name;
}

namespace {

// The fallback title for a kind, used when the day and hour names give no titles. Any kind that is
// neither teacher nor group maps to the room title.
const char* kindTitle(EntityKind kind) {
    return kind == EntityKind::Teacher ? "PROFESOR" : kind == EntityKind::Group ? "GRUPO" : "AULA";
}

// Picks the title slot in the day and hour names with the same three-way choice as kindTitle.
int titleIndex(EntityKind kind) {
    return kind == EntityKind::Teacher ? kTitleTeacher : kind == EntityKind::Group ? kTitleGroup : kTitleRoom;
}

// Callers pass 2 * hour. A position outside [0, kHourNameCount) gives an empty label instead of
// reading past the table.
std::string hourLabel(const DayHourNames& names, int position) {
    return position >= 0 && position < kHourNameCount ? std::string(fieldText(names.hourNames[position].label))
                                                      : std::string();
}

// A group has no single text of its own, so its name joins shift, level, course and letter with "
// - ". For example the parts M, 1, ESO, A give "M - 1 - ESO - A". A leading empty part adds no
// separator before the part that follows it.
std::string entityName(const EntityRecord& e, EntityKind kind) {
    if (kind != EntityKind::Group) return std::string(fieldText(e.text));
    std::string out;
    for (std::string_view part : {fieldText(e.shift(), 2), fieldText(e.level(), 6), fieldText(e.course(), 4),
                                  fieldText(e.groupLetter(), 2)}) {
        if (!out.empty()) out += " - ";
        out += part;
    }
    return out;
}

// The common measures of a timetable page.
struct Measures {
    PrintFont other, bold, small;
    int fOther = 0, fBold = 0, fSmall = 0;
    double hT = 0, wO = 0, top = 0, H = 0, W = 0;
    int first = 1, last = 0, rows = 0, L = 1, halves = 1, days = 0, perDay = 0;
    double headerH = 0;  // the page header with the program's name and the page number

    // A cell is L lines of lineHeight, doubled when the store works in half hours, plus 4 for the
    // frame. For example 3 lines of 12 in half hours give H = 3*12*2+4 = 76. A cell width of 0 or
    // less falls back to 100. Hours 2 to 6 give rows = 5. When last is below first, rows is 0 and
    // both builders then return a document without pages.
    Measures(PrintDocument& doc, const TimetableStore& store, const CellLayout& layout) {
        other = printFont(layout.otherFont);
        bold = other;
        bold.bold = true;
        small = other;
        small.points = 8;
        fOther = doc.fontIndex(other);
        fBold = doc.fontIndex(bold);
        fSmall = doc.fontIndex(small);
        // Text height plus 2 gives the height of one printed line. The width of "O" is the
        // character unit that the info line and the subject list are measured in.
        hT = textHeight(other) + 2;
        wO = textWidth(other, "O");
        top = 1.5 * hT;
        const Parameters& p = store.params;
        L = std::clamp(layout.lineCount, 1, kCellElements);
        halves = p.halfHours ? 2 : 1;
        H = L * std::max(1, layout.lineHeight) * halves + 4;
        W = layout.cellWidth > 0 ? layout.cellWidth + 4 : 100;
        first = std::max(1, layout.firstHour);
        last = std::min(layout.lastHour, p.hoursPerDay);
        rows = std::max(0, last - first + 1);
        days = std::clamp(p.days, 0, kMaxDays);
        perDay = p.slotsPerDay();
        headerH = textHeight(small) + 8;
    }
};

// Boxes, element texts and free texts of cells, shared by the single timetables and the overview.
class CellPainter {
public:
    CellPainter(PrintDocument& doc, const TimetableStore& store, const CellLayout& layout, const CellTexts& texts)
        : store_(store), layout_(layout), texts_(texts) {
        // Each cell element gets its own font, registered in the document once here rather than
        // once per cell.
        for (int e = 0; e < kCellElements; ++e) fonts_[e] = doc.fontIndex(printFont(layout.elementFonts[e]));
        const bool rough = layout.roughPrint;
        // Cell frames are hidden when lines are off and dotted in rough print. Colours are used
        // only in colour print that is not rough.
        pen_ = !layout.drawLines ? PenStyle::None : rough ? PenStyle::Dotted : PenStyle::Solid;
        colour_ = layout.inColour && !rough;
    }

    // Paints one cell; answers the index of its box in the page, or -1 when the cell continues the box
    // before it (which the caller stretches).
    int paint(PrintPage& page, int entity, int slot, double boxX, double boxY, double boxW, double boxH,
              double textX, double lineY, double lineW) {
        // A continuation returns before pushing any box, so the indices of earlier boxes that
        // callers hold stay valid.
        const CellContent c = texts_.cell(entity, slot);
        if (c.continuation) return -1;
        PrintBox box{boxX, boxY, boxW, boxH, kWhite, 0, pen_, 1};
        uint32_t ink = kBlack;
        // The fill, fill style and ink come from the subject name of the cell's first session.
        // Colours are masked to 24 bits and the style is clamped to 0..7. Without a valid subject
        // name, the box stays white and the ink black.
        if (colour_ && c.firstSession >= 0) {
            const Session& s = store_.sessions[static_cast<size_t>(c.firstSession)];
            if (isReal(s.subjectName) && s.subjectName < store_.subjectNameCount) {
                const SubjectName& n = store_.subjectNames[static_cast<size_t>(s.subjectName)];
                box.fill = static_cast<uint32_t>(n.backColour) & 0xFFFFFF;
                box.fillStyle = std::clamp(n.backStyle, 0, 7);
                ink = static_cast<uint32_t>(n.fontColour) & 0xFFFFFF;
            }
        }
        page.boxes.push_back(box);
        // The index is taken after the push, so it names the box just added, which callers stretch
        // for later continuations.
        const int index = static_cast<int>(page.boxes.size() - 1);
        const double lh = std::max(1, layout_.lineHeight);
        for (size_t k = 0; k < c.lines.size(); ++k) {
            const CellLine& line = c.lines[k];
            const double y = lineY + static_cast<double>(k) * lh;
            // A free text takes the whole line width in element 0's font, and the element texts of
            // that line are then skipped.
            if (!line.freeText.empty()) {
                PrintText t;
                t.x = textX;
                t.y = y;
                t.w = lineW;
                t.h = lh;
                t.text = line.freeText;
                t.font = fonts_[0];
                page.texts.push_back(std::move(t));
                continue;
            }
            for (int e = 0; e < kCellElements; ++e) {
                const std::string& s = line.texts[static_cast<size_t>(e)];
                const CellRect& r = layout_.elementRects[e];
                // Element rectangles are offsets from the text origin and the line's top. An
                // element with no text or an empty rectangle prints nothing.
                if (s.empty() || r.empty()) continue;
                PrintText t;
                t.x = textX + r.left;
                t.y = y + r.top;
                t.w = r.width();
                t.h = r.height();
                t.text = s;
                t.font = fonts_[e];
                // The subject's ink applies only to lines tied to a session; other lines print in
                // black.
                t.colour = line.session >= 0 ? ink : kBlack;
                page.texts.push_back(std::move(t));
            }
        }
        if (c.hidden > 0 && !c.lines.empty()) {
            // More sessions than lines: the last line ends in "+n" on the cell's own background.
            PrintText t;
            t.text = hiddenMark(c.hidden);
            // The mark is as wide as its text plus 4, but never wider than the line. It is
            // right-aligned at the line's end. Being opaque on the box's fill, it covers whatever
            // element text lies under it on the last line.
            t.w = std::min(lineW, textWidth(printFont(layout_.elementFonts[0]), t.text) + 4);
            t.x = textX + lineW - t.w;
            t.y = lineY + static_cast<double>(c.lines.size() - 1) * lh;
            t.h = lh;
            t.font = fonts_[0];
            t.align = TextAlign::Right;
            t.opaque = true;
            t.background = box.fill;
            t.colour = ink;
            page.texts.push_back(std::move(t));
        }
        return index;
    }

private:
    const TimetableStore& store_;
    const CellLayout& layout_;
    const CellTexts& texts_;
    int fonts_[kCellElements] = {};
    PenStyle pen_;
    bool colour_;
};

// Day and hour headings are opaque labels, silver in normal print and white in rough print. They
// are framed only when lines are drawn and the print is not rough.
PrintText heading(const CellLayout& layout, double x, double y, double w, double h, std::string text, int font) {
    PrintText t = printLabel(x, y, w, h, std::move(text), font);
    t.opaque = true;
    t.background = layout.roughPrint ? kWhite : kSilver;
    t.frame = !layout.roughPrint && layout.drawLines;
    return t;
}

// Each call opens a new page. The program's name goes at the left and "P.: n" at the right, where
// n counts this page. Callers place their content from m.headerH down.
void pageHeader(PrintDocument& doc, const Measures& m, const PrintOptions& options) {
    PrintPage& page = doc.pages.emplace_back();
    page.texts.push_back(printLabel(0, 0, 200, textHeight(m.small), options.programName, m.fSmall));
    PrintText number = printLabel(doc.areaWidth() - 100, 0, 100, textHeight(m.small),
                             "P.: " + std::to_string(doc.pages.size()), m.fSmall);
    number.align = TextAlign::Right;
    page.texts.push_back(std::move(number));
}

}  // namespace

// Scans sessions up to lastSessionIndex and keeps those of the entity that have a valid line. A
// row is added only when both its line and its (subject name, teacher, group) triple are new, and
// the scan stops at 50 rows. The column that would repeat the entity itself, the group for groups
// or the teacher for teachers, stays empty.
std::vector<SubjectListRow> subjectList(const TimetableStore& store, EntityKind kind, int entity) {
    std::vector<SubjectListRow> rows;
    std::set<int> lines;
    std::set<std::tuple<int, int, int>> seen;  // subject, teacher, group
    // lastSessionIndex is capped at the last stored session, so a larger value cannot index past
    // the vector.
    const int last = std::min(store.lastSessionIndex, static_cast<int>(store.sessions.size()) - 1);
    for (int i = 0; i <= last && rows.size() < 50; ++i) {
        const Session& s = store.sessions[static_cast<size_t>(i)];
        if (s.line < 0 || s.line >= store.lineCount || sessionEntity(s, kind) != entity) continue;
        const auto key = std::make_tuple(s.subjectName, sessionTeacher(s), sessionGroup(s));
        if (lines.count(s.line) || seen.count(key)) continue;
        lines.insert(s.line);
        seen.insert(key);
        SubjectListRow r;
        const SubjectLine& l = store.lines[static_cast<size_t>(s.line)];
        r.subject = fieldText(l.subject);
        if (isReal(s.subjectName) && s.subjectName < store.subjectNameCount)
            r.subjectName = fieldText(store.subjectNames[static_cast<size_t>(s.subjectName)].name);
        const int g = sessionGroup(s), t = sessionTeacher(s);
        if (kind != EntityKind::Group && isReal(g) && g < store.groupCount)
            r.group = fieldText(store.groups[static_cast<size_t>(g)].abbrev);
        if (kind != EntityKind::Teacher && isReal(t) && t < store.teacherCount)
            r.teacher = fieldText(store.teachers[static_cast<size_t>(t)].text);
        rows.push_back(std::move(r));
    }
    return rows;
}

PrintDocument buildSingleTimetables(const TimetableStore& store, const DayHourNames& names, const CellLayout& layout,
                                    EntityKind kind, const PrintOptions& options) {
    PrintDocument doc;
    doc.paper = options.paper;
    doc.landscape = options.landscape;
    // When both titles are empty, the joined text is just " - ", and the fixed Spanish title
    // replaces it.
    doc.title = std::string(names.title(kTitleTimetable)) + " - " + std::string(names.title(titleIndex(kind)));
    if (doc.title == " - ") doc.title = std::string("HORARIO - ") + kindTitle(kind);
    Measures m(doc, store, layout);
    if (m.rows <= 0 || m.days <= 0) return doc;

    // The hour column is as wide as the widest hour label, at least 10, plus 10 for padding.
    double wh = 10;
    for (int h = 0; h < store.params.hoursPerDay && 2 * h < kHourNameCount; ++h)
        wh = std::max(wh, textWidth(m.other, hourLabel(names, 2 * h)));
    const double Wh = wh + 10;
    const double gridW = m.days * m.W + Wh + 2;
    // The grid starts 70 below the title lines; the day headings stand at that height too.
    const double gridTop = m.top + 70;

    // The list under each timetable is as long as the longest any entity of the kind needs, so every band
    // has the same height.
    const std::vector<EntityRecord>& table = entityTable(store, kind);
    const int count = entityCount(store, kind);
    int listSize = 0;
    // Counts the lines in use for each teacher, group or room text and keeps the largest count.
    // The count is capped at 50, the same limit subjectList uses, plus 2 spare rows. For example,
    // a teacher with 7 lines gives 9 list rows of hT.
    if (layout.teacherList) {
        std::map<std::string, int> perEntity;
        for (int i = 0; i < store.lineCount; ++i) {
            const SubjectLine& l = store.lines[static_cast<size_t>(i)];
            if (!l.inUse()) continue;
            const std::string_view a = kind == EntityKind::Teacher ? fieldText(l.teacher)
                                       : kind == EntityKind::Group ? fieldText(l.group)
                                                                      : fieldText(l.room);
            listSize = std::max(listSize, ++perEntity[std::string(a)]);
        }
        listSize = std::min(listSize, 50) + 2;
    }
    double bandH = gridTop + m.rows * m.H + 40 + (layout.withComments ? 6 * m.hT : 0) + listSize * m.hT;
    // A band never grows past the printable height left under the page header, less 30.
    bandH = std::min(bandH, doc.areaHeight() - m.headerH - 30);
    const double stride = m.days * m.W + Wh + 20;
    // Bands go side by side when more than one fits. With a width of 1000 and a stride of 450,
    // across is 2. One-per-page print forces a single column.
    const int across = std::max(1, static_cast<int>(std::floor(doc.areaWidth() / stride)));
    const int columns = across > 1 && !layout.onePerPage ? across : 1;

    const CellTexts texts(store, names, layout, kind);
    CellPainter painter(doc, store, layout, texts);
    int band = 0, column = columns;
    double y = 0;
    for (int e = 0; e < count; ++e) {
        const EntityRecord& rec = table[static_cast<size_t>(e)];
        // Unselected entities are skipped without taking a number, so "Nº" counts only the printed
        // timetables, starting at 1.
        if (!printSelects(options.selection, kind, rec, e + 1)) continue;
        // The first printed entity always opens a page. With onePerPage, every later one opens its
        // own page too.
        if (doc.pages.empty() || (layout.onePerPage && band > 0)) {
            pageHeader(doc, m, options);
            y = m.headerH;
            column = 0;
        } else if (column >= columns) {
            column = 0;
            y += bandH;
            if (y + bandH > doc.areaHeight()) {
                pageHeader(doc, m, options);
                y = m.headerH;
            }
        }
        ++band;
        PrintPage& page = doc.pages.back();
        const double bx = column * stride;
        const double by = y;
        ++column;

        // Above the grid: titles, the school, the band's number, the abbreviation and the name.
        page.texts.push_back(printLabel(bx, by, gridW, m.hT, doc.title, m.fBold));
        page.texts.push_back(
            printLabel(bx, by + m.hT + 2, gridW, m.hT, fittedWords(m.other, options.schoolName, gridW), m.fOther));
        const double infoY = by + 2 * m.hT + 6;
        // The info line puts the number at 0, the abbreviation at 8 "O" widths and the name from
        // 14 "O" widths to the grid's right edge.
        page.texts.push_back(printLabel(bx, infoY, 8 * m.wO, m.hT, "N\xBA " + std::to_string(band), m.fOther));
        page.texts.push_back(printLabel(bx + 8 * m.wO, infoY, 6 * m.wO, m.hT, std::string(fieldText(rec.abbrev)), m.fBold));
        page.texts.push_back(
            printLabel(bx + 14 * m.wO, infoY, std::max(10.0, gridW - 14 * m.wO), m.hT, entityName(rec, kind), m.fBold));

        for (int d = 0; d < m.days; ++d)
            page.texts.push_back(heading(layout, bx + d * m.W + Wh + 2, by + 0.2 * m.hT + 70, m.W - 3, m.hT,
                                         fitted(m.other, " " + std::string(names.dayName(d)), m.W - 3), m.fOther));
        for (int i = 0; i < m.rows; ++i)
            page.texts.push_back(heading(layout, bx + 2, by + gridTop + i * m.H + 2, Wh - 4, m.hT,
                                         " " + hourLabel(names, 2 * (m.first - 1 + i)), m.fOther));

        const double halfH = m.halves == 2 ? (m.H - 2) / 2 : m.H - 2;
        for (int d = 0; d < m.days; ++d) {
            int run = -1;  // the box a continuation stretches
            for (int i = 0; i < m.rows; ++i)
                for (int half = 0; half < m.halves; ++half) {
                    // Slots count half hours: perDay per day and two per hour. With perDay 20, day
                    // 1, first hour 1, row 2 and the second half, the slot is 20+4+1 = 25. Without
                    // half hours only the even slots are painted.
                    const int slot = d * m.perDay + 2 * (m.first - 1 + i) + half;
                    // The second half's box starts 1 + (H-4)/2 below the first half's, so the two
                    // halves fill one row's height.
                    const double boxY = by + gridTop + i * m.H + 3 + (half ? 1 + (m.H - 4) / 2 : 0);
                    const double lineY = by + gridTop + i * m.H + 4 + half * m.L * layout.lineHeight;
                    const int b = painter.paint(page, e, slot, bx + d * m.W + Wh + 2, boxY, m.W - 3, halfH,
                                                bx + d * m.W + Wh + 7, lineY, m.W - 7);
                    // A continuation stretches the last box painted in the same day down to the
                    // bottom of its own half. run is reset for each day, so a lesson never
                    // stretches into the next day's column.
                    if (b >= 0)
                        run = b;
                    else if (run >= 0)
                        page.boxes[static_cast<size_t>(run)].h = boxY + halfH - page.boxes[static_cast<size_t>(run)].y;
                }
        }
        // Each cut hour within the shown range gets a rule of width 2 across all days, along the
        // bottom edge of that hour's row.
        if (layout.drawLines)
            for (int c : store.params.cuts)
                if (c >= m.first && c <= m.last)
                    page.rules.push_back({bx + Wh + 1, by + gridTop + (c - m.first + 1) * m.H,
                                          bx + Wh + 1 + m.days * m.W - 1, by + gridTop + (c - m.first + 1) * m.H, 2});

        double y0 = by + gridTop + m.rows * m.H + 20;
        if (layout.withComments) {
            std::string c = options.comment ? options.comment(e) : std::string();
            // A missing or all-blank comment prints as a single space, so the memo still takes its
            // six lines of the band.
            if (c.find_first_not_of(' ') == std::string::npos) c = " ";
            PrintText memo = printLabel(bx, y0, gridW, 6 * m.hT, c, m.fOther);
            memo.wrap = true;
            page.texts.push_back(std::move(memo));
            y0 += 6 * m.hT;
        }
        if (layout.teacherList) {
            const double limit = by + bandH;
            // The list stops at the first row that would pass the band's bottom, even when
            // subjectList returned more.
            for (const SubjectListRow& r : subjectList(store, kind, e)) {
                if (y0 + m.hT > limit) break;
                page.texts.push_back(printLabel(bx, y0, 5 * m.wO, m.hT, r.subject, m.fOther));
                page.texts.push_back(printLabel(bx + 6 * m.wO, y0, 5 * m.wO, m.hT, r.group, m.fOther));
                // Room for a subject's whole name (forty characters); a longer one, or a teacher's name
                // longer than the grid leaves, is cut after a whole word and never runs into the next column.
                const double teacherX = 41 * m.wO, teacherW = std::max(10.0, gridW - teacherX);
                page.texts.push_back(printLabel(bx + 12 * m.wO, y0, 28 * m.wO, m.hT,
                                                fittedWords(m.other, r.subjectName, 28 * m.wO - 4), m.fOther));
                page.texts.push_back(printLabel(bx + teacherX, y0, teacherW, m.hT,
                                                fittedWords(m.other, r.teacher, teacherW - 2), m.fOther));
                y0 += m.hT;
            }
        }
    }
    return doc;
}

PrintDocument buildOverview(const TimetableStore& store, const DayHourNames& names, const CellLayout& layout,
                            EntityKind kind, const PrintOptions& options) {
    PrintDocument doc;
    doc.paper = options.paper;
    doc.landscape = options.landscape;
    // The overview title joins the two titles with " x " and has no fallback when both are empty.
    doc.title = std::string(names.title(kTitleTimetable)) + " x " + std::string(names.title(titleIndex(kind)));
    Measures m(doc, store, layout);
    if (m.rows <= 0 || m.days <= 0) return doc;
    const std::vector<EntityRecord>& table = entityTable(store, kind);
    const int count = entityCount(store, kind);
    // Teachers are named by their full text in the row headings, other kinds by their
    // abbreviation.
    auto nameOf = [&](int e) {
        const EntityRecord& r = table[static_cast<size_t>(e)];
        return std::string(kind == EntityKind::Teacher ? fieldText(r.text) : fieldText(r.abbrev));
    };
    // Every entity is selected once, by its place in the store, so each column page shows the same rows.
    std::vector<int> chosen;
    double wn = 10;
    for (int e = 0; e < count; ++e)
        if (printSelects(options.selection, kind, table[static_cast<size_t>(e)], e + 1)) {
            chosen.push_back(e);
            wn = std::max(wn, textWidth(m.other, nameOf(e)));
        }
    const double Wn = wn + 10;
    // Columns that fit beside the name column make one sheet width, at least 1. The columns needed
    // are split over that many column pages, rounding up. For example 5 days of 6 hours is 30
    // columns; at 12 per page that gives 3 column pages of 12, 12 and 6.
    const int perPage = std::max(1, static_cast<int>(std::floor((doc.areaWidth() - Wn) / m.W)));
    const int total = m.days * m.rows;
    const int columnPages = (total + perPage - 1) / perPage;
    const double headH = 2 * m.hT + 60;
    const double rowH = m.H + 3;
    const CellTexts texts(store, names, layout, kind);
    CellPainter painter(doc, store, layout, texts);
    const double halfH = m.halves == 2 ? (m.H - 2) / 2 : m.H - 2;

    // Each column page lists every chosen entity again and continues onto further sheets when the
    // rows run out.
    for (int cp = 0; cp < columnPages && !chosen.empty(); ++cp) {
        const int from = cp * perPage;
        const int n = std::min(perPage, total - from);
        // Each sheet repeats the page header, title and school. A day heading is written only over
        // the sheet's first column and over the first hour of each day; every column gets its hour
        // heading. The lambda returns the y where the rows start.
        auto newPage = [&] {
            pageHeader(doc, m, options);
            PrintPage& page = doc.pages.back();
            const double y = m.headerH;
            page.texts.push_back(printLabel(0, y, doc.areaWidth() - 110, m.hT, doc.title, m.fBold));
            page.texts.push_back(printLabel(0, y + m.hT + 2, doc.areaWidth(), m.hT,
                                       fittedWords(m.other, options.schoolName, doc.areaWidth()), m.fOther));
            for (int j = 0; j < n; ++j) {
                const int col = from + j;
                // Columns run hour by hour within each day: column 14 with 6 rows is day 2, hour
                // 2.
                const int d = col / m.rows, hr = col % m.rows;
                const double x = j * m.W + Wn + 2;
                if (j == 0 || hr == 0)
                    page.texts.push_back(heading(layout, x, y + headH - 2 * m.hT - 6, m.W - 4, m.hT,
                                                 fitted(m.other, " " + std::string(names.dayName(d)), m.W - 4),
                                                 m.fOther));
                page.texts.push_back(heading(layout, x, y + headH - m.hT - 2, m.W - 4, m.hT,
                                             " " + hourLabel(names, 2 * (m.first - 1 + hr)), m.fOther));
            }
            return y + headH;
        };
        double y = newPage();
        for (int e : chosen) {
            // A row that would pass the printable height starts a new sheet with the same
            // headings.
            if (y + rowH > doc.areaHeight()) y = newPage();
            PrintPage& page = doc.pages.back();
            page.texts.push_back(printLabel(0, y + 2, Wn - 4, m.hT, nameOf(e), m.fOther));
            // A lesson covers every half hour it takes. `piece` is the box of the running lesson that
            // covers the current column: it grows down over the second half of a column and on over the
            // next columns while they are covered whole; where the lesson starts or ends half-way down
            // a column, that column gets a box of its own (no text, the same fill).
            const double top = y + 1, bottomY = y + 1 + (m.halves == 2 ? 1 + (m.H - 4) / 2 : 0);
            const double fullH = bottomY + halfH - top;
            int piece = -1;
            bool stretched = false;  // piece was stretched whole over the current column from the one before
            for (int j = 0; j < n; ++j) {
                const int col = from + j;
                const int d = col / m.rows, hr = col % m.rows;
                if (hr == 0) piece = -1;  // a lesson never crosses into the next day
                const double x = j * m.W + Wn + 2;
                for (int half = 0; half < m.halves; ++half) {
                    const int slot = d * m.perDay + 2 * (m.first - 1 + hr) + half;
                    const double boxY = half ? bottomY : top;
                    const double lineY = y + 2 + half * m.L * layout.lineHeight;
                    // The current column's first half continued a box stretched whole from the
                    // column before, but its second half is not a continuation.
                    if (half == 1 && stretched && !texts.cell(e, slot).continuation) {
                        // The lesson ends half-way down this column: its box stops at the column before
                        // and the first half of this one gets a box of its own.
                        PrintBox& r = page.boxes[static_cast<size_t>(piece)];
                        r.w = x - 4 - r.x;
                        PrintBox cover = r;
                        cover.x = x;
                        cover.w = m.W - 4;
                        cover.h = halfH;
                        page.boxes.push_back(cover);
                    }
                    const int b = painter.paint(page, e, slot, x, boxY, m.W - 4, halfH, x + 3, lineY, m.W - 7);
                    if (b >= 0) {
                        piece = b;
                        stretched = false;
                        continue;
                    }
                    if (piece < 0) continue;  // the lesson began on an earlier sheet
                    PrintBox& r = page.boxes[static_cast<size_t>(piece)];
                    if (half == 1) {
                        if (!stretched) r.h = bottomY + halfH - r.y;  // on over the second half
                        stretched = false;
                    } else if (m.halves == 1 || (r.y <= top + 0.01 && r.h >= fullH - 0.01)) {
                        r.w = x + m.W - 4 - r.x;  // on over the next column
                        // In half hours, the box now also covers this column's first half. The
                        // flag makes the second half either keep it whole or split it off.
                        stretched = m.halves == 2;
                    } else {
                        // The box covers only the second half of the column before.
                        PrintBox cover = r;
                        cover.x = x;
                        cover.y = top;
                        cover.w = m.W - 4;
                        cover.h = halfH;
                        page.boxes.push_back(cover);
                        piece = static_cast<int>(page.boxes.size() - 1);
                    }
                }
            }
            // Each entity row takes a cell's height plus 3.
            y += rowH;
        }
    }
    return doc;
}

}  // namespace sestavan

#include <fstream>
#include <iterator>

#include "files/comments_file.h"

namespace sestavan {

// Reads the comments file whole, once, when the function is built. An empty path or a failed open
// leaves no bytes, and every call then returns an empty text. The closure keeps a pointer to
// ws.store, so the workspace must outlive the returned function. An entity number out of range
// also gives an empty text. Otherwise the comment is looked up by the entity's abbreviation.
std::function<std::string(int entity)> entityComments(const Workspace& ws, EntityKind kind) {
    std::string bytes;
    const std::filesystem::path path = commentsPath(ws);
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const TimetableStore* store = &ws.store;
    return [bytes = std::move(bytes), kind, store](int e) {
        std::string text;
        if (bytes.empty() || e < 0 || e >= entityCount(*store, kind)) return text;
        const EntityRecord& r = entityTable(*store, kind)[static_cast<size_t>(e)];
        findCommentRecord(bytes, kind, fieldText(r.abbrev), &text);
        return text;
    };
}

}  // namespace sestavan
