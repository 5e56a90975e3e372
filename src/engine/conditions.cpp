/*
 * Tests whether a session may start at a slot and measures a finished timetable. The tests read
 * the occupancy grids of groups, teachers and rooms, the slot marks of availability, preference
 * and line codes, and the day's cuts. The GenerationContext overloads keep answers in the
 * context's caches: same-subject answers per unit and day, teacher day loads, and availability
 * verdicts per slot. They fall back to walking rings through `next` when a session has no ring
 * index. Rings that must move are collected in a DisplacedList, named by their block head.
 * alternativeFigures sums the figures and their weighted value for a whole timetable.
 */
#include "engine/conditions.h"

#include <algorithm>
#include <cstring>

#include "engine/session_grids.h"
#include "store/notations.h"
#include "store/occupancy_grid.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

const Session& sessionAtIndex(const TimetableStore& store, int i) { return store.sessions[static_cast<size_t>(i)]; }

int subjectWeight(const TimetableStore& store, int subjectName) {
    // Names that are not real or fall outside the subject table weigh 0, so they add nothing to a
    // day's load.
    if (!isReal(subjectName) || subjectName < 0 || subjectName >= static_cast<int>(store.subjectNames.size())) return 0;
    return store.subjectNames[static_cast<size_t>(subjectName)].weight;
}

// The cut positions of the day in slots, as far as they are packed to the left.
int dayCuts(const Parameters& p, int cuts[6]) {
    // Each cut is doubled to give its slot position, and the first cut at or below zero ends the
    // list. Example: cuts {3, 5, 0} give slots {6, 10} and n = 2.
    int n = 0;
    for (int c : p.cuts) {
        if (c <= 0) break;
        cuts[n++] = 2 * c;
    }
    return n;
}

// A building of NUL or space means no building, so the building rule neither applies to it nor
// counts it as another building.
bool isBlankBuilding(char b) { return b == 0 || b == ' '; }

}  // namespace

// The mark of a slot in an entity's availability with its preference codes written straight over it
// (every kind, floating codes left out), as the availability test reads it.
char entityMarkAt(const Parameters& p, const EntityRecord& e, int slot) {
    const int h2 = p.slotsPerDay();
    // A slot beyond the availability string reads as '.', the free mark.
    char c = slot < static_cast<int>(e.availability.size()) ? e.availability[static_cast<size_t>(slot)] : '.';
    const int day = slot / h2, pos = slot % h2;
    // Each of the ten preference codes takes four characters: a day letter or kEveryDay, the mark,
    // then the first and the end position as digit characters.
    for (int i = 0; i < 10; ++i) {
        const char* code = e.preferences + 4 * i;
        const char d = code[0];
        // A code applies to every day, or to the one day its letter names. Letters outside the
        // week's days are skipped.
        if (d != kEveryDay && (d < 'A' || d >= 'A' + p.days || d - 'A' != day)) continue;
        // The range is [from, to), clamped to the day. For example, a code for day B with from '2'
        // and to '4' marks positions 2 and 3 of day 1.
        const int from = std::max(0, code[2] - '0');
        const int to = std::min(code[3] - '0', h2);
        // A later code overwrites an earlier one on the same cell.
        if (pos >= from && pos < to) c = code[1];
    }
    return c;
}

// The mark of a slot in the line's own codes written in pass 0 into an all-'.' grid.
char lineMarkAt(const Parameters& p, const SubjectLine& l, int slot) {
    const int h2 = p.slotsPerDay();
    char c = '.';
    const int day = slot / h2, pos = slot % h2;
    for (int i = 0; i < 10; ++i) {
        const char* code = l.preferences + 4 * i;
        const char d = code[0];
        if (d != kEveryDay && (d < 'A' || d >= 'A' + p.days || d - 'A' != day)) continue;
        const char kind = code[1];
        // Kinds 'a', 'd' and 'o' are never written here, so they cannot override an earlier code.
        if (kind == 'a' || kind == 'd' || kind == 'o') continue;
        const int from = std::max(0, code[2] - '0');
        const int to = std::min(code[3] - '0', h2);
        if (pos >= from && pos < to) c = kind;
    }
    // Only '.', 'p', 'x' and 'z' survive, and any other kind reads as free.
    return (c == '.' || c == 'p' || c == 'x' || c == 'z') ? c : '.';
}

int displacedCount(const DisplacedList& list) {
    // Free entries of a DisplacedList are negative, so the count is the number of listed rings.
    int n = 0;
    for (int v : list)
        if (v >= 0) ++n;
    return n;
}

