// Walking the session table ring by ring. The session table is built with every ring at consecutive
// indices, its lowest member pointing to the highest and every other member to the one below it.
#pragma once

#include "store/timetable_store.h"

namespace sestavan {

// From the highest index of a ring, the highest index of the ring below it (-1 below the first).
int nextRingBelow(const TimetableStore& store, int n);
// Member for member the same: the rings have as many real members, and every real member of a's ring
// has a member of b's ring with the same line and length.
bool sameRing(const TimetableStore& store, int a, int b);
// Whether any real member of the ring of s is placed.
bool ringPlaced(const TimetableStore& store, int s);
// The slot at which the ring of s starts (its head's slot less the head's offset), -1 when not placed.
int ringStart(const TimetableStore& store, int s);

}  // namespace sestavan
