// The working tables of the working directory: the data tables the data window edits, the lists derived
// from the solution, the error list, the departments, the incidents of a generation and the free-text
// lines. They are created afresh at every start of the program and addressed through the database
// name "Zemtra", which stands for the working directory.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tables/dbf_table.h"
#include "tables/dbf_view.h"

namespace sestavan {

struct Workspace;

enum class TableId {
    NomAsg,
    Asig,
    Prof,
    Grup,
    Aula,
    Asigprof,
    Conex,
    Errores,
    Soluc,
    SinColoc,
    Coloc,
    Fijas,
    Marcadas,
    Reasig,
    Noprohib,
    Noprefer,
    Noalter,
    Textocel,
    Depart,
    Inciden,
};
inline constexpr int kWorkingTableCount = static_cast<int>(TableId::Inciden) + 1;

// The pages of the data window that move data between the store and a table.
enum class Page { SubjectNames, Teachers, Groups, Rooms, SubjectLines, Assignments, Connections };

struct WorkingTableDef {
    const char* name;      // the table's name ("NomAsg")
    const char* fileName;  // its file in the working directory ("nomasg.dbf")
    std::vector<FieldDef> fields;
    std::vector<TagDef> tags;
};

// Field and tag definitions of every working table, in the order they are created.
const WorkingTableDef& workingTableDef(TableId id);
// The import area's own subject-line table (it has TIPOCON where the working one has NCONFLEX).
const WorkingTableDef& importAsigDef();
// The table of named weight sets of advanced generation.
const WorkingTableDef& weightSetsDef();

// The folder a database name stands for: "Zemtra" (case ignored) is the working directory; any other
// name stands for nothing (an empty path).
std::filesystem::path databasePath(std::string_view database, const std::filesystem::path& workDir);

class WorkingTables {
public:
    explicit WorkingTables(std::filesystem::path workDir);
    ~WorkingTables();

    const std::filesystem::path& workDir() const { return workDir_; }
    DbfTable& table(TableId id) { return *tables_[static_cast<size_t>(id)]; }
    // The view each table is shown and edited through.
    DbfView& view(TableId id) { return *views_[static_cast<size_t>(id)]; }
    // The second view of the subject lines: the lines of the current teacher, group, room or connection.
    DbfView& lineView() { return *lineView_; }
    DbfTable& weightSets() { return *weightSets_; }
    DbfView& weightSetView() { return *weightSetView_; }

    // Deletes and recreates every working table empty, deletes "celda.dbf", prepares the import area
    // (folder "Import" with copies of the five data tables, its own "Asig" with TIPOCON), and opens the
    // weight sets (created with their defaults when absent). False with lastError() on a failure.
    bool createWorkingTables();
    // Opens "confgen.DBF", creating it with the default weight sets when it does not exist. An existing
    // table is never recreated.
    bool openWeightSets();
    // Opens the seven data tables as they stand in the working directory (to read tables written by an
    // earlier run or by another program). False with lastError() when one is missing or unreadable.
    bool openDataTables();
    const std::string& lastError() const { return error_; }

    // State of the data module shared by the table rules: set while a table is filled from the store
    // or by an import, so that new rows are left for the loader to post.
    bool bulkLoading = false;
    // The N of the row that was current when the person last moved between cells or inserted a line;
    // new subject names and lines take it.
    int currentNumber = 0;

    // Seams to the checks, which sit above the tables: the program sets them. After a page is read into
    // the store, validatePage runs its validation; rebuildConnectionKeys runs after the subject lines.
    std::function<void(Page)> validatePage;
    std::function<void()> rebuildConnectionKeys;

private:
    std::filesystem::path workDir_;
    std::array<std::unique_ptr<DbfTable>, kWorkingTableCount> tables_;
    std::array<std::unique_ptr<DbfView>, kWorkingTableCount> views_;
    std::unique_ptr<DbfView> lineView_;
    std::unique_ptr<DbfTable> weightSets_;
    std::unique_ptr<DbfView> weightSetView_;
    std::string error_;
};

// Makes the tables reachable from the workspace and lists each department the data-file reader meets.
void attachWorkingTables(Workspace& ws, WorkingTables& tables);

// Adds a teacher's department to "Depart" unless a row with that text exists.
void addDepartment(Workspace& ws, std::string_view department);
// Adds a free-text line to "Textocel" unless a row with that text exists (the solution reader calls it).
void addCellText(Workspace& ws, std::string_view text);
// The incidents of a generation ("inciden.dbf"): emptied at the start of a run, one row per line.
void clearIncidents(Workspace& ws);
bool hasIncident(Workspace& ws, int line);
void addIncident(Workspace& ws, int line, std::string_view text);

}  // namespace sestavan
