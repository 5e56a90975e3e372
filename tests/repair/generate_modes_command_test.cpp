// sestavan-cli generate in the repair modes and with --until-placed (the staged power runs with --staged), on
// a school written to a data file: the summary reports every stage, and the timetable it saves, read back on
// its own, has no group, teacher or room in two places at once, no block past its day and nothing on a slot marked 'z'.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "files/data_file.h"
#include "files/solution_file.h"
#include "prepare/school_fixture.h"
#include "repair/cli_run.h"
#include "repair/grid_check.h"
#include "store/notations.h"
#include "support/temp_folder.h"

namespace sestavan {
namespace {

namespace fs = std::filesystem;

using testing::CliResult;
using testing::jsonInt;
using testing::runCli;

// The stages of a summary: (mode, power, unplaced) in order.
std::vector<std::tuple<std::string, int, int>> stagesOf(const std::string& json) {
    std::vector<std::tuple<std::string, int, int>> out;
    size_t at = json.find("\"stages\": [");
    while (at != std::string::npos) {
        at = json.find("{\"mode\": \"", at);
        if (at == std::string::npos) break;
        const size_t nameAt = at + 10;
        const std::string name = json.substr(nameAt, json.find('"', nameAt) - nameAt);
        out.emplace_back(name, jsonInt(json, "power", at), jsonInt(json, "unplaced", at));
        at = nameAt;
    }
    return out;
}

// Six classes of 24 hours in a week of 30, eight teachers who share them, rooms by pattern for the
// laboratory, and the last hour of Friday forbidden for half of the teachers.
fs::path writeSchool(const fs::path& dir, const std::string& name = "COLEGIO", bool faulty = false,
                     bool prohibited = false) {
    testing::School s(5, 6);
    const char* subjects[] = {"MAT", "LEN", "ING", "CIE", "HIS", "EF", "TEC"};
    const char* sessions[] = {"11111", "1111", "111", "22", "111", "2", "21"};
    const char* hours[] = {"5", "4", "3", "4", "3", "2", "3"};
    for (const char* sub : subjects) s.subject(sub);
    const char* groups[] = {"1A", "1B", "2A", "2B", "3A", "3B"};
    for (const char* g : groups) s.group(g);
    for (int t = 0; t < 8; ++t) {
        const int i = s.teacher("P" + std::to_string(t));
        s.st.teachers[static_cast<size_t>(i)].setDayLimits(5, 0);
        if (t % 2 == 0) s.st.teachers[static_cast<size_t>(i)].availability[4 * 12 + 10] = 'z';
        if (t % 2 == 0) s.st.teachers[static_cast<size_t>(i)].availability[4 * 12 + 11] = 'z';
    }
    for (const char* r : {"A1", "A2", "A3", "A4", "A5", "A6", "LAB1", "LAB2"}) s.room(r);
    int k = 0;
    for (int g = 0; g < 6; ++g)
        for (int j = 0; j < 7; ++j) {
            const std::string room = j == 6 ? "LAB*" : "A" + std::to_string(g + 1);
            s.line(subjects[j], groups[g], "P" + std::to_string(k++ % 8), room, hours[j], sessions[j]);
        }
    if (faulty) setField(s.st.lines[3].subject, "XXX");  // a subject the school does not have
    if (prohibited) {
        // Monday's first hour is forbidden to every group, Tuesday's first two to every room.
        for (int g = 0; g < s.st.groupCount; ++g)
            for (int k = 0; k < 2; ++k) s.st.groups[static_cast<size_t>(g)].availability[static_cast<size_t>(k)] = 'x';
        for (int r = 0; r < s.st.roomCount; ++r)
            for (int k = 12; k < 16; ++k) s.st.rooms[static_cast<size_t>(r)].availability[static_cast<size_t>(k)] = 'x';
    }
    s.st.params.dataPresent = 1;
    const fs::path file = dir / (name + ".DAT");
    EXPECT_TRUE(writeDataFile(s.ws, file)) << toUtf8(s.host.lastMessage());
    return file;
}

// Reads the data and the solution into a fresh workspace and lists what is wrong with the timetable.
std::string timetableFaults(const fs::path& data, const fs::path& solution, int& placed) {
    ScriptedHost host;
    Workspace ws(host);
    ws.store.allocateStore();
    if (!readDataFile(ws, data) || !readSolution(ws, solution)) return "unreadable: " + toUtf8(host.lastMessage());
    const TimetableStore& st = ws.store;
    const Parameters& p = st.params;
    std::string faults = testing::gridFaults(st);
    placed = 0;
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        const Session& s = st.sessions[static_cast<size_t>(i)];
        if (s.line < 0 || s.slot < 0) continue;
        ++placed;
        if (s.slot % p.slotsPerDay() + s.length > p.slotsPerDay()) faults += "past its day: " + std::to_string(i) + "\n";
        char grid[kMaxWeekSlots];
        std::memset(grid, '.', sizeof grid);
        lineAvailability(st, s.line, grid, 1);
        for (int c = s.slot; c < s.slot + s.length; ++c)
            if (grid[c] == 'z') faults += "on 'z': " + std::to_string(i) + "\n";
    }
    return faults;
}

struct CommandTest : ::testing::Test {
    test::TempFolder folder{"sestavan-repair"};
    fs::path dir = folder.path();
    std::string q(const fs::path& p) const { return "\"" + p.string() + "\""; }
};

// With --staged the placing runs again with rising power instead of the completion search.
TEST_F(CommandTest, UntilPlacedRaisesThePowerUntilEverySessionIsPlaced) {
    const fs::path data = writeSchool(dir);
    const fs::path solution = dir / "COLEGIO.R01";
    const CliResult r = runCli("generate " + q(data) + " -o " + q(solution) + " --seed 5 --power 1 --until-placed --staged");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(jsonInt(r.out, "unplaced"), 0) << r.out;
    const auto stages = stagesOf(r.out);
    ASSERT_GE(stages.size(), 1u) << r.out;
    EXPECT_EQ(std::get<0>(stages[0]), "PonerTodas");
    EXPECT_EQ(std::get<1>(stages[0]), 1);
    for (size_t i = 1; i < stages.size(); ++i) {
        EXPECT_EQ(std::get<0>(stages[i]), "PonerNoColocadas");
        EXPECT_EQ(std::get<1>(stages[i]), std::min<int>(6, 1 + static_cast<int>(i)));
    }
    EXPECT_EQ(std::get<2>(stages.back()), 0);
    int placed = 0;
    EXPECT_EQ(timetableFaults(data, solution, placed), "");
    EXPECT_EQ(placed, jsonInt(r.out, "realSessions"));
}

TEST_F(CommandTest, RepairModeStartsFromASavedSolution) {
    const fs::path data = writeSchool(dir);
    const fs::path first = dir / "COLEGIO.R01", second = dir / "COLEGIO.R02";
    ASSERT_EQ(runCli("generate " + q(data) + " -o " + q(first) + " --seed 3 --until-placed").status, 0);
    const CliResult r =
        runCli("generate " + q(data) + " --mode MoverNoCondic --solution " + q(first) + " -o " + q(second) + " --seed 4");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"mode\": \"MoverNoCondic\""), std::string::npos) << r.out;
    const auto stages = stagesOf(r.out);
    ASSERT_EQ(stages.size(), 1u) << r.out;
    EXPECT_EQ(std::get<0>(stages[0]), "MoverNoCondic");
    int placed = 0;
    EXPECT_EQ(timetableFaults(data, second, placed), "");
    EXPECT_EQ(placed, jsonInt(r.out, "realSessions"));
}

