// Hard but feasible secondary schools (a planted timetable; see tests/engine/hard_school.h): for each
// school and seed, the first stage ("PonerTodas"), then the staged power runs and the completion search
// from the same first stage: sessions placed, seconds after the first stage, teacher gaps and 'p' units
// (with several threads each makes its own first stage, and the completion's seconds are the whole run's). The staged runs are cut
// at --staged-seconds (reported as not completed in that time). Every completed timetable is checked
// again on its sessions (tests/engine/rule_faults.h). --tight-shared-rooms makes the laboratories, gyms
// and court unavailable beyond 90% of their hours, --tight-rooms every room; --no-clear-rooms keeps the
// completion from moving rings out of full shared rooms; --block-hours N gives each option block N hours
// a week (2 unless given); --check-planted only tells whether the placement rules accept the timetable
// each school was planted with; --vocational N makes N of the groups vocational (modules of three to six
// hours in a row in their one workshop); --max-seconds S bounds the completion (it then runs until every
// ring is placed or S seconds pass) and --progress shows its gains; --option-lines N lets a plain option
// block take up to N lines across its groups (6 unless given) and --teacher-load N caps every teacher at
// N lessons a week (the rest of their week unavailable). Run by hand:
//
//   bench_hard_schools [--groups 72,80] [--hours 6,7] [--seeds 1,2,3] [--staged-seconds 60] [--no-staged]
//                      [--threads N] [--tight-shared-rooms | --tight-rooms] [--no-clear-rooms]
//                      [--block-hours N] [--vocational N] [--max-seconds S] [--progress] [--check-planted]
//                      [--option-lines N] [--teacher-load N] [--save DIR]
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/engine/hard_school.h"
#include "../tests/engine/planted_check.h"
#include "../tests/engine/rule_faults.h"
#include "engine/completion_search.h"
#include "engine/generation_run.h"
#include "engine/generation_stages.h"
#include "engine/solution_figures.h"
#include "files/data_file.h"
#include "store/notations.h"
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

// Answers every question of a run with No (no counting checks, nothing saved) and stops a run at its
// deadline, as "Parar" would.
class QuietHost : public ScriptedHost {
public:
    GenerationContext* run = nullptr;
    Clock::time_point deadline = Clock::time_point::max();
    bool cut = false;
    int message(const std::string& text, const std::string& title, MessageIcon icon, Buttons b) override {
        answers.push_front(answer::No);
        return ScriptedHost::message(text, title, icon, b);
    }
    void processPendingInput() override {
        ScriptedHost::processPendingInput();
        if (run && !run->stopRequested && Clock::now() >= deadline) {
            cut = true;
            run->pressStop();
        }
    }
};

