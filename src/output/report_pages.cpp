#include "output/report_pages.h"

#include <algorithm>
#include <map>
#include <set>

#include "store/text_encoding.h"

namespace sestavan {

ReportHeader listHeader() { return {}; }

ReportHeader crossHeader() {
    ReportHeader h;
    h.titleY = 3;
    h.dateX = 363;
    h.programX = 498;
    return h;
}

ReportHeader blockHeader(double height) {
    ReportHeader h;
    h.titleY = 3;
    h.schoolY = 29;
    h.dateX = 341;
    h.dateY = 3;
    h.timeX = 418;
    h.timeY = 3;
    h.programX = 606;
    h.programY = 4;
    h.height = height;
    return h;
}

namespace {

struct ReportFonts {
    int plain = 0, bold = 0, small = 0, caption = 0, tiny = 0;
    double hT = 0;
    ReportFonts(PrintDocument& doc, const PrintOptions& options) {
        PrintFont b = options.listFont;
        b.bold = true;
        b.points = 10;
        PrintFont s = options.listFont;
        s.points = 8;
        PrintFont c = options.listFont;
        c.bold = true;
        c.points = 9;
        PrintFont t = options.listFont;
        t.points = 7;
        plain = doc.fontIndex(options.listFont);
        bold = doc.fontIndex(b);
        small = doc.fontIndex(s);
        caption = doc.fontIndex(c);
        tiny = doc.fontIndex(t);
        hT = textHeight(options.listFont);
    }
};

PrintDocument emptyDocument(const std::string& title, const PrintOptions& options) {
    PrintDocument doc;
    doc.paper = options.paper;
    doc.landscape = options.landscape;
    doc.title = title;
    return doc;
}

// Starts a page with the header band: title, school, date and time, program's name, page number, and
// the rule along the band's bottom.
PrintPage& headerPage(PrintDocument& doc, const ReportHeader& h, const std::string& title, const PrintOptions& options,
                      const ReportFonts& f) {
    PrintPage& page = doc.pages.emplace_back();
    const double w = doc.areaWidth();
    const PrintFont& boldFont = doc.fonts[static_cast<size_t>(f.bold)];
    const PrintFont& smallFont = doc.fonts[static_cast<size_t>(f.small)];
    page.texts.push_back(printLabel(h.titleX, h.titleY, std::max(40.0, h.dateX - h.titleX - 6), textHeight(boldFont),
                                    title, f.bold));
    // The school's name is cut after a whole word where it would run into the page number.
    const double schoolW = std::max(40.0, w - 90 - h.schoolX);
    page.texts.push_back(printLabel(h.schoolX, h.schoolY, schoolW, f.hT,
                                    fittedWords(doc.fonts[static_cast<size_t>(f.plain)], options.schoolName, schoolW - 2),
                                    f.plain));
    if (h.timeX < 0) {
        page.texts.push_back(printLabel(h.dateX, h.dateY, std::max(40.0, h.programX - h.dateX - 4), f.hT,
                                        options.dateTime, f.plain));
    } else {
        const size_t space = options.dateTime.find(' ');
        page.texts.push_back(printLabel(h.dateX, h.dateY, h.timeX - h.dateX - 4, f.hT, options.dateTime.substr(0, space),
                                        f.plain));
        if (space != std::string::npos)
            page.texts.push_back(printLabel(h.timeX, h.timeY, std::max(30.0, h.programX - h.timeX - 4), f.hT,
                                            options.dateTime.substr(space + 1), f.plain));
    }
    page.texts.push_back(printLabel(h.programX, h.programY, std::max(40.0, w - h.programX), textHeight(smallFont),
                                    options.programName, f.small));
    PrintText number = printLabel(w - 80, h.schoolY, 80, textHeight(smallFont),
                                  "P.: " + std::to_string(doc.pages.size()), f.small);
    number.align = TextAlign::Right;
    page.texts.push_back(std::move(number));
    page.rules.push_back({0, h.height, w, h.height, 1});
    return page;
}

// The columns of one sheet: the repeated ones, then a run of the others moved left to follow them.
struct ColumnPage {
    std::vector<size_t> columns;
    std::vector<double> xs;
};

// The columns as they print on a sheet `width` wide. When the repeated columns take so much of the
// sheet that the others no longer fit beside them (a field of a hundred characters in front), they are
// narrowed, to no less than half their width: first so that every column fits on one sheet, else so that
// at least the widest of the others fits beside them. A field is usually far wider than its texts.
std::vector<ReportColumn> fittedColumns(const ReportTable& t, double width) {
    std::vector<ReportColumn> cols = t.columns;
    const size_t n = cols.size();
    if (t.repeatColumns <= 0 || static_cast<size_t>(t.repeatColumns) >= n) return cols;
    const size_t fixed = static_cast<size_t>(t.repeatColumns);
    double right = 0, fixedRight = 0, fixedWidth = 0, widestOther = 0;
    for (size_t i = 0; i < n; ++i) {
        right = std::max(right, cols[i].x + cols[i].width);
        if (i < fixed) {
            fixedRight = std::max(fixedRight, cols[i].x + cols[i].width);
            fixedWidth += cols[i].width;
        } else {
            widestOther = std::max(widestOther, cols[i].width);
        }
    }
    if (right <= width || fixedWidth <= 0) return cols;
    double shrink = 0;
    if (right - width <= fixedWidth / 2) shrink = right - width;
    else if (const double needed = fixedRight + 4 + widestOther - width; needed > 0 && needed <= fixedWidth / 2)
        shrink = needed;
    if (shrink <= 0) return cols;
    const double factor = (fixedWidth - shrink) / fixedWidth;
    // Every column moves left by what the narrowed columns before it gave up.
    double given = 0;
    for (size_t i = 0; i < n; ++i) {
        cols[i].x -= given;
        if (i < fixed) {
            const double narrowed = cols[i].width * factor;
            given += cols[i].width - narrowed;
            cols[i].width = narrowed;
        }
    }
    return cols;
}

std::vector<ColumnPage> columnPages(const ReportTable& t, double width) {
    const size_t n = t.columns.size();
    size_t fixed = t.repeatColumns >= 0 ? std::min(n, static_cast<size_t>(t.repeatColumns)) : n;
    // Repeated columns that leave no room for any other one beside them are not repeated: each sheet
    // would show them again and the rest of a column off its edge.
    if (fixed < n) {
        double fixedRight = 0, widestOther = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i < fixed) fixedRight = std::max(fixedRight, t.columns[i].x + t.columns[i].width);
            else widestOther = std::max(widestOther, t.columns[i].width);
        }
        if (fixed > 0 && fixedRight + 4 + widestOther > width) fixed = 0;
    }
    double right = 0;
    for (const ReportColumn& c : t.columns) right = std::max(right, c.x + c.width);
    std::vector<ColumnPage> pages;
    if (right <= width || fixed >= n) {
        ColumnPage p;
        for (size_t i = 0; i < n; ++i) {
            p.columns.push_back(i);
            p.xs.push_back(t.columns[i].x);
        }
        pages.push_back(std::move(p));
        return pages;
    }
    double fixedRight = 0;
    for (size_t i = 0; i < fixed; ++i) fixedRight = std::max(fixedRight, t.columns[i].x + t.columns[i].width);
    size_t i = fixed;
    while (i < n) {
        ColumnPage p;
        for (size_t k = 0; k < fixed; ++k) {
            p.columns.push_back(k);
            p.xs.push_back(t.columns[k].x);
        }
        const double shift = t.columns[i].x - (fixed ? fixedRight + 4 : t.columns[0].x);
        do {
            p.columns.push_back(i);
            p.xs.push_back(t.columns[i].x - shift);
            ++i;
        } while (i < n && t.columns[i].x + t.columns[i].width - shift <= width);
        pages.push_back(std::move(p));
    }
    return pages;
}