// A run the checks refuse reports the refusal and its reason, with no figures of a timetable it never
// built, whether it was to place every session or to repair a saved timetable.
TEST_F(CommandTest, RefusedRunReportsTheRefusal) {
    const fs::path data = writeSchool(dir);
    const fs::path saved = dir / "COLEGIO.R01";
    ASSERT_EQ(runCli("generate " + q(data) + " -o " + q(saved) + " --seed 3").status, 0);
    const fs::path faulty = writeSchool(dir, "ROTO", true);
    for (const std::string& args : {std::string(""), " --mode PonerNoColocadas --solution " + q(saved)}) {
        const fs::path out = dir / "ROTO.R02";
        const CliResult r = runCli("generate " + q(faulty) + args + " -o " + q(out) + " --seed 3");
        EXPECT_EQ(WEXITSTATUS(r.status), 1) << args;
        EXPECT_NE(r.out.find("\"ended\": false"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"reason\": \"Los errores impiden generar solucion.\""), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("realSessions"), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(out)) << args;
    }
}

// Advanced generation with "Prohibiciones" on keeps off the 'x' of groups and rooms as a plain run does.
TEST_F(CommandTest, AdvancedGenerationHonoursTheProhibitionsOfGroupsAndRooms) {
    const fs::path data = writeSchool(dir, "VETADO", false, true);
    const fs::path solution = dir / "VETADO.R01";
    const CliResult r = runCli("generate " + q(data) + " -o " + q(solution) + " --advanced --seed 7 --until-placed");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(jsonInt(r.out, "prohibitedUnits"), 0) << r.out;
    int placed = 0;
    EXPECT_EQ(timetableFaults(data, solution, placed), "");
}

TEST_F(CommandTest, RefusesInconsistentModeOptions) {
    const fs::path data = writeSchool(dir);
    for (const char* args : {"--mode Colocar", "--mode PonerNoColocadas", "--solution X.R01",
                             "--mode PonerEditada --solution X.R01", "--mode MoverMarcadas --solution X.R01 --session 3",
                             "--mode PonerDesplazadas --solution X.R01", "--displaced 1,2"}) {
        const CliResult r = runCli("generate " + q(data) + " " + args);
        EXPECT_EQ(WEXITSTATUS(r.status), 2) << args;
        EXPECT_EQ(r.out, "") << args;
    }
}

}  // namespace
}  // namespace sestavan
