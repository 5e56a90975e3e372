// Which group, teacher and room grids a session is entered in, and the geometry of a unit tested at a
// ring start slot. A reassigned entity (groupR, teacherR, roomR) takes the place of the line's own; a
// wildcard teacher or room counts through the one chosen for the session (teacher2, room2).
#pragma once

#include "store/timetable_store.h"

namespace sestavan {

inline int effectiveGroup(const Session& s) { return isReal(s.groupR) ? s.groupR : isReal(s.group) ? s.group : NO_ENTITY; }
inline int effectiveTeacher(const Session& s) {
    return isReal(s.teacherR) ? s.teacherR : isReal(s.teacher) ? s.teacher : isReal(s.teacher2) ? s.teacher2 : NO_ENTITY;
}
inline int effectiveRoom(const Session& s) {
    return isReal(s.roomR) ? s.roomR : isReal(s.room) ? s.room : isReal(s.room2) ? s.room2 : NO_ENTITY;
}
// The teacher that teaches the session: its own, else the chosen one (a reassignment does not count).
inline int teachingTeacher(const Session& s) { return isReal(s.teacher) ? s.teacher : s.teacher2; }

// The occupancy cells of an entity, or nullptr when the index is not real or the entity has no grids.
inline int32_t* occupancyOf(std::vector<EntityRecord>& table, int e) {
    if (!isReal(e) || e < 0 || e >= static_cast<int>(table.size()) || table[static_cast<size_t>(e)].occupancy.empty())
        return nullptr;
    return table[static_cast<size_t>(e)].occupancy.data();
}
inline const int32_t* occupancyOf(const std::vector<EntityRecord>& table, int e) {
    if (!isReal(e) || e < 0 || e >= static_cast<int>(table.size()) || table[static_cast<size_t>(e)].occupancy.empty())
        return nullptr;
    return table[static_cast<size_t>(e)].occupancy.data();
}

// The length in slots of the part of a session's block from this unit on.
inline int blockSpan(const Parameters& p, const Session& s) {
    const int u = p.unitSlots();
    return s.length > u ? s.length : (s.hours - s.unitIndex) * u;
}

// A unit tested at ring start t: its block start s, the day d and place pos of s, the span of the
// block from the unit on, and the day of t.
struct UnitPlace {
    int s = 0, d = 0, pos = 0, span = 0, startDay = 0;
};
inline UnitPlace unitPlace(const Parameters& p, const Session& u, int t) {
    UnitPlace up;
    const int h2 = p.slotsPerDay();
    up.s = t + u.connOffset * p.unitSlots();
    up.d = up.s / h2;
    up.pos = up.s % h2;
    up.span = blockSpan(p, u);
    up.startDay = t / h2;
    return up;
}

}  // namespace sestavan
