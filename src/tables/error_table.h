// The error table: one row per fault found by the validations, shown in the data window's error pane
// and kept as the working table "errores.dbf".
#pragma once

#include <string_view>

#include "store/workspace.h"

namespace sestavan {

// Empties the error table and clears errorRowsWritten.
void clearErrorTable(Workspace& ws);
// Takes out the rows about one table ("ASIG", "PROFES", ...), headings included, and keeps the others
// in their order; errorRowsWritten then tells whether any kept row is about a record.
void removeErrorRows(Workspace& ws, std::string_view tabla);
// True when some row of the table is about a record (not only headings).
bool errorRowsAboutRecords(const Workspace& ws);
// Appends a row at once. A row about a record (linea >= 0) sets errorRowsWritten; headings leave it alone.
void addErrorRow(Workspace& ws, std::string_view texto, std::string_view tabla, int linea, int item);

}  // namespace sestavan
