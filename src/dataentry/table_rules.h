// The rules of the working tables, obeyed by every editor of the tables: the defaults of a new row, the
// refusal of rows beyond the store's capacity, and the checks before a teacher, group or room is
// deleted.
#pragma once

#include <functional>

#include "tables/working_tables.h"
#include "store/workspace.h"

namespace sestavan {

// Installs the rules on the views of the tables. refreshPreferences is called when a new teacher, group
// or room has its defaults (the preference window shows the current one).
void installTableRules(Workspace& ws, WorkingTables& tables, std::function<void()> refreshPreferences = {});

}  // namespace sestavan
