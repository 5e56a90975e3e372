// New data sets from the dBASE tables of other programs: the school-management program (its tables of
// 2002 and later, in the exchange folder), the group organiser (also in the exchange folder) and this
// program's own working tables left in the folder "Import" (what the management program of 2001 and
// before reads and writes).
//
// An import runs in two steps. The source tables are read and checked first, into memory: a table that
// is malformed, lacks a field that is read, or holds more rows than the store can take refuses the
// import with a message, and the data open until then stay as they were. Only then are the store reset
// and the working tables filled; the data window then loads the store from those tables, so that the
// imported data are written back and validated as typed data are.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/workspace.h"
#include "tables/working_tables.h"

namespace sestavan {

enum class ImportSource { ManagementProgram, GroupOrganiser, ImportDirectory };

// One row for a working table: field name and value (Windows-1252), the other fields left empty.
using ImportRow = std::vector<std::pair<std::string, std::string>>;

// What an import writes into the working tables. A table without rows to give (its source file is
// missing) keeps what it had.
struct ImportedTables {
    static constexpr int kTables = 5;  // NomAsg, Prof, Grup, Aula, Asig
    static constexpr std::array<TableId, kTables> kIds{TableId::NomAsg, TableId::Prof, TableId::Grup, TableId::Aula,
                                                       TableId::Asig};
    std::array<std::optional<std::vector<ImportRow>>, kTables> rows;
    // The subject names are given the palette's colours in table order (import folder only).
    bool recolourSubjectNames = false;
    // Connection numbers written back into the group organiser's "CONEX.DBF": record, number.
    std::filesystem::path conexPath;
    std::vector<std::pair<int, int>> conexNumbers;

    std::optional<std::vector<ImportRow>>& of(TableId id);
    const std::optional<std::vector<ImportRow>>& of(TableId id) const;
};

// Reads the source tables of folder. days is the number of days of the week (the session notation of
// the group organiser's subjects depends on it). False with a Spanish reason in error.
bool readImportSource(ImportSource source, const std::filesystem::path& folder, int days, ImportedTables& out,
                      std::string& error);

// Empties each working table that receives rows and appends them. False with a reason in error.
bool writeImportedTables(Workspace& ws, const ImportedTables& in, std::string& error);

// Loads the store from the data working tables, page by page, with their checks (what the data window
// does when it opens on imported tables).
bool loadStoreFromTables(Workspace& ws);

// Empties the store as for new data after an import: no errors, half hours off, data present, no
// solution, and the data to be saved.
void resetStoreForImport(Workspace& ws);

// Window work of an import, set by the shell; each may be left empty.
struct ImportWindows {
    std::function<bool()> askSaveData;              // the save question of modified data; false stops the import
    std::function<void()> closeChildWindows;
    std::function<void()> updateCaption;
    std::function<void(bool fromTables)> openDataWindow;
    std::function<void(bool on)> enableSolutionCommands;
};

// The confirmation text of each source, naming the folder it reads.
std::string importConfirmation(ImportSource source, const std::filesystem::path& folder);
// The folder a source reads: the exchange folder, or "Import" in the working directory.
std::filesystem::path importFolder(const Workspace& ws, ImportSource source, const std::filesystem::path& exchangeFolder);

// The three menu commands. True when a new data set was imported.
bool importData(Workspace& ws, ImportSource source, const std::filesystem::path& folder, const ImportWindows& windows);

}  // namespace sestavan
