// The repair modes of a generation run: placing what is not placed, the edited session or the sessions a
// manual placement displaced, and moving the placed sessions that break the conditions, the marked ones
// or the edited one to better slots. Each starts from the current solution carried over to the current
// data; rings are placed and moved only through the placement search.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/generation_context.h"
#include "engine/run_mode.h"

namespace sestavan {

class GenerationRun;

// True for the six modes that repair the current solution.
bool isRepairMode(RunMode mode);

// Moves the ring of placed session s to another start slot. When no other slot takes it, the ring goes
// back to where it was, with the teachers and rooms chosen for it. 1 moved, 0 left where it was.
int moveRing(GenerationContext& ctx, int s);

// Whether the ring of placed session s keeps the conditions where it stands: availability at the
// preference level of the run, weighting, alternation, and no gaps at all in its teacher's week. A ring
// that covers a slot the entities marked as wanted ('o') is always fine.
bool ringMeetsConditions(GenerationContext& ctx, int s);

// Texts of the repair modes (Windows-1252).
inline constexpr const char* kNoEditedSession = "No hay sesi\xF3n editada";
inline constexpr const char* kEditedAlreadyPlaced = "La sesi\xF3n editada ya est\xE1 colocada";
inline constexpr const char* kEditedNotPlaced = "La sesi\xF3n editada no est\xE1 colocada";

// What the run controller calls for a repair mode: the rebuild before the first ring (false closes the
// window) and the mode's loop, which resumes from where it stopped.
struct RepairModes {
    static bool rebuild(GenerationRun& run);
    static void runLoop(GenerationRun& run);

private:
    static void placeEditedStep(GenerationRun& run, int e);
    static void placeDisplacedLoop(GenerationRun& run);
    static void moveFailingLoop(GenerationRun& run);
    static void moveMarkedLoop(GenerationRun& run);
    static void moveRingsLoop(GenerationRun& run, const std::function<bool(const Session&)>& passOver,
                              const std::function<bool(int)>& keepsPlace);
    static void moveEditedStep(GenerationRun& run, int e);
    static void refuseEdited(GenerationRun& run, const std::string& text);
    static void runEditedRing(GenerationRun& run, int e, void (*handle)(GenerationContext&, int));
    static bool handled(GenerationRun& run, bool moving);
};

}  // namespace sestavan
