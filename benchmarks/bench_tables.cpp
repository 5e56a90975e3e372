// Filling every data working table from a school at full capacity and reading it back into the store:
// 600 subject names, 400 teachers, 400 groups and 400 rooms on a week of 7 days of 20 hours, 6000
// subject lines, 500 assignment rows and 999 connections in use.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "tables/table_pages.h"
#include "tables/working_tables.h"
#include "store/notations.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"

using namespace sestavan;

namespace {

// Times writing every data working table from a full-capacity store and reading each one back in.
// fullSchool fills an already allocated store directly: every subject name, 400 teachers, groups
// and rooms that share the abbreviations E000 to E399, every subject line and assignment row, and
// one-member connections. The benchmark creates the tables in a temporary directory and attaches
// them to the workspace. Each iteration then fills all seven pages in order and reads them all
// back.
void fullSchool(TimetableStore& s) {
    s.params.days = 7;
    s.params.hoursPerDay = 20;
    char buf[64];
    s.subjectNameCount = kSubjectNameCapacity;
    for (int i = 0; i < kSubjectNameCapacity; ++i) {
        SubjectName& n = s.subjectNames[i];
        std::snprintf(buf, sizeof buf, "S%03d", i);
        setField(n.abbrev, buf);
        setField(n.longAbbrev, buf);
        // The literal is split after the escape so that the c of cticas, itself a hex digit, is
        // not read into it.
        std::snprintf(buf, sizeof buf, "Asignatura n\xBA %d de pr\xE1" "cticas", i);
        setField(n.name, buf);
        n.weight = static_cast<int8_t>(1 + i % 5);
        n.backColour = defaultColour(i);
        n.backStyle = 4;
    }
    // The week must be set first, because the codes are parsed against the 7-by-20 params. One
    // parsed set is then copied into every entity and subject line.
    const PreferenceCodes prefs = parsePreferences("Lx(0,2)Mp(4,8)3z(1,3)", s.params);
    for (auto* table : {&s.teachers, &s.groups, &s.rooms}) {
        for (int i = 0; i < 400; ++i) {
            EntityRecord& e = (*table)[i];
            e.number = static_cast<int16_t>(10 * i + 10);
            std::snprintf(buf, sizeof buf, "E%03d", i);
            setField(e.abbrev, buf);
            std::snprintf(buf, sizeof buf, "Nombre de la entidad %d", i);
            setField(e.text, buf);
            setField(e.text2, "Departamento");
            e.setDayLimits(6, 2);
            std::memcpy(e.preferences, prefs.data(), prefs.size());
            s.allocateGrids(e);
            // Every seventh availability cell is marked x, so the marks drift across days and
            // hours.
            for (size_t k = 0; k < e.availability.size(); k += 7) e.availability[k] = 'x';
        }
    }
    s.teacherCount = s.groupCount = s.roomCount = 400;
    s.lineCount = kSubjectLineCapacity;
    for (int i = 0; i < kSubjectLineCapacity; ++i) {
        SubjectLine& l = s.lines[i];
        std::snprintf(buf, sizeof buf, "S%03d", i % 600);
        setField(l.subject, buf);
        std::snprintf(buf, sizeof buf, "E%03d", i % 400);
        setField(l.group, buf);
        setField(l.teacher, buf);
        setField(l.room, buf);
        setField(l.hours, "4");
        setField(l.sessions, "22");
        l.pupils = 25;
        if (i % 6 == 0) {
            l.connection = static_cast<int16_t>(1 + (i / 6) % 999);
            setField(l.connectedSessions, "2");
        }
        std::memcpy(l.preferences, prefs.data(), prefs.size());
    }
    s.assignmentCount = kAssignmentCapacity;
    for (int i = 0; i < kAssignmentCapacity; ++i) {
        Assignment& a = s.assignments[i];
        std::snprintf(buf, sizeof buf, "S%03d", i);
        setField(a.subject, buf);
        setField(a.level, "ESO");
        setField(a.course, "1");
        for (int k = 0; k < 10; ++k) {
            std::snprintf(buf, sizeof buf, "E%03d", (i + k) % 400);
            setField(a.teachers[k], buf);
            a.groupCounts[k] = 1;
        }
    }
    // Index 0 is left untouched. Each connection from 1 up holds only its own number, followed by
    // -1.
    for (int c = 1; c < kConnectionCount; ++c) s.connections[c].members = {c, -1};
}

// The order in which the pages are filled and then read back.
constexpr Page kPages[] = {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines,
                           Page::Assignments, Page::Connections};

void BM_FillAndReadEveryDataTable(benchmark::State& state) {
    // The process id keeps parallel runs apart. The directory is removed once the loop ends.
    const auto dir = std::filesystem::temp_directory_path() / ("sestavan-bench-tables-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ScriptedHost host;
    Workspace ws(host);
    ws.store.allocateStore();
    fullSchool(ws.store);
    WorkingTables tables(dir);
    if (!tables.createWorkingTables()) {
        state.SkipWithError("cannot create the working tables");
        return;
    }
    attachWorkingTables(ws, tables);
    for (auto _ : state) {
        for (Page p : kPages) fillTable(ws, p);
        for (Page p : kPages) readTable(ws, p);
    }
    state.counters["lines"] = ws.store.lineCount;
    // The size of asig.dbf is taken after the last read-back, while the directory still exists.
    state.counters["asig.dbf bytes"] = static_cast<double>(std::filesystem::file_size(dir / "asig.dbf"));
    std::filesystem::remove_all(dir);
}
// Measures for at least two seconds, since one iteration is a full fill-and-read round trip of all
// seven pages.
BENCHMARK(BM_FillAndReadEveryDataTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
BENCHMARK_MAIN();
