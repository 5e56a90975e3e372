// The transfer between the store and the data tables, page by page of the data window: fillTable
// empties a page's table and writes the store's records into it; readTable copies the table back into
// the store, within the store's capacities, and then runs the page's checks.
#pragma once

#include "tables/working_tables.h"
#include "store/workspace.h"

namespace sestavan {

// Store to table. False when the tables are not open or a table cannot be written (message shown).
bool fillTable(Workspace& ws, Page page);
// Table to store (the connections page is filled only). Rows beyond the store's capacity are left out
// and the cut is reported. False when the page's table is not open.
bool readTable(Workspace& ws, Page page);

// The comment page: its text, at most 1190 characters, becomes the data comment.
void readCommentPage(Workspace& ws, std::string_view text);

// The colours of the connections page back into the store's connections (the page itself is filled
// only; the data window keeps the colours it edits there).
void readConnectionColours(Workspace& ws);

// The table each page shows.
TableId pageTable(Page page);
// The most rows a data table brings into the store (the capacity of the page it feeds); 0 for the
// tables that feed no page.
int tableCapacity(TableId id);

// The week slots held by the two availability fields: CUAD1 the first 200, CUAD2 the rest.
inline constexpr int kCuad1Slots = 200;

}  // namespace sestavan
