// The completion search: finishes a timetable that the placement search left with rings unplaced. It takes
// an unplaced ring, puts it on the start slot that costs least, and takes out ("evicts") the placed rings in
// its way, which then wait to be placed in turn. Every slot is judged by the placement search's own slot
// evaluation (the same hard rules and condition tests, the same choice of wildcard teachers and rooms), so a
// completed timetable keeps every rule a normal run keeps; fixed sessions never move and rings move whole.
// Searches of even seeds also weigh slots by how much the other rings need them: each ring spread evenly
// over the starts its teachers, groups and rooms allow gives the sessions expected on every hour of theirs.
// Among the free slots the one least needed is taken, and a slot that takes rings out costs its need on
// top, so a ring goes to the hours nobody else can use (a group's hours while its home room is closed)
// before those many want.
//
// Two memories keep it from going round in circles: each ring's eviction count (a ring that keeps being
// pushed out becomes dear to push out again and is placed first), and a tabu list that keeps an evicted ring
// from going straight back to the slot it lost. When no progress is made for a long while the search goes
// back to the best timetable it has seen and carries on with what it has learnt; when those returns stop
// paying, it changes strategy instead of giving up: it shakes the best timetable (takes out the rings around
// the ones still waiting) and lets the counts of the rings pushed out most fade, so that it leaves the
// basin it is stuck in. Before each shake, Kempe chains move the rings round the waiting ones between two
// starts (a ring to another start, the rings in its way the other way, and so on): the timetable changes
// while no more rings wait, and the ejection chains try again there. When one or two rings are left, each
// tries the starts whose rings in its way Kempe chains can move elsewhere. Whenever the rings waiting come
// close to the fewest seen, and at every return to the best timetable, ejection chains try each waiting
// ring: it takes a slot, the rings in its way take slots of their own, to a bounded depth, and the chain is
// kept only when every ring it moved ends placed. Once a search has had to go back to its best timetable,
// its rounds of chains run more often, unless it is a thread that starts afresh (see completeInParallel),
// so that the threads of a parallel run search both ways.
// It ends only when every ring is placed, at the time limit or at a stop; a caller that gave it no way to
// be stopped gets the old end after many fruitless returns.
// Once complete, a gap-reducing pass moves single rings to free slots where their teachers' days get fewer
// gaps.
//
// Everything it decides follows from the data, the options and the seed, never from the clock: the same
// start and seed give the same timetable. It can be stopped at any moment (the stop flag, the time limit,
// or another thread's win) and then leaves every ring it placed valid and the rest unplaced. Threads of a
// parallel completion share their best timetables: one that would shake its own best takes another's
// better one instead (which, depending on when the threads get there, no single thread repeats).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/generation_options.h"
#include "store/workspace.h"

