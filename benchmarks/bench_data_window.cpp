// The data window on a school at full capacity (600 subject names, 400 teachers, groups and rooms, 6000
// subject lines), offscreen: opening it (every table filled from the store and the tabs built), writing
// the subject-line tab back into the store (read, checked, connection keys rebuilt), and one frame of
// scrolling the subject-line grid painted into a 1280 x 800 image. The goals: opening and writing back
// within 300 ms, a frame within 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "store/ui/document.h"
#include "app/ui/main_form.h"
#include "dataentry/ui/data_window.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "widget_benchmark_main.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

struct FullProgram {
    ScriptedHost host;
    std::filesystem::path dir;
    std::unique_ptr<Document> document;
    std::unique_ptr<TMainForm> form;

    FullProgram() {
        dir = std::filesystem::temp_directory_path() / ("sestavan-bench-datawin-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        document = std::make_unique<Document>(host, dir);
        form = std::make_unique<TMainForm>(*document);
        form->setDataWindowFactory([](TMainForm& f, bool fromTables) { return new TMarcoDatos(f, fromTables); });
        form->resize(1280, 800);
        form->show();
        fill(form->workspace().store);
        form->workspace().store.params.dataPresent = 1;
    }
    ~FullProgram() {
        form.reset();
        document.reset();
        std::filesystem::remove_all(dir);
    }

    // Teacher t teaches fifteen lines: subject (t + k) to group (t + k) in room t, two hours in two sessions;
    // every tenth line is one of a pair in a connection.
    static void fill(TimetableStore& st) {
        st.params.days = 5;
        st.params.hoursPerDay = 6;
        for (int i = 0; i < kSubjectNameCapacity; ++i) {
            SubjectName& s = st.subjectNames[static_cast<size_t>(st.subjectNameCount++)];
            setField(s.abbrev, "S" + std::to_string(i));
            setField(s.name, "Asignatura " + std::to_string(i));
            s.weight = 1;
            s.backColour = defaultColour(i);
        }
        auto entity = [&](std::vector<EntityRecord>& table, int& count, const std::string& abbrev) {
            EntityRecord& e = table[static_cast<size_t>(count)];
            e = EntityRecord{};
            e.number = static_cast<int16_t>(10 * count + 10);
            ++count;
            setField(e.abbrev, abbrev);
            setField(e.text, "Nombre " + abbrev);
            st.allocateGrids(e);
            std::fill(e.availability.begin(), e.availability.end(), '.');
        };
        for (int i = 0; i < kTeacherCapacity; ++i) {
            entity(st.teachers, st.teacherCount, "P" + std::to_string(i));
            entity(st.groups, st.groupCount, "G" + std::to_string(i));
            entity(st.rooms, st.roomCount, "A" + std::to_string(i));
        }
        for (int i = 0; i < kSubjectLineCapacity; ++i) {
            const int t = i / 15, k = i % 15;
            SubjectLine& l = st.lines[static_cast<size_t>(st.lineCount++)];
            l = SubjectLine{};
            setField(l.subject, fieldText(st.subjectNames[static_cast<size_t>((t + k) % kSubjectNameCapacity)].abbrev));
            setField(l.group, fieldText(st.groups[static_cast<size_t>((t + k) % kGroupCapacity)].abbrev));
            setField(l.teacher, fieldText(st.teachers[static_cast<size_t>(t)].abbrev));
            setField(l.room, fieldText(st.rooms[static_cast<size_t>(t)].abbrev));
            setField(l.hours, "2");
            setField(l.sessions, "11");
            if (i % 10 < 2) {
                l.connection = static_cast<int16_t>(1 + (i / 10) % 999);
                setField(l.connectedSessions, "11");
            }
        }
    }
    TMarcoDatos* window() { return qobject_cast<TMarcoDatos*>(form->dataWindow()); }
};

FullProgram& program() {
    static FullProgram p;
    return p;
}

void BM_OpenDataWindow(benchmark::State& state) {
    FullProgram& p = program();
    for (auto _ : state) {
        state.PauseTiming();
        p.form->closeChildWindows();
        QApplication::processEvents();
        state.ResumeTiming();
        p.form->openDataWindow(false);
        QApplication::processEvents();
    }
    state.counters["lines"] = p.window()->model(TMarcoDatos::SubjectLines)->rowCount();
}
BENCHMARK(BM_OpenDataWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WriteLinesBack(benchmark::State& state) {
    FullProgram& p = program();
    if (!p.window()) p.form->openDataWindow(false);
    TMarcoDatos* w = p.window();
    w->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    DbfTableModel* m = w->model(TMarcoDatos::SubjectLines);
    int n = 0;
    for (auto _ : state) {
        // One typed change, then what leaving the tab does.
        m->setData(m->index(n % m->rowCount(), m->columnOf("NALUM")), QString::number(20 + n % 10), Qt::EditRole);
        ++n;
        w->commit();
    }
    state.counters["lines"] = p.form->workspace().store.lineCount;
}
BENCHMARK(BM_WriteLinesBack)->Unit(benchmark::kMillisecond);

void BM_ScrollLinesFrame(benchmark::State& state) {
    FullProgram& p = program();
    if (!p.window()) p.form->openDataWindow(false);
    TMarcoDatos* w = p.window();
    w->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    QTableView* g = w->grid(TMarcoDatos::SubjectLines);
    QImage image(g->size(), QImage::Format_RGB32);
    QScrollBar* bar = g->verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        // A page further down (round again at the end) and the grid painted.
        bar->setValue((bar->value() + bar->pageStep()) % std::max(bar->maximum(), 1));
        g->render(&image);
        benchmark::DoNotOptimize(image.bits());
        ++step;
    }
    state.counters["rows"] = g->model()->rowCount();
}
BENCHMARK(BM_ScrollLinesFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