int addDisplaced(const GenerationContext& ctx, DisplacedList& list, int s) {
    // A session with no ring index is handled by walking its ring in the store.
    if (!ctx.ringIndexed(s)) return addDisplaced(ctx.store, list, s);
    // A listed ring is named by the head of its block, a member of the ring: the ring is listed when a
    // session among the first ten listed belongs to it (the ones the walk looks at).
    const int ring = ctx.ringIdOf(s);
    // Only the first ten entries are compared, so a ring listed further on is not seen and may be
    // listed twice.
    for (int i = 0; i < 10; ++i) {
        const int v = list[static_cast<size_t>(i)];
        if (v >= 0 && ctx.ringIndexed(v) && ctx.ringIdOf(v) == ring) return 0;
    }
    // The ring takes the first free entry, under its block head, and the call returns 1. A full
    // list takes nothing and returns 0, the same answer as a ring already listed.
    for (int& v : list)
        if (v < 0) {
            v = ctx.blockHeadOf(s);
            return 1;
        }
    return 0;
}

int addDisplaced(const TimetableStore& store, DisplacedList& list, int s) {
    // Each member of the ring, from its head along `next`, is looked for among the first ten
    // entries. The guard bounds the walk by the session count, and the walk ends back at the head
    // or at an invalid link.
    const int head = store.blockHead(s);
    bool present = false;
    const int limit = static_cast<int>(store.sessions.size());
    int p = head;
    for (int guard = 0; guard < limit && !present; ++guard) {
        for (int i = 0; i < 10; ++i)
            if (list[static_cast<size_t>(i)] == p) present = true;
        p = store.sessions[static_cast<size_t>(p)].next;
        if (p == head || p < 0 || p >= limit) break;
    }
    if (present) return 0;
    for (int& v : list)
        if (v < 0) {
            v = head;
            return 1;
        }
    return 0;
}

namespace {

// The rule over the day of t in the unit's grid; ringHas tells whether the ring of an occupant has a
// member of the unit's subject and group that the rule counts.
template <typename RingHas>
SameSubject sameSubjectOver(const TimetableStore& store, int unit, int t, RingHas ringHas) {
    const Session& u = sessionAtIndex(store, unit);
    // Sessions of hour type 'G' are never held back by the rule.
    if (u.hourType == 'G') return SameSubject::Pass;
    const int32_t* grid = nullptr;
    // The grid is the first of group, teacher and room that is real and has no R counterpart. When
    // none qualifies, the answer is NoGrid.
    if (isReal(u.group) && !isReal(u.groupR)) grid = occupancyOf(store.groups, u.group);
    else if (isReal(u.teacher) && !isReal(u.teacherR)) grid = occupancyOf(store.teachers, u.teacher);
    else if (isReal(u.room) && !isReal(u.roomR)) grid = occupancyOf(store.rooms, u.room);
    if (!grid) return SameSubject::NoGrid;
    const int h2 = store.params.slotsPerDay();
    // The scan covers the whole day of t, from its first slot.
    const int first = (t / h2) * h2;
    int lastRing = -1;
    for (int i = first; i < first + h2; ++i) {
        const int occ = grid[i];
        if (occ < 0 || occ >= static_cast<int>(store.sessions.size())) continue;
        // Cells held by the same occupant in a row are tested once. An occupant that comes back
        // after another one is tested again.
        if (occ == lastRing) continue;
        lastRing = occ;
        if (ringHas(u, occ)) return SameSubject::Refuse;
    }
    return SameSubject::Pass;
}

// Walks the ring of occ from occ.
bool ringWalkHas(const TimetableStore& store, const Session& u, int occ) {
    const int limit = static_cast<int>(store.sessions.size());
    int p = occ;
    for (int guard = 0; guard < limit; ++guard) {
        const Session& m = sessionAtIndex(store, p);
        // A member matches when its subject name and group equal the unit's, except that a 'B'
        // unit does not clash with a 'B' member.
        if (m.subjectName == u.subjectName && m.group == u.group && !(u.hourType == 'B' && m.hourType == 'B'))
            return true;
        p = m.next;
        if (p == occ || p < 0 || p >= limit) break;
    }
    return false;
}

}  // namespace

SameSubject sameSubjectRule(const TimetableStore& store, int unit, int t) {
    return sameSubjectOver(store, unit, t, [&store](const Session& u, int occ) { return ringWalkHas(store, u, occ); });
}

