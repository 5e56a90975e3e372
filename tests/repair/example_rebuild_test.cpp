// The example school's timetable carried over to changed data, as the timetabler meets it: a solution
// saved, the data changed (inside the flexible connection, or a line deleted), the solution read against
// them and rebuilt, then repaired by the batch front end. After each, the timetable read back from its
// file has every lesson of the data placed or listed unplaced, and nobody in two places at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "files/data_file.h"
#include "files/solution_file.h"
#include "prepare/rebuild_solution.h"
#include "repair/cli_run.h"
#include "repair/grid_check.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "support/temp_folder.h"

namespace sestavan {
namespace {

namespace fs = std::filesystem;

using testing::jsonInt;
using testing::runCli;

struct Loaded {
    ScriptedHost host;
    Workspace ws{host};
    Loaded() { ws.store.allocateStore(); }
};

// The lines of the flexible connection 900 that teacher TE3 teaches.
std::vector<int> flexibleLinesOfTE3(const TimetableStore& st) {
    std::vector<int> out;
    for (int i = 0; i < st.lineCount; ++i)
        if (st.lines[static_cast<size_t>(i)].flexConnection == 900 && fieldText(st.lines[static_cast<size_t>(i)].teacher) == "TE3")
            out.push_back(i);
    return out;
}

TEST(ExampleRebuild, EveryLessonIsPlacedOrListedAfterEachChange) {
    const fs::path example = fs::path(SESTAVAN_SOURCE_DIR) / "examples" / "instituto.DAT";
    if (!fs::exists(example)) GTEST_SKIP() << "no " << example;
    const test::TempFolder folder("sestavan-example-rebuild");
    const fs::path& dir = folder.path();
    const fs::path saved = dir / "instituto.R01";
    ASSERT_EQ(jsonInt(runCli("generate \"" + example.string() + "\" -o \"" + saved.string() + "\" --seed 1 --until-placed").out,
                      "unplaced"),
              0);

    const struct {
        const char* what;
        std::function<void(TimetableStore&)> change;
        bool lessonsRemoved;  // lessons of the old timetable are gone with the data: the warning is due
    } cases[] = {
        {"teacher TE3 to TE1 in the flexible connection",
         [](TimetableStore& st) {
             for (int l : flexibleLinesOfTE3(st)) setField(st.lines[static_cast<size_t>(l)].teacher, "TE1");
         },
         false},
        {"another room in the flexible connection",
         [](TimetableStore& st) {
             for (int l : flexibleLinesOfTE3(st)) setField(st.lines[static_cast<size_t>(l)].room, "A1A");
         },
         false},
        {"another group in the flexible connection",
         [](TimetableStore& st) { setField(st.lines[static_cast<size_t>(flexibleLinesOfTE3(st).front())].group, "1A"); },
         false},
        {"a line deleted",
         [](TimetableStore& st) {
             for (int i = 36; i + 1 < st.lineCount; ++i) st.lines[static_cast<size_t>(i)] = st.lines[static_cast<size_t>(i + 1)];
             st.lines[static_cast<size_t>(--st.lineCount)] = SubjectLine{};
         },
         true},
    };
    int k = 0;
    for (const auto& c : cases) {
        const fs::path data = dir / ("CAMBIO" + std::to_string(k) + ".DAT");
        const fs::path rebuilt = dir / ("CAMBIO" + std::to_string(k) + ".R01");
        const fs::path repaired = dir / ("CAMBIO" + std::to_string(k) + ".R02");
        ++k;
        {
            Loaded l;
            ASSERT_TRUE(readDataFile(l.ws, example));
            ASSERT_FALSE(flexibleLinesOfTE3(l.ws.store).empty());
            c.change(l.ws.store);
            ASSERT_TRUE(writeDataFile(l.ws, data)) << c.what;
            // The saved timetable read against the changed data and rebuilt.
            ASSERT_TRUE(readSolution(l.ws, saved)) << c.what;
            l.ws.params().solutionLoaded = 1;
            l.host.messages.clear();
            ASSERT_TRUE(rebuildSolution(l.ws)) << c.what << ": " << toUtf8(l.host.lastMessage());
            int unplaced = 0;
            for (int i = 0; i <= l.ws.store.lastSessionIndex; ++i)
                unplaced += l.ws.store.sessions[static_cast<size_t>(i)].line >= 0 && l.ws.store.sessions[static_cast<size_t>(i)].slot < 0;
            const bool warned = !l.host.messages.empty();
            EXPECT_EQ(warned, c.lessonsRemoved || unplaced > 0) << c.what;
            if (warned) {
                EXPECT_EQ(l.host.lastMessage(), w(kSessionsRemoved)) << c.what;
            }
            ASSERT_TRUE(writeSolution(l.ws, rebuilt)) << c.what;
        }
        // The batch front end repairs the saved timetable against the changed data.
        const std::string summary = runCli("generate \"" + data.string() + "\" --mode PonerNoColocadas --solution \"" +
                                        saved.string() + "\" -o \"" + repaired.string() + "\" --seed 2").out;
        for (const fs::path& written : {rebuilt, repaired}) {
            Loaded l;
            ASSERT_TRUE(readDataFile(l.ws, data));
            ASSERT_TRUE(readSolution(l.ws, written)) << c.what;
            EXPECT_EQ(testing::gridFaults(l.ws.store), "") << c.what << " " << written;
            EXPECT_EQ(testing::lessonFaults(l.ws.store), "") << c.what << " " << written;
            if (written == repaired) {
                int unplaced = 0;
                for (int i = 0; i <= l.ws.store.lastSessionIndex; ++i)
                    unplaced += l.ws.store.sessions[static_cast<size_t>(i)].line >= 0 && l.ws.store.sessions[static_cast<size_t>(i)].slot < 0;
                EXPECT_EQ(jsonInt(summary, "unplaced"), unplaced) << c.what << ": " << summary;
            }
        }
    }
}

}  // namespace
}  // namespace sestavan
