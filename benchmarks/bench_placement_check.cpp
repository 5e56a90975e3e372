// One placement check of a session on a school at full capacity (7 days of 20 hours, 400 groups,
// teachers and rooms, 12000 sessions on 6000 subject lines, every group's week well filled), and the
// drop verdicts of a whole week as the solution window paints them under a dragged session. Run by hand:
//
//   bench_placement_check [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include "solution/placement_check.h"
#include "store/notations.h"
#include "store/occupancy_grid.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"

using namespace sestavan;

namespace {

struct FullSchool {
    ScriptedHost host;
    Workspace ws{host};
    int probe = -1;  // an unplaced session of group 0

    FullSchool() {
        TimetableStore& st = ws.store;
        st.allocateStore();
        st.params.days = kMaxDays;
        st.params.hoursPerDay = kMaxHoursPerDay;
        auto entity = [&](std::vector<EntityRecord>& table, int& count, const std::string& abbrev) {
            EntityRecord& e = table[static_cast<size_t>(count)];
            setField(e.abbrev, abbrev);
            st.allocateGrids(e);
            e.setDayLimits(20, 0);
            ++count;
        };
        for (int i = 0; i < kGroupCapacity; ++i) {
            entity(st.groups, st.groupCount, "G" + std::to_string(i));
            entity(st.teachers, st.teacherCount, "T" + std::to_string(i));
            entity(st.rooms, st.roomCount, "R" + std::to_string(i));
        }
        for (int s = 0; s < 20; ++s) {
            SubjectName& n = st.subjectNames[static_cast<size_t>(st.subjectNameCount++)];
            setField(n.abbrev, "S" + std::to_string(s));
        }
        const int perGroup = kSessionCapacity / kGroupCapacity;  // 30
        for (int l = 0; l < kSubjectLineCapacity; ++l) {
            SubjectLine& line = st.lines[static_cast<size_t>(l)];
            const int g = l / (kSubjectLineCapacity / kGroupCapacity);
            setField(line.subject, "S" + std::to_string(l % 15));
            setField(line.group, "G" + std::to_string(g));
            setField(line.sessions, "11");
            setField(line.hours, "2");
        }
        st.lineCount = kSubjectLineCapacity;
        for (int i = 0; i < kSessionCapacity; ++i) {
            Session& s = st.sessions[static_cast<size_t>(i)];
            const int g = i / perGroup, k = i % perGroup;
            s = Session{};
            s.line = i / 2;
            s.subjectName = (i / 2) % 15;
            s.group = g;
            s.teacher = (g + k) % kTeacherCapacity;
            s.room = g;
            s.length = 2;
            s.next = i;
            st.lastSessionIndex = i;
            // Every session but the last of each group placed, spread over the week.
            if (k < perGroup - 1) placeRing(st, i, ((k * 9) % 140) * 2);
        }
        probe = perGroup - 1;
    }
};

FullSchool& school() {
    static FullSchool s;
    return s;
}

void BM_CheckPlacement(benchmark::State& state) {
    FullSchool& s = school();
    int slot = 0;
    for (auto _ : state) {
        DisplacedList d = emptyDisplaced();
        benchmark::DoNotOptimize(checkPlacement(s.ws.store, s.probe, slot, d));
        slot = (slot + 2) % s.ws.store.params.weekSlots();
    }
}
BENCHMARK(BM_CheckPlacement);

void BM_CheckCells(benchmark::State& state) {
    FullSchool& s = school();
    int slot = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(checkCells(s.ws.store, s.probe, slot));
        slot = (slot + 2) % s.ws.store.params.weekSlots();
    }
}
BENCHMARK(BM_CheckCells);

// Every cell of the week: what the window needs within one frame (16 ms).
void BM_DropVerdictWholeWeek(benchmark::State& state) {
    FullSchool& s = school();
    const int week = s.ws.store.params.weekSlots();
    for (auto _ : state)
        for (int slot = 0; slot < week; ++slot) benchmark::DoNotOptimize(dropVerdict(s.ws.store, s.probe, slot));
    state.counters["cells"] = week;
}
BENCHMARK(BM_DropVerdictWholeWeek)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