std::string noBreakMarker(std::string label) {
    label.erase(std::remove(label.begin(), label.end(), '~'), label.end());
    return label;
}

}  // namespace

PrintDocument buildReport(const ReportTable& given, const PrintOptions& options) {
    PrintDocument doc = emptyDocument(given.title, options);
    // The layout of the given table without its rows, with its columns fitted to the sheet.
    ReportTable table;
    table.title = given.title;
    table.columns = fittedColumns(given, doc.areaWidth());
    table.headingY = given.headingY;
    table.header = given.header;
    table.ruleRows = given.ruleRows;
    table.repeatColumns = given.repeatColumns;
    const ReportFonts f(doc, options);
    const double rowH = f.hT + 4;
    const ReportHeader& h = table.header;
    for (const ColumnPage& cp : columnPages(table, doc.areaWidth())) {
        double y = 0;
        // A column wider than the sheet ends at its edge.
        auto fit = [&](size_t k) { return std::min(table.columns[cp.columns[k]].width, doc.areaWidth() - cp.xs[k]); };
        auto newPage = [&] {
            PrintPage& page = headerPage(doc, h, table.title, options, f);
            for (size_t k = 0; k < cp.columns.size(); ++k) {
                const ReportColumn& c = table.columns[cp.columns[k]];
                PrintText t = printLabel(cp.xs[k], table.headingY, fit(k) - 2, f.hT, c.heading, f.bold);
                t.font = f.plain;
                t.align = c.align;
                page.texts.push_back(std::move(t));
            }
            y = h.height + 4;
        };
        newPage();
        for (const std::vector<std::string>& row : given.rows) {
            if (y + rowH > doc.areaHeight()) newPage();
            PrintPage& page = doc.pages.back();
            for (size_t k = 0; k < cp.columns.size(); ++k) {
                const size_t i = cp.columns[k];
                if (i >= row.size()) continue;
                const ReportColumn& c = table.columns[i];
                PrintText t = printLabel(cp.xs[k], y + 2, fit(k) - 2, f.hT, row[i], f.plain);
                t.align = c.align;
                page.texts.push_back(std::move(t));
            }
            y += rowH;
            if (table.ruleRows) page.rules.push_back({0, y, cp.xs.back() + fit(cp.columns.size() - 1), y, 1});
        }
    }
    return doc;
}

