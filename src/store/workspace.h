// The process-wide state of one school being worked on: the store, the Host, and the flags and paths
// that several subsystems share. The program has one; every test makes a fresh one.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/preparation_state.h"
#include "store/change_log.h"
#include "store/host.h"
#include "store/timetable_store.h"

namespace sestavan {

struct Configuration;  // files/config_file.h

// One row of the error table: a fault found by a validation, or a heading of the pre-generation checks.
struct ErrorRow {
    std::string texto;  // the message (at most 100 characters)
    std::string tabla;  // "NOMASG", "ASIG", "ASIGPROF", "GRUPOS", "PROFES", "AULAS", or empty for a heading
    int linea = -1;     // 0-based record index, -1 for a heading
    int item = -1;      // field code, -1 when none is named
};

class WorkingTables;

struct Workspace {
    explicit Workspace(Host& h) : host(&h) {}

    TimetableStore store;
    Host* host;

    // The data must be saved: set by every change of the data, cleared when data are started, loaded
    // or saved.
    bool dataModified = false;
    // The loaded solution matches the current data.
    bool solutionInStep = false;
    // Version letter of the loaded solution.
    char solutionVersion = 'F';
    // Validations run only while this is on (refills of the working tables switch it off).
    bool validationEnabled = true;
    // Connection keys are rebuilt only while this is on.
    bool keysEnabled = true;
    // A validation wrote a fault row since the error table was last cleared.
    bool errorRowsWritten = false;
    // The rows of the error table in the order they were written (see files/error_table.h).
    std::vector<ErrorRow> errorRows;

    // Block counter, line order and working arrays of the session numbering (see prepare/).
    PreparationState prep;

    // The current manual operation and the alternatives of advanced generation.
    ChangeLog changeLog;

    // The session the user edited last (-1 none): the one "place" and "move" of a generation act on.
    int editedSession = -1;
    // Subject lines whose sessions the last manual placement took out without putting back (-1 empty);
    // a generation can place them again.
    std::array<int, 200> displacedLines = filledDisplacedLines();
    static std::array<int, 200> filledDisplacedLines() {
        std::array<int, 200> a{};
        a.fill(-1);
        return a;
    }

    std::filesystem::path dataPath;      // the data file, empty for new data
    std::filesystem::path solutionPath;  // the solution file, or its folder when none is named
    std::filesystem::path workDir;       // where the working tables live
    std::filesystem::path lastDirectory;

    // Called with each teacher's department text while a data file is read, so the department working
    // table can list it.
    std::function<void(std::string_view)> onDepartmentRead;
    // The open working tables of workDir (files/working_tables.h); none in batch work that needs none.
    WorkingTables* tables = nullptr;

    // The settings kept in the configuration files (cell layouts, day and hour names, placements,
    // weights). Owned by the shell; without one, data files are read and written without their
    // configuration file.
    Configuration* configuration = nullptr;

    Host& ui() { return *host; }
    Parameters& params() { return store.params; }
};

// Empties the store for a new set of data (typed from scratch or imported): no rows, no sessions, no
// solution, whole hours, and an empty error table. The caller says whether the new data need saving.
// Pauses the validations (and, with Keys::Too, the building of connection keys) for as long as it lives,
// then puts back what was there before: a refill of the working tables or the closing of windows checks
// nothing it writes, and no early return can leave the checks off.
class ChecksPaused {
public:
    enum class Keys { Kept, Too };
    explicit ChecksPaused(Workspace& ws, Keys keys = Keys::Kept)
        : ws_(ws), validation_(ws.validationEnabled), keys_(ws.keysEnabled), pauseKeys_(keys == Keys::Too) {
        ws.validationEnabled = false;
        if (pauseKeys_) ws.keysEnabled = false;
    }
    ~ChecksPaused() {
        ws_.validationEnabled = validation_;
        if (pauseKeys_) ws_.keysEnabled = keys_;
    }
    ChecksPaused(const ChecksPaused&) = delete;
    ChecksPaused& operator=(const ChecksPaused&) = delete;

private:
    Workspace& ws_;
    bool validation_, keys_, pauseKeys_;
};

inline void emptyForNewData(Workspace& ws) {
    TimetableStore& s = ws.store;
    ws.errorRowsWritten = false;
    ws.errorRows.clear();
    s.releaseGrids();
    s.clearData();
    s.clearSessions(true);
    s.params.halfHours = 0;
    s.params.dataPresent = 1;
    s.params.solutionLoaded = 0;
    s.params.solutionDirty = 0;
    ws.solutionInStep = false;
}

}  // namespace sestavan