SameSubject sameSubjectRule(const GenerationContext& ctx, int unit, int t) {
    const int day = t / ctx.store.params.slotsPerDay();
    // Kept answers are stored as 1 plus the enum value, so 0 means none is kept for this unit and
    // day.
    if (const int kept = ctx.scannedSubjectRule(unit, day)) return static_cast<SameSubject>(kept - 1);
    const SameSubject answer = sameSubjectOver(ctx.store, unit, t, [&ctx](const Session& u, int occ) {
        // Rings with an index are answered from the index, and the others by walking the ring.
        return ctx.ringIndexed(occ) ? ctx.ringHasSubject(occ, u.subjectName, u.group, u.hourType == 'B')
                                    : ringWalkHas(ctx.store, u, occ);
    });
    // The answer is kept for the whole day of t, which is what the scan looked at.
    ctx.keepSubjectRule(unit, day, 1 + static_cast<int>(answer));
    return answer;
}

bool dayRules(const Parameters& p, const Session& unit, int t) {
    const UnitPlace up = unitPlace(p, unit, t);
    const int h2 = p.slotsPerDay();
    // Refuses a block that would run past the end of its day, or whose day d comes after startDay.
    if (up.pos + up.span > h2 || up.d > up.startDay) return false;
    int cuts[6];
    const int n = dayCuts(p, cuts);
    // With no cuts, any start that fits in the day passes.
    if (n == 0) return true;
    // The day's segments: 0..c1, c1..c2, ..., last cut..end of day.
    bool fitsSomeSegment = false;
    int prev = 0;
    for (int i = 0; i <= n; ++i) {
        const int end = i < n ? cuts[i] : h2;
        if (end - prev >= up.span) fitsSomeSegment = true;
        prev = end;
    }
    // Example with 12 slots and one cut at 6: a 2-slot block at position 5 crosses the cut and is
    // refused, while one at position 4 ends on the cut and passes. A block of 8 is longer than
    // both segments, so it may cross the cut.
    if (!fitsSomeSegment) return true;  // a block longer than every segment may straddle cuts
    for (int i = 0; i < n; ++i)
        if (up.pos < cuts[i] && cuts[i] < up.pos + up.span) return false;
    return true;
}

bool buildingRule(GenerationContext& ctx, int unit, int t, DisplacedList& displaced) {
    TimetableStore& store = ctx.store;
    const Session& u = sessionAtIndex(store, unit);
    // The rule applies only with buildingChangeAtCutsOnly, a session that has a line and a real
    // teacher.
    if (!ctx.options.buildingChangeAtCutsOnly || u.line < 0 || !isReal(u.teacher)) return true;
    const char building = store.lines[static_cast<size_t>(u.line)].building;
    if (isBlankBuilding(building)) return true;
    const int32_t* grid = occupancyOf(store.teachers, u.teacher);
    if (!grid) return true;
    const Parameters& p = store.params;
    const UnitPlace up = unitPlace(p, u, t);
    const int h2 = p.slotsPerDay();
    int cuts[6];
    const int n = dayCuts(p, cuts);
    // from and to bound the segment that holds the block's start. Example: cuts {6, 10} and
    // position 7 give from 6 and to 10.
    int from = 0, to = h2;
    for (int i = 0; i < n; ++i) {
        if (cuts[i] <= up.pos) from = std::max(from, cuts[i]);
        else to = std::min(to, cuts[i]);
    }
    const int base = up.d * h2;
    int lastRing = -1;
    // Each ring in that segment of the teacher's day is checked. One with a member of this teacher
    // in another, non-blank building is displaced.
    for (int i = from; i < to; ++i) {
        const int occ = grid[base + i];
        if (occ < 0 || occ == lastRing) continue;
        lastRing = occ;
        bool otherBuilding = false, locked = false;
        forEachMember(store, occ, [&](int, Session& m) {
            if (m.line < 0) return;
            if (m.flags & (kSessionFixed | kSessionTransient)) locked = true;
            if (effectiveTeacher(m) == u.teacher && !isBlankBuilding(m.building) && m.building != building)
                otherBuilding = true;
        });
        if (!otherBuilding) continue;
        // Moving a fixed session, or one the search has just put there, is never allowed.
        if (locked) return false;
        addDisplaced(ctx, displaced, occ);
    }
    return true;
}

int dayMaximumTeacher(const Session& unit) {
    // The day maximum counts against the first teacher, or the second when the first is not real.
    return isReal(unit.teacher) ? unit.teacher : isReal(unit.teacher2) ? unit.teacher2 : NO_ENTITY;
}