// ---------------------------------------------------------------------------------------------------
// Table lists

std::string tableListTitle(TableId id) {
    switch (id) {
        case TableId::Errores: return "Errores";
        case TableId::NomAsg: return "Nombres de asignaturas";
        case TableId::Asig: return "Lista de asignaturas";
        case TableId::Asigprof: return "Lista de asignaturas de profesores";
        case TableId::Prof: return "Lista de profesores";
        case TableId::Grup: return "Lista de grupos";
        case TableId::Aula: return "Lista de aulas";
        case TableId::Inciden: return "Incidencias";
        default: return {};
    }
}

ReportTable tableListReport(const DbfView& view, const std::string& title, const std::vector<ListField>& shown,
                            const PrintOptions& options) {
    const DbfTable& table = view.table();
    const std::string name = table.name();
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
               });
    };
    // Colours, availability grids and the incidents' line number are for the program, not for paper.
    static const std::map<std::string, std::set<std::string>> leftOut = {
        {"NOMASG", {"COLORFUENT", "COLORFONDO", "ESTILOFOND"}},
        {"ASIG", {"PREF"}},
        {"PROF", {"CUAD1", "CUAD2"}},
        {"GRUP", {"CUAD1", "CUAD2"}},
        {"AULA", {"CUAD1", "CUAD2"}},
        {"INCIDEN", {"NASIG"}},
    };
    std::string upperName = name;
    for (char& c : upperName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upperName.size() > 4 && upperName.compare(upperName.size() - 4, 4, ".DBF") == 0) upperName.resize(upperName.size() - 4);
    const auto skip = leftOut.find(upperName);
    const bool entityTable = upperName == "PROF" || upperName == "GRUP" || upperName == "AULA";

    ReportTable t;
    t.title = title;
    t.header = listHeader();
    const double hT = textHeight(options.listFont);
    t.headingY = t.header.height - hT - 2;
    t.repeatColumns = 1;
    const double wO = textWidth(options.listFont, "O");
    std::vector<int> fields;
    double x = 5;
    for (size_t i = 0; i < table.fields().size(); ++i) {
        const FieldDef& fd = table.fields()[i];
        if (skip != leftOut.end() && skip->second.count(fd.name)) continue;
        std::string label = fd.name;
        int width = fd.width;
        for (const ListField& s : shown)
            if (same(s.field, fd.name)) {
                label = noBreakMarker(s.label);
                width = s.width;
            }
        if (entityTable && label == "Preferencias") width = 30;
        // Wide enough for its heading too, and a little apart from the next, so that headings such as
        // ABREV, MAXHDIA and MINHDIA never run into each other.
        const double w = std::max(std::max(3, width) * wO, textWidth(options.listFont, label) + 2);
        t.columns.push_back({label, x, w, fd.isNumeric() ? TextAlign::Right : TextAlign::Left});
        fields.push_back(static_cast<int>(i));
        x += w + wO / 2;
    }
    for (int row = 0; row < view.rowCount(); ++row) {
        const int rec = view.recordAt(row);
        if (rec < 0) continue;
        std::vector<std::string> values;
        for (int f : fields) values.push_back(table.value(rec, f));
        t.rows.push_back(std::move(values));
    }
    return t;
}

