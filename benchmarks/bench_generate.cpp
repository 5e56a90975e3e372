// "PonerTodas" on the example schools (examples/*.DAT) and on a built-in secondary school, with fixed
// seeds: the time of each run, the sessions placed and unplaced, and the teacher gaps. Run by hand:
//
//   bench_generate [--power N] [--seeds 1,2,3] [--groups N] [--complete] [FILE.DAT ...]
//
// Without files it takes every .DAT under the examples folder of the source tree.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "built_in_school.h"
#include "engine/completion_search.h"
#include "engine/generation_run.h"
#include "engine/solution_figures.h"
#include "files/data_file.h"
#include "store/notations.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "store/workspace.h"

using namespace sestavan;

namespace {

// The number of groups of the built-in school (--groups).
int gGroups = 12;

// With --complete, the completion search places what the first run left, and its seconds are counted.
bool gComplete = false;

struct Result {
    double seconds = 0;
    SolutionFigures figures;
    long pumps = 0;
};

Result runOnce(const std::filesystem::path& file, uint32_t seed, int power) {
    ScriptedHost host;
    Workspace ws(host);
    ws.store.allocateStore();
    if (file.empty()) builtInSchool(ws.store, gGroups);
    else if (!readDataFile(ws, file)) {
        std::fprintf(stderr, "no se puede leer %s: %s\n", file.string().c_str(), toUtf8(host.lastMessage()).c_str());
        std::exit(2);
    }
    host.answers = {answer::No};  // no counting checks
    GenerationOptions options;
    options.power = power;
    GenerationRun run(ws, options, RunMode::PlaceAll, seed);
    const auto start = std::chrono::steady_clock::now();
    run.runToEnd();
    if (gComplete) {
        CompletionControl control;
        control.onProgress = [](int waiting) { std::fprintf(stderr, "  por colocar: %d\n", waiting); };
        const CompletionFigures c = completeTimetable(ws, options, seed, control);
        std::fprintf(stderr, "  completado: %s, %ld movimientos, %ld expulsiones, %ld reinicios\n", c.complete ? "s\xC3\xAD" : "no",
                     c.moves, c.evictions, c.restarts);
    }
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (gComplete) {
        GenerationContext after(ws, options, seed);
        r.figures = solutionFigures(after);
    } else {
        r.figures = solutionFigures(run.ctx);
    }
    r.pumps = run.ctx.pumpsToHost;
    if (r.figures.realSessions <= 1)
        for (const ErrorRow& e : ws.errorRows) std::fprintf(stderr, "  %s\n", toUtf8(e.texto).c_str());
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int power = 2;
    std::vector<uint32_t> seeds = {1, 2, 3};
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--power" && i + 1 < argc) power = std::atoi(argv[++i]);
        else if (a == "--complete") gComplete = true;
        else if (a == "--groups" && i + 1 < argc) gGroups = std::max(1, std::atoi(argv[++i]));
        else if (a == "--seeds" && i + 1 < argc) {
            seeds.clear();
            std::stringstream ss(argv[++i]);
            std::string item;
            while (std::getline(ss, item, ',')) seeds.push_back(static_cast<uint32_t>(std::strtoul(item.c_str(), nullptr, 10)));
        } else files.emplace_back(a);
    }
    if (files.empty()) {
        const std::filesystem::path examples = std::filesystem::path(SESTAVAN_SOURCE_DIR) / "examples";
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(examples, ec)) {
            std::string ext = e.path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), ::toupper);
            if (ext == ".DAT") files.push_back(e.path());
        }
        std::sort(files.begin(), files.end());
        files.insert(files.begin(), std::filesystem::path());  // the built-in school
    }
    std::printf("%-28s %6s %9s %7s %9s %6s %8s %8s\n", "escuela", "semilla", "segundos", "sesiones", "colocadas",
                "sin", "huecos", "bombeos");
    for (const auto& f : files)
        for (uint32_t seed : seeds) {
            const Result r = runOnce(f, seed, power);
            const std::string name = f.empty() ? "(instituto de " + std::to_string(gGroups) + " grupos)" : f.filename().string();
            std::printf("%-28s %6u %9.3f %7d %9d %6d %8d %8ld\n", name.c_str(), seed, r.seconds, r.figures.realSessions,
                        r.figures.placed, r.figures.unplaced, r.figures.teacherGaps, r.pumps);
            std::fflush(stdout);
        }
    return 0;
}
