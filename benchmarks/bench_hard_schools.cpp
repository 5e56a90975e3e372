// Hard but feasible secondary schools (a planted timetable; see tests/engine/hard_school.h): for each
// school and seed, the first stage ("PonerTodas"), then the staged power runs and the completion search
// from the same first stage: sessions placed, seconds, teacher gaps and 'p' units. Run by hand:
//
//   bench_hard_schools [--groups 60,96] [--hours 6,7] [--seeds 1,2,3] [--no-staged] [--save DIR]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/engine/hard_school.h"
#include "engine/completion_search.h"
#include "engine/generation_run.h"
#include "engine/generation_stages.h"
#include "engine/solution_figures.h"
#include "files/data_file.h"
#include "store/scripted_host.h"
#include "store/workspace.h"

using namespace sestavan;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<int> numbers(const char* text) {
    std::vector<int> v;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) v.push_back(std::atoi(item.c_str()));
    return v;
}

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

SolutionFigures figuresOf(Workspace& ws, GenerationOptions& options) {
    GenerationContext ctx(ws, options, 0);
    return solutionFigures(ctx);
}

// Answers every question of a run with No: no counting checks, nothing saved.
class QuietHost : public ScriptedHost {
public:
    int message(const std::string& text, const std::string& title, MessageIcon icon, Buttons b) override {
        answers.push_front(answer::No);
        return ScriptedHost::message(text, title, icon, b);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> groups = {72, 96}, hours = {6, 7}, seeds = {1, 2, 3};
    bool staged = true;
    std::string saveDir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--groups" && i + 1 < argc) groups = numbers(argv[++i]);
        else if (a == "--hours" && i + 1 < argc) hours = numbers(argv[++i]);
        else if (a == "--seeds" && i + 1 < argc) seeds = numbers(argv[++i]);
        else if (a == "--no-staged") staged = false;
        else if (a == "--save" && i + 1 < argc) saveDir = argv[++i];
    }
    std::printf("| school | seed | sessions | 1st stage placed | staged placed | staged s | staged gaps | staged 'p' "
                "| completion placed | completion s | completion gaps | completion 'p' | moves | evictions |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int g : groups)
        for (int h : hours)
            for (int seed : seeds) {
                QuietHost host;
                Workspace ws(host);
                ws.store.allocateStore();
                hardschool::Shape shape;
                shape.groups = g;
                shape.hoursPerDay = h;
                shape.seed = static_cast<uint32_t>(seed);
                const hardschool::Made made = hardschool::build(ws.store, shape);
                if (!saveDir.empty()) {
                    // The school as a data file, for sestavan-cli and the program.
                    const std::string name = saveDir + "/D" + std::to_string(g) + "X" + std::to_string(h) + "S" +
                                             std::to_string(seed) + ".DAT";
                    if (!writeDataFile(ws, name)) std::fprintf(stderr, "no se pudo escribir %s\n", name.c_str());
                    continue;
                }
                GenerationOptions options;
                GenerationRun first(ws, options, RunMode::PlaceAll, static_cast<uint32_t>(seed));
                const auto t0 = Clock::now();
                first.runToEnd();
                const double firstSeconds = since(t0);
                const SolutionFigures f1 = figuresOf(ws, options);

                std::string stagedCols = "| - | - | - | - ";
                if (staged) {
                    Workspace sw = ws;
                    GenerationOptions so = options;
                    const auto t1 = Clock::now();
                    placeUntilPlaced(sw, so, static_cast<uint32_t>(seed), nullptr);
                    const double s = firstSeconds + since(t1);
                    const SolutionFigures f = figuresOf(sw, so);
                    char buf[160];
                    std::snprintf(buf, sizeof buf, "| %d | %.2f | %d | %d ", f.placed, s, f.teacherGaps, f.notPreferredUnits);
                    stagedCols = buf;
                }
                GenerationOptions co = options;
                CompletionControl control;
                const auto t2 = Clock::now();
                const CompletionFigures c = completeTimetable(ws, co, static_cast<uint32_t>(seed), control);
                const double cs = firstSeconds + since(t2);
                const SolutionFigures f = figuresOf(ws, co);
                std::printf("| %d groups %dx%d, %d teachers, %d lines | %d | %d | %d %s| %d | %.2f | %d | %d | %ld | %ld |\n",
                            made.groups, 5, h, made.teachers, made.lines, seed, f1.realSessions, f1.placed,
                            stagedCols.c_str(), f.placed, cs, f.teacherGaps, f.notPreferredUnits, c.moves, c.evictions);
                std::fflush(stdout);
            }
    return 0;
}
