#include "engine/repair_modes.h"

#include <functional>

#include <algorithm>
#include <vector>

#include "engine/conditions.h"
#include "engine/generation_run.h"
#include "engine/placement_search.h"
#include "engine/session_rings.h"
#include "prepare/rebuild_solution.h"
#include "store/occupancy_grid.h"

namespace sestavan {

namespace {

Session& at(TimetableStore& store, int i) { return store.sessions[static_cast<size_t>(i)]; }

bool inTable(const TimetableStore& store, int s) { return s >= 0 && s <= store.lastSessionIndex; }

bool placed(const Session& s) { return s.line >= 0 && s.slot >= 0; }

// The start slot of the ring of placed session s.
int startOfRing(const TimetableStore& store, int s) {
    const Session& m = store.sessions[static_cast<size_t>(s)];
    return m.slot - m.offsetSlots(store.params.unitSlots());
}

bool lineDisplaced(const Workspace& ws, int line) {
    return line >= 0 && std::find(ws.displacedLines.begin(), ws.displacedLines.end(), line) != ws.displacedLines.end();
}

}  // namespace

bool isRepairMode(RunMode m) {
    return m != RunMode::PlaceAll;
}

int moveRing(GenerationContext& ctx, int s) {
    TimetableStore& store = ctx.store;
    if (!inTable(store, s) || !placed(at(store, s))) return 0;
    const int old = startOfRing(store, s);
    // The teachers and rooms chosen for the ring, to put back with it when it cannot move.
    struct Chosen {
        int session, room2, teacher2;
    };
    std::vector<Chosen> chosen;
    forEachMember(store, s, [&](int i, Session& m) { chosen.push_back({i, m.room2, m.teacher2}); });
    removeRing(store, s, old);
    placeRingBySearch(ctx, s, old);
    if (at(store, s).slot >= 0) return 1;
    for (const Chosen& c : chosen) {
        at(store, c.session).room2 = c.room2;
        at(store, c.session).teacher2 = c.teacher2;
    }
    placeRing(store, s, old);
    return 0;
}

bool ringMeetsConditions(GenerationContext& ctx, int s) {
    TimetableStore& store = ctx.store;
    const GenerationOptions& o = ctx.options;
    const int t = startOfRing(store, s);
    // The tests judge a ring about to be placed at t; the ring itself must not count as one of its own
    // neighbours, so it is out of the grids while they look.
    const uint8_t dirty = store.params.solutionDirty;
    removeRing(store, s, t);
    bool fine = true;
    forEachMember(store, s, [&](int, Session& m) {
        if (!fine || m.line < 0 || m.unitIndex != 0) return;  // each block once, from its first unit
        const int r = availabilityTest(ctx, m, t, o.preferencesFrom);
        if (r == 2) return;  // on a slot wanted there
        fine = r != 0 && weightingTest(ctx, m, t, o.weightingFrom) && alternationTest(store, m, t, o.alternationFrom) &&
               contiguityTest(ctx, m, t, 100);
    });
    // Back exactly as it stood: every unit into the cells it held, none refused.
    forEachMember(store, s, [&](int i, Session& m) {
        if (m.line >= 0) placeUnit(store, m, i, t, false);
    });
    store.params.solutionDirty = dirty;
    return fine;
}

bool RepairModes::rebuild(GenerationRun& run) {
    GenerationContext& ctx = run.ctx;
    ctx.regenerating = true;
    if (!reorganise(ctx.ws, runModeName(ctx.mode))) return false;
    // The session table is new: the run starts from its top, with its arrays and caches renewed.
    ctx.sizeWorkingArrays();
    ctx.indexSessions();
    ctx.forgetCachedGrids();
    ctx.currentSession = ctx.previousSession = ctx.store.lastSessionIndex;
    ctx.lastHandled = -1;
    return true;
}

void RepairModes::runLoop(GenerationRun& run) {
    const RunMode m = run.ctx.mode;
    if (m == mode::PlaceUnplaced) run.placeAllLoop();
    else if (m == mode::PlaceEdited) placeEditedStep(run, run.ctx.ws.editedSession);
    else if (m == mode::PlaceDisplaced) placeDisplacedLoop(run);
    else if (m == mode::MoveFailing) moveFailingLoop(run);
    else if (m == mode::MoveMarked) moveMarkedLoop(run);
    else if (m == mode::MoveEdited) moveEditedStep(run, run.ctx.ws.editedSession);
}

// After a ring was placed or moved: false when the loop must be left.
bool RepairModes::handled(GenerationRun& run, bool moving) {
    GenerationContext& ctx = run.ctx;
    const TimetableStore& store = ctx.store;
    switch (ctx.runState) {
        case run::Stopped:
            run.showFailure(ctx.lastHandled);
            ctx.currentSession = nextRingBelow(store, ctx.lastHandled);
            // A ring that could not move still stands where it was; resuming must not test it again.
            if (moving) ctx.previousSession = ctx.currentSession;
            return false;
        case run::SkipSession:
            if (ctx.currentSession > 0) {
                ctx.runState = run::Running;
                ctx.currentSession = nextRingBelow(store, ctx.currentSession);
                return true;
            }
            break;
        case run::Paused:
            ctx.currentSession = nextRingBelow(store, ctx.lastHandled);
            return false;
        default: break;
    }
    ctx.currentSession = nextRingBelow(store, ctx.currentSession);
    return true;
}

// The edited-session modes refuse with a warning and stop the run.
void RepairModes::refuseEdited(GenerationRun& run, const std::string& text) {
    run.ctx.ws.host->message(text, kTitleAttention, MessageIcon::Warning, buttons::Ok);
    run.parar();
}

// Handles the one ring of the edited session (placing or moving it) and ends the run.
void RepairModes::runEditedRing(GenerationRun& run, int e, void (*handle)(GenerationContext&, int)) {
    GenerationContext& ctx = run.ctx;
    ctx.runState = run::Running;
    ctx.lastHandled = e;
    run.showProgress(e);
    handle(ctx, e);
    if (ctx.runState == run::Stopped) {
        ctx.stopRequested = true;
        run.showFailure(e);
        return;
    }
    run.endRun();
}

void RepairModes::placeEditedStep(GenerationRun& run, int e) {
    TimetableStore& store = run.ctx.store;
    if (!inTable(store, e) || at(store, e).line < 0) return refuseEdited(run, kNoEditedSession);
    // A placed edited session stands for its line: the first session of the line still unplaced.
    if (placed(at(store, e))) {
        const int line = at(store, e).line;
        for (int i = 0; i <= store.lastSessionIndex; ++i)
            if (at(store, i).line == line && at(store, i).slot < 0) {
                e = i;
                break;
            }
    }
    if (placed(at(store, e))) return refuseEdited(run, kEditedAlreadyPlaced);
    runEditedRing(run, e, [](GenerationContext& ctx, int s) { placeRingBySearch(ctx, s, -1); });
}

void RepairModes::moveEditedStep(GenerationRun& run, int e) {
    TimetableStore& store = run.ctx.store;
    if (!inTable(store, e) || at(store, e).line < 0) return refuseEdited(run, kNoEditedSession);
    if (!placed(at(store, e))) return refuseEdited(run, kEditedNotPlaced);
    runEditedRing(run, e, [](GenerationContext& ctx, int s) { moveRing(ctx, s); });
}

void RepairModes::placeDisplacedLoop(GenerationRun& run) {
    GenerationContext& ctx = run.ctx;
    TimetableStore& store = ctx.store;
    ctx.display.banner.clear();
    ctx.runState = run::Running;
    for (;;) {
        while (ctx.currentSession >= 0 && at(store, ctx.currentSession).line < 0) --ctx.currentSession;
        if (ctx.currentSession < 0) {
            run.endRun();
            return;
        }
        const int cur = ctx.currentSession;
        bool displaced = false;
        forEachMember(store, cur, [&](int, Session& m) { displaced = displaced || lineDisplaced(ctx.ws, m.line); });
        if (at(store, cur).slot >= 0 || !displaced ||
            (ctx.lastHandled >= 0 && sameRing(store, ctx.lastHandled, cur) && !ringPlaced(store, ctx.lastHandled))) {
            ctx.currentSession = nextRingBelow(store, cur);
            continue;
        }
        ctx.previousSession = cur;
        ctx.lastHandled = cur;
        run.showProgress(cur);
        placeRingBySearch(ctx, cur, -1);
        if (!handled(run, false)) return;
    }
}

void RepairModes::moveFailingLoop(GenerationRun& run) {
    // Fixed sessions stay; each other ring is judged once, as a whole, at its start slot.
    moveRingsLoop(
        run, [](const Session& s) { return s.fixed(); },
        [&run](int cur) { return ringMeetsConditions(run.ctx, cur); });
}

void RepairModes::moveMarkedLoop(GenerationRun& run) {
    moveRingsLoop(
        run, [](const Session& s) { return !s.marked(); }, [](int) { return false; });
}

// Walks the placed sessions from the current one down and moves each ring that is neither passed
// over on its own (passOver) nor left in place as a whole (keepsPlace).
void RepairModes::moveRingsLoop(GenerationRun& run, const std::function<bool(const Session&)>& passOver,
                                const std::function<bool(int)>& keepsPlace) {
    GenerationContext& ctx = run.ctx;
    TimetableStore& store = ctx.store;
    ctx.display.banner.clear();
    ctx.runState = run::Running;
    for (;;) {
        if (ctx.currentSession < 0) {
            run.endRun();
            return;
        }
        const int cur = ctx.currentSession;
        const Session& s = at(store, cur);
        if (!placed(s) || passOver(s)) {
            --ctx.currentSession;
            continue;
        }
        if (keepsPlace(cur)) {
            ctx.currentSession = nextRingBelow(store, cur);
            continue;
        }
        ctx.previousSession = cur;
        ctx.lastHandled = cur;
        run.showProgress(cur);
        moveRing(ctx, cur);
        if (!handled(run, true)) return;
    }
}

}  // namespace sestavan
