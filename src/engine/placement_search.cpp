#include "engine/placement_search.h"

#include <new>

#include "engine/alternatives.h"
#include "engine/candidate_slots.h"
#include "engine/conditions.h"
#include "engine/recombination.h"
#include "engine/session_description.h"
#include "engine/session_grids.h"
#include "engine/session_rings.h"
#include "engine/teacher_choice.h"
#include "store/notations.h"
#include "store/occupancy_grid.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

Session& at(TimetableStore& store, int i) { return store.sessions[static_cast<size_t>(i)]; }

bool cellsFree(const int32_t* grid, int from, int to) {
    for (int i = from; i < to; ++i)
        if (grid[i] >= 0) return false;
    return true;
}

// The wildcard teacher of a unit: the one already chosen for its line, or the first teacher of its
// assignment row with groups left who is free over the block.
bool chooseWildcardTeacher(GenerationContext& ctx, int unit, const UnitPlace& up) {
    TimetableStore& store = ctx.store;
    Session& u = at(store, unit);
    if (!ctx.incidentWritten && !ctx.hasIncident(u.line)) {
        ctx.addIncident(u.line, "Compruebe en la soluci\xF3n si el profesor de la asignatura " +
                                    sessionDescription(store, unit) + " es correcto.");
        ctx.incidentWritten = true;
    }
    const int end = up.s + up.span;
    for (int j : ctx.sessionsOfLine(u.line)) {
        const Session& o = at(store, j);
        if (!isReal(o.teacher2)) continue;
        // One teacher for every session of a line: a busy teacher refuses the slot.
        const int32_t* g = occupancyOf(store.teachers, o.teacher2);
        if (!g || !cellsFree(g, up.s, end)) return false;
        u.teacher2 = o.teacher2;
        return true;
    }
    if (u.assignment < 0 || u.assignment >= store.assignmentCount) return false;
    Assignment& a = store.assignments[static_cast<size_t>(u.assignment)];
    for (int c = 0; c < 10; ++c) {
        const std::string_view abbrev = fieldText(a.teachers[c]);
        if (abbrev.empty()) continue;
        const int t = findEntityByAbbrev(store.teachers, store.teacherCount, abbrev);
        if (t < 0 || a.placedCounts[c] >= a.groupCounts[c]) continue;
        const int32_t* g = occupancyOf(store.teachers, t);
        if (!g || !cellsFree(g, up.s, end)) continue;
        u.teacher2 = t;
        ++a.placedCounts[c];
        return true;
    }
    return false;
}

