// Which timetables a print, a clipboard copy or a web export takes: the choices of the selection dialogs
// and the two ways of applying them. Entities are counted from 1 in the order they are offered, every one
// counting whether it is taken or not.
#pragma once

#include <string>
#include <string_view>

#include "store/cell_layout.h"
#include "store/timetable_store.h"

namespace sestavan {

struct TimetableSelection {
    bool onlyCurrent = false;
    std::string currentAbbrev;  // the abbreviation of the entity the view shows
    int from = 0;               // 0 (or below 1): not given
    int to = 0;
    std::string abbrevList;  // as typed: abbreviations separated by commas, no spaces
    std::string department;  // teachers only; empty for all
};

// The print rule: the first rule that applies decides — only the current one; else the range when both
// ends are given; else, without a list, the department (teachers) or everything; else the list.
bool printSelects(const TimetableSelection& sel, EntityKind kind, const EntityRecord& e, int count);
// The copy rule: the range, the list and the current one must all agree; the department plays no part.
bool copySelects(const TimetableSelection& sel, const EntityRecord& e, int count);

// True when the abbreviation occurs as a whole item of a list typed with commas.
bool abbrevListed(std::string_view list, std::string_view abbrev);

}  // namespace sestavan
