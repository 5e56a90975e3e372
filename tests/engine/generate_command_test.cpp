// The timetable that `sestavan-cli generate` writes, read back from its solution file and checked on its
// own terms: no group, teacher or room holds two sessions at once, no block runs past its day's end, and
// nothing stands on a slot marked 'z'. The check uses the sessions' slots, not the engine's grids.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "engine_fixture.h"
#include "hard_school.h"
#include "files/data_file.h"
#include "files/solution_file.h"
#include "support/temp_folder.h"

namespace sestavan::test {
namespace {

namespace fs = std::filesystem;

std::string runCli(const std::string& args) {
    const std::string cmd = std::string(SESTAVAN_CLI) + " --json " + args + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        while (fgets(buf.data(), static_cast<int>(buf.size()), p)) out += buf.data();
        pclose(p);
    }
    return out;
}

int jsonInt(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\": ");
    if (at == std::string::npos) return -1;
    return std::atoi(json.c_str() + at + key.size() + 4);
}

// A school with two-hour blocks, a wildcard room, a cut of the day and forbidden slots.
fs::path writeSchool(const fs::path& dir) {
    School s(5, 6);
    s.params().cuts[0] = 3;
    const char* subjects[] = {"MAT", "LEN", "ING", "EF", "TEC"};
    for (const char* g : {"1A", "1B", "2A", "2B"}) s.group(g);
    for (int t = 0; t < 8; ++t) {
        const int i = s.teacher("P" + std::to_string(t), 5);
        // Friday's last hour is never possible for half of the teachers.
        if (t % 2 == 0) s.store().teachers[static_cast<size_t>(i)].availability[4 * 12 + 10] = 'z';
        if (t % 2 == 0) s.store().teachers[static_cast<size_t>(i)].availability[4 * 12 + 11] = 'z';
    }
    for (const char* r : {"A1", "A2", "A3", "A4", "LAB1", "LAB2"}) s.room(r);
    for (const char* sub : subjects) s.subject(sub);
    int k = 0;
    for (const char* g : {"1A", "1B", "2A", "2B"}) {
        const std::string own = "A" + std::to_string(k / 5 + 1);
        s.line("MAT", g, "P" + std::to_string(k++ % 8), own, "1111");
        s.line("LEN", g, "P" + std::to_string(k++ % 8), own, "111");
        s.line("ING", g, "P" + std::to_string(k++ % 8), own, "111");
        s.line("EF", g, "P" + std::to_string(k++ % 8), own, "2");
        s.line("TEC", g, "P" + std::to_string(k++ % 8), "LAB*", "2");
    }
    s.params().dataPresent = 1;
    const fs::path file = dir / "ESCUELA.DAT";
    EXPECT_TRUE(writeDataFile(s.ws, file)) << toUtf8(s.host.lastMessage());
    return file;
}

struct Verdict {
    int placed = 0;
    std::vector<std::string> faults;
};

Verdict checkSolution(const fs::path& data, const fs::path& solution) {
    Verdict v;
    ScriptedHost host;
    Workspace ws(host);
    ws.store.allocateStore();
    if (!readDataFile(ws, data) || !readSolution(ws, solution)) {
        v.faults.push_back("unreadable: " + toUtf8(host.lastMessage()));
        return v;
    }
    const TimetableStore& st = ws.store;
    const Parameters& p = st.params;
    const int h2 = p.slotsPerDay();
    std::map<std::tuple<int, int, int>, int> held;  // (kind, entity, slot) -> session
    // The lines of one connection may share their group: the group's options run at the same time.
    auto sameRing = [&](int a, int b) {
        int q = a;
        for (int k = 0; k <= st.lastSessionIndex; ++k) {
            if (q == b) return true;
            q = st.sessions[static_cast<size_t>(q)].next;
            if (q == a) break;
        }
        return false;
    };
    auto occupy = [&](int kind, int e, int slot, int s) {
        if (!isReal(e)) return;
        auto [it, fresh] = held.emplace(std::make_tuple(kind, e, slot), s);
        if (!fresh && !(kind == 0 && sameRing(it->second, s)))
            v.faults.push_back("double booking: kind " + std::to_string(kind) + " entity " + std::to_string(e) +
                               " slot " + std::to_string(slot) + " sessions " + std::to_string(it->second) + " and " +
                               std::to_string(s));
    };
    auto mark = [&](const EntityRecord& e, int slot) {
        char grid[kMaxWeekSlots];
        std::memset(grid, '.', sizeof grid);
        std::memcpy(grid, e.availability.data(), std::min<size_t>(e.availability.size(), sizeof grid));
        applyCodes(grid, e.preferences, 1, p);
        return grid[slot];
    };
    std::map<int, int> blockDay;
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        const Session& s = st.sessions[static_cast<size_t>(i)];
        if (s.line < 0 || s.slot < 0) continue;
        ++v.placed;
        if (s.slot % h2 + s.length > h2) v.faults.push_back("past the day's end: session " + std::to_string(i));
        if (isReal(s.blockId)) {
            const int key = s.blockId * 100000 + s.line;
            auto [it, fresh] = blockDay.emplace(key, s.slot / h2);
            if (!fresh && it->second != s.slot / h2) v.faults.push_back("block split over days: session " + std::to_string(i));
        }
        const int g = isReal(s.groupR) ? s.groupR : s.group;
        const int t = isReal(s.teacherR) ? s.teacherR : isReal(s.teacher) ? s.teacher : s.teacher2;
        const int r = isReal(s.roomR) ? s.roomR : isReal(s.room) ? s.room : s.room2;
        if (s.room == WILDCARD_ENTITY && !isReal(s.room2) && !isReal(s.roomR))
            v.faults.push_back("no room chosen: session " + std::to_string(i));
        char lineGrid[kMaxWeekSlots];
        std::memset(lineGrid, '.', sizeof lineGrid);
        applyCodes(lineGrid, st.lines[static_cast<size_t>(s.line)].preferences, 1, p);
        for (int k = s.slot; k < s.slot + s.length; ++k) {
            occupy(0, g, k, i);
            occupy(1, t, k, i);
            occupy(2, r, k, i);
            bool z = lineGrid[k] == 'z';
            if (isReal(g)) z = z || mark(st.groups[static_cast<size_t>(g)], k) == 'z';
            if (isReal(t)) z = z || mark(st.teachers[static_cast<size_t>(t)], k) == 'z';
            if (isReal(r)) z = z || mark(st.rooms[static_cast<size_t>(r)], k) == 'z';
            if (z) v.faults.push_back("on a 'z' slot: session " + std::to_string(i));
        }
    }
    return v;
}

