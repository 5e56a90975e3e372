#include "output/web_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "files/safe_write.h"
#include "output/cell_texts.h"
#include "output/timetable_pages.h"
#include "store/text_encoding.h"

namespace sestavan {

std::string escapeHtml(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default:
                // Control characters have no place in a page.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') out += ' ';
                else out += c;
        }
    }
    return out;
}

namespace {

std::string h(std::string_view cp1252) { return escapeHtml(toUtf8(cp1252)); }

std::string cssColour(uint32_t bgr) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    return buf;
}

// Relative luminance of a colour (0 black, 1 white), as the accessibility guidelines measure it.
double luminance(uint32_t bgr) {
    auto channel = [](uint32_t v) {
        const double c = static_cast<double>(v & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(bgr) + 0.7152 * channel(bgr >> 8) + 0.0722 * channel(bgr >> 16);
}

}  // namespace

double contrastRatio(uint32_t a, uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t readableInk(uint32_t back, uint32_t ink) {
    // The subject's own letter colour where it reads well enough (4.5 : 1, what the guidelines ask of
    // normal text); otherwise black or white, whichever stands out more (one of them always does).
    if (contrastRatio(back, ink) >= 4.5) return ink;
    return contrastRatio(back, 0x000000) >= contrastRatio(back, 0xFFFFFF) ? 0x000000 : 0xFFFFFF;
}

namespace {

struct Kind {
    EntityKind entity;
    int view;
    const char* file;     // file name stem
    const char* heading;  // the index's section
    const char* title;    // UTF-8
};
const Kind kKinds[] = {
    {EntityKind::Teacher, kViewTeacher, "profesor", "Profesores", "PROFESOR"},
    {EntityKind::Group, kViewGroup, "grupo", "Grupos", "GRUPO"},
    {EntityKind::Room, kViewRoom, "aula", "Aulas", "AULA"},
};

// Plain pages that read on a phone (the timetable scrolls sideways inside its own box and its cells
// grow narrow), and print one timetable to a sheet with the subjects' colours.
const char* kStyle =
    "body{font-family:Arial,Helvetica,sans-serif;margin:0.6em;color:#111;background:#fff;line-height:1.3}"
    "h1{font-size:1.2em;margin:0.2em 0}h2{font-size:1em;margin:0.8em 0 0.3em}"
    "p.school{margin:0.2em 0;color:#444}a{color:#0645ad}p.back a{display:inline-block;padding:0.3em 0}"
    ".wrap{overflow-x:auto;-webkit-overflow-scrolling:touch;max-width:100%}"
    "table.tt{border-collapse:collapse;min-width:100%}"
    "table.tt th,table.tt td{border:1px solid #888;padding:2px 4px;vertical-align:top;font-size:0.85em}"
    "table.tt th{background:#ddd;color:#111}table.tt th.hour{white-space:nowrap;position:sticky;left:0;z-index:1}"
    "table.tt td div{white-space:nowrap}table.tt td div.more{font-weight:bold;text-align:right}"
    "table.list td{padding:1px 8px 1px 0;font-size:0.9em}"
    "ul.index{columns:16em;padding-left:1.2em}ul.index li{padding:0.15em 0}"
    "@media (max-width:600px){body{margin:0.3em}h1{font-size:1.05em}"
    "table.tt th,table.tt td{font-size:0.72em;padding:1px 2px}table.tt td div{white-space:normal}"
    "ul.index{columns:auto}ul.index li{padding:0.35em 0}}"
    "@media print{@page{size:A4 landscape;margin:10mm}body{margin:0;font-size:9pt}"
    "p.back{display:none}a{color:inherit;text-decoration:none}.wrap{overflow:visible}"
    "table.tt{width:100%;page-break-inside:avoid;break-inside:avoid}"
    "table.tt th,table.tt td{font-size:8pt}"
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}"
    "h2,table.list{break-inside:avoid}ul.index{columns:3}}";

std::string head(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           title + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
}

std::string pageName(const Kind& k, int e) { return std::string(k.file) + "-" + std::to_string(e + 1) + ".html"; }

std::string entityPage(const TimetableStore& store, const DayHourNames& names, const CellLayout& layout,
                       const Kind& kind, int e, const std::string& school) {
    const EntityRecord& rec = entityTable(store, kind.entity)[static_cast<size_t>(e)];
    const std::string abbrev = h(fieldText(rec.abbrev));
    std::string name;
    if (kind.entity == EntityKind::Group) {
        for (std::string_view part : {fieldText(rec.shift(), 2), fieldText(rec.level(), 6), fieldText(rec.course(), 4),
                                      fieldText(rec.groupLetter(), 2)}) {
            if (part.empty()) continue;
            if (!name.empty()) name += " - ";
            name += h(part);
        }
    } else {
        name = h(fieldText(rec.text));
    }
    std::string title = std::string(kind.title) + " " + abbrev + (name.empty() ? "" : " &middot; " + name);
    std::string out = head(title);
    out += "<p class=\"back\"><a href=\"index.html\">&larr; &Iacute;ndice</a></p>\n<h1>" + title + "</h1>\n";
    if (!school.empty()) out += "<p class=\"school\">" + school + "</p>\n";

    const Parameters& p = store.params;
    const int days = std::clamp(p.days, 0, kMaxDays);
    const int perDay = p.slotsPerDay();
    const int first = std::max(1, layout.firstHour), last = std::min(layout.lastHour, p.hoursPerDay);
    const CellTexts texts(store, names, layout, kind.entity);
    const int step = texts.step();
    out += "<div class=\"wrap\"><table class=\"tt\">\n<tr><th></th>";
    for (int d = 0; d < days; ++d) out += "<th>" + h(names.dayName(d)) + "</th>";
    out += "</tr>\n";
    // Rows are hours (or half hours); a block that runs on spans the rows it covers.
    struct Cell {
        std::string html;
        int span = 1;
        bool covered = false;
    };
    const int rows = std::max(0, (last - first + 1) * 2 / step);
    std::vector<std::vector<Cell>> grid(static_cast<size_t>(days), std::vector<Cell>(static_cast<size_t>(rows)));
    for (int d = 0; d < days; ++d) {
        int run = -1;
        for (int r = 0; r < rows; ++r) {
            const int slot = d * perDay + (first - 1) * 2 + r * step;
            const CellContent c = texts.cell(e, slot);
            Cell& cell = grid[static_cast<size_t>(d)][static_cast<size_t>(r)];
            if (c.continuation && run >= 0) {
                cell.covered = true;
                ++grid[static_cast<size_t>(d)][static_cast<size_t>(run)].span;
                continue;
            }
            run = r;
            std::string style;
            if (c.firstSession >= 0) {
                const Session& s = store.sessions[static_cast<size_t>(c.firstSession)];
                if (isReal(s.subjectName) && s.subjectName < store.subjectNameCount) {
                    const SubjectName& n = store.subjectNames[static_cast<size_t>(s.subjectName)];
                    style = " style=\"background:" + cssColour(static_cast<uint32_t>(n.backColour)) +
                            ";color:" +
                            cssColour(readableInk(static_cast<uint32_t>(n.backColour) & 0xFFFFFF,
                                                  static_cast<uint32_t>(n.fontColour) & 0xFFFFFF)) +
                            "\"";
                }
            }
            std::string body;
            for (const CellLine& line : c.lines) {
                const std::string t = CellTexts::joined(line);
                if (!t.empty()) body += "<div>" + h(t) + "</div>";
            }
            if (c.hidden > 0)
                body += "<div class=\"more\" title=\"" + std::to_string(c.hidden) +
                        (c.hidden == 1 ? " sesi&oacute;n m&aacute;s" : " sesiones m&aacute;s") + "\">" +
                        h(hiddenMark(c.hidden)) + "</div>";
            cell.html = style + ">" + body;
        }
    }
    for (int r = 0; r < rows; ++r) {
        const int position = (first - 1) * 2 + r * step;
        const std::string label = position < kHourNameCount ? h(fieldText(names.hourNames[position].label)) : "";
        out += "<tr><th class=\"hour\">" + label + "</th>";
        for (int d = 0; d < days; ++d) {
            const Cell& cell = grid[static_cast<size_t>(d)][static_cast<size_t>(r)];
            if (cell.covered) continue;
            out += "<td";
            if (cell.span > 1) out += " rowspan=\"" + std::to_string(cell.span) + "\"";
            out += cell.html + "</td>";
        }
        out += "</tr>\n";
    }
    out += "</table></div>\n";

    const std::vector<SubjectListRow> list = subjectList(store, kind.entity, e);
    if (!list.empty()) {
        out += "<h2>Asignaturas</h2>\n<table class=\"list\">\n";
        for (const SubjectListRow& r : list)
            out += "<tr><td>" + h(r.subject) + "</td><td>" + h(r.group) + "</td><td>" + h(r.subjectName) +
                   "</td><td>" + h(r.teacher) + "</td></tr>\n";
        out += "</table>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace

std::vector<WebPage> buildWebPages(const TimetableStore& store, const DayHourNames& names,
                                   const std::array<CellLayout, kCellLayoutCount>& layouts,
                                   const std::string& schoolName) {
    std::vector<WebPage> pages;
    const std::string school = h(schoolName);
    std::string index = head("Horarios" + (school.empty() ? "" : " &middot; " + school));
    index += "<h1>Horarios</h1>\n";
    if (!school.empty()) index += "<p class=\"school\">" + school + "</p>\n";
    pages.push_back({"index.html", ""});
    for (const Kind& k : kKinds) {
        const int count = entityCount(store, k.entity);
        if (count == 0) continue;
        index += std::string("<h2>") + k.heading + "</h2>\n<ul class=\"index\">\n";
        const CellLayout& layout = layouts[static_cast<size_t>(k.view)];
        for (int e = 0; e < count; ++e) {
            const EntityRecord& rec = entityTable(store, k.entity)[static_cast<size_t>(e)];
            const std::string file = pageName(k, e);
            std::string text = h(fieldText(rec.abbrev));
            if (k.entity != EntityKind::Group && rec.text[0]) text += " &middot; " + h(fieldText(rec.text));
            index += "<li><a href=\"" + file + "\">" + text + "</a></li>\n";
            pages.push_back({file, entityPage(store, names, layout, k, e, school)});
        }
        index += "</ul>\n";
    }
    index += "</body>\n</html>\n";
    pages.front().html = std::move(index);
    return pages;
}

std::string writeWebPages(const std::vector<WebPage>& pages, const std::filesystem::path& dir) {
    if (std::string problem = prepareFolder(dir); !problem.empty()) return problem;
    // All pages or none: an index never links to a page that failed to be written.
    std::vector<FileToWrite> files;
    files.reserve(pages.size());
    for (const WebPage& p : pages) files.push_back({dir / p.fileName, p.html});
    return writeFilesTogether(files);
}

}  // namespace sestavan