namespace {

// The cells of a teacher's day that sessions other than 'G' hold.
int teacherDayLoad(const TimetableStore& store, const int32_t* grid, int day) {
    // 'G' sessions do not count toward the load. Cells whose occupant index is outside the session
    // table are skipped.
    const int h2 = store.params.slotsPerDay();
    int count = 0;
    for (int i = day * h2; i < (day + 1) * h2; ++i) {
        const int occ = grid[i];
        if (occ >= 0 && occ < static_cast<int>(store.sessions.size()) && sessionAtIndex(store, occ).hourType != 'G')
            ++count;
    }
    return count;
}

// The day maximum, the day's load taken from the open scan of ctx when there is one.
bool withinDayMaximum(const TimetableStore& store, const GenerationContext* ctx, const Session& unit, int t, int freedLoad) {
    // 'G' units are never held back by the day maximum.
    if (unit.hourType == 'G') return true;
    const int teacher = dayMaximumTeacher(unit);
    const int32_t* grid = occupancyOf(store.teachers, teacher);
    if (!grid) return true;
    const int day = t / store.params.slotsPerDay();
    // A load of -1 means the scan kept none. The load is then counted from the grid and kept for
    // the next test on the same teacher and day.
    int load = ctx ? ctx->scannedTeacherLoad(teacher, day) : -1;
    if (load < 0) {
        load = teacherDayLoad(store, grid, day);
        if (ctx) ctx->keepTeacherLoad(teacher, day, load);
    }
    const int maximum = store.teachers[static_cast<size_t>(teacher)].maxHoursPerDay();
    // The maximum is in hours and is doubled to compare with slots. freedLoad takes off cells that
    // leaving rings give back. Example: a maximum of 5 allows 10 slots, so a load of 8 takes a
    // 2-slot block but not a 3-slot one.
    return 2 * maximum >= load + blockSpan(store.params, unit) - freedLoad;
}

}  // namespace

bool teacherDayMaximum(const TimetableStore& store, const Session& unit, int t, int freedLoad) {
    return withinDayMaximum(store, nullptr, unit, t, freedLoad);
}

bool teacherDayMaximum(const GenerationContext& ctx, const Session& unit, int t, int freedLoad) {
    return withinDayMaximum(ctx.store, &ctx, unit, t, freedLoad);
}

bool alternationTest(const TimetableStore& store, const Session& s, int t, int level) {
    // Level 0, or a session with no line, always passes.
    if (level == 0 || s.line < 0) return true;
    const SubjectLine& l = store.lines[static_cast<size_t>(s.line)];
    int n = 0;
    // n is the number of sessions the line's text lists, half signs left out. A line with one
    // session has nothing to alternate.
    for (char c : fieldText(l.sessions))
        if (c != kHalfSign) ++n;
    if (n == 1) return true;
    const Parameters& p = store.params;
    // With too few days to keep the sessions apart, the test passes. Example: on 5 days, n = 4
    // passes because 1 < 3, while n = 3 is tested because 2 < 2 is false.
    if (p.days - n < n - 1 || s.hourType == 'G' || s.hourType == 'B') return true;
    // The day is read in the group's grid, or else the teacher's, or else the room's.
    const int32_t* grid = occupancyOf(store.groups, effectiveGroup(s));
    if (!grid) grid = occupancyOf(store.teachers, effectiveTeacher(s));
    if (!grid) grid = occupancyOf(store.rooms, effectiveRoom(s));
    if (!grid) return true;
    const int h2 = p.slotsPerDay();
    const int e = t / h2;
    // A day holds the subject when any of its cells has a session with the same subject name and
    // group. Days outside the week hold nothing.
    auto holds = [&](int day) {
        if (day < 0 || day >= p.days) return false;
        for (int i = day * h2; i < (day + 1) * h2; ++i) {
            const int occ = grid[i];
            if (occ < 0 || occ >= static_cast<int>(store.sessions.size())) continue;
            const Session& m = sessionAtIndex(store, occ);
            if (m.subjectName == s.subjectName && m.group == s.group) return true;
        }
        return false;
    };
    const bool prev1 = holds(e - 1), next1 = holds(e + 1);
    // With days to spare, neither neighbouring day may hold the subject. Example: on 5 days with n
    // = 2, since 3 > 1.
    if (p.days - n > n - 1) return !prev1 && !next1;
    const bool prev2 = holds(e - 2), next2 = holds(e + 2);
    // Otherwise only three days in a row are refused: two days before, two days after, or one day
    // on each side.
    return !((prev1 && prev2) || (next1 && next2) || (prev1 && next1));
}

