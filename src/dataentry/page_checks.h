// Connects the reading of the data window's pages to the checks: after a page is read into the store
// its validation writes the error table, and after the subject lines the connection keys are rebuilt.
#pragma once

#include "tables/working_tables.h"
#include "store/workspace.h"

namespace sestavan {

void connectPageChecks(Workspace& ws, WorkingTables& tables);

}  // namespace sestavan
