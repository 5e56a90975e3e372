#include "engine/generation_run.h"

#include <cstdio>

#include "engine/placement_search.h"
#include "engine/repair_modes.h"
#include "engine/session_description.h"
#include "engine/session_rings.h"
#include "tables/working_tables.h"
#include "prepare/connection_keys.h"
#include "prepare/session_table.h"
#include "store/text_encoding.h"

namespace sestavan {

int unplacedSessions(const TimetableStore& store, int above) {
    int n = 0;
    for (int i = above + 1; i <= store.lastSessionIndex && i < static_cast<int>(store.sessions.size()); ++i) {
        const Session& s = store.sessions[static_cast<size_t>(i)];
        if (s.line >= 0 && s.slot < 0) ++n;
    }
    return n;
}

GenerationRun::GenerationRun(Workspace& ws, GenerationOptions& options, RunMode m, uint32_t seed)
    : ctx(ws, options, seed) {
    ctx.mode = m;
    ctx.placingMode = isPlacingMode(m) ? 1 : 0;
    ctx.showProgress = [this](int s) { showProgress(s); };
}

void GenerationRun::open() {
    TimetableStore& store = ctx.store;
    store.params.askChecks = ctx.mode == mode::PlaceAll ? 1 : 0;
    ctx.display = GenerationDisplay{};
    ctx.showIdleButtons();
    ctx.runState = run::Running;
    ctx.memoryShown = 0;
    ctx.currentSession = ctx.previousSession = store.lastSessionIndex;
    ctx.lastHandled = -1;
    ctx.incidents.clear();
    clearIncidents(ctx.ws);
    ctx.startTotalClock();
    ctx.startSessionClock();
    open_ = true;
    ended_ = false;
    resumeArmed_ = false;
    ctx.displayChanged();
}

void GenerationRun::close() {
    if (!open_) return;
    ctx.stopSessionClock();
    ctx.ws.keysEnabled = true;
    resumeArmed_ = false;
    open_ = false;
}

void GenerationRun::parar() {
    resumeArmed_ = false;
    ctx.pressStop();
}

void GenerationRun::saltarSesion() { ctx.pressSkipSession(); }

void GenerationRun::timerTick() {
    if (!open_) return;
    const double delay = !withWindow || !waitAtStops ? 0.0 : ctx.placingMode ? 10.0 : 1.0;
    if (ctx.runState == run::Running && ctx.sessionTimeUp()) saltarSesion();
    if (!ctx.stopRequested && resumeArmed_ && ctx.totalSeconds() - resumeAt_ >= delay) {
        resumeArmed_ = false;
        ctx.runState = run::Stopped;
        generar();
    }
}

void GenerationRun::generar() {
    if (!open_) open();
    TimetableStore& store = ctx.store;
    resumeArmed_ = false;
    ctx.stopRequested = false;
    ctx.showRunningButtons();
    ctx.currentSession = ctx.previousSession;
    if (ctx.runState == run::Running) ctx.currentSession = store.lastSessionIndex;
    if (ctx.mode == mode::PlaceAll) {
        if (ctx.runState == run::Running) {
            const bool ok = preparePlaceAll();
            ctx.ws.keysEnabled = true;
            if (!ok) return;
        }
        placeAllLoop();
        ctx.ws.keysEnabled = true;
        return;
    }
    if (ctx.runState == run::Running && !rebuildForMode()) {
        close();
        return;
    }
    runModeLoop();
}

bool GenerationRun::rebuildForMode() { return RepairModes::rebuild(*this); }

void GenerationRun::runModeLoop() { RepairModes::runLoop(*this); }

bool GenerationRun::preparePlaceAll() {
    TimetableStore& store = ctx.store;
    Workspace& ws = ctx.ws;
    if (store.params.solutionDirty) {
        const std::string name = ws.solutionPath.stem().string();
        const std::string ext = ws.solutionPath.extension().string();
        char text[512];
        std::snprintf(text, sizeof text, "Soluci\xF3n %s%s ha sido modificada. Salvar ?", fromUtf8(name).c_str(),
                      fromUtf8(ext).c_str());
        const int answer = ws.host->message(MessageId::ModifiedSolutionQuestion, text, kTitleAttention,
                                            MessageIcon::Warning, buttons::YesNoCancel);
        // Cancel, or a save that was asked for and failed, keeps the solution as it is.
        if (answer == answer::Cancel || (answer == answer::Yes && saveSolution && !saveSolution())) {
            ctx.showIdleButtons();
            ctx.displayChanged();
            return false;
        }
    }
    ctx.regenerating = false;
    if (!ws.dataPath.empty()) {
        std::filesystem::path p = ws.dataPath;
        p.replace_extension(".R##");
        ws.solutionPath = p;
    }
    store.params.solutionLoaded = 1;
    if (buildSessionTable) {
        ws.keysEnabled = true;
        if (!buildConnectionKeys(ws)) {
            close();
            return false;
        }
        // The line order reuses the keys just built.
        ws.keysEnabled = false;
        if (!buildLineOrder(ws)) {
            ws.keysEnabled = true;
            showErrorPane = true;
            close();
            return false;
        }
        if (!buildSessions(ws)) {
            ws.keysEnabled = true;
            close();
            return false;
        }
        ws.keysEnabled = true;
    }
    ws.solutionInStep = true;
    ctx.currentSession = store.lastSessionIndex;
    ctx.sizeWorkingArrays();
    ctx.indexSessions();
    ctx.forgetCachedGrids();
    return true;
}

void GenerationRun::placeAllLoop() {
    TimetableStore& store = ctx.store;
    ctx.display.banner.clear();
    ctx.placingMode = 1;
    ctx.runState = run::Running;
    for (;;) {
        if (ctx.currentSession < 0) {
            endRun();
            return;
        }
        while (ctx.currentSession >= 0 && store.sessions[static_cast<size_t>(ctx.currentSession)].line < 0) --ctx.currentSession;
        if (ctx.currentSession < 0) {
            endRun();
            return;
        }
        ctx.previousSession = ctx.currentSession;
        const Session& s = store.sessions[static_cast<size_t>(ctx.currentSession)];
        if (s.fixed() || s.slot >= 0) {
            ctx.currentSession = nextRingBelow(store, ctx.currentSession);
            continue;
        }
        // An identical ring has just failed: it would fail again.
        if (ctx.lastHandled >= 0 && sameRing(store, ctx.lastHandled, ctx.currentSession) && !ringPlaced(store, ctx.lastHandled)) {
            ctx.currentSession = nextRingBelow(store, ctx.currentSession);
            continue;
        }
        ctx.lastHandled = ctx.currentSession;
        showProgress(ctx.currentSession);
        placeRingBySearch(ctx, ctx.currentSession, -1);
        if (ctx.runState == run::Stopped) {
            showFailure(ctx.lastHandled);
            ctx.currentSession = nextRingBelow(store, ctx.lastHandled);
            return;
        }
        if (ctx.runState == run::SkipSession && ctx.currentSession > 0) {
            ctx.runState = run::Running;
            ctx.currentSession = nextRingBelow(store, ctx.currentSession);
            continue;
        }
        if (ctx.runState == run::Paused) {
            ctx.currentSession = nextRingBelow(store, ctx.lastHandled);
            return;
        }
        ctx.currentSession = nextRingBelow(store, ctx.currentSession);
    }
}

void GenerationRun::showProgress(int s) {
    TimetableStore& store = ctx.store;
    GenerationDisplay& d = ctx.display;
    d.total = store.lastSessionIndex;
    d.current = s + 1;
    d.unplaced = ctx.mode == mode::PlaceAll ? s + unplacedSessions(store, s) : unplacedSessions(store);
    d.banner = std::string(ctx.regenerating ? "*\n * *   R E G E N E R A N D O   * *\n"
                                            : "*\n * *     G E N E R A N D O     * *\n") +
               "* " + sessionDescription(store, s) + "  *\n*";
    d.memory = ctx.memoryShown;
    ctx.displayChanged();
}

void GenerationRun::showFailure(int s) {
    resumeArmed_ = true;
    resumeAt_ = ctx.totalSeconds();
    ctx.display.banner = std::string(ctx.placingMode ? "*\n* NO PUEDO COLOCAR *\n* " : "*\n* NO PUEDO MOVER *\n* ") +
                         sessionDescription(ctx.store, s) + " *\n*";
    // A run that does not wait lists what it gave up, for the person to read at the end; a stop by the
    // person is no ring given up.
    if (withWindow && !waitAtStops && !ctx.stopRequested && s >= 0 && s < static_cast<int>(ctx.store.sessions.size()))
        ctx.addIncident(ctx.store.sessions[static_cast<size_t>(s)].line,
                        std::string(ctx.placingMode ? "No se pudo colocar " : "No se pudo mover ") +
                            sessionDescription(ctx.store, s) + ".");
    ctx.showIdleButtons();
    ctx.displayChanged();
}

void GenerationRun::endRun() {
    TimetableStore& store = ctx.store;
    GenerationDisplay& d = ctx.display;
    d.current = 0;
    d.memory = 1048576;
    int unplaced = 0;
    for (int i = 0; i <= store.lastSessionIndex && i < static_cast<int>(store.sessions.size()); ++i) {
        Session& s = store.sessions[static_cast<size_t>(i)];
        if (s.line < 0 || s.slot >= 0) continue;
        ++unplaced;
        if (s.room == WILDCARD_ENTITY) s.room2 = NO_ENTITY;
        if (s.teacher == WILDCARD_ENTITY) s.teacher2 = NO_ENTITY;
    }
    d.unplaced = unplaced;
    d.banner = " \n* * *   F I N   * * * ";
    resumeArmed_ = false;
    ended_ = true;
    ctx.showIdleButtons();
    ctx.displayChanged();
    bool saved = false;
    if ((ctx.mode == mode::PlaceAll || ctx.mode == mode::PlaceUnplaced) && beforeSaveQuestion) {
        beforeSaveQuestion();
        d.unplaced = unplacedSessions(store);
        ctx.displayChanged();
    }
    if (ctx.mode == mode::PlaceAll || ctx.mode == mode::PlaceUnplaced) {
        const int answer = ctx.ws.host->message(MessageId::SaveSolutionQuestion, w("Salvar solución?"), kTitleConfirm,
                                                MessageIcon::Warning, buttons::YesNo);
        if (answer == answer::Yes && saveSolution) saved = saveSolution();
    }
    store.params.solutionLoaded = 1;
    // A solution just written is not modified; one left unsaved is.
    if (!saved) store.params.solutionDirty = 1;
    close();
}

bool GenerationRun::runToEnd() {
    withWindow = false;
    if (!open_) open();
    generar();
    while (open_ && !ended_) {
        if (ctx.stopRequested) return false;
        if (resumeArmed_) {
            timerTick();
            continue;
        }
        if (ctx.runState == run::Paused) {
            generar();
            continue;
        }
        return false;
    }
    return ended_;
}

}  // namespace sestavan
