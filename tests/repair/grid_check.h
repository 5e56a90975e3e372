// Checks that the occupancy grids say exactly what the sessions say: every placed unit holds its cells
// in its group's, teacher's and room's grid, and no cell holds a session that is not there.
#pragma once

#include <string>
#include <vector>

#include "store/timetable_store.h"

namespace sestavan::testing {

inline std::string gridFaults(const TimetableStore& st) {
    const Parameters& p = st.params;
    auto chosen = [](int r, int own, int pick) {
        return isReal(r) ? r : isReal(own) ? own : own == WILDCARD_ENTITY && isReal(pick) ? pick : NO_ENTITY;
    };
    std::string faults;
    auto check = [&](const std::vector<EntityRecord>& table, int count, const char* kind, auto entityOf) {
        for (int e = 0; e < count; ++e) {
            std::vector<int> expected(static_cast<size_t>(p.weekSlots()), -1);
            for (int i = 0; i <= st.lastSessionIndex; ++i) {
                const Session& s = st.sessions[static_cast<size_t>(i)];
                if (s.line < 0 || s.slot < 0 || entityOf(s) != e) continue;
                const int dayEnd = (s.slot / p.slotsPerDay() + 1) * p.slotsPerDay();
                for (int c = s.slot; c < s.slot + s.length && c < dayEnd; ++c) {
                    if (expected[static_cast<size_t>(c)] >= 0)
                        faults += std::string(kind) + " " + std::to_string(e) + " slot " + std::to_string(c) +
                                  " held by " + std::to_string(expected[static_cast<size_t>(c)]) + " and " +
                                  std::to_string(i) + "\n";
                    expected[static_cast<size_t>(c)] = i;
                }
            }
            const auto& grid = table[static_cast<size_t>(e)].occupancy;
            for (int c = 0; c < p.weekSlots(); ++c) {
                const int actual = grid[static_cast<size_t>(c)] < 0 ? -1 : grid[static_cast<size_t>(c)];
                if (actual != expected[static_cast<size_t>(c)])
                    faults += std::string(kind) + " " + std::to_string(e) + " slot " + std::to_string(c) + ": grid " +
                              std::to_string(actual) + ", sessions " + std::to_string(expected[static_cast<size_t>(c)]) +
                              "\n";
            }
        }
    };
    check(st.groups, st.groupCount, "group", [](const Session& s) { return isReal(s.groupR) ? s.groupR : s.group; });
    check(st.teachers, st.teacherCount, "teacher", [&](const Session& s) { return chosen(s.teacherR, s.teacher, s.teacher2); });
    check(st.rooms, st.roomCount, "room", [&](const Session& s) { return chosen(s.roomR, s.room, s.room2); });
    return faults;
}

}  // namespace sestavan::testing