// The wildcard room of a unit: among the rooms matching the line's room text that are free and allowed
// over the block and used by no other teacher of the ring, the one with the least spare room and load.
bool chooseWildcardRoom(GenerationContext& ctx, int unit, int h, const UnitPlace& up, int p) {
    TimetableStore& store = ctx.store;
    Session& u = at(store, unit);
    const int rooms = store.roomCount;
    // Only the rooms that match the line's room text can be chosen: the others keep no spare room.
    const std::vector<int>& matching = ctx.roomsMatching(u.line);
    for (int r : matching) ctx.roomTally[static_cast<size_t>(r)].spare = ctx.roomTally[static_cast<size_t>(r)].load = 30000;
    bool lineHasRoom = false;
    for (int j : ctx.sessionsOfLine(u.line)) {
        const Session& o = at(store, j);
        if (j != unit && o.slot >= 0 && isReal(o.room2) && o.room2 < rooms) {
            ctx.roomTally[static_cast<size_t>(o.room2)].load = 0;
            lineHasRoom = true;
        }
    }
    const int week = store.params.weekSlots();
    const int end = up.s + up.span;
    const char limit = p != 0 ? 'o' : 'p';
    for (int r : matching) {
        const EntityRecord& room = store.rooms[static_cast<size_t>(r)];
        if (room.occupancy.empty()) continue;
        RoomTally& tally = ctx.roomTally[static_cast<size_t>(r)];
        if (!cellsFree(room.occupancy.data(), up.s, end)) continue;
        bool allowed = true;
        for (int i = up.s; i < end && allowed; ++i)
            if (i < static_cast<int>(room.availability.size()) && room.availability[static_cast<size_t>(i)] > limit) allowed = false;
        if (!allowed || tally.teacher != NO_ENTITY) continue;
        // The week's load counts only for a room that could be chosen: in a busy pool most are taken at
        // the hour, and counting theirs made a choice cost more the more rooms the pool has.
        if (!lineHasRoom) {
            int used = 0;
            for (int i = 0; i < week; ++i)
                if (room.occupancy[static_cast<size_t>(i)] >= 0) ++used;
            tally.load = used;
        }
        if (room.maxPupils() == 0 || !isReal(u.teacher)) tally.spare = 29999;
        else tally.spare = room.maxPupils() - ctx.teacherTally[static_cast<size_t>(u.teacher)];
    }
    int bestSpare = 29999, bestLoad = 30000, choice = -1;
    for (int r : matching) {
        const RoomTally& tally = ctx.roomTally[static_cast<size_t>(r)];
        if (tally.spare >= 0 && tally.spare < 30000 && tally.spare <= bestSpare && tally.load <= bestLoad) {
            choice = r;
            bestSpare = tally.spare;
            bestLoad = tally.load;
        }
    }
    if (choice < 0) return false;
    const int teacher = teachingTeacher(u);
    ctx.roomTally[static_cast<size_t>(choice)].teacher = teacher;
    ctx.touchedRooms.push_back(choice);
    u.room2 = choice;
    if (isReal(teacher))
        forEachMember(store, h, [&](int, Session& m) {
            if (m.line >= 0 && (m.teacher == teacher || m.teacher2 == teacher)) m.room2 = choice;
        });
    return true;
}

}  // namespace

void resetFreedRoomCells(TimetableStore& store) {
    for (int r = 0; r < store.roomCount; ++r)
        for (int32_t& c : store.rooms[static_cast<size_t>(r)].occupancy)
            if (c < 0) c = -1;
}