TEST(GenerateCommand, WritesATimetableWithoutClashesOrForbiddenSlots) {
    const test::TempFolder folder("sestavan-generate");
    const fs::path& dir = folder.path();
    std::vector<fs::path> schools = {writeSchool(dir)};
    // The example schools, when they are there.
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(SESTAVAN_SOURCE_DIR) / "examples", ec)) {
        std::string ext = e.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext == ".DAT") {
            const fs::path copy = dir / e.path().filename();
            fs::copy_file(e.path(), copy, fs::copy_options::overwrite_existing, ec);
            schools.push_back(copy);
        }
    }
    for (const fs::path& data : schools) {
        fs::path solution = data;
        solution.replace_extension(".R01");
        const std::string json = runCli("generate \"" + data.string() + "\" -o \"" + solution.string() + "\" --seed 5");
        ASSERT_NE(json.find("\"seed\": 5"), std::string::npos) << data << ": " << json;
        ASSERT_TRUE(fs::exists(solution)) << data;
        const Verdict v = checkSolution(data, solution);
        EXPECT_TRUE(v.faults.empty()) << data << ": " << v.faults.size() << " faults, first: " << v.faults.front();
        EXPECT_EQ(v.placed, jsonInt(json, "placed")) << data;
        EXPECT_GT(v.placed, 0) << data;
    }
    // Advanced generation applies the best alternative of every ring: the timetable is as sound.
    for (const fs::path& data : schools) {
        fs::path solution = data;
        solution.replace_extension(".R02");
        const std::string json =
            runCli("generate \"" + data.string() + "\" -o \"" + solution.string() + "\" --seed 3 --advanced");
        ASSERT_TRUE(fs::exists(solution)) << data << ": " << json;
        const Verdict v = checkSolution(data, solution);
        EXPECT_TRUE(v.faults.empty()) << data << " (advanced): " << v.faults.size() << " faults, first: " << v.faults.front();
        EXPECT_EQ(v.placed, jsonInt(json, "placed")) << data;
    }
    // The first one, built here, is placed completely.
    const std::string again = runCli("generate \"" + schools[0].string() + "\" --seed 9");
    EXPECT_EQ(jsonInt(again, "unplaced"), 0) << again;
    EXPECT_EQ(jsonInt(again, "realSessions"), 4 * 14) << again;
}

