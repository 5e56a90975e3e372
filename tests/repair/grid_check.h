// Checks that the occupancy grids say exactly what the sessions say: every cell of a placed unit's group,
// teacher and room holds that unit (or, where lines of one connection share a group, one of them), no
// cell holds a session that is not there, and no two rings hold one group, teacher or room at once.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "store/notations.h"
#include "store/text_encoding.h"
#include "store/timetable_store.h"

namespace sestavan::testing {

// The lowest index of a session's ring, which names the ring.
inline int lowestOfRing(const TimetableStore& st, int s) {
    int lowest = s, q = s;
    for (int guard = 0; guard <= st.lastSessionIndex; ++guard) {
        q = st.sessions[static_cast<size_t>(q)].next;
        if (q == s || q < 0 || q > st.lastSessionIndex) break;
        lowest = std::min(lowest, q);
    }
    return lowest;
}

inline std::string gridFaults(const TimetableStore& st) {
    const Parameters& p = st.params;
    auto chosen = [](int r, int own, int pick) {
        return isReal(r) ? r : isReal(own) ? own : own == WILDCARD_ENTITY && isReal(pick) ? pick : NO_ENTITY;
    };
    auto ringOf = [&](int s) { return lowestOfRing(st, s); };
    std::string faults;
    auto check = [&](const std::vector<EntityRecord>& table, int count, const char* kind, auto entityOf) {
        for (int e = 0; e < count; ++e) {
            std::vector<std::vector<int>> in(static_cast<size_t>(p.weekSlots()));
            for (int i = 0; i <= st.lastSessionIndex; ++i) {
                const Session& s = st.sessions[static_cast<size_t>(i)];
                if (s.line < 0 || s.slot < 0 || entityOf(s) != e) continue;
                const int dayEnd = (s.slot / p.slotsPerDay() + 1) * p.slotsPerDay();
                for (int c = s.slot; c < s.slot + s.length && c < dayEnd; ++c) {
                    for (int o : in[static_cast<size_t>(c)])
                        if (ringOf(o) != ringOf(i))
                            faults += std::string(kind) + " " + std::to_string(e) + " slot " + std::to_string(c) +
                                      " held by " + std::to_string(o) + " and " + std::to_string(i) + "\n";
                    in[static_cast<size_t>(c)].push_back(i);
                }
            }
            const auto& grid = table[static_cast<size_t>(e)].occupancy;
            for (int c = 0; c < p.weekSlots(); ++c) {
                const int actual = grid[static_cast<size_t>(c)] < 0 ? -1 : grid[static_cast<size_t>(c)];
                const auto& there = in[static_cast<size_t>(c)];
                const bool right = there.empty() ? actual == -1 : std::find(there.begin(), there.end(), actual) != there.end();
                if (!right)
                    faults += std::string(kind) + " " + std::to_string(e) + " slot " + std::to_string(c) + ": grid " +
                              std::to_string(actual) + ", sessions " + (there.empty() ? "none" : std::to_string(there[0])) +
                              "\n";
            }
        }
    };
    check(st.groups, st.groupCount, "group", [](const Session& s) { return isReal(s.groupR) ? s.groupR : s.group; });
    check(st.teachers, st.teacherCount, "teacher", [&](const Session& s) { return chosen(s.teacherR, s.teacher, s.teacher2); });
    check(st.rooms, st.roomCount, "room", [&](const Session& s) { return chosen(s.roomR, s.room, s.room2); });
    return faults;
}

// Checks that every lesson of the data is in the session table, placed or unplaced: the units of each
// subject line add up to the line's weekly hours, and no unit names a line that does not exist.
inline std::string lessonFaults(const TimetableStore& st) {
    std::vector<int> slots(static_cast<size_t>(std::max(0, st.lineCount)), 0);
    std::string faults;
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        const Session& s = st.sessions[static_cast<size_t>(i)];
        if (s.line < 0) continue;
        if (s.line >= st.lineCount) faults += "session " + std::to_string(i) + " of no line\n";
        else slots[static_cast<size_t>(s.line)] += s.length;
    }
    for (int l = 0; l < st.lineCount; ++l) {
        const SubjectLine& line = st.lines[static_cast<size_t>(l)];
        if (!line.inUse()) continue;
        const int hours = halfHourCount(fieldText(line.hours));
        if (slots[static_cast<size_t>(l)] != hours)
            faults += "line " + std::to_string(l) + ": " + std::to_string(slots[static_cast<size_t>(l)]) + " of " +
                      std::to_string(hours) + " half hours in sessions\n";
    }
    return faults;
}

}  // namespace sestavan::testing