UnitCheck checkUnitAt(GenerationContext& ctx, int unit, int slot, DisplacedList& displaced, int preferencesLevel) {
    TimetableStore& store = ctx.store;
    const Parameters& par = store.params;
    Session& u = at(store, unit);
    const SameSubject same = sameSubjectRule(ctx, unit, slot);
    if (same == SameSubject::NoGrid) return {Refusal::None, displacedCount(displaced)};
    if (same == SameSubject::Refuse) return {Refusal::SameSubject};
    if (!dayRules(par, u, slot)) return {Refusal::DayOrCut};
    if (!buildingRule(ctx, unit, slot, displaced)) return {Refusal::FixedInWay};
    const UnitPlace up = unitPlace(par, u, slot);
    const int h2 = par.slotsPerDay();
    const int dayEnd = (up.startDay + 1) * h2;
    const int32_t* g = occupancyOf(store.groups, effectiveGroup(u));
    const int teacher = isReal(u.teacherR) ? u.teacherR
                        : isReal(u.teacher) ? u.teacher
                        : (u.teacher == WILDCARD_ENTITY && isReal(u.teacher2)) ? u.teacher2
                                                                              : NO_ENTITY;
    const int room = isReal(u.roomR) ? u.roomR
                     : isReal(u.room) ? u.room
                     : (u.room == WILDCARD_ENTITY && isReal(u.room2)) ? u.room2
                                                                      : NO_ENTITY;
    const int32_t* tg = occupancyOf(store.teachers, teacher);
    const int32_t* rg = occupancyOf(store.rooms, room);
    const int end = std::min(up.s + up.span, dayEnd);
    const int32_t* grids[3] = {g, tg, rg};
    int previous[3] = {-1, -1, -1};
    for (int i = up.s; i < end; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (!grids[k]) continue;
            const int occ = grids[k][i];
            // A unit holds its slots one after the other: the same occupant was dealt with at the slot before.
            if (occ < 0 || occ == previous[k] || occ >= static_cast<int>(store.sessions.size())) continue;
            previous[k] = occ;
            if (at(store, occ).flags & (kSessionFixed | kSessionTransient)) return {Refusal::FixedInWay};
            addDisplaced(ctx, displaced, occ);
        }
    }
    if (!isReal(u.teacherR) && u.teacher == WILDCARD_ENTITY && !isReal(u.teacher2) &&
        !chooseWildcardTeacher(ctx, unit, up))
        return {Refusal::NoTeacher};
    if (!isReal(u.roomR) && u.room == WILDCARD_ENTITY && !isReal(u.room2) &&
        !chooseWildcardRoom(ctx, unit, store.blockHead(unit), up, preferencesLevel))
        return {Refusal::NoRoom};
    // The teacher's day maximum counts the load the displaced sessions free only where the day is full
    // without them: more load freed never refuses what less allowed.
    if (!teacherDayMaximum(ctx, u, slot, 0)) {
        // The cells of the day the teacher's grid gives to a non-'G' unit of a displaced ring.
        int freed = 0;
        const int dayStart = up.startDay * h2;
        if (const int32_t* dg = occupancyOf(store.teachers, dayMaximumTeacher(u))) {
            for (int head : displaced) {
                if (head < 0) continue;
                forEachMember(store, head, [&](int i, Session& m) {
                    if (m.line < 0 || m.hourType == 'G' || m.slot < 0) return;
                    for (int k = std::max<int>(m.slot, dayStart); k < std::min<int>(m.slot + m.length, dayEnd); ++k)
                        if (dg[k] == i) ++freed;
                });
            }
        }
        if (!teacherDayMaximum(ctx, u, slot, freed)) return {Refusal::TeacherMaximum};
    }
    return {Refusal::None, displacedCount(displaced)};
}

SlotVerdict evaluateSlot(GenerationContext& ctx, int head, int slot, const ConditionLevels& levels,
                         DisplacedList& displaced) {
    if (slot < 0) return {};
    TimetableStore& store = ctx.store;
    displaced.fill(-1);
    // Only the tallies the last evaluation set need resetting.
    for (int r : ctx.touchedRooms) ctx.roomTally[static_cast<size_t>(r)].teacher = NO_ENTITY;
    ctx.touchedRooms.clear();
    ctx.pump();
    if (ctx.placingMode) {
        auto ownRoom = [&](const Session& m) { return m.line >= 0 && isReal(m.room) && m.room < store.roomCount; };
        bool wildcardRoom = false;
        forEachMember(store, head, [&](int, Session& m) {
            wildcardRoom = wildcardRoom || (m.line >= 0 && m.room == WILDCARD_ENTITY);
            if (!ownRoom(m)) return;
            ctx.roomTally[static_cast<size_t>(m.room)].teacher = teachingTeacher(m);
            ctx.touchedRooms.push_back(m.room);
        });
        // A unit with a wildcard room of a teacher who also teaches in a room of their own takes that room.
        if (wildcardRoom)
            forEachMember(store, head, [&](int, Session& m) {
                if (!ownRoom(m)) return;
                const int teacher = teachingTeacher(m);
                forEachMember(store, head, [&](int, Session& o) {
                    if (o.line >= 0 && o.room == WILDCARD_ENTITY && teachingTeacher(o) == teacher) o.room2 = m.room;
                });
            });
        for (int t : ctx.touchedTeachers) ctx.teacherTally[static_cast<size_t>(t)] = 0;
        ctx.touchedTeachers.clear();
        forEachMember(store, head, [&](int, Session& m) {
            const int teacher = teachingTeacher(m);
            if (m.line >= 0 && isReal(teacher) && teacher < static_cast<int>(ctx.teacherTally.size())) {
                ctx.teacherTally[static_cast<size_t>(teacher)] += m.pupils;
                ctx.touchedTeachers.push_back(teacher);
            }
        });
    }
    bool ok = true;
    int last = 0;
    forEachMember(store, head, [&](int i, Session& m) {
        if (!ok || m.line < 0) return;
        if (!alternationTest(store, m, slot, levels.alternation)) {
            ok = false;
            return;
        }
        // A unit whose teacher and room are its own (none chosen for it here) is judged on their marks
        // first: the marks are the same whatever the timetable holds, and a slot they refuse needs no
        // more reading of it.
        const bool ownEntities = (isReal(m.teacherR) || isReal(m.teacher)) && (isReal(m.roomR) || isReal(m.room));
        if (ownEntities && availabilityTest(ctx, m, slot, levels.preferences) == 0) {
            ok = false;
            return;
        }
        const UnitCheck r = checkUnitAt(ctx, i, slot, displaced, levels.preferences);
        if (!r.allowed()) {
            ok = false;
            return;
        }
        last = r.displacedRings;
        if (!weightingTest(ctx, m, slot, levels.weighting) || !contiguityTest(ctx, m, slot, levels.contiguity) ||
            (!ownEntities && availabilityTest(ctx, m, slot, levels.preferences) == 0))
            ok = false;
    });
    if (!ok) {
        if (!ctx.options.advancedGeneration) forEachMember(store, head, [](int, Session& m) { m.room2 = NO_ENTITY; });
        return {};
    }
    return {true, last};
}

