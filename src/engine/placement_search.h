// The placement search: puts one ring of sessions into the timetable. Candidate start slots are tried in
// order of preference; a slot held by rings that may move displaces them, and they are placed again
// recursively down to the power of the run. The conditions are relaxed step by step until the ring fits.
// The grids are written only through placeRing and removeRing.
#pragma once

#include "engine/conditions.h"
#include "engine/generation_context.h"

namespace sestavan {

// Places the ring of session, never at avoidSlot. True when placed (or the run was stopped).
bool placeRingBySearch(GenerationContext& ctx, int session, int avoidSlot);
// The search with the conditions relaxed from strict to loose, deeper displacement first.
bool searchWithRelaxation(GenerationContext& ctx, int head, int avoidSlot);
// searchWithRelaxation, or collectAlternatives in advanced generation.
bool searchRing(GenerationContext& ctx, int head, int avoidSlot);
// Places every entry of a node array (and the rings they displace, below depth 0). True when all placed.
bool search(GenerationContext& ctx, int nodeArray, int depth, const ConditionLevels& levels);

enum class SearchOutcome { NotPlaced, Placed, OutOfMemory };
// One search for the ring of session head at one depth and one set of condition levels, from a fresh
// node array. OutOfMemory stops the run.
SearchOutcome searchFromHead(GenerationContext& ctx, int head, int avoidSlot, int depth, const ConditionLevels& levels);

// Whether the ring of head may start at slot: it fits at once (displacedRings 0), or after the rings listed
// in displaced are taken out (displacedRings of them, up to 9).
struct SlotVerdict {
    bool fits = false;
    int displacedRings = 0;
};
SlotVerdict evaluateSlot(GenerationContext& ctx, int head, int slot, const ConditionLevels& levels,
                         DisplacedList& displaced);
// The hard rules for one unit at ring start slot: refused for a reason, or allowed after displacing the
// rings in displaced (displacedRings: how many the list holds now).
struct UnitCheck {
    Refusal refusal = Refusal::None;
    int displacedRings = 0;
    bool allowed() const { return refusal == Refusal::None; }
};
UnitCheck checkUnitAt(GenerationContext& ctx, int unit, int slot, DisplacedList& displaced, int preferencesLevel);
// Takes every ring of a child array's subtree off its chosen slot and puts the displaced ones back.
void undoChildArray(GenerationContext& ctx, int nodeArray);
// Sets every room cell freed by a removal back to plain free.
void resetFreedRoomCells(TimetableStore& store);

}  // namespace sestavan