namespace sestavan {

// The best timetable of a parallel completion's threads, which they share: a thread publishes its
// timetable whenever it has fewer sessions waiting than any thread has had, and a thread whose returns to
// its own best have stopped paying takes the published one instead when it is better than its own.
struct CompletionExchange {
    std::mutex mutex;
    std::atomic<int> waiting{std::numeric_limits<int>::max()};  // sessions the published timetable leaves
    int thread = -1;                                            // the thread that published it
    std::shared_ptr<const TimetableStore> store;
};

// What the caller controls while a completion runs.
struct CompletionControl {
    // Set from outside ("Parar", or another thread's timetable won): the search stops at its next step.
    std::atomic<bool>* stop = nullptr;
    // The whole run's time limit; none when empty.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // Whether to run the gap-reducing pass once every ring is placed.
    bool reduceGaps = true;
    // Whether a ring may take its wildcard rooms by moving out the rings that hold them. On schools whose
    // laboratories and gyms are busy nearly all week it is what lets the last rings in.
    bool clearRooms = true;
    // Whether a long stall ends the search. A search that can be stopped (a stop flag or a time limit)
    // never gives up unless asked to; one that cannot always ends on a stall, so it never runs forever.
    bool giveUpOnStall = false;
    // Whether the search ends (as stalled) when its best has not improved for twice as many steps as it
    // took to reach it, and at least freshStartSteps: a thread of a parallel run then starts again from a
    // new first stage with another seed.
    bool freshStarts = false;
    long freshStartSteps = 100000;
    // Called on the searching thread with the fewest sessions left unplaced so far: at every gain, and
    // every few thousand steps while there is none.
    std::function<void(int)> onProgress;
    // Called on the searching thread the moment every ring is placed (before the gap-reducing pass); with
    // several threads, on the winning thread only.
    std::function<void()> onComplete;
    // Set by a parallel completion: the board its threads share and this thread's number on it.
    CompletionExchange* exchange = nullptr;
    int thread = 0;
};

// Why a completion ended.
enum class CompletionEnd {
    Complete,   // every ring placed
    TimeLimit,  // the time limit came first
    Stopped,    // the stop flag ("Parar") came first
    Stalled,    // no gain for many returns to the best timetable, and nothing could have stopped it
};

// The summary's word for an end: "complete", "time", "stop" or "stalled".
const char* completionEndName(CompletionEnd end);

// What a completion did.
struct CompletionFigures {
    bool complete = false;       // every ring placed
    bool stopped = false;        // the stop flag or the time limit ended it before every ring was placed
    CompletionEnd end = CompletionEnd::Stalled;
    long kicks = 0;              // times the best timetable was shaken to leave a stall
    long kempeChains = 0;        // Kempe chains made (rings moved between two starts, none left out)
    int unplacedBefore = 0;      // real sessions unplaced at the start
    int unplacedAfter = 0;
    long moves = 0;              // rings put on a slot
    long evictions = 0;          // rings taken out to make room
    long chains = 0;             // rings placed by an ejection chain
    long restarts = 0;           // returns to the best timetable seen
    long adopted = 0;            // times a thread took another thread's better timetable (all threads)
    long freshStarts = 0;        // times a thread started again from a new first stage (all threads)
    long gapMoves = 0;           // rings the gap-reducing pass moved
    int gapsBefore = 0;          // teacher gaps when the gap-reducing pass started
    int gapsAfter = 0;
    int threads = 1;
    int thread = 0;              // the thread whose timetable was kept
    uint32_t seed = 0;           // the seed of the search whose timetable was kept
    double seconds = 0;
};

// Completes the timetable of ws as it stands, on the calling thread; the Host's input is pumped as the
// placement search pumps it.
CompletionFigures completeTimetable(Workspace& ws, GenerationOptions& options, uint32_t seed,
                                    const CompletionControl& control);

// Which of two ways a search of this seed goes: an even seed weighs slots by how much the other rings need
// them; an odd one takes the first free slot in the placement search's own order, and weighs the slots that
// take rings out by those rings alone. Neither is better on every school (the first wins where teachers,
// groups and rooms are closed at many hours, the second on some schools that have few such hours), so the
// threads of a parallel completion take them in turn.
bool weighsNeed(uint32_t seed);

// The seed of thread k of a parallel completion started with seed: thread 0 keeps it, so that a search
// with one thread and the winning seed repeats the winning thread exactly.
uint32_t completionThreadSeed(uint32_t seed, int thread);

// Makes a thread's starting timetable in its own copy of the workspace (the first stage of generation, with
// the thread's seed); false when it could not.
using CompletionStart = std::function<bool(Workspace& ws, GenerationOptions& options, uint32_t seed, int thread)>;

// Runs threads independent searches, each on its own copy of ws with its own seed, each starting with
// start. The first thread to complete its timetable wins: the others stop, and its workspace replaces ws.
// When none completes, the one with the fewest unplaced sessions is kept. Every other thread (the
// second, the fourth...) starts afresh, with start and a new seed on a copy of ws as given, whenever its
// best has long stopped improving (CompletionControl::freshStarts), and keeps its best round.
// threads <= 0 takes the number of cores. The calling thread only waits, pumping the Host's input and
// watching control.stop. hostForThread gives each thread its own quiet Host (a Host is not shared between
// threads).
CompletionFigures completeInParallel(Workspace& ws, GenerationOptions& options, uint32_t seed, int threads,
                                     const CompletionControl& control, const CompletionStart& start,
                                     const std::function<std::unique_ptr<Host>()>& hostForThread);

}  // namespace sestavan