void undoChildArray(GenerationContext& ctx, int nodeArray) {
    TimetableStore& store = ctx.store;
    // First every ring the subtree placed comes out ...
    auto takeOut = [&](auto&& self, int a) -> void {
        for (int j = 0; j < kNodeEntries; ++j) {
            const SearchEntry e = ctx.node(a).entries[static_cast<size_t>(j)];
            if (e.session < 0) continue;
            if (e.chosenSlot >= 0) {
                removeRing(store, e.session, e.chosenSlot);
                ctx.clearTransientMark(e.session);
            }
            if (e.children >= 0) self(self, e.children);
        }
    };
    // ... then every displaced ring goes back where it was, with the teacher and room it had there.
    auto putBack = [&](auto&& self, int a) -> void {
        for (int j = 0; j < kNodeEntries; ++j) {
            const SearchEntry e = ctx.node(a).entries[static_cast<size_t>(j)];
            if (e.session < 0) continue;
            if (e.avoidSlot >= 0) {
                forEachMember(store, e.session, [](int, Session& m) {
                    if (m.line < 0) return;
                    m.room2 = m.room2Copy;
                    m.teacher2 = m.teacher2Copy;
                });
                placeRing(store, e.session, e.avoidSlot);
                ctx.clearTransientMark(e.session);
            }
            if (e.children >= 0) self(self, e.children);
        }
    };
    takeOut(takeOut, nodeArray);
    putBack(putBack, nodeArray);
}

