// The placement search: puts one ring of sessions into the timetable. Candidate start slots are tried in
// order of preference; a slot held by rings that may move displaces them, and they are placed again
// recursively down to the power of the run. The conditions are relaxed step by step until the ring fits.
// The grids are written only through placeRing and removeRing.
#pragma once

#include "engine/generation_context.h"

namespace sestavan {

// placeWithTeacherChoice asks placeRingBySearch to start its placing loop again after a flexible
// connection was rearranged.
inline constexpr int kPlaceAgain = -1;

// Places the ring of session s, never at avoidSlot. 1 placed (or the run was stopped), 0 not placed.
int placeRingBySearch(GenerationContext& ctx, int s, int avoidSlot);
// The search with the conditions relaxed from strict to loose, deeper displacement first.
int searchWithRelaxation(GenerationContext& ctx, int h, int avoidSlot);
// searchWithRelaxation, or collectAlternatives in advanced generation.
int searchRing(GenerationContext& ctx, int h, int avoidSlot);
// Places every entry of a node array (and the rings they displace, below depth 0). 1 when all placed.
int search(GenerationContext& ctx, int nodeArray, int depth, int w, int a, int c, int p);
// One search for the ring of session h at one depth and one set of condition levels, from a fresh
// node array: 1 placed, 0 not, -1 when memory ran out (the run is then stopped).
int searchFromHead(GenerationContext& ctx, int h, int avoidSlot, int depth, int w, int a, int c, int p);
// 0 fits, 1..9 fits after displacing that many rings (listed in displaced), 11 does not fit.
int evaluateSlot(GenerationContext& ctx, int h, int t, int w, int a, int c, int p, DisplacedList& displaced);
// The hard rules for one unit: the number of rings to displace, or a refusal code (31..36).
int checkUnitAt(GenerationContext& ctx, int unit, int t, DisplacedList& displaced, int p);
// Takes every ring of a child array's subtree off its chosen slot and puts the displaced ones back.
void undoChildArray(GenerationContext& ctx, int nodeArray);
// Sets every room cell freed by a removal back to plain free.
void resetFreedRoomCells(TimetableStore& store);

}  // namespace sestavan
