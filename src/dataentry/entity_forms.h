// What the teacher, group and room tabs do beyond their grids: the warning for a repeated abbreviation
// or number, putting the entities in another order, and a teacher's places in the assignments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/workspace.h"
#include "tables/working_tables.h"

namespace sestavan {

// Live records of the table whose field holds the value (spaces at either end aside).
int countValue(const DbfTable& table, std::string_view field, std::string_view value);
// Warns ("Este profesor ya existe." and the like) when more than one teacher, group or room has this
// abbreviation or number; the value stays as typed. True when it warned.
bool warnDuplicate(Workspace& ws, TableId table, std::string_view field, std::string_view value);
// Puts the store's teachers, groups or rooms in the order of a tag of their table (written into the
// store in that order and read back). Refused with a message while a solution is open.
bool reorderEntities(Workspace& ws, Page page, std::string_view tag);
// For every assignment position naming the teacher: "%d grupos de %s niv %s cur %s (%2.1f h)".
std::vector<std::string> teacherAssignments(Workspace& ws, std::string_view teacher);

}  // namespace sestavan
