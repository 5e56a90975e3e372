// A data file read and given a timetable by a run of "PonerTodas" with a fixed seed, its warnings not
// inspected: where the tests of the dialogs that work on a solution start. The run answers its own
// questions whatever Host the workspace has.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/generation_run.h"
#include "files/data_file.h"
#include "store/scripted_host.h"

namespace sestavan::test {

inline std::filesystem::path exampleFile(const char* name) {
    return std::filesystem::path(SESTAVAN_SOURCE_DIR) / "examples" / name;
}

// The data already open given a timetable, loaded and in step with them.
inline void solveOpenData(Workspace& ws, uint32_t seed) {
    ScriptedHost quiet;
    quiet.answers = {answer::No};
    Host* host = ws.host;
    ws.host = &quiet;
    GenerationOptions options;
    GenerationRun run(ws, options, RunMode::PlaceAll, seed);
    run.runToEnd();
    ws.host = host;
    ws.store.params.solutionLoaded = 1;
    ws.solutionInStep = true;
}

inline void readAndSolve(Workspace& ws, const std::filesystem::path& data, uint32_t seed) {
    if (!ws.store.allocated()) {
        ASSERT_TRUE(ws.store.allocateStore());
    }
    ASSERT_TRUE(readDataFile(ws, data));
    solveOpenData(ws, seed);
}

}  // namespace sestavan::test
