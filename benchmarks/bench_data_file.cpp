// Reading and writing a data file at full capacity: 600 subject names, 400 groups, teachers and rooms
// with grids of the longest week (7 days of 20 hours), 6000 subject lines and 500 assignment rows.
// Run: build/benchmarks/bench_data_file --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "files/data_file.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"

using namespace sestavan;

namespace {

// Builds a school with every table filled to capacity, built once and shared by all four
// benchmarks through school().
struct FullSchool {
    ScriptedHost host;
    // The workspace is built from host, so host must stay declared above it and be constructed
    // first.
    Workspace ws{host};
    std::filesystem::path file;

    FullSchool() {
        TimetableStore& st = ws.store;
        // Allocates the store before the loops below write into its tables by index.
        st.allocateStore();
        st.params.days = kMaxDays;
        st.params.hoursPerDay = kMaxHoursPerDay;
        char buf[64];
        for (int i = 0; i < kSubjectNameCapacity; ++i) {
            SubjectName& s = st.subjectNames[i];
            std::snprintf(buf, sizeof buf, "Asignatura numero %d de la escuela", i);
            setField(s.name, buf);
            std::snprintf(buf, sizeof buf, "S%03d", i);
            setField(s.abbrev, buf);
            setField(s.longAbbrev, buf);
            s.weight = 1;
            s.backColour = defaultColour(i);
            s.backStyle = 4;
        }
        st.subjectNameCount = kSubjectNameCapacity;
        // Fills the first `capacity` records of an entity table and sets its count. The letter
        // prefixes the abbreviation, so groups, teachers and rooms get G000, P000 and A000 onward.
        auto fill = [&](std::vector<EntityRecord>& table, int& count, char letter, int capacity) {
            for (int i = 0; i < capacity; ++i) {
                EntityRecord& e = table[i];
                // Entity numbers run 10, 20, 30…; for example, i = 2 gives 30.
                e.number = static_cast<int16_t>(10 * i + 10);
                std::snprintf(buf, sizeof buf, "%c%03d", letter, i);
                setField(e.abbrev, buf);
                std::snprintf(buf, sizeof buf, "Nombre de la entidad %c numero %d", letter, i);
                setField(e.text, buf);
                setField(e.text2, "Departamento");
                st.allocateGrids(e);
                // Marks one availability cell per entity, moving one cell along with each record
                // and wrapping at the grid size. It relies on allocateGrids on the line above
                // having sized the grid.
                e.availability[static_cast<size_t>(i) % e.availability.size()] = 'x';
            }
            count = capacity;
        };
        fill(st.groups, st.groupCount, 'G', kGroupCapacity);
        fill(st.teachers, st.teacherCount, 'P', kTeacherCapacity);
        fill(st.rooms, st.roomCount, 'A', kRoomCapacity);
        for (int i = 0; i < kSubjectLineCapacity; ++i) {
            SubjectLine& l = st.lines[i];
            std::snprintf(buf, sizeof buf, "S%03d", i % kSubjectNameCapacity);
            setField(l.subject, buf);
            std::snprintf(buf, sizeof buf, "G%03d", i % kGroupCapacity);
            setField(l.group, buf);
            std::snprintf(buf, sizeof buf, "P%03d", i % kTeacherCapacity);
            setField(l.teacher, buf);
            std::snprintf(buf, sizeof buf, "A%03d", i % kRoomCapacity);
            setField(l.room, buf);
            setField(l.hours, "4");
            setField(l.sessions, "211");
        }
        st.lineCount = kSubjectLineCapacity;
        for (int i = 0; i < kAssignmentCapacity; ++i) {
            Assignment& a = st.assignments[i];
            // Assignments only reach S000 to S499, all of which exist among the 600 subject names.
            std::snprintf(buf, sizeof buf, "S%03d", i);
            setField(a.subject, buf);
            setField(a.level, "ESO");
            setField(a.course, "1");
            setField(a.teachers[0], "P001");
            a.groupCounts[0] = 2;
        }
        st.assignmentCount = kAssignmentCapacity;
        st.params.dataPresent = 1;
        // The process id keeps concurrent runs from writing the same temporary file.
        file = std::filesystem::temp_directory_path() / ("sestavan-bench-" + std::to_string(::getpid()) + ".DAT");
    }
    ~FullSchool() {
        std::error_code ec;
        // Uses the error_code overload so a missing file cannot throw out of the destructor.
        std::filesystem::remove(file, ec);
    }
};

// The function-local static builds the fixture on first use. It is destroyed at program exit,
// which removes the temporary file.
FullSchool& school() {
    static FullSchool s;
    return s;
}

void BM_EncodeDataFile(benchmark::State& state) {
    FullSchool& s = school();
    size_t bytes = 0;
    // bytes keeps the size from the last iteration for the report counter.
    for (auto _ : state) {
        std::string b = encodeDataFile(s.ws.store);
        bytes = b.size();
        // Keeps the encoded buffer observable so the encoding is not optimised away.
        benchmark::DoNotOptimize(b.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_DecodeDataFile(benchmark::State& state) {
    FullSchool& s = school();
    // The data is encoded once outside the loop, so only decoding is timed. Decoding goes into a
    // separate workspace, which leaves the fixture unchanged.
    const std::string bytes = encodeDataFile(s.ws.store);
    ScriptedHost host;
    Workspace ws(host);
    ws.store.allocateStore();
    for (auto _ : state) {
        if (!decodeDataFile(ws, bytes)) state.SkipWithError("refused");
    }
}

// The whole write as the program does it: encode, temporary file, flush to disk, rename.
void BM_WriteDataFile(benchmark::State& state) {
    FullSchool& s = school();
    for (auto _ : state) {
        if (!writeDataFile(s.ws, s.file)) state.SkipWithError("not written");
    }
}

void BM_ReadDataFile(benchmark::State& state) {
    FullSchool& s = school();
    // The file is written once before timing so every read finds it.
    writeDataFile(s.ws, s.file);
    ScriptedHost host;
    Workspace ws(host);
    ws.store.allocateStore();
    for (auto _ : state) {
        if (!readDataFile(ws, s.file)) state.SkipWithError("not read");
    }
}

}  // namespace

// Each benchmark reports in milliseconds.
BENCHMARK(BM_EncodeDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