std::string fileBytes(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// --until-placed completes a planted school that the first stage leaves incomplete; the summary names the
// seed of the thread that won, and one thread with that seed writes the same solution byte for byte.
TEST(GenerateCommand, UntilPlacedCompletesAndTheWinningSeedRepeatsOnOneThread) {
    const test::TempFolder folder("sestavan-complete");
    const fs::path& dir = folder.path();
    School s;
    hardschool::Shape shape;
    shape.groups = 12;
    shape.seed = 2;
    hardschool::build(s.store(), shape);
    const fs::path data = dir / "DURO.DAT";
    ASSERT_TRUE(writeDataFile(s.ws, data));
    const std::string first = runCli("generate \"" + data.string() + "\" --seed 4");
    ASSERT_GT(jsonInt(first, "unplaced"), 0) << first;

    const fs::path two = dir / "DURO.R01", one = dir / "DURO.R02";
    const std::string json =
        runCli("generate \"" + data.string() + "\" --seed 4 --until-placed --threads 2 -o \"" + two.string() + "\"");
    EXPECT_EQ(jsonInt(json, "unplaced"), 0) << json;
    const std::string key = "\"completion\": {\"seed\": ";
    const size_t at = json.find(key);
    ASSERT_NE(at, std::string::npos) << json;
    const unsigned long won = std::strtoul(json.c_str() + at + key.size(), nullptr, 10);
    EXPECT_NE(json.find("\"threads\": 2"), std::string::npos) << json;
    EXPECT_NE(json.find("\"stopped\": false, \"end\": \"complete\""), std::string::npos) << json;
    const Verdict v = checkSolution(data, two);
    EXPECT_TRUE(v.faults.empty()) << v.faults.size() << " faults, first: " << v.faults.front();
    EXPECT_EQ(v.placed, jsonInt(json, "realSessions"));

    const std::string again = runCli("generate \"" + data.string() + "\" --seed " + std::to_string(won) +
                                     " --until-placed --threads 1 -o \"" + one.string() + "\"");
    EXPECT_EQ(jsonInt(again, "unplaced"), 0) << again;
    EXPECT_TRUE(fileBytes(one) == fileBytes(two)) << "the solutions differ";

    // The staged power runs stay available.
    const std::string staged = runCli("generate \"" + data.string() + "\" --seed 4 --until-placed --staged");
    EXPECT_EQ(staged.find("\"completion\""), std::string::npos) << staged;
    EXPECT_NE(staged.find("PonerNoColocadas"), std::string::npos) << staged;
}

// A run the checks refuse gives its reason, and no figures, whether one thread or several were to complete it.
TEST(GenerateCommand, ARefusedCompletionGivesItsReasonOnEveryNumberOfThreads) {
    const test::TempFolder folder("sestavan-refused");
    School s;
    hardschool::Shape shape;
    shape.groups = 6;
    hardschool::build(s.store(), shape);
    setField(s.store().lines[0].teacher, "ZZZ");  // no such teacher: the checks stop the run
    const fs::path data = folder.path() / "ROTO.DAT";
    ASSERT_TRUE(writeDataFile(s.ws, data));
    for (const char* threads : {"1", "2"}) {
        const std::string json = runCli("generate \"" + data.string() + "\" --seed 2 --until-placed --threads " + threads);
        EXPECT_NE(json.find("\"ended\": false"), std::string::npos) << threads << ": " << json;
        EXPECT_EQ(json.find("\"reason\": \"\""), std::string::npos) << threads << ": " << json;
        EXPECT_NE(json.find("\"reason\": \"Los errores impiden generar solucion.\""), std::string::npos) << threads << ": " << json;
        EXPECT_EQ(json.find("realSessions"), std::string::npos) << threads << ": " << json;
    }
}

// --max-seconds bounds the staged power runs too: a school they do not finish in time is stopped there,
// its timetable still sound, and the summary says the run did not reach its end.
TEST(GenerateCommand, MaxSecondsStopsTheStagedRuns) {
    const test::TempFolder folder("sestavan-staged-time");
    School s;
    hardschool::Shape shape;
    shape.groups = 66;
    shape.seed = 2;
    hardschool::build(s.store(), shape);
    const fs::path data = folder.path() / "LENTO.DAT", solution = folder.path() / "LENTO.R01";
    ASSERT_TRUE(writeDataFile(s.ws, data));
    const auto start = std::chrono::steady_clock::now();
    const std::string json = runCli("generate \"" + data.string() + "\" --seed 1 --until-placed --staged --max-seconds 1 -o \"" +
                                    solution.string() + "\"");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 20) << json;  // unbounded, these runs take longer
    EXPECT_NE(json.find("\"ended\": false"), std::string::npos) << json;
    EXPECT_GT(jsonInt(json, "unplaced"), 0) << json;
    const Verdict v = checkSolution(data, solution);
    EXPECT_TRUE(v.faults.empty()) << v.faults.size() << " faults, first: " << v.faults.front();
    EXPECT_EQ(v.placed, jsonInt(json, "placed"));
}

TEST(GenerateCommand, RefusesBadOptions) {
    EXPECT_EQ(runCli("generate"), "");
    const std::string bad = std::string(SESTAVAN_CLI) + " generate x.DAT --power 9 2>/dev/null";
    EXPECT_NE(std::system(bad.c_str()), 0);
    const std::string badCondition = std::string(SESTAVAN_CLI) + " generate x.DAT --conditions colores=1 2>/dev/null";
    EXPECT_NE(std::system(badCondition.c_str()), 0);
}

}  // namespace
}  // namespace sestavan::test
