// The rules a finished timetable must keep, read from its sessions rather than from the engine's grids:
// no group, teacher or room twice at one hour (the lines of one ring share their slot and may share their
// group), grids that say what the sessions say, rings whole (every member placed, or none), no teacher or
// room on a prohibited hour, a subject at most once a day for a group. One text line per fault.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "../repair/grid_check.h"
#include "store/notations.h"
#include "store/timetable_store.h"

namespace sestavan::testing {

inline std::string ruleFaults(const TimetableStore& st) {
    std::string faults = gridFaults(st);
    const Parameters& p = st.params;
    const int h2 = p.slotsPerDay();
    std::map<std::tuple<int, int, int>, int> subjectDay;  // (group, subject, day) -> ring
    auto ringOf = [&](int s) { return lowestOfRing(st, s); };
    auto prohibited = [&](const std::vector<EntityRecord>& table, int count, int e, const Session& s) {
        if (!isReal(e) || e >= count) return false;
        for (int k = s.slot; k < s.slot + s.length; ++k)
            if (table[static_cast<size_t>(e)].availability[static_cast<size_t>(k)] == 'x') return true;
        return false;
    };
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        const Session& s = st.sessions[static_cast<size_t>(i)];
        if (s.line < 0) continue;
        int q = s.next;
        for (int guard = 0; guard <= st.lastSessionIndex && q != i && q >= 0; ++guard) {
            const Session& m = st.sessions[static_cast<size_t>(q)];
            if (m.line >= 0 && (m.slot < 0) != (s.slot < 0)) faults += "ring split at " + std::to_string(i) + "\n";
            q = m.next;
        }
        if (s.slot < 0) continue;
        const int t = isReal(s.teacherR) ? s.teacherR : isReal(s.teacher) ? s.teacher : s.teacher2;
        const int r = isReal(s.roomR) ? s.roomR : isReal(s.room) ? s.room : s.room2;
        if (prohibited(st.teachers, st.teacherCount, t, s))
            faults += "teacher on a prohibited hour: session " + std::to_string(i) + "\n";
        if (prohibited(st.rooms, st.roomCount, r, s)) faults += "room on a prohibited hour: session " + std::to_string(i) + "\n";
        auto [it, fresh] = subjectDay.emplace(std::make_tuple(s.group, s.subjectName, s.slot / h2), ringOf(i));
        if (!fresh && it->second != ringOf(i) && s.hourType != 'B')
            faults += "subject twice a day: session " + std::to_string(i) + "\n";
    }
    return faults;
}

}  // namespace sestavan::testing
