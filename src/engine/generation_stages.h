// Runs of the generation one after another without a window, the way a timetabler finishes a hard
// timetable: after placing every session, the sessions left unplaced are placed again and again with
// more power, until none is left or more power places nothing more.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/generation_run.h"

namespace sestavan {

// What one run did.
struct GenerationStage {
    RunMode mode = RunMode::PlaceAll;
    int power = 0;
    bool ended = false;       // the run reached its end (not stopped, not refused)
    int unplacedBefore = 0;   // real sessions not placed when it started (after its rebuild)
    int unplacedAfter = 0;    // and when it finished
    double seconds = 0;
};

// The most runs placeUntilPlaced makes after the first.
inline constexpr int kMaxFinishingStages = 12;

// Runs one mode to its end. prepare is called with the run before it starts (to set its hooks).
GenerationStage runStage(Workspace& ws, GenerationOptions& options, RunMode mode, uint32_t seed,
                         const std::function<void(GenerationRun&)>& prepare);

// "PonerNoColocadas" run after run, the power one step higher each time (up to 6), until every
// session is placed, a run at the highest power places nothing more, or a run does not reach its end.
// The options' power is left at the last power used.
std::vector<GenerationStage> placeUntilPlaced(Workspace& ws, GenerationOptions& options, uint32_t seed,
                                              const std::function<void(GenerationRun&)>& prepare);

}  // namespace sestavan