// ---------------------------------------------------------------------------------------------------
// Session lists

std::string sessionListTitle(SessionList list) {
    switch (list) {
        case SessionList::Unplaced: return "Sesiones sin colocar";
        case SessionList::Placed: return "Sesiones colocadas";
        case SessionList::Fixed: return "Sesiones fijadas";
        case SessionList::Marked: return "Sesiones marcadas";
        case SessionList::Reassigned: return "Sesiones reasignadas";
        case SessionList::NotPreferences: return "Sesiones que no cumplen preferencias";
        case SessionList::NotProhibitions: return "Sesiones que no cumplen prohibiciones";
        case SessionList::NotAlternation: return "Sesiones que no cumplen alternancia";
    }
    return {};
}

ReportTable sessionListReport(const std::string& title, std::vector<std::vector<std::string>> rows) {
    ReportTable t;
    t.title = title;
    const char* headings[] = {"N\xBA",  "Asig",      "Prof", "Prof R", "Grup",   "Grup R", "Aula",
                              "Aula R", "Sesi\xF3n", "Tipo", "Conex",  "Con Fl", "Nivel",  "Dia (hora)"};
    const double xs[] = {0, 44, 92, 140, 188, 236, 284, 332, 380, 428, 476, 524, 572, 610};
    for (int i = 0; i < 14; ++i) t.columns.push_back({headings[i], xs[i], i == 13 ? 108.0 : (i == 12 ? 38.0 : 48.0)});
    t.rows = std::move(rows);
    return t;
}

ReportTable sessionListReport(const Workspace& ws, SessionList list) {
    std::vector<std::vector<std::string>> rows;
    for (SessionListRow& r : sessionListRows(ws, list))
        // The list tables start with the session's position, which the paper leaves out.
        rows.emplace_back(std::make_move_iterator(r.values.begin() + 1), std::make_move_iterator(r.values.end()));
    return sessionListReport(sessionListTitle(list), std::move(rows));
}

// ---------------------------------------------------------------------------------------------------
// String grids