bool weightingTest(GenerationContext& ctx, const Session& s, int t, int level) {
    // Level 0, or a session with no real group, always passes.
    if (level == 0 || !isReal(s.group)) return true;
    const TimetableStore& store = ctx.store;
    // A factor of 2 exempts the group. Groups missing from the table count as factor 1.
    const int f = s.group < static_cast<int>(ctx.groupWeightFactor.size()) ? ctx.groupWeightFactor[static_cast<size_t>(s.group)] : 1;
    if (f == 2) return true;
    const EntityRecord& group = store.groups[static_cast<size_t>(s.group)];
    if (group.occupancy.empty()) return true;
    const Parameters& p = store.params;
    const UnitPlace up = unitPlace(p, s, t);
    const int h2 = p.slotsPerDay();
    const int w = subjectWeight(store, s.subjectName);
    const int base = up.d * h2;
    int sum = 0, usable = 0;
    for (int i = base; i < base + h2; ++i) {
        const int occ = group.occupancy[static_cast<size_t>(i)];
        if (occ >= 0 && occ < static_cast<int>(store.sessions.size()))
            sum += subjectWeight(store, sessionAtIndex(store, occ).subjectName);
        const char mark = i < static_cast<int>(group.availability.size()) ? group.availability[static_cast<size_t>(i)] : '.';
        // Usable cells are those the group's mark puts below 'x', so 'x' and 'z' cells add no
        // room.
        if (mark < 'x') ++usable;
    }
    // The day's usable cells, times the factor, must cover the weight already placed plus the
    // block's weight on each of its cells. Example: 10 usable cells with factor 1, an existing sum
    // of 5 and a 2-slot block of weight 3 make 11 > 10, so the slot is refused.
    if (usable * f < up.span * w + sum) return false;
    // Example: 12 slots with factor 1 give a limit of 2. A limit of 0 falls back to hoursPerDay.
    int limit = h2 * f / 5;
    if (limit == 0) limit = p.hoursPerDay;
    // Weight 3 is neither heavy nor light, so only the capacity check above holds it back.
    const bool heavy = w >= 4, light = w <= 2;
    switch (ctx.options.heavySubjects) {
        case 'P':
            if (heavy && up.pos > limit) return false;
            if (light && up.pos < limit) return false;
            break;
        case 'F':
            if (heavy && up.pos < h2 - limit) return false;
            if (light && up.pos > h2 - limit) return false;
            break;
        case 'A': {
            // An empty neighbour cell, or the edge of the day, reads as -1 and never refuses.
            auto weightAt = [&](int pos) {
                const int occ = group.occupancy[static_cast<size_t>(base + pos)];
                return occ >= 0 && occ < static_cast<int>(store.sessions.size())
                           ? subjectWeight(store, sessionAtIndex(store, occ).subjectName)
                           : -1;
            };
            const int before = up.pos > 0 ? weightAt(up.pos - 1) : -1;
            const int after = up.pos < h2 - 1 ? weightAt(up.pos + 1) : -1;
            if (heavy && (before > 3 || after > 3)) return false;
            // A light subject is refused before a weight of 0 to 2, or after a weight above 3.
            if (light && ((after >= 0 && after < 3) || before > 3)) return false;
            break;
        }
        default: break;
    }
    return true;
}