// The faults of the timetable, counted.
int faultCount(const TimetableStore& st) {
    const std::string faults = testing::ruleFaults(st);
    return static_cast<int>(std::count(faults.begin(), faults.end(), '\n'));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> groups = {72, 80}, hours = {6, 7}, seeds = {1, 2, 3};
    int blockHours = 2;
    bool staged = true, checkPlanted = false, tightRooms = false, tightSharedRooms = false, clearRooms = true;
    int stagedSeconds = 60, threads = 1, maxSeconds = 0;
    bool progress = false;
    int vocational = 0;
    int optionLines = 6, teacherLoad = 0;
    std::string saveDir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--groups" && i + 1 < argc) groups = numbers(argv[++i]);
        else if (a == "--hours" && i + 1 < argc) hours = numbers(argv[++i]);
        else if (a == "--seeds" && i + 1 < argc) seeds = numbers(argv[++i]);
        else if (a == "--staged-seconds" && i + 1 < argc) stagedSeconds = std::atoi(argv[++i]);
        else if (a == "--threads" && i + 1 < argc) threads = std::atoi(argv[++i]);
        else if (a == "--max-seconds" && i + 1 < argc) maxSeconds = std::atoi(argv[++i]);
        else if (a == "--progress") progress = true;
        else if (a == "--vocational" && i + 1 < argc) vocational = std::atoi(argv[++i]);
        else if (a == "--option-lines" && i + 1 < argc) optionLines = std::atoi(argv[++i]);
        else if (a == "--teacher-load" && i + 1 < argc) teacherLoad = std::atoi(argv[++i]);
        else if (a == "--no-staged") staged = false;
        else if (a == "--tight-rooms") tightRooms = true;
        else if (a == "--tight-shared-rooms") tightSharedRooms = true;
        else if (a == "--no-clear-rooms") clearRooms = false;
        else if (a == "--check-planted") checkPlanted = true;
        else if (a == "--block-hours" && i + 1 < argc) blockHours = std::atoi(argv[++i]);
        else if (a == "--save" && i + 1 < argc) saveDir = argv[++i];
    }
    if (saveDir.empty()) {
        std::printf("| school | seed | sessions | 1st stage placed | 1st stage s | staged placed | staged s | staged gaps | staged 'p' "
                    "| completion placed | completion s | with gap pass s | completion gaps | completion 'p' | faults | moves | evictions | moves per cpu s |\n");
        std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    }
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
                shape.tightRooms = tightRooms;
                shape.tightSharedRooms = tightSharedRooms;
                shape.blockHours = blockHours;
                shape.vocationalGroups = vocational;
                shape.optionLinesMax = optionLines;
                shape.teacherLoad = teacherLoad;
                const hardschool::Made made = hardschool::build(ws.store, shape);
                std::fprintf(stderr,
                             "school %d groups 5x%d seed %d: %d teachers, %d rooms (%d shared), %d lines (%d in "
                             "%d plain and %d flexible option blocks), %d hours; teachers %d%% loaded (lowest %d%%), "
                             "%d hours unavailable; home rooms %d%% loaded (lowest %d%%), shared rooms %d%% loaded "
                             "(lowest %d%%), %d room hours unavailable; %d vocational groups with %d sessions of 3 to 6 hours\n",
                             made.groups, h, seed, made.teachers, made.rooms, made.sharedRooms, made.lines,
                             made.optionLines, made.plainBlocks, made.flexibleBlocks, made.hours,
                             made.teacherHours * 100 / std::max(1, made.teacherSlots), made.lowestTeacherLoad,
                             made.teacherUnavailable, made.roomHours * 100 / std::max(1, made.roomSlots),
                             made.lowestRoomLoad, made.sharedHours * 100 / std::max(1, made.sharedSlots),
                             made.lowestSharedLoad, made.roomUnavailable, made.vocationalGroups, made.longBlocks);
                if (!saveDir.empty()) {
                    // The school as a data file, for sestavan-cli and the program.
                    const std::string name = saveDir + "/D" + std::to_string(g) + "X" + std::to_string(h) + "S" +
                                             std::to_string(seed) + ".DAT";
                    if (!writeDataFile(ws, name)) std::fprintf(stderr, "no se pudo escribir %s\n", name.c_str());
                    continue;
                }
                const Workspace fresh = ws;
                GenerationOptions options;
                const auto t0 = Clock::now();
                GenerationRun first(ws, options, RunMode::PlaceAll, static_cast<uint32_t>(seed));
                first.runToEnd();
                const double firstSeconds = since(t0);
                const SolutionFigures f1 = figuresOf(ws, options);
                if (checkPlanted) {
                    // Whether the rules accept the planted timetable itself, ring by ring, on the rings the
                    // data make (a first run that keeps every flexible connection's first arrangement).
                    Workspace pw = fresh;
                    GenerationOptions po;
                    GenerationRun kept(pw, po, RunMode::PlaceAll, static_cast<uint32_t>(seed));
                    kept.ctx.anotherCombination = nullptr;
                    kept.runToEnd();
                    const std::string faults = testing::plantedFaults(pw, po, made.plantedSlots);
                    const long n = std::count(faults.begin(), faults.end(), '\n');
                    std::printf("planted timetable: %ld rings refused\n%s", n, faults.substr(0, 4000).c_str());
                    continue;
                }

                std::string stagedCols = "| - | - | - | - ";
                if (staged) {
                    Workspace sw = ws;
                    GenerationOptions so = options;
                    const auto t1 = Clock::now();
                    host.deadline = t1 + std::chrono::seconds(stagedSeconds);
                    host.cut = false;
                    placeUntilPlaced(sw, so, static_cast<uint32_t>(seed), [&](GenerationRun& run) { host.run = &run.ctx; });
                    host.run = nullptr;
                    host.deadline = Clock::time_point::max();
                    const double s = since(t1);
                    const SolutionFigures f = figuresOf(sw, so);
                    char buf[200];
                    if (f.unplaced > 0 && host.cut)
                        std::snprintf(buf, sizeof buf, "| %d (not completed in %ds) | > %.1f | %d | %d ", f.placed, stagedSeconds, s,
                                      f.teacherGaps, f.notPreferredUnits);
                    else if (f.unplaced > 0)
                        std::snprintf(buf, sizeof buf, "| %d (stuck) | %.3f | %d | %d ", f.placed, s, f.teacherGaps, f.notPreferredUnits);
                    else
                        std::snprintf(buf, sizeof buf, "| %d | %.3f | %d | %d ", f.placed, s, f.teacherGaps, f.notPreferredUnits);
                    stagedCols = buf;
                }
                // Seconds to every session placed, and with the gap-reducing pass that follows.
                CompletionControl control;
                control.clearRooms = clearRooms;
                CompletionFigures c;
                double cs = 0, placedAt = -1;
                Clock::time_point t2 = Clock::now();
                double before = 0;
                control.onComplete = [&] { placedAt = before + since(t2); };
                if (progress)
                    control.onProgress = [&](int waiting) { std::fprintf(stderr, "  %.3f s: %d to place\n", since(t2), waiting); };
                // With a time limit the search runs until every ring is placed or the limit comes.
                if (maxSeconds > 0) control.deadline = Clock::now() + std::chrono::seconds(maxSeconds);
                // Moves per second of processor time: on a shared machine the wall clock says more about
                // the other processes than about the search.
                const std::clock_t cpu0 = std::clock();
                if (threads <= 1) {
                    t2 = Clock::now();
                    c = completeTimetable(ws, options, static_cast<uint32_t>(seed), control);
                    cs = since(t2);
                } else {
                    // Each thread makes its own first stage: the seconds are the whole run's.
                    ws = fresh;
                    ws.host = &host;
                    options = GenerationOptions{};
                    auto start = [](Workspace& w, GenerationOptions& o, uint32_t s, int) {
                        return runStage(w, o, RunMode::PlaceAll, s, nullptr).ended;
                    };
                    auto quiet = []() -> std::unique_ptr<Host> { return std::make_unique<QuietHost>(); };
                    t2 = Clock::now();
                    c = completeInParallel(ws, options, static_cast<uint32_t>(seed), threads, control, start, quiet);
                    cs = since(t2);
                }
                const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
                const SolutionFigures f = figuresOf(ws, options);
                std::printf("| %d groups 5x%d, %d teachers, %d lines | %d | %d | %d | %.2f %s| %d | %.3f | %.3f | %d | %d | %d | %ld | %ld | %.0f |\n",
                            made.groups, h, made.teachers, made.lines, seed, f1.realSessions, f1.placed,
                            firstSeconds, stagedCols.c_str(), f.placed, placedAt, cs, f.teacherGaps, f.notPreferredUnits, faultCount(ws.store),
                            c.moves, c.evictions, cpu > 0 ? static_cast<double>(c.moves) / cpu : 0.0);
                std::fflush(stdout);
            }
    return 0;
}
