// The engine's rule and condition tests as the manual operations call them. The placement check asks the
// same questions the generation asks, through these few calls, so a rule lives in one place only; the
// calls are gathered here so that a change of the engine's signatures is met in one file.
#pragma once

#include "engine/conditions.h"
#include "engine/session_grids.h"

namespace sestavan::seams {

// The group already has the subject that day (true), or not; none when the session has no grid to look at.
enum class SameDay { Clear, Taught, NoGrid };
inline SameDay sameSubjectThatDay(const TimetableStore& store, int session, int ringStart) {
    switch (sameSubjectRule(store, session, ringStart)) {
        case SameSubject::Refuse: return SameDay::Taught;
        case SameSubject::NoGrid: return SameDay::NoGrid;
        default: return SameDay::Clear;
    }
}
// The block stays in its day and does not straddle a cut it could avoid.
inline bool keepsDayAndCuts(const Parameters& p, const Session& s, int ringStart) { return dayRules(p, s, ringStart); }
// The teacher stays within the daily maximum, counting the load the displaced sessions free.
inline bool withinTeacherMaximum(const TimetableStore& store, const Session& s, int ringStart, int freedLoad) {
    return teacherDayMaximum(store, s, ringStart, freedLoad);
}
// Sessions of one line keep their days apart (the strictest level of the test).
inline bool keepsAlternation(const TimetableStore& store, const Session& s, int ringStart) {
    return alternationTest(store, s, ringStart, 1);
}
// The availability mark of a slot: an entity's grid with its codes over it, a line's own codes.
inline char entityMark(const Parameters& p, const EntityRecord& e, int slot) { return entityMarkAt(p, e, slot); }
inline char lineMark(const Parameters& p, const SubjectLine& l, int slot) { return lineMarkAt(p, l, slot); }
// The entity's floating preferences ("free on n days") still hold with slot taken.
inline bool keepsPreferences(const Parameters& p, const EntityRecord& e, int slot) {
    return e.occupancy.empty() || keepsFreeDays(p, e.occupancy.data(), e.preferences, slot, 'p');
}
// Adds the ring of s to the displaced list (once per ring); 1 added.
inline int addDisplacedRing(const TimetableStore& store, DisplacedList& list, int s) { return addDisplaced(store, list, s); }

}  // namespace sestavan::seams