bool contiguityTest(GenerationContext& ctx, const Session& s, int t, int level) {
    // Level 0 always passes.
    if (level == 0) return true;
    const TimetableStore& store = ctx.store;
    const Parameters& p = store.params;
    const int h2 = p.slotsPerDay();
    const UnitPlace up = unitPlace(p, s, t);
    const int teacher = effectiveTeacher(s);
    const int32_t* tg = occupancyOf(store.teachers, teacher);
    const DaySegments seg(p);
    bool result = true;
    if (tg) {
        // The teacher's gaps on the day as it is.
        int gapsDay = 0;
        bool any = false;
        {
            int first = h2 + 1, last = -1, count = 0;
            const int base = up.d * h2;
            for (int i = 0; i < h2; ++i) {
                if (seg.start[i]) first = h2 + 1, last = -1, count = 0;
                if (tg[base + i] >= 0) {
                    ++count;
                    first = std::min(first, i);
                    last = std::max(last, i);
                    any = true;
                }
                if (seg.end[i] && last >= 0) gapsDay += last - first + 1 - count;
            }
        }
        // A teacher with nothing on the block's day is not tested here, and the answer stays true.
        if (any) {
            // The week with the block placed.
            int gapsAfter = 0, gapsBefore = 0, total = 0;
            for (int e = 0; e < p.days; ++e) {
                const int base = e * h2;
                int first = h2 + 1, last = -1, count = 0;
                bool newIn = false;
                for (int i = 0; i < h2; ++i) {
                    if (seg.start[i]) first = h2 + 1, last = -1, count = 0, newIn = false;
                    // The block's cells count as held, and the scan jumps past them.
                    if (e == up.d && i == up.pos) {
                        first = std::min(first, i);
                        last = std::max(last, i + up.span - 1);
                        count += up.span;
                        total += up.span;
                        newIn = true;
                        i = std::min(i + up.span - 1, h2 - 1);
                    } else if (tg[base + i] >= 0) {
                        ++count;
                        ++total;
                        first = std::min(first, i);
                        last = std::max(last, i);
                    }
                    if (seg.end[i] && last >= 0) {
                        // A block that would be the only thing in its segment is refused at every
                        // level.
                        if (newIn && count == up.span) return false;  // the block would stand alone in its segment
                        const int g = last - first + 1 - count;
                        gapsAfter += g;
                        // Other days give the same gaps before and after, and the block's day adds
                        // its gaps as it stands.
                        if (e != up.d) gapsBefore += g;
                    }
                }
                if (e == up.d) gapsBefore += gapsDay;
            }
            // Level 100 allows no gaps anywhere in the teacher's week.
            if (level == 100 && gapsAfter > 0) return false;
            const int hours = teacher < static_cast<int>(ctx.classHours.size()) ? ctx.classHours[static_cast<size_t>(teacher)] : 0;
            // The teacher's class hours, less the cells the week holds with the block in, must
            // cover four per level below contiguityFrom, plus the gaps. Example: contiguityFrom 3
            // at level 1 needs 8 plus the gaps.
            result = hours - total >= (ctx.options.contiguityFrom - level) * 4 + gapsAfter;
            // Level 2 also passes any slot that lowers the gaps, and level 1 any slot that does
            // not raise them.
            if (level == 2 && gapsAfter < gapsBefore) result = true;
            if (level == 1 && gapsAfter <= gapsBefore) result = true;
        }
    }
    // An odd-length block for a real group is judged on the group alone, and the teacher's verdict
    // is dropped. It must fill the empty half of a pair: it starts at an odd position after a held
    // cell, or it ends at an odd position before a held cell.
    if (up.span % 2 != 0 && isReal(s.group)) {
        const int32_t* g = occupancyOf(store.groups, isReal(s.groupR) ? s.groupR : s.group);
        if (!g) return result;
        const int base = up.d * h2;
        const int end = up.pos + up.span;
        const bool closesBefore = up.pos % 2 != 0 && up.pos >= 1 && g[base + up.pos - 1] >= 0 && g[base + up.pos] < 0;
        const bool closesAfter = end % 2 != 0 && end < h2 && g[base + end] >= 0 && g[base + end - 1] < 0;
        return closesBefore || closesAfter;
    }
    return result;
}

bool keepsFreeDays(const Parameters& p, const int32_t* occupancy, const char* codes, int slot, char threshold) {
    // With no grid, nothing can break a free-day code.
    if (!occupancy) return true;
    const int h2 = p.slotsPerDay();
    for (int i = 0; i < 10; ++i) {
        const char* code = codes + 4 * i;
        // Only codes whose first character is a digit from 1 to 9, the number of free days asked
        // for, and whose kind is at or above threshold are checked.
        if (code[0] < '1' || code[0] > '9' || code[1] < threshold) continue;
        const int from = std::max(0, code[2] - '0');
        const int to = std::min(code[3] - '0', h2);
        int freeDays = 0;
        for (int k = 0; k < p.days; ++k) {
            const int a = k * h2 + from, b = k * h2 + to;
            // The window of the day that holds slot is not counted, since the block would take
            // that day.
            if (slot >= a && slot < b) continue;
            bool allFree = true;
            for (int x = a; x < b && allFree; ++x)
                if (occupancy[x] >= 0) allFree = false;
            if (allFree) ++freeDays;
        }
        // Example: a code asking for 2 days free in positions 0 to 2 fails when only one other day
        // has those cells empty.
        if (freeDays < code[0] - '0') return false;
    }
    return true;
}

