// Printing every teacher's timetable of a full-capacity school: 400 teachers, each teaching all 30 hours of
// a five-day week (12000 sessions), one timetable per sheet with the subject list, to a PDF file.
// Run: build/benchmarks/bench_print --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "output/timetable_pages.h"
#include "store/occupancy_grid.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "store/workspace.h"

using namespace sestavan;

namespace {

// Builds one full-capacity school once, in a function-local static shared by both benchmarks, and
// times printing every teacher's timetable from it. The constructor fills 400 groups, teachers and
// rooms and places each session as a two-unit block, so that teacher t = i / 30 covers all thirty
// hours of a five-day week of six hours. One benchmark times only building the pages. The other
// also hands them to the linked PDF writer, which rewrites the same temporary file on each run.
// The destructor deletes that file when the program exits.
struct FullSchool {
    ScriptedHost host;
    Workspace ws{host};
    DayHourNames names;
    CellLayout layout;
    PrintOptions options;
    std::filesystem::path file;

    FullSchool() {
        TimetableStore& st = ws.store;
        st.allocateStore();
        st.params.days = 5;
        st.params.hoursPerDay = 6;
        char buf[64];
        for (int i = 0; i < kSubjectNameCapacity; ++i) {
            SubjectName& s = st.subjectNames[i];
            std::snprintf(buf, sizeof buf, "Asignatura numero %d", i);
            setField(s.name, buf);
            std::snprintf(buf, sizeof buf, "S%03d", i);
            setField(s.abbrev, buf);
            s.backColour = defaultColour(i);
            // backStyle cycles through the eight values 0 to 7, so every style shows up on the
            // sheets.
            s.backStyle = i % 8;
        }
        st.subjectNameCount = kSubjectNameCapacity;
        auto fill = [&](std::vector<EntityRecord>& table, int& count, char letter) {
            for (int i = 0; i < 400; ++i) {
                EntityRecord& e = table[i];
                std::snprintf(buf, sizeof buf, "%c%03d", letter, i);
                setField(e.abbrev, buf);
                std::snprintf(buf, sizeof buf, "Nombre %c numero %d", letter, i);
                setField(e.text, buf);
                st.allocateGrids(e);
            }
            count = 400;
        };
        fill(st.groups, st.groupCount, 'G');
        fill(st.teachers, st.teacherCount, 'P');
        fill(st.rooms, st.roomCount, 'A');
        for (int i = 0; i < kSubjectLineCapacity; ++i) {
            SubjectLine& l = st.lines[i];
            std::snprintf(buf, sizeof buf, "S%03d", i % kSubjectNameCapacity);
            setField(l.subject, buf);
        }
        st.lineCount = kSubjectLineCapacity;
        // Teacher t teaches at every slot; at a given hour the teachers meet distinct groups and rooms.
        for (int i = 0; i < kSessionCapacity; ++i) {
            // Session i is the k-th hour of teacher t = i / 30. Slot (k / 6) * 12 + (k % 6) * 2
            // puts it on day k / 6 at hour k % 6, with twelve units a day. For example, k = 13
            // lands on day 2, hour 1, slot 26.
            const int t = i / 30, k = i % 30;
            Session& s = st.sessions[i];
            s = Session{};
            s.line = i % kSubjectLineCapacity;
            s.subjectName = i % kSubjectNameCapacity;
            s.teacher = t;
            // For a fixed k, (t + k) % 400 and (t + 2k) % 400 give every teacher below 400 a
            // different group and room, so no two sessions in one slot share either.
            s.group = (t + k) % 400;
            s.room = (t + 2 * k) % 400;
            s.length = 2;
            s.next = i;
            st.lastSessionIndex = i;
            placeRing(st, i, (k / 6) * 12 + (k % 6) * 2);
        }
        setDefaultCellLayout(layout, kViewTeacher, 6);
        layout.onePerPage = 1;
        layout.teacherList = 1;
        options.schoolName = "IES de capacidad completa";
        // The process id keeps concurrent runs from writing the same file.
        file = std::filesystem::temp_directory_path() / ("sestavan-bench-" + std::to_string(::getpid()) + ".pdf");
    }
    ~FullSchool() {
        // The error_code overload keeps removal from throwing when no file was ever written.
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
};

FullSchool& school() {
    static FullSchool s;
    return s;
}

void BM_BuildTeacherPages(benchmark::State& state) {
    FullSchool& s = school();
    size_t pages = 0;
    for (auto _ : state) {
        const PrintDocument d = buildSingleTimetables(s.ws.store, s.names, s.layout, EntityKind::Teacher, s.options);
        // Only the page count of the last iteration is reported.
        pages = d.pages.size();
    }
    state.counters["pages"] = static_cast<double>(pages);
}

// The whole print as the batch command does it: the pages built, then painted into the PDF file.
void BM_TeacherTimetablesToPdf(benchmark::State& state) {
    FullSchool& s = school();
    // A false writer means none is linked, so the run is skipped instead of calling it.
    if (!pdfWriter()) {
        state.SkipWithError("no PDF writer linked");
        return;
    }
    for (auto _ : state) {
        const PrintDocument d = buildSingleTimetables(s.ws.store, s.names, s.layout, EntityKind::Teacher, s.options);
        // The writer returns an empty string on success and a message otherwise, and a message
        // ends the run as an error.
        const std::string error = pdfWriter()(d, s.file);
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(s.file));
}

}  // namespace

BENCHMARK(BM_BuildTeacherPages)->Unit(benchmark::kMillisecond);
// A single iteration, since each one writes the whole PDF file.
BENCHMARK(BM_TeacherTimetablesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