bool search(GenerationContext& ctx, int arr, int depth, const ConditionLevels& levels) {
    TimetableStore& store = ctx.store;
    if (ctx.runState == run::Stopped && ctx.currentSession != run::kUnwinding) ctx.currentSession = run::kUnwinding;
    const int u = store.params.unitSlots();
    const bool advanced = ctx.options.advancedGeneration != 0;
    bool placed[kNodeEntries];
    for (bool& b : placed) b = true;
    std::vector<int>& list = ctx.candidateList(std::max(0, ctx.topDepth - depth));
    const long listMemory = static_cast<long>(store.params.days) * store.params.hoursPerDay * 4;
    ctx.memoryShown += listMemory;
    for (int j = 0; j < kNodeEntries; ++j) {
        const int ring = ctx.node(arr).entries[static_cast<size_t>(j)].session;
        if (ring < 0) continue;
        if (j > 0 && !placed[j - 1]) {
            placed[j] = false;
            continue;
        }
        const int avoid = ctx.node(arr).entries[static_cast<size_t>(j)].avoidSlot;
        int n = candidateSlots(ctx, ring, list);
        if (avoid >= 0) {
            int k = 0;
            for (int i = 0; i < n; ++i)
                if (list[static_cast<size_t>(i)] != avoid) list[static_cast<size_t>(k++)] = list[static_cast<size_t>(i)];
            n = k;
            list[static_cast<size_t>(n)] = -1;
        }
        bool done = false;
        const bool topAdvanced = advanced && depth == ctx.topDepth;
        for (int k = 0; k < n && !done; ++k) {
            if (ctx.runState != run::Running) break;
            const int t = list[static_cast<size_t>(k)];
            if (t < 0) continue;
            DisplacedList displaced;
            const SlotVerdict v = evaluateSlot(ctx, ring, t, levels, displaced);
            if (!(v.fits && (v.displacedRings == 0 || depth > 0) &&
                  (!advanced || ctx.ws.changeLog.alternativeCount < kAlternatives)))
                continue;
            if (v.displacedRings == 0) {
                ctx.node(arr).entries[static_cast<size_t>(j)].chosenSlot = t;
                placeRing(store, ring, t);
                if (!topAdvanced) {
                    ctx.markTransient(ring);
                    done = true;
                } else {
                    recordAlternative(ctx, arr);
                    removeRing(store, ring, t);
                }
                continue;
            }
            int child;
            try {
                child = ctx.newNodeArray(arr);
            } catch (const std::bad_alloc&) {
                reportOutOfMemory(*ctx.ws.host, "EN RECURRE 2");
                ctx.runState = run::SkipSession;
                ctx.currentSession = run::kUnwinding;
                break;
            }
            ctx.node(arr).entries[static_cast<size_t>(j)].children = child;
            int ci = 0;
            for (int d : displaced) {
                if (d < 0 || ci >= kNodeEntries) continue;
                const Session& hd = at(store, d);
                const int start = hd.slot - hd.offsetSlots(u);
                forEachMember(store, d, [](int, Session& m) {
                    if (m.line < 0) return;
                    m.room2Copy = m.room2;
                    m.teacher2Copy = m.teacher2;
                });
                removeRing(store, d, start);
                SearchEntry& ce = ctx.node(child).entries[static_cast<size_t>(ci++)];
                ce.session = d;
                ce.avoidSlot = start;
            }
            ctx.node(arr).entries[static_cast<size_t>(j)].chosenSlot = t;
            placeRing(store, ring, t);
            ctx.markTransient(ring);
            bool ok = search(ctx, child, depth - 1, levels);
            if (ok && topAdvanced) {
                recordAlternative(ctx, arr);
                ok = false;
            }
            if (ok) {
                done = true;
                continue;
            }
            removeRing(store, ring, t);
            ctx.clearTransientMark(ring);
            undoChildArray(ctx, child);
            ctx.releaseNodeArray(child);
            ctx.node(arr).entries[static_cast<size_t>(j)].children = -1;
            ctx.node(arr).entries[static_cast<size_t>(j)].chosenSlot = -1;
        }
        placed[j] = done;
    }
    ctx.memoryShown -= listMemory;
    for (bool b : placed)
        if (!b) return false;
    return true;
}

namespace {
void showLevels(GenerationContext& ctx, int depth, const ConditionLevels& levels) {
    GenerationDisplay& disp = ctx.display;
    disp.power = std::to_string(depth + 1);
    disp.weighting = levels.weighting ? "S" : "N";
    disp.alternation = levels.alternation ? "S" : "N";
    disp.contiguity = levels.contiguity ? "S" : "N";
    disp.preferences = levels.preferences ? "S" : "N";
    disp.prohibitions = ctx.options.prohibitions ? "S" : "N";
    disp.memory = ctx.memoryShown;
    ctx.displayChanged();
}
}  // namespace

