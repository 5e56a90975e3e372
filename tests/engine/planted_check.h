// Whether the placement rules accept the timetable a hard school was planted with: every ring is taken off
// and put back on hours its lines were planted at, each judged by the placement search's own evaluation
// with nothing displaced. A ring that finds no such hour is a school the generator promised feasible but
// the rules refuse (or a rule refusing what it should allow). One text line per ring left out.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/generation_context.h"
#include "engine/placement_search.h"
#include "engine/session_grids.h"
#include "engine/session_rings.h"
#include "store/notations.h"
#include "store/occupancy_grid.h"

namespace sestavan::testing {

inline const char* refusalName(Refusal r) {
    switch (r) {
    case Refusal::None: return "none";
    case Refusal::SameSubject: return "same subject that day";
    case Refusal::DayOrCut: return "day or cut";
    case Refusal::FixedInWay: return "fixed in the way";
    case Refusal::TeacherMaximum: return "teacher's daily maximum";
    case Refusal::NoRoom: return "no room";
    case Refusal::NoTeacher: return "no teacher";
    }
    return "?";
}

// The sessions must have been built (a first run does it); plantedSlots[line] lists the slots of the hours
// that line was planted at.
inline std::string plantedFaults(Workspace& ws, GenerationOptions& options,
                                 const std::vector<std::vector<int>>& plantedSlots) {
    TimetableStore& st = ws.store;
    GenerationContext ctx(ws, options, 1);
    ctx.mode = RunMode::PlaceUnplaced;
    ctx.placingMode = 1;
    ctx.checkTimeLimitInPump = false;
    ctx.indexSessions();
    ctx.sizeWorkingArrays();
    ctx.settleData();
    ctx.clearTransientMarks();
    ctx.clearTallies();
    const ConditionLevels levels{options.weightingTo, options.alternationTo, options.contiguityTo, options.preferencesTo};
    const Parameters& par = st.params;

    // Every ring by its highest index, all taken off.
    std::vector<int> heads;
    for (int n = st.lastSessionIndex; n >= 0; n = nextRingBelow(st, n)) heads.push_back(n);
    for (int h : heads) {
        const int start = ringStart(st, h);
        if (start >= 0) removeRing(st, h, start);
        forEachMember(st, h, [](int, Session& m) {
            if (m.line >= 0) m.room2 = NO_ENTITY;
        });
    }
    resetFreedRoomCells(st);
    // Rings with more members, and then those needing a shared room, first: they have the fewest hours.
    auto weight = [&](int h) {
        int w = 0;
        forEachMember(st, h, [&](int, Session& m) { w += m.line >= 0 ? (m.room == WILDCARD_ENTITY ? 3 : 2) : 0; });
        return w;
    };
    std::stable_sort(heads.begin(), heads.end(), [&](int a, int b) { return weight(a) > weight(b); });

    std::vector<std::multiset<int>> unused(plantedSlots.size());
    for (size_t l = 0; l < plantedSlots.size(); ++l) unused[l].insert(plantedSlots[l].begin(), plantedSlots[l].end());
    const int cells = static_cast<int>(par.weekSlots());
    // A start slot puts every real member on a planted hour of its line not yet taken.
    auto plantedStart = [&](int h, int t) {
        bool ok = true;
        forEachMember(st, h, [&](int, Session& m) {
            if (!ok || m.line < 0 || m.unitIndex > 0) return;  // a block has one planted start
            const UnitPlace up = unitPlace(par, m, t);
            ok = m.line < static_cast<int>(unused.size()) && unused[static_cast<size_t>(m.line)].count(up.s) > 0;
        });
        return ok;
    };
    std::string faults;
    for (int h : heads) {
        if (weight(h) == 0) continue;
        bool placed = false;
        std::string why;
        for (int t = 0; t < cells && !placed; ++t) {
            if (!plantedStart(h, t)) continue;
            DisplacedList displaced;
            const SlotVerdict v = evaluateSlot(ctx, h, t, levels, displaced);
            if (v.fits && v.displacedRings == 0) {
                placeRing(st, h, t);
                forEachMember(st, h, [&](int, Session& m) {
                    if (m.line < 0 || m.unitIndex > 0) return;
                    auto& u = unused[static_cast<size_t>(m.line)];
                    u.erase(u.find(unitPlace(par, m, t).s));
                });
                placed = true;
                continue;
            }
            why += " slot " + std::to_string(t) + ":";
            if (v.fits) why += " displaces " + std::to_string(v.displacedRings);
            forEachMember(st, h, [&](int i, Session& m) {
                if (m.line < 0) return;
                DisplacedList d;
                const UnitCheck c = checkUnitAt(ctx, i, t, d, levels.preferences);
                if (!c.allowed()) why += std::string(" ") + refusalName(c.refusal) + " (line " + std::to_string(m.line) + ")";
            });
        }
        if (placed) continue;
        std::string lines;
        forEachMember(st, h, [&](int, Session& m) {
            if (m.line >= 0) lines += " " + std::to_string(m.line);
        });
        faults += "ring " + std::to_string(h) + " of lines" + lines + (why.empty() ? ": no planted hour left" : ":" + why) + "\n";
    }
    resetFreedRoomCells(st);
    return faults;
}

}  // namespace sestavan::testing