namespace {

int availabilityOver(GenerationContext& ctx, const Session& s, int t, int level, const int (&ids)[3], bool& floats) {
    TimetableStore& store = ctx.store;
    const Parameters& p = store.params;
    const UnitPlace up = unitPlace(p, s, t);
    // The three tables are read in the order of ids: group, teacher, room.
    const int counts[3] = {store.groupCount, store.teacherCount, store.roomCount};
    const std::vector<EntityRecord>* tables[3] = {&store.groups, &store.teachers, &store.rooms};
    constexpr EntityKind kinds[3] = {EntityKind::Group, EntityKind::Teacher, EntityKind::Room};
    const char* marks[3] = {nullptr, nullptr, nullptr};
    bool floating[3] = {false, false, false};
    bool anyFloating = false;
    for (int k = 0; k < 3; ++k)
        if (isReal(ids[k]) && ids[k] < counts[k]) {
            // entityMarks also reports whether the entity has floating codes, which need the
            // free-day count of keepsFreeDays.
            marks[k] = ctx.entityMarks(kinds[k], ids[k], floating[k]);
            anyFloating = anyFloating || floating[k];
        }
    floats = anyFloating;
    const char* line = ctx.lineMarks(s.line);
    auto floatingKept = [&](int slot, char threshold) {
        if (!anyFloating) return true;
        for (int k = 0; k < 3; ++k) {
            if (!floating[k]) continue;
            const EntityRecord& e = (*tables[k])[static_cast<size_t>(ids[k])];
            if (!e.occupancy.empty() && !keepsFreeDays(p, e.occupancy.data(), e.preferences, slot, threshold)) return false;
        }
        return true;
    };
    // The block's cells are clamped to the end of the week.
    const int end = std::min(up.s + up.span, p.weekSlots());
    // Advanced generation compares its alternatives by their figures, yet with "Prohibiciones" on an
    // 'x' stays a wall for it as for the plain search: only with prohibitions off is it counted instead.
    if (!ctx.options.prohibitions) {
        // Only 'z' refuses here, in the line's marks, in any entity's marks, or through a floating
        // code at the start.
        for (int i = up.s; i < end; ++i) {
            if (line[i] == 'z') return 0;
            for (const char* m : marks)
                if (m && m[i] == 'z') return 0;
        }
        return floatingKept(up.s, 'z') ? 1 : 0;
    }
    // An 'o' anywhere in the block, in the line or in any entity, answers 2 before any other
    // check.
    for (int i = up.s; i < end; ++i) {
        if (line[i] == 'o') return 2;
        for (const char* m : marks)
            if (m && m[i] == 'o') return 2;
    }
    // At level 0, any mark above 'p' refuses, and floating codes of kind 'x' and above are checked
    // on every cell.
    if (level == 0) {
        for (int i = up.s; i < end; ++i) {
            if (line[i] > 'p') return 0;
            for (const char* m : marks)
                if (m && m[i] > 'p') return 0;
            if (!floatingKept(i, 'x')) return 0;
        }
        return 1;
    }
    // Above level 0, an entity's 'p' refuses while a line's 'p' does not. Floating codes of kind
    // 'p' and above are checked only at the start.
    for (int i = up.s; i < end; ++i) {
        if (line[i] > 'p') return 0;
        for (const char* m : marks)
            if (m && m[i] > 'o') return 0;
    }
    return floatingKept(up.s, 'p') ? 1 : 0;
}

}  // namespace

int availabilityTest(GenerationContext& ctx, const Session& s, int t, int level) {
    // A session with no line always passes with 1.
    if (s.line < 0) return 1;
    const int ids[3] = {effectiveGroup(s), effectiveTeacher(s), effectiveRoom(s)};
    bool floats = false;
    const std::vector<Session>& sessions = ctx.store.sessions;
    // Verdicts are kept only for sessions of the store's table, whose index names them, and only
    // for slots within kMaxWeekSlots.
    const bool inTable = !sessions.empty() && &s >= sessions.data() && &s < sessions.data() + sessions.size();
    GenerationContext::AvailabilityVerdicts* kept =
        inTable && t >= 0 && t < kMaxWeekSlots
            ? ctx.availabilityVerdicts(static_cast<int>(&s - sessions.data()), ids[0], ids[1], ids[2], level)
            : nullptr;
    // Kept verdicts are stored as 1 plus the verdict, so 0 means none is kept.
    if (kept && kept->verdict[static_cast<size_t>(t)] > 0) return kept->verdict[static_cast<size_t>(t)] - 1;
    const int verdict = availabilityOver(ctx, s, t, level, ids, floats);
    // Floating codes count the free days of the timetable as it stands: such a verdict holds only now.
    if (kept && !floats) kept->verdict[static_cast<size_t>(t)] = static_cast<int8_t>(verdict + 1);
    return verdict;
}

