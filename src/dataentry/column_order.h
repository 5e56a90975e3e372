// Ordering a grid by a column title: the subject names, subject lines and assignments are numbered
// 1, 2, 3, ... in the order of the column, so the order stays when the table is read into the store.
#pragma once

#include <string_view>

#include "store/workspace.h"
#include "tables/dbf_view.h"

namespace sestavan {

// False (with a message while a solution is open) when nothing was renumbered; the column N itself
// orders nothing. The view is left in N order.
bool renumberByField(Workspace& ws, DbfView& view, std::string_view field);

}  // namespace sestavan