ReportTable stringGridReport(const std::string& title, const std::vector<std::vector<std::string>>& cells,
                             const std::vector<double>& widths) {
    ReportTable t;
    t.title = title;
    t.repeatColumns = 1;
    double x = 5;
    for (size_t c = 0; c < widths.size(); ++c) {
        const double w = std::max(3.0, widths[c]);
        t.columns.push_back({!cells.empty() && c < cells[0].size() ? cells[0][c] : std::string(), x, w});
        x += w;
    }
    size_t last = 0;
    for (size_t r = 1; r < cells.size(); ++r)
        if (!cells[r].empty() && !cells[r][0].empty()) last = r;
    for (size_t r = 1; r <= last; ++r) t.rows.push_back(cells[r]);
    return t;
}

// ---------------------------------------------------------------------------------------------------
// Cross table

namespace {

const char* crossWord(int kind, bool plural) {
    switch (kind) {
        case 0: return plural ? "profesores" : "profesor";
        case 1: return plural ? "grupos" : "grupo";
        case 2: return plural ? "asignaturas" : "asignatura";
    }
    return "";
}

}  // namespace

std::string crossTableTitle(int rowKind, int columnKind) {
    if (rowKind == columnKind || rowKind < 0 || rowKind > 2 || columnKind < 0 || columnKind > 2) return {};
    const int third = 3 - rowKind - columnKind;
    return std::string("Cuadro de ") + crossWord(third, true) + " por " + crossWord(rowKind, false) + " y " +
           crossWord(columnKind, false);
}

ReportTable crossTableReport(const std::string& title, const CrossTableSource& source, const PrintOptions& options) {
    ReportTable t;
    t.title = title;
    t.header = crossHeader();
    t.headingY = t.header.height - textHeight(options.listFont) - 2;
    t.ruleRows = true;
    t.repeatColumns = 1;  // the row headings on every sheet of a wide table
    const double wO = textWidth(options.listFont, "O");
    t.columns.push_back({"", 0, 4 * wO});
    for (int c = 0; c < source.columns; ++c)
        t.columns.push_back({source.columnHeading(c), 5 * wO + 4 * wO * c, 4 * wO});
    for (int r = 0; r < source.rows; ++r) {
        std::vector<std::string> row{source.rowHeading(r)};
        for (int c = 0; c < source.columns; ++c) row.push_back(source.cell(r, c));
        t.rows.push_back(std::move(row));
    }
    return t;
}

// ---------------------------------------------------------------------------------------------------
// Block reports

PrintDocument buildBlockReport(const BlockReport& report, const PrintOptions& options) {
    PrintDocument doc = emptyDocument(report.title, options);
    const ReportFonts f(doc, options);
    const double rowH = 25;
    const double headH = report.headingsY + f.hT + 6;  // caption, name and column headings
    double y = 0;
    auto newPage = [&] {
        headerPage(doc, report.header, report.title, options, f);
        y = report.header.height + 2;
    };
    auto blockHead = [&](const ReportBlock& b) {
        PrintPage& page = doc.pages.back();
        // The header's own rule stands above a block that starts a page.
        if (report.ruleAbove && y > report.header.height + 2) page.rules.push_back({0, y, doc.areaWidth(), y, 1});
        page.texts.push_back(printLabel(report.captionX, y + report.captionY, report.nameX - report.captionX - 4, f.hT + 4,
                                        b.caption, f.caption));
        page.texts.push_back(printLabel(report.nameX, y + report.captionY, doc.areaWidth() - report.nameX, f.hT + 4,
                                        b.name, f.caption));
        for (const BlockColumn& c : report.columns) {
            PrintText t = printLabel(c.headingX, y + report.headingsY, c.width, f.hT, c.heading, f.tiny);
            t.align = c.align;
            page.texts.push_back(std::move(t));
        }
        y += headH;
        page.rules.push_back({0, y - 2, doc.areaWidth(), y - 2, 1});
    };
    newPage();
    for (const ReportBlock& b : report.blocks) {
        // A heading never stands alone at the foot of a page.
        if (y + headH + rowH > doc.areaHeight() && y > report.header.height + 2) newPage();
        blockHead(b);
        for (const std::vector<std::string>& row : b.rows) {
            if (y + rowH > doc.areaHeight()) {
                newPage();
                blockHead(b);
            }
            PrintPage& page = doc.pages.back();
            for (size_t i = 0; i < report.columns.size() && i < row.size(); ++i) {
                const BlockColumn& c = report.columns[i];
                PrintText t = printLabel(c.valueX, y + 4, c.width, f.hT, row[i], c.small ? f.tiny : f.plain);
                t.align = c.align;
                page.texts.push_back(std::move(t));
            }
            y += rowH;
        }
    }
    return doc;
}