SearchOutcome searchFromHead(GenerationContext& ctx, int head, int avoidSlot, int depth, const ConditionLevels& levels) {
    ctx.clearTransientMarks();
    resetFreedRoomCells(ctx.store);
    int root;
    try {
        root = ctx.newNodeArray(-1);
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(*ctx.ws.host, "EN COLOCA 2");
        ctx.runState = run::Stopped;
        ctx.currentSession = run::kUnwinding;
        return SearchOutcome::OutOfMemory;
    }
    SearchEntry& e = ctx.node(root).entries[0];
    e.session = ctx.store.blockHead(head);
    e.avoidSlot = avoidSlot;
    ctx.topDepth = depth;
    const bool ok = search(ctx, root, depth, levels);
    ctx.releaseNodeArray(root);
    return ok ? SearchOutcome::Placed : SearchOutcome::NotPlaced;
}

bool searchWithRelaxation(GenerationContext& ctx, int head, int avoidSlot) {
    const GenerationOptions& o = ctx.options;
    ConditionLevels l;
    for (l.weighting = o.weightingFrom; l.weighting >= o.weightingTo; --l.weighting)
        for (l.alternation = o.alternationFrom; l.alternation >= o.alternationTo; --l.alternation)
            for (l.contiguity = o.contiguityFrom; l.contiguity >= o.contiguityTo; --l.contiguity)
                for (l.preferences = o.preferencesFrom; l.preferences >= o.preferencesTo; --l.preferences)
                    for (int d = 0; d < std::clamp(o.power, 1, 6); ++d) {
                        showLevels(ctx, d, l);
                        const SearchOutcome r = searchFromHead(ctx, head, avoidSlot, d, l);
                        if (r == SearchOutcome::OutOfMemory) return false;
                        if (r == SearchOutcome::Placed) return true;
                    }
    return ctx.currentSession < -110;
}

bool searchRing(GenerationContext& ctx, int head, int avoidSlot) {
    return ctx.options.advancedGeneration ? collectAlternatives(ctx, head, avoidSlot) != 0
                                          : searchWithRelaxation(ctx, head, avoidSlot);
}

bool placeRingBySearch(GenerationContext& ctx, int s, int avoidSlot) {
    TimetableStore& store = ctx.store;
    if (!ctx.indexed()) ctx.indexSessions();
    ctx.settleData();
    ctx.sizeWorkingArrays();
    ctx.clearTallies();
    ctx.incidentWritten = false;
    ctx.startSessionClock();
    forEachMember(store, s, [&](int, Session& m) {
        if (m.line < 0) return;
        m.room2 = NO_ENTITY;
        if (ctx.placingMode) m.teacher2 = NO_ENTITY;
    });
    bool result = false;
    if (!ctx.placingMode) {
        result = searchRing(ctx, s, avoidSlot);
        if (!result) ctx.runState = run::Stopped;
    } else {
        for (;;) {
            ctx.showRunningButtons();
            bool needsTeacher = false;
            forEachMember(store, s, [&](int, Session& m) {
                if (m.line >= 0 && !isReal(m.teacherR) && m.teacher == WILDCARD_ENTITY && !isReal(m.teacher2)) needsTeacher = true;
            });
            if (needsTeacher) {
                const RingPlacement r = placeWithTeacherChoice(ctx, s, avoidSlot);
                if (r == RingPlacement::PlaceAgain) continue;
                result = r == RingPlacement::Placed;
                break;
            }
            result = searchRing(ctx, s, avoidSlot);
            if (!result) {
                if (recombineFlexible(ctx, s)) continue;
                ctx.runState = run::Stopped;
            }
            break;
        }
    }
    ctx.stopSessionClock();
    // Tentative marks mean nothing once the ring is settled.
    ctx.clearTransientMarks();
    ctx.settled = false;
    return result;
}

}  // namespace sestavan
