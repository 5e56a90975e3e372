// Everything one generation run shares between its loop, the placement search and the condition tests:
// the run state that the buttons set and the search reads, the working arrays of the session table, the
// labels and counters a window or the batch front end shows, the clocks, the random generator of the
// run, the incidents and the search's node arrays. A window drives it through GenerationRun; tests
// build one over a hand-made session table.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/generation_options.h"
#include "engine/run_mode.h"
#include "store/workspace.h"

namespace sestavan {

// Values of the run state.
namespace run {
inline constexpr int Running = 0;
inline constexpr int Stopped = 1;      // "Parar", or a ring could not be placed
inline constexpr int SkipSession = 2;  // "S&altar Sesión" or the time limit
inline constexpr int Paused = 3;       // an alternative was chosen while stopped
// currentSession while the search unwinds after "Parar" or a memory failure.
inline constexpr int kUnwinding = -111;
}  // namespace run

// What the generation window shows, as data: the window copies it into its labels, the batch front end
// prints it.
struct GenerationDisplay {
    std::string banner;  // LabTextoGen
    std::string power;   // LabPot
    std::string weighting, alternation, contiguity, preferences, prohibitions;  // "S" / "N"
    long memory = 0;     // LabMemDisp
    int total = 0;       // LabTotSes
    int current = 0;     // LabActSes
    int unplaced = 0;    // LabSinColSes
    int combinations = 0;  // LabCombEncontradas
    bool generarVisible = true, pararVisible = false, sigSesVisible = false, salirVisible = true;
};

// One row of the incident list ("inciden.dbf"): NASIG and TEXTO.
struct Incident {
    int line = -1;
    std::string text;
};

// One entry of a search node array.
struct SearchEntry {
    int session = -1;     // head of a ring to place
    int avoidSlot = -1;   // a start slot the ring must not take
    int chosenSlot = -1;  // where the search put it
    int children = -1;    // node array of the rings it displaced
};
inline constexpr int kNodeEntries = 10;
struct NodeArray {
    std::array<SearchEntry, kNodeEntries> entries{};
    int parent = -1;
};

// Displaced rings found while a slot is evaluated.
inline constexpr int kDisplacedEntries = 20;
using DisplacedList = std::array<int, kDisplacedEntries>;

class GenerationContext {
public:
    GenerationContext(Workspace& ws, GenerationOptions& options, uint32_t seed);

    Workspace& ws;
    TimetableStore& store;
    GenerationOptions& options;

    // Run state.
    RunMode mode = RunMode::PlaceAll;
    int runState = run::Running;
    int currentSession = 0;
    int previousSession = 0;
    int lastHandled = -1;
    int placingMode = 1;
    bool regenerating = false;
    bool stopRequested = false;
    bool incidentWritten = false;
    int topDepth = 0;
    GenerationDisplay display;

    // One generator per run: the same data, options and seed give the same timetable.
    uint32_t seed;
    std::mt19937 rng;
    int random(int n) { return n > 0 ? static_cast<int>(rng() % static_cast<uint32_t>(n)) : 0; }

    // Working arrays of the session table (kept with the preparation state): class hours (slots) of every
    // teacher, the weighted class load of every group, and the search's own tallies.
    std::vector<int32_t>& classHours;
    std::vector<uint8_t>& groupWeightFactor;
    std::vector<int32_t>& teacherTally;
    std::vector<RoomTally>& roomTally;
    // Makes the working arrays as long as the current counts (entries already there keep their values;
    // new class hours are 0 and new weight factors 1).
    void sizeWorkingArrays();

    // Incidents of this run, in the order written.
    std::vector<Incident> incidents;
    bool hasIncident(int line) const;
    void addIncident(int line, std::string text);
    // Called with each new incident (the working table writes it through).
    std::function<void(const Incident&)> onIncident;

    // Callbacks a window or the batch front end sets.
    std::function<void()> onDisplay;          // the labels changed
    std::function<int()> showAlternatives;    // "Cambios": -2 stop, -1 none, n apply alternative n
    std::function<void(int)> showProgress;    // the ring of this session is being placed
    // The next arrangement of a flexible connection's cell table (1), or none left (0).
    std::function<int(int)> anotherCombination;
    void displayChanged() {
        if (onDisplay) onDisplay();
    }

    // The buttons.
    void pressStop();         // "Parar"
    void pressSkipSession();  // "S&altar Sesión"
    void showRunningButtons();
    void showIdleButtons();

    // Clocks (seconds).
    using Clock = std::chrono::steady_clock;
    void startTotalClock();
    double totalSeconds() const;
    void startSessionClock();
    void stopSessionClock();
    double sessionSeconds() const;

    // Lets the person's input through at most every few milliseconds; the search calls it at every
    // candidate slot. With no window the time limit per session is checked here as well.
    void pump();
    bool checkTimeLimitInPump = true;
    std::chrono::milliseconds pumpInterval{8};
    int pumpEvery = 16;  // candidates between two looks at the clock
    // The length of a minute of the time limit per session, in seconds (tests shorten it).
    double secondsPerMinute = 60.0;
    bool sessionTimeUp() const {
        return options.maxMinutesPerSession > 0 && sessionSeconds() > options.maxMinutesPerSession * secondsPerMinute;
    }
    long pumpsToHost = 0;