namespace {

// The line fields of both block reports, in column order.
const char* const kLineFields[] = {"N",    "ASIG", "GRUP",     "PROF",     "AULA",    "NALUM",  "NHORAS",
                                   "SESI", "TIPO", "NCON",     "NCONFLEX", "NIVELCON", "SESICON"};
const char* const kLineHeadings[] = {"N\xBA",     "Asig", "Grupo", "Prof",     "Aula",   "NALUM",   "N\xBAH",
                                     "Sesiones", "TIPO", "NCon",  "NConFlex", "NivCon", "Sesiones"};

std::vector<BlockColumn> lineColumns(const double (&headingX)[13], const double (&valueX)[13], double areaRight) {
    std::vector<BlockColumn> cols;
    for (size_t i = 0; i < 13; ++i) {
        BlockColumn c;
        c.heading = kLineHeadings[i];
        c.headingX = headingX[i];
        c.valueX = valueX[i];
        const double next = i + 1 < 13 ? std::min(headingX[i + 1] - headingX[i], valueX[i + 1] - valueX[i]) - 1
                                       : areaRight - std::max(headingX[i], valueX[i]);
        c.width = i == 0 ? 30 : next;
        if (i == 0) c.align = TextAlign::Right;
        cols.push_back(std::move(c));
    }
    return cols;
}

std::vector<std::string> lineRow(const DbfTable& lines, int rec, const std::vector<int>& fields) {
    std::vector<std::string> row;
    for (int f : fields) row.push_back(f >= 0 ? lines.value(rec, f) : std::string());
    return row;
}

std::vector<int> lineFieldIndices(const DbfTable& lines) {
    std::vector<int> out;
    for (const char* f : kLineFields) out.push_back(lines.fieldIndex(f));
    return out;
}

// A number as the tables write it ("007"), or -1 for an empty or malformed one.
int tableNumber(const std::string& text) {
    if (text.empty()) return -1;
    int v = 0;
    for (char c : text) {
        if (c == ' ') continue;
        if (c < '0' || c > '9' || v > 100000) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

constexpr double kA4PortraitRight = 718;  // the printable width the column positions were laid for

}  // namespace

BlockReport structureReport(const DbfView& entities, EntityKind kind, const DbfTable& lines,
                            const DbfTable& subjectNames) {
    BlockReport r;
    r.title = kind == EntityKind::Teacher ? "Lista de profesores"
              : kind == EntityKind::Group ? "Lista de grupos"
                                             : "Lista de aulas";
    r.header = blockHeader(59);
    static const double hx[13] = {3, 35, 229, 265, 301, 335, 357, 382, 482, 495, 527, 572, 617};
    static const double vx[13] = {1, 35, 229, 265, 301, 334, 357, 379, 480, 495, 528, 573, 618};
    r.columns = lineColumns(hx, vx, kA4PortraitRight);
    r.columns[1].width = 191;
    r.columns[1].small = true;

    std::map<std::string, std::string, std::less<>> names;
    {
        const int a = subjectNames.fieldIndex("ABREV"), n = subjectNames.fieldIndex("NOMBRE");
        if (a >= 0 && n >= 0)
            for (int rec : subjectNames.naturalOrder()) names.emplace(subjectNames.value(rec, a), subjectNames.value(rec, n));
    }
    const char* key = kind == EntityKind::Teacher ? "PROF" : kind == EntityKind::Group ? "GRUP" : "AULA";
    const std::vector<int> fields = lineFieldIndices(lines);
    std::map<std::string, std::vector<int>, std::less<>> byEntity;
    if (const int k = lines.fieldIndex(key); k >= 0)
        for (int rec : lines.naturalOrder()) byEntity[lines.value(rec, k)].push_back(rec);

    const DbfTable& et = entities.table();
    auto value = [&et](int rec, const char* field) {
        const int f = et.fieldIndex(field);
        return f >= 0 ? et.value(rec, f) : std::string();
    };
    for (int row = 0; row < entities.rowCount(); ++row) {
        const int rec = entities.recordAt(row);
        if (rec < 0) continue;
        ReportBlock b;
        b.caption = value(rec, "ABREV");
        if (kind == EntityKind::Group) {
            for (const char* part : {"TURNO", "NIVEL", "CURSO", "GRUPO"}) {
                if (!b.name.empty()) b.name += "  ";
                b.name += value(rec, part);
            }
        } else {
            b.name = value(rec, "NOMBRE");
        }
        if (const auto it = byEntity.find(b.caption); it != byEntity.end() && !b.caption.empty())
            for (int line : it->second) {
                std::vector<std::string> cells = lineRow(lines, line, fields);
                const auto n = names.find(cells[1]);
                cells[1] = n != names.end() ? n->second : std::string();
                b.rows.push_back(std::move(cells));
            }
        r.blocks.push_back(std::move(b));
    }
    return r;
}

BlockReport connectionReport(const DbfView& connections, const DbfTable& lines, const TimetableStore& store) {
    BlockReport r;
    r.title = "Lista de conexiones";
    r.header = blockHeader(76);
    r.captionX = 6;
    r.nameX = 148;
    r.captionY = 11;
    r.headingsY = 36;
    r.ruleAbove = false;
    static const double hx[13] = {3, 54, 93, 132, 171, 210, 249, 281, 390, 408, 448, 496, 556};
    static const double vx[13] = {1, 52, 91, 130, 169, 208, 247, 279, 388, 409, 449, 497, 555};
    r.columns = lineColumns(hx, vx, kA4PortraitRight);

    const std::vector<int> fields = lineFieldIndices(lines);
    std::map<int, std::vector<int>> byPlain, byFlexible;
    {
        const int plain = lines.fieldIndex("NCON"), flexible = lines.fieldIndex("NCONFLEX");
        for (int rec : lines.naturalOrder()) {
            if (plain >= 0) byPlain[tableNumber(lines.value(rec, plain))].push_back(rec);
            if (flexible >= 0) byFlexible[tableNumber(lines.value(rec, flexible))].push_back(rec);
        }
    }
    const DbfTable& ct = connections.table();
    const int abbrev = ct.fieldIndex("ABREV");
    for (int row = 0; row < connections.rowCount() && abbrev >= 0; ++row) {
        const int rec = connections.recordAt(row);
        if (rec < 0) continue;
        const std::string key = ct.value(rec, abbrev);
        const int number = tableNumber(key);
        const bool flexible = number >= 0 && number < static_cast<int>(store.connections.size()) &&
                              store.connections[static_cast<size_t>(number)].flexible != 0;
        ReportBlock b;
        b.caption = flexible ? "Conexi\xF3n flexible n\xBA:" : "Conexi\xF3n n\xBA:";
        b.name = key;
        if (number >= 0) {
            const auto& index = flexible ? byFlexible : byPlain;
            if (const auto it = index.find(number); it != index.end())
                for (int line : it->second) b.rows.push_back(lineRow(lines, line, fields));
        }
        r.blocks.push_back(std::move(b));
    }
    return r;
}

}  // namespace sestavan
