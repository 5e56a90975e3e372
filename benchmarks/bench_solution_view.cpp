// The solution window's grids at full capacity, painted offscreen into a 1280 x 800 image: the teachers'
// overview of a 400-teacher school repainted whole (its cell texts rebuilt first), and the drag tints of
// one teacher's week computed and painted. A frame is 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "solution/ui/timetable_grid.h"
#include "store/occupancy_grid.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "widget_benchmark_main.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

// 400 teachers, groups and rooms; teacher t teaches five subjects to groups t..t+4 in room t, five hours a
// day over five days, so every group has one lesson in each of those hours and nothing clashes.
struct FullSchool {
    ScriptedHost host;
    Workspace ws{host};
    DayHourNames names;
    std::array<CellLayout, kCellLayoutCount> layouts;

    FullSchool() {
        TimetableStore& st = ws.store;
        st.allocateStore();
        st.params.days = 5;
        st.params.hoursPerDay = 6;
        setDefaultCellLayouts(layouts, 6);
        const int n = kTeacherCapacity;
        for (int k = 0; k < 5; ++k) {
            SubjectName& s = st.subjectNames[static_cast<size_t>(st.subjectNameCount++)];
            const char* codes[] = {"MAT", "LEN", "ING", "HIS", "FIS"};
            setField(s.abbrev, codes[k]);
            setField(s.name, codes[k]);
            s.backColour = defaultColour(k);
        }
        auto entity = [&](std::vector<EntityRecord>& table, int& count, const std::string& abbrev) {
            EntityRecord& e = table[static_cast<size_t>(count++)];
            setField(e.abbrev, abbrev);
            setField(e.text, "Nombre " + abbrev);
            st.allocateGrids(e);
        };
        for (int i = 0; i < n; ++i) {
            entity(st.teachers, st.teacherCount, "P" + std::to_string(i));
            entity(st.groups, st.groupCount, "G" + std::to_string(i));
            entity(st.rooms, st.roomCount, "A" + std::to_string(i));
        }
        int s = 0;
        for (int t = 0; t < n; ++t)
            for (int k = 0; k < 5; ++k) {
                const int line = st.lineCount++;
                SubjectLine& l = st.lines[static_cast<size_t>(line)];
                setField(l.subject, fieldText(st.subjectNames[static_cast<size_t>(k)].abbrev));
                setField(l.group, fieldText(st.groups[static_cast<size_t>((t + k) % n)].abbrev));
                setField(l.teacher, fieldText(st.teachers[static_cast<size_t>(t)].abbrev));
                setField(l.room, fieldText(st.rooms[static_cast<size_t>(t)].abbrev));
                for (int d = 0; d < 5; ++d) {
                    const int h = (k + 5 - d % 5) % 5;  // (d + h) % 5 == k
                    Session& x = st.sessions[static_cast<size_t>(s)];
                    x = Session{};
                    x.line = line;
                    x.subjectName = k;
                    x.group = (t + k) % n;
                    x.teacher = t;
                    x.room = t;
                    x.length = 2;
                    x.hours = 1;
                    x.next = s;
                    x.blockId = static_cast<int16_t>(s % 30000);
                    st.lastSessionIndex = s;
                    placeRing(st, s, d * st.params.slotsPerDay() + 2 * h);
                    ++s;
                }
            }
    }
};

FullSchool& school() {
    static FullSchool s;
    return s;
}

void BM_TeachersOverviewRepaint(benchmark::State& state) {
    FullSchool& f = school();
    TimetableGrid grid(f.ws, f.names, f.layouts[kViewTeachers], kKindTeachers);
    grid.resize(1280, 800);
    grid.show();
    QImage image(grid.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        grid.refresh();  // the cell texts are built again, as after an operation
        grid.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["cells"] = grid.model()->rowCount() * grid.model()->columnCount();
}
BENCHMARK(BM_TeachersOverviewRepaint)->Unit(benchmark::kMillisecond);

void BM_DragTintsOfAWeek(benchmark::State& state) {
    FullSchool& f = school();
    TimetableGrid grid(f.ws, f.names, f.layouts[kViewTeacher], kKindTeacher);
    grid.resize(1280, 800);
    grid.show();
    grid.setEntity(200);
    int cells = 0;
    for (auto _ : state) {
        grid.beginDrag(CursorCell{EntityKind::Teacher, 200, 0, 0});
        cells = grid.computeAllTints();
        grid.endDrag();
    }
    state.counters["cells"] = cells;
}
BENCHMARK(BM_DragTintsOfAWeek)->Unit(benchmark::kMillisecond);

void BM_DragFrame(benchmark::State& state) {
    // What one frame of a drag costs: every verdict of the week asked again and the week painted.
    FullSchool& f = school();
    TimetableGrid grid(f.ws, f.names, f.layouts[kViewTeacher], kKindTeacher);
    grid.resize(1280, 800);
    grid.show();
    grid.setEntity(200);
    QImage image(grid.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        grid.beginDrag(CursorCell{EntityKind::Teacher, 200, 0, 0});
        grid.render(&image);
        grid.endDrag();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