    // Search node arrays, pooled: creating and releasing one allocates nothing once the pool has grown.
    long memoryShown = 0;
    int newNodeArray(int parent);
    void releaseNodeArray(int a);  // with its subtrees
    NodeArray& node(int a) { return nodes_[static_cast<size_t>(a)]; }
    // Candidate lists, one per depth of the search.
    std::vector<int>& candidateList(int level);

    // Sessions of each subject line in index order (rebuilt when the session table changes).
    void indexSessions();
    const std::vector<int>& sessionsOfLine(int line) const;
    bool indexed() const { return indexedLast_ == store.lastSessionIndex && !lineSessions_.empty(); }

    // Grids derived from the data, built once per placement: the data cannot change while a ring is
    // being placed. Outside a placement (settled is false) every call builds them afresh.
    // The availability of a line combined for its candidate slots (both passes).
    const char* candidateGrid(int line);
    // An entity's availability with its codes written straight over it.
    const char* entityMarks(EntityKind kind, int e);
    // The same, and whether the entity has floating codes ("on n days"), from one look into the cache.
    const char* entityMarks(EntityKind kind, int e, bool& floating);
    // Whether an entity has floating codes ("on n days").
    bool hasFloatingCodes(EntityKind kind, int e);
    // A line's own codes (kinds '.', 'p', 'x', 'z') over an all-'.' grid.
    const char* lineMarks(int line);
    // Rooms that match the room text of a line, in index order.
    const std::vector<int>& roomsMatching(int line);
    // Opens a new placement: the derived grids are built again on first use.
    void settleData() {
        ++epoch_;
        settled = true;
    }
    void forgetCachedGrids() { ++epoch_; }
    bool settled = false;

    // The rings as they stand, for a search that keeps every ring whole from start to end (the completion
    // search): per session its ring and the head of its block, and per ring the subjects and groups of its
    // members, so that the rules read a ring without walking its members at every cell. Built by
    // indexRings; forgotten when the session table is indexed again. A session whose ring is not a closed
    // list is left out and read by walking, as before.
    void indexRings();
    bool ringIndexed(int s) const {
        return s >= 0 && s < static_cast<int>(ringId_.size()) && ringId_[static_cast<size_t>(s)] >= 0;
    }
    // For an indexed session: its ring, named by its lowest member, and the head of its block.
    int ringIdOf(int s) const { return ringId_[static_cast<size_t>(s)]; }
    int blockHeadOf(int s) const { return blockHead_[static_cast<size_t>(s)]; }
    // Whether the ring of an indexed session has a member of that subject and group; with notB, only
    // members of an hour type other than 'B' count.
    bool ringHasSubject(int s, int32_t subject, int32_t group, bool notB) const {
        // Most rings asked about have no such member: one bit per (subject, group) answers them.
        const size_t id = static_cast<size_t>(ringId_[static_cast<size_t>(s)]);
        if (!(ringSubjectBits_[id][notB ? 1 : 0] & subjectBit(subject, group))) return false;
        return ringHasSubjectSearched(id, subject, group, notB);
    }

    // The availability verdicts of a session at each start slot, for the group, teacher and room it
    // counts through now and one level of preferences: the marks do not change while the data is settled,
    // so a verdict is worked out once. An entity with floating codes reads the timetable and is never kept.
    struct AvailabilityVerdicts {
        long epoch = -1;
        int group = NO_ENTITY, teacher = NO_ENTITY, room = NO_ENTITY, level = -1;
        std::array<int8_t, kMaxWeekSlots> verdict{};  // 1 + the verdict; 0 when not worked out yet
    };
    // The verdicts of session s for those entities and level (cleared when they or the data changed),
    // or nullptr outside a settled placement or for a session out of the table.
    AvailabilityVerdicts* availabilityVerdicts(int s, int group, int teacher, int room, int level) {
        if (!settled || s < 0 || s >= static_cast<int>(store.sessions.size())) return nullptr;
        if (availability_.size() < store.sessions.size()) availability_.resize(store.sessions.size());
        AvailabilityVerdicts& v = availability_[static_cast<size_t>(s)];
        if (v.epoch != epoch_ || v.group != group || v.teacher != teacher || v.room != room || v.level != level) {
            v.epoch = epoch_;
            v.group = group;
            v.teacher = teacher;
            v.room = room;
            v.level = level;
            v.verdict.fill(0);
        }
        return &v;
    }

