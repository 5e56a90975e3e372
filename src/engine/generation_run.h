// The generation run as a controller without windows: the "Generar" window drives it through its
// buttons and timer and shows its display; the batch front end drives it with an immediate automatic
// resume. It holds the run state, prepares the session table for "PonerTodas", walks the rings from
// the hardest down, and ends the run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/generation_context.h"

namespace sestavan {

class GenerationRun {
public:
    GenerationRun(Workspace& ws, GenerationOptions& options, RunMode mode, uint32_t seed);
    virtual ~GenerationRun() = default;

    GenerationContext ctx;
    Workspace& ws() { return ctx.ws; }

    // With a window a failed ring resumes after the delay a person needs to read the banner (10 seconds
    // when placing, 1 when moving); without one it resumes at once.
    bool withWindow = false;
    // With a window, whether a ring that fails waits that delay. On a large school with many such rings the
    // person may choose not to wait: the banner still shows, the run goes on at once, and every ring given
    // up is listed among the incidents.
    bool waitAtStops = true;

    // Hooks set by the owner.
    // "PonerTodas" builds the connection keys, the line order (with the checks) and the sessions before
    // it places them; with this off it places the sessions already in the store as they are.
    bool buildSessionTable = true;
    // Writes the solution when the person agrees to save it; true when written.
    std::function<bool()> saveSolution;
    // Called at the end of a run that places sessions, before the question to save: the window offers to
    // complete what the run left unplaced there.
    std::function<void()> beforeSaveQuestion;
    // The run closed because the checks refused: the data window should show its error pane.
    bool showErrorPane = false;

    // Window life: creation, the buttons, the timer tick, closing.
    void open();
    void generar();        // BGenerarClick
    void parar();          // BPararClick
    void saltarSesion();   // BSigSesClick
    void timerTick();      // Timer1Timer, once a second with a window
    void close();

    // Runs to the end without a window: starts, and resumes by itself after every ring that fails,
    // until the run ends or is stopped. Returns true when the run reached its end.
    bool runToEnd();

    bool isOpen() const { return open_; }
    bool ended() const { return ended_; }
    bool resumeArmed() const { return resumeArmed_; }
    RunMode mode() const { return ctx.mode; }

    // Shown for the ring of session s.
    void showProgress(int s);
    void showFailure(int s);

protected:
    // The repair modes run their loops through the same steps as "PonerTodas".
    friend struct RepairModes;
    // The loop of the run's mode; the repair modes add theirs.
    virtual void runModeLoop();
    // What "Generar" does for a mode other than "PonerTodas" when nothing is running yet: rebuild the
    // solution against the data; false closes the window.
    virtual bool rebuildForMode();
    bool preparePlaceAll();
    void placeAllLoop();
    void endRun();

    bool open_ = false;
    bool ended_ = false;
    bool resumeArmed_ = false;
    double resumeAt_ = 0;
};

// Number of real sessions (line >= 0) that are not placed, in the whole table or above index s.
int unplacedSessions(const TimetableStore& store, int above = -1);

}  // namespace sestavan
