// The timetable for the school-management program: the solution table "Soluc.dbf" (one row per unit
// of teaching of the store) and the two export commands of the "&Exportar" menu. The data come from the
// working tables as they stand, the timetable from the sessions of the store.
//
// - For the programs of 2001 and before, the working tables of subject names, teachers, groups, rooms
//   and subject lines are copied into the folder "Export" of the working directory, with the solution
//   table beside them.
// - For the program of 2002, its own exchange tables that are present in the exchange folder are
//   emptied and filled with the listed fields, and the solution table is written there too.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "store/workspace.h"

namespace sestavan {

// One row of the solution table. Texts are Windows-1252.
struct SolutionRow {
    std::string asig, prof, codgrupo, turno, nivel, curso, grupo, aula;
    int dia = 0;         // 1-based day, 0 when not placed
    double hora = 0;     // 1-based hour, + 0.5 in the second half of the hour; 0 when not placed
    double sesiones = 0; // length in hours
};

// The rows of every session that belongs to a subject line, in session order.
std::vector<SolutionRow> solutionRows(const TimetableStore& store);

// Writes "Soluc.dbf" into folder, dated today (an existing regular file of that name in any case is
// replaced; a pipe, a folder or a write-protected file in its place is refused). False with a Spanish
// reason in error.
bool writeSolutionTable(const TimetableStore& store, const std::filesystem::path& folder, std::string& error);

// Rewrites an exchange table of the management program with the given rows (field name and value; fields
// not named stay blank). The table's own header is kept byte for byte (field kinds, widths, language
// driver), so the program finds its layout again; only the date, the record count and the index flag
// change. The file is replaced only once the new one is complete. exchangeTableBytes gives the new file's
// bytes without writing them.
bool exchangeTableBytes(const std::filesystem::path& path,
                        const std::vector<std::vector<std::pair<std::string, std::string>>>& rows, std::string& out,
                        std::string& error);
bool rewriteExchangeTable(const std::filesystem::path& path,
                          const std::vector<std::vector<std::pair<std::string, std::string>>>& rows, std::string& error);

// The work of the two commands without their questions (the batch front end calls these). Both refuse a
// solution made for other data, look at every target before writing and write all the tables together:
// on a failure the folder keeps every table it had.
// Copies the data working tables of ws.workDir into target and writes the solution table there.
bool exportWorkingTables(Workspace& ws, const std::filesystem::path& target, std::string& error);
// Fills the exchange tables present in folder from the working tables and writes the solution table.
// The folder is created when it is missing.
bool exportExchangeTables(Workspace& ws, const std::filesystem::path& folder, std::string& error);

// The menu commands: question, the work above, closing message. True when the tables were written.
bool ExportToExportDirectory(Workspace& ws);
bool ExportToExchangeDirectory(Workspace& ws, const std::filesystem::path& exchangeFolder);

}  // namespace sestavan