    // While a search judges slot after slot on a timetable that does not change in between, the once-a-day
    // rule's answer for a unit on a day is the same at every slot of that day: it is worked out once. A scan
    // opens before its first judgement and closes before the timetable changes.
    void openUnchangedScan() {
        ++scanStamp_;
        scanOpen_ = true;
    }
    void closeUnchangedScan() { scanOpen_ = false; }
    // The remembered answer (0 when none) of the open scan for unit on day, and its keeping.
    int scannedSubjectRule(int unit, int day) const {
        if (!scanOpen_ || unit < 0 || unit >= static_cast<int>(scanned_.size())) return 0;
        const ScannedRule& r = scanned_[static_cast<size_t>(unit)];
        return r.stamp == scanStamp_ && r.day == day ? r.answer : 0;
    }
    void keepSubjectRule(int unit, int day, int answer) const {
        if (!scanOpen_ || unit < 0) return;
        if (unit >= static_cast<int>(scanned_.size())) scanned_.resize(static_cast<size_t>(unit) + 1);
        scanned_[static_cast<size_t>(unit)] = {scanStamp_, day, answer};
    }

    // Likewise a teacher's load on a day (the cells held by sessions other than 'G'), the same at every slot
    // of the day: the remembered load of the open scan (-1 when none), and its keeping.
    int scannedTeacherLoad(int teacher, int day) const {
        const size_t i = teacherDayIndex(teacher, day);
        if (!scanOpen_ || i >= scannedLoads_.size()) return -1;
        const ScannedRule& r = scannedLoads_[i];
        return r.stamp == scanStamp_ ? r.answer : -1;
    }
    void keepTeacherLoad(int teacher, int day, int load) const {
        const size_t i = teacherDayIndex(teacher, day);
        if (!scanOpen_ || i == kNoIndex) return;
        if (i >= scannedLoads_.size()) scannedLoads_.resize(i + 1);
        scannedLoads_[i] = {scanStamp_, day, load};
    }

    // Rooms and teachers whose tallies the evaluation of a slot set, so that the next one resets only those.
    std::vector<int> touchedRooms, touchedTeachers;
    // Every room and teacher tally back to none, for a search that starts on a timetable it did not build.
    void clearTallies() {
        for (RoomTally& r : roomTally) r.teacher = NO_ENTITY;
        std::fill(teacherTally.begin(), teacherTally.end(), 0);
        touchedRooms.clear();
        touchedTeachers.clear();
    }

    // Sessions the search marked transient (so the marks are cleared without a walk of every session).
    std::vector<int> transient;
    void markTransient(int ring);
    void clearTransientMark(int ring);
    void clearTransientMarks();

private:
    std::vector<NodeArray> nodes_;
    std::vector<int> freeNodes_;
    std::vector<std::vector<int>> candidateLists_;
    std::vector<std::vector<int>> lineSessions_;
    std::vector<int> noSessions_;
    int indexedLast_ = -1;
    struct CachedGrid {
        std::vector<char> cells;
        long epoch = -1;
        bool floating = false;
    };
    static CachedGrid& cached(std::vector<CachedGrid>& table, int i) {
        if (static_cast<int>(table.size()) <= i) table.resize(static_cast<size_t>(i) + 1);
        return table[static_cast<size_t>(i)];
    }
    std::vector<CachedGrid> gridCache_, lineMarkCache_, entityCache_[3];  // by kindIndex
    std::vector<std::vector<int>> roomCache_;
    std::vector<long> roomCached_;
    std::vector<int> ringId_, blockHead_;
    // Per ring (by its lowest member): its members' (subject, group) keys, sorted, of every member and of
    // those not of hour type 'B'.
    std::vector<std::vector<uint64_t>> ringSubjects_, ringSubjectsNotB_;
    // Per ring, the bits of its members' (subject, group) keys, of every member and of those not 'B'.
    std::vector<std::array<uint64_t, 2>> ringSubjectBits_;
    static uint64_t subjectBit(int32_t subject, int32_t group) {
        return uint64_t{1} << ((static_cast<uint32_t>(subject) * 31u + static_cast<uint32_t>(group)) & 63u);
    }
    bool ringHasSubjectSearched(size_t id, int32_t subject, int32_t group, bool notB) const;
    std::vector<AvailabilityVerdicts> availability_;
    long epoch_ = 0;
    struct ScannedRule {
        unsigned stamp = 0;
        int day = -1;
        int answer = 0;  // 1 + the rule's answer
    };
    mutable std::vector<ScannedRule> scanned_;
    mutable std::vector<ScannedRule> scannedLoads_;  // by teacher and day
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);
    size_t teacherDayIndex(int teacher, int day) const {
        const int days = store.params.days;
        if (teacher < 0 || day < 0 || day >= days) return kNoIndex;
        return static_cast<size_t>(teacher) * static_cast<size_t>(days) + static_cast<size_t>(day);
    }
    unsigned scanStamp_ = 0;
    bool scanOpen_ = false;
    int pumpCalls_ = 0;
    Clock::time_point totalStart_{}, sessionStart_{}, lastPump_{};
    double sessionStopped_ = 0;
    bool sessionRunning_ = false;
};

// Walks a session's ring: f(index, session) for each member, starting at s.
template <typename F>
void forEachMember(TimetableStore& store, int s, F&& f) {
    const int limit = static_cast<int>(store.sessions.size());
    int p = s;
    for (int guard = 0; guard < limit; ++guard) {
        Session& m = store.sessions[static_cast<size_t>(p)];
        const int next = m.next;
        f(p, m);
        if (next == s || next < 0 || next >= limit) break;
        p = next;
    }
}

}  // namespace sestavan
