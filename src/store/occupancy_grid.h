// The occupancy grids of groups, teachers and rooms: which session holds each half-hour slot, and the
// operations that put a session's ring in and take it out. They run in the placement search's
// innermost loops, so they allocate nothing and touch only the day concerned.
//
// Cell values: a session index (>= 0), -1 free, -2 free again after a removal (teacher and room grids
// only). A teacher or room cell is free when negative; a group cell only when exactly -1.
#pragma once

#include "store/change_log.h"
#include "store/timetable_store.h"

namespace sestavan {

inline constexpr int kCellFree = -1;
inline constexpr int kCellFreed = -2;

// Enters one unit of a ring that starts at slot start. With check set a clash removes the whole ring
// again and refuses; without it occupied cells keep their owners. 1 placed, 0 refused.
int placeUnit(TimetableStore& store, Session& s, int index, int start, bool check);
// Places the ring of session a at start slot (or earlier, when a member already sits earlier).
void placeRing(TimetableStore& store, int a, int start);
// Takes one unit out of the day of slot; returns the slot found (the first cell holding it) or -1.
int removeUnit(TimetableStore& store, Session& s, int index, int slot, int found);
// Takes the ring of session a out of the day of slot; returns the first slot found, or -1.
int removeRing(TimetableStore& store, int a, int slot);
// Replays an alternative: every ring taken from its old slot, then put at its new one, last entry first.
void applyMoveList(TimetableStore& store, const ChangeRecord& alternative);

// The stretches of a day between its cuts, slot by slot: a stretch starts at the day's first slot and at
// every cut, and ends before every cut and at the day's last slot. Gaps are counted per stretch, and a
// teacher's day is judged per stretch.
struct DaySegments {
    bool start[2 * kMaxHoursPerDay + 1] = {};
    bool end[2 * kMaxHoursPerDay + 1] = {};
    explicit DaySegments(const Parameters& p);
};

struct GapCount {
    int gaps = 0;       // free half hours between the first and last occupied slot of a block
    int forbidden = 0;  // units on 'x' or 'z' slots
    int marked = 0;     // units on 'p', 'x' or 'z' slots
};
// Gaps and unwanted placements of one entity over the week; blocks end at the day's cuts.
GapCount countGaps(const TimetableStore& store, const std::vector<EntityRecord>& table, int e);

}  // namespace sestavan
