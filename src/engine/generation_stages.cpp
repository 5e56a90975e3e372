#include "engine/generation_stages.h"

#include <algorithm>
#include <chrono>

#include "engine/repair_modes.h"

namespace sestavan {

GenerationStage runStage(Workspace& ws, GenerationOptions& options, RunMode mode, uint32_t seed,
                         const std::function<void(GenerationRun&)>& prepare) {
    GenerationStage stage;
    stage.mode = mode;
    stage.power = options.power;
    stage.unplacedBefore = unplacedSessions(ws.store);
    GenerationRun run(ws, options, mode, seed);
    if (prepare) prepare(run);
    const auto start = std::chrono::steady_clock::now();
    stage.ended = run.runToEnd();
    stage.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stage.unplacedAfter = unplacedSessions(ws.store);
    return stage;
}

std::vector<GenerationStage> placeUntilPlaced(Workspace& ws, GenerationOptions& options, uint32_t seed,
                                              const std::function<void(GenerationRun&)>& prepare) {
    std::vector<GenerationStage> stages;
    for (int k = 1; k <= kMaxFinishingStages; ++k) {
        if (!ws.store.params.solutionLoaded || unplacedSessions(ws.store) == 0) break;
        options.power = std::min(options.power + 1, 6);
        stages.push_back(runStage(ws, options, mode::PlaceUnplaced, seed + static_cast<uint32_t>(k), prepare));
        const GenerationStage& s = stages.back();
        if (!s.ended) break;
        if (s.unplacedAfter >= s.unplacedBefore && options.power == 6) break;
    }
    return stages;
}

}  // namespace sestavan
