#include "output/timetable_selection.h"

#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

bool abbrevListed(std::string_view list, std::string_view abbrev) {
    std::string trimmed(list);
    trimLeft(trimmed);
    trimRight(trimmed);
    const std::string haystack = "," + trimmed + ",";
    const std::string needle = "," + std::string(abbrev) + ",";
    return haystack.find(needle) != std::string::npos;
}

namespace {
bool listEmpty(std::string_view list) {
    for (char c : list)
        if (c != ' ') return false;
    return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperCp1252(a[i]) != upperCp1252(b[i])) return false;
    return true;
}
}  // namespace

bool printSelects(const TimetableSelection& sel, EntityKind kind, const EntityRecord& e, int count) {
    const std::string_view abbrev = fieldText(e.abbrev);
    if (sel.onlyCurrent) return abbrev == sel.currentAbbrev;
    if (sel.from >= 1 && sel.to >= 1) return sel.from <= count && count <= sel.to;
    if (listEmpty(sel.abbrevList)) {
        if (kind == EntityKind::Teacher && !sel.department.empty())
            return equalsIgnoringCase(fieldText(e.department(), sizeof e.text2), sel.department);
        return true;
    }
    return abbrevListed(sel.abbrevList, abbrev);
}

bool copySelects(const TimetableSelection& sel, const EntityRecord& e, int count) {
    const std::string_view abbrev = fieldText(e.abbrev);
    const bool range = sel.from < 1 || sel.to < 1 || (sel.from <= count && count <= sel.to);
    const bool list = listEmpty(sel.abbrevList) || abbrevListed(sel.abbrevList, abbrev);
    const bool current = !sel.onlyCurrent || abbrev == sel.currentAbbrev;
    return range && list && current;
}

}  // namespace sestavan