float overallValue(const GenerationOptions& o, float gaps, float prohibited, float notPreferred, float weightingFailures,
                   float alternationFailures) {
    // The alternation and weighting weights apply crosswise, as the weight sets have always been read.
    return static_cast<float>(o.gapWeight) * gaps + static_cast<float>(o.prohibitionWeight) * prohibited +
           static_cast<float>(o.preferenceWeight) * notPreferred + static_cast<float>(o.alternationWeight) * weightingFailures +
           static_cast<float>(o.weightingWeight) * alternationFailures;
}

namespace {

// Cells of placed units that are 'x' or 'z' for their line, group or room and not for their teacher
// (the teachers' grids count those), in the half hours the teachers' figure is counted in.
int cellsProhibitedBesidesTeacher(const TimetableStore& store) {
    const Parameters& p = store.params;
    int n = 0;
    // Unplaced sessions, and sessions without a valid line, add nothing.
    for (int i = 0; i <= store.lastSessionIndex && i < static_cast<int>(store.sessions.size()); ++i) {
        const Session& s = store.sessions[static_cast<size_t>(i)];
        if (s.line < 0 || s.slot < 0 || s.line >= store.lineCount) continue;
        const int g = effectiveGroup(s), t = effectiveTeacher(s), r = effectiveRoom(s);
        const EntityRecord* group = isReal(g) && g < store.groupCount ? &store.groups[static_cast<size_t>(g)] : nullptr;
        const EntityRecord* teacher = isReal(t) && t < store.teacherCount ? &store.teachers[static_cast<size_t>(t)] : nullptr;
        const EntityRecord* room = isReal(r) && r < store.roomCount ? &store.rooms[static_cast<size_t>(r)] : nullptr;
        auto prohibited = [](char c) { return c == 'x' || c == 'z'; };
        // Each cell of the session within the week is counted once. Cells the teacher's own marks
        // prohibit are skipped, since countGaps already counts them as forbidden.
        for (int k = s.slot; k < s.slot + s.length && k < p.weekSlots(); ++k) {
            if (teacher && prohibited(entityMarkAt(p, *teacher, k))) continue;
            if (prohibited(lineMarkAt(p, store.lines[static_cast<size_t>(s.line)], k)) ||
                (group && prohibited(entityMarkAt(p, *group, k))) || (room && prohibited(entityMarkAt(p, *room, k))))
                ++n;
        }
    }
    return n;
}

}  // namespace

std::array<float, 6> alternativeFigures(GenerationContext& ctx) {
    TimetableStore& store = ctx.store;
    int gaps = 0, notPreferred = 0, prohibited = cellsProhibitedBesidesTeacher(store);
    // countGaps gives each teacher's gaps, cells marked not preferred, and forbidden cells.
    for (int i = 0; i < store.teacherCount; ++i) {
        const GapCount g = countGaps(store, store.teachers, i);
        gaps += g.gaps;
        notPreferred += g.marked;
        prohibited += g.forbidden;
    }
    int weightingFailures = 0, alternationFailures = 0;
    const GenerationOptions& o = ctx.options;
    for (int i = 0; i <= store.lastSessionIndex && i < static_cast<int>(store.sessions.size()); ++i) {
        const Session& s = store.sessions[static_cast<size_t>(i)];
        if (s.line < 0 || s.slot < 0) continue;
        // Each placed session is tested at its own slot and at the option's starting level. A
        // level of 0 turns that count off.
        if (o.weightingFrom != 0 && !weightingTest(ctx, s, s.slot, o.weightingFrom)) ++weightingFailures;
        if (o.alternationFrom != 0 && !alternationTest(store, s, s.slot, o.alternationFrom)) ++alternationFailures;
    }
    const float value = overallValue(o, static_cast<float>(gaps), static_cast<float>(prohibited),
                                     static_cast<float>(notPreferred), static_cast<float>(weightingFailures),
                                     static_cast<float>(alternationFailures));
    // The figures come out in the order gaps, not preferred, prohibited, weighting, alternation,
    // value. This is not the order of overallValue's arguments, where prohibited comes before not
    // preferred.
    return {static_cast<float>(gaps), static_cast<float>(notPreferred), static_cast<float>(prohibited),
            static_cast<float>(weightingFailures), static_cast<float>(alternationFailures), value};
}

}  // namespace sestavan
