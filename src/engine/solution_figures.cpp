/*
 * Scores a timetable in two passes. Teacher gaps are summed over every teacher. Then each real
 * unit up to the last session index is counted as placed or unplaced. Each placed unit is classed
 * by the worst unwanted mark of its cells and checked by the weighting and alternation tests at
 * its own slot.
 */
#include "engine/solution_figures.h"

#include "engine/conditions.h"
#include "engine/session_grids.h"
#include "store/occupancy_grid.h"

namespace sestavan {

char unwantedMark(const TimetableStore& store, const Session& s) {
    const Parameters& p = store.params;
    if (s.line < 0 || s.slot < 0) return '.';
    const EntityRecord* ents[3] = {nullptr, nullptr, nullptr};
    const int g = effectiveGroup(s), t = effectiveTeacher(s), r = effectiveRoom(s);
    if (isReal(g) && g < store.groupCount) ents[0] = &store.groups[static_cast<size_t>(g)];
    if (isReal(t) && t < store.teacherCount) ents[1] = &store.teachers[static_cast<size_t>(t)];
    if (isReal(r) && r < store.roomCount) ents[2] = &store.rooms[static_cast<size_t>(r)];
    char worst = '.';
    // Cells past the week's end are not read.
    for (int k = s.slot; k < s.slot + s.length && k < p.weekSlots(); ++k) {
        char m = lineMarkAt(p, store.lines[static_cast<size_t>(s.line)], k);
        for (const EntityRecord* e : ents)
            if (e) {
                const char c = entityMarkAt(p, *e, k);
                // Character order ranks the marks, 'p' below 'x' below 'z', so the larger one
                // wins; a 'p' line cell with an 'x' teacher cell gives 'x'.
                if ((c == 'p' || c == 'x' || c == 'z') && c > m) m = c;
            }
        if ((m == 'p' || m == 'x' || m == 'z') && m > worst) worst = m;
    }
    return worst;
}

SolutionFigures solutionFigures(GenerationContext& ctx) {
    TimetableStore& store = ctx.store;
    SolutionFigures f;
    for (int t = 0; t < store.teacherCount; ++t) f.teacherGaps += countGaps(store, store.teachers, t).gaps;
    for (int i = 0; i <= store.lastSessionIndex && i < static_cast<int>(store.sessions.size()); ++i) {
        const Session& s = store.sessions[static_cast<size_t>(i)];
        if (s.line < 0) continue;
        ++f.realSessions;
        if (s.slot < 0) {
            ++f.unplaced;
            continue;
        }
        ++f.placed;
        const char worst = unwantedMark(store, s);
        // 'x' and 'z' both count as prohibited; 'p' counts only when nothing worse is held.
        if (worst == 'x' || worst == 'z') ++f.prohibitedUnits;
        else if (worst == 'p') ++f.notPreferredUnits;
        if (!weightingTest(ctx, s, s.slot, 1)) ++f.weightingFailures;
        if (!alternationTest(store, s, s.slot, 1)) ++f.alternationFailures;
    }
    return f;
}

}  // namespace sestavan
