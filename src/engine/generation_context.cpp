/*
 * Implements the shared state of one generation run: the constructor binds references to the
 * workspace's preparation arrays and grows them to the current counts, and the rest serves the
 * loop and the search. The button handlers set the run state and the clocks that pump() checks
 * against the time limit. Node arrays are pooled by index, and the per-line and per-ring indexes
 * are rebuilt from the session table's next links. Derived grids and room lists are cached per
 * entry with an epoch stamp: settleData() bumps the epoch, so each entry is rebuilt on its first
 * use in a new placement, and on every use while not settled.
 */
#include "engine/generation_context.h"

#include <algorithm>
#include <cstring>

#include "tables/working_tables.h"
#include "prepare/connection_keys.h"
#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

// The working arrays are references into w.prep, so sizing them here grows the preparation state
// itself. The lambda captures this, so the stored anotherCombination must not be called after the
// context is gone.
GenerationContext::GenerationContext(Workspace& w, GenerationOptions& o, uint32_t s)
    : ws(w),
      store(w.store),
      options(o),
      seed(s),
      rng(s),
      classHours(w.prep.classHoursTeachers),
      groupWeightFactor(w.prep.groupWeightFactor),
      teacherTally(w.prep.teacherTally),
      roomTally(w.prep.roomTally) {
    sizeWorkingArrays();
    anotherCombination = [this](int c) { return sestavan::anotherCombination(ws, c); };
    startTotalClock();
    lastPump_ = Clock::now();
}

// Counts below zero are read as 0, and arrays only ever grow, so values left from earlier runs
// survive. The tallies keep kSpareRecords extra entries beyond the teacher and room counts.
void GenerationContext::sizeWorkingArrays() {
    const size_t teachers = static_cast<size_t>(std::max(store.teacherCount, 0));
    const size_t groups = static_cast<size_t>(std::max(store.groupCount, 0));
    const size_t rooms = static_cast<size_t>(std::max(store.roomCount, 0));
    if (classHours.size() < teachers) classHours.resize(teachers, 0);
    if (groupWeightFactor.size() < groups) groupWeightFactor.resize(groups, 1);
    if (teacherTally.size() < teachers + kSpareRecords) teacherTally.resize(teachers + kSpareRecords, 0);
    if (roomTally.size() < rooms + kSpareRecords) roomTally.resize(rooms + kSpareRecords, RoomTally{});
}

bool GenerationContext::hasIncident(int line) const {
    for (const Incident& i : incidents)
        if (i.line == line) return true;
    return false;
}

// The incident is stored first, so the workspace and the callback both read the text held in
// incidents, not the moved-from argument.
void GenerationContext::addIncident(int line, std::string text) {
    incidents.push_back(Incident{line, std::move(text)});
    sestavan::addIncident(ws, line, incidents.back().text);
    if (onIncident) onIncident(incidents.back());
}

void GenerationContext::showRunningButtons() {
    display.pararVisible = display.sigSesVisible = true;
    display.generarVisible = display.salirVisible = false;
}

void GenerationContext::showIdleButtons() {
    display.pararVisible = display.sigSesVisible = false;
    display.generarVisible = display.salirVisible = true;
}

// Unlike a skip, a stop sets stopRequested and freezes the session clock, so sessionSeconds()
// keeps reporting the stopped session's length.
void GenerationContext::pressStop() {
    stopRequested = true;
    showIdleButtons();
    runState = run::Stopped;
    stopSessionClock();
    displayChanged();
}

void GenerationContext::pressSkipSession() {
    showIdleButtons();
    runState = run::SkipSession;
    displayChanged();
}

void GenerationContext::startTotalClock() { totalStart_ = Clock::now(); }

double GenerationContext::totalSeconds() const {
    return std::chrono::duration<double>(Clock::now() - totalStart_).count();
}

void GenerationContext::startSessionClock() {
    sessionStart_ = Clock::now();
    sessionRunning_ = true;
    sessionStopped_ = 0;
}

// Calling this twice keeps the first frozen value, because the second call finds the clock already
// stopped.
void GenerationContext::stopSessionClock() {
    if (!sessionRunning_) return;
    sessionStopped_ = std::chrono::duration<double>(Clock::now() - sessionStart_).count();
    sessionRunning_ = false;
}

double GenerationContext::sessionSeconds() const {
    return sessionRunning_ ? std::chrono::duration<double>(Clock::now() - sessionStart_).count() : sessionStopped_;
}

// The host is reached at most once per pumpInterval. With pumpEvery 16 and an 8 ms interval, the
// clock is read on every 16th call, and if under 8 ms have passed since the last host call,
// nothing happens until another 16 calls. The time limit only turns a Running state into
// SkipSession.
void GenerationContext::pump() {
    // Reading the clock costs more than a candidate's cheap tests: look at it every few calls only.
    if (++pumpCalls_ < pumpEvery) return;
    pumpCalls_ = 0;
    const Clock::time_point now = Clock::now();
    if (now - lastPump_ < pumpInterval) return;
    lastPump_ = now;
    ++pumpsToHost;
    ws.host->processPendingInput();
    if (checkTimeLimitInPump && runState == run::Running && sessionTimeUp()) pressSkipSession();
}

// A reused slot is reset to a default NodeArray, so every entry's children is -1 again.
// memoryShown is only a display figure, 200 per live array.
int GenerationContext::newNodeArray(int parent) {
    int a;
    if (!freeNodes_.empty()) {
        a = freeNodes_.back();
        freeNodes_.pop_back();
        nodes_[static_cast<size_t>(a)] = NodeArray{};
    } else {
        nodes_.emplace_back();
        a = static_cast<int>(nodes_.size()) - 1;
    }
    nodes_[static_cast<size_t>(a)].parent = parent;
    memoryShown += 200;
    return a;
}

// Child arrays are released depth first before this one returns to the pool. A negative index,
// meaning no array, is ignored, so callers may pass an entry's children unchecked.
void GenerationContext::releaseNodeArray(int a) {
    if (a < 0) return;
    for (SearchEntry& e : node(a).entries) {
        if (e.children >= 0) releaseNodeArray(e.children);
        e.children = -1;
    }
    freeNodes_.push_back(a);
    memoryShown -= 200;
}

// Levels past the last list share the deepest one. A list is filled with -1 only when first sized,
// and later calls return it with whatever the caller left in it.
std::vector<int>& GenerationContext::candidateList(int level) {
    // Sized once for every depth the power allows: a deeper search must never move the list of the search
    // that called it.
    if (candidateLists_.size() < 8) candidateLists_.resize(8);
    if (level >= static_cast<int>(candidateLists_.size())) level = static_cast<int>(candidateLists_.size()) - 1;
    std::vector<int>& l = candidateLists_[static_cast<size_t>(level)];
    if (static_cast<int>(l.size()) < kMaxWeekSlots + 1) l.assign(kMaxWeekSlots + 1, -1);
    return l;
}

// Only sessions up to lastSessionIndex are listed, each under its line in index order. Lines out
// of range are skipped. The ring index is dropped, so ringIndexed() is false until indexRings()
// runs again.
void GenerationContext::indexSessions() {
    lineSessions_.assign(static_cast<size_t>(std::max(store.lineCount, 0)), {});
    for (int i = 0; i <= store.lastSessionIndex && i < static_cast<int>(store.sessions.size()); ++i) {
        const int l = store.sessions[static_cast<size_t>(i)].line;
        if (l >= 0 && l < static_cast<int>(lineSessions_.size())) lineSessions_[static_cast<size_t>(l)].push_back(i);
    }
    indexedLast_ = store.lastSessionIndex;
    ringId_.clear();
    blockHead_.clear();
    ringSubjects_.clear();
    ringSubjectsNotB_.clear();
    ringSubjectBits_.clear();
}

namespace {
// Casting through uint32_t stops a negative group from sign-extending into the subject half.
// Sorted keys therefore order by subject, then group.
uint64_t subjectKey(int32_t subject, int32_t group) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(subject)) << 32) | static_cast<uint32_t>(group);
}
}  // namespace

// Only closed next-lists become rings. For example, with 2→4, 4→9, 9→4, the walk from 2 collects
// {2,4,9}, meets 4 again (walk[4]==2) and is dropped. The later walk from 4 collects {4,9},
// returns to 4 and is indexed as ring 4.
void GenerationContext::indexRings() {
    const int n = static_cast<int>(store.sessions.size());
    ringId_.assign(static_cast<size_t>(n), -1);
    blockHead_.assign(static_cast<size_t>(n), -1);
    ringSubjects_.assign(static_cast<size_t>(n), {});
    ringSubjectsNotB_.assign(static_cast<size_t>(n), {});
    ringSubjectBits_.assign(static_cast<size_t>(n), {});
    std::vector<int> members;
    // Per session, the last walk that reached it: a walk that comes back to a session of its own other
    // than where it began, or reaches an indexed ring, began outside any closed list (unused sessions
    // point at session 0) and stops there, so that the index is built in one pass over the members.
    std::vector<int> walk(static_cast<size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        if (ringId_[static_cast<size_t>(i)] >= 0) continue;
        members.clear();
        bool closed = false;
        int p = i;
        // A walk also stops on reaching a session already indexed, so each ring's members are
        // gathered only once.
        while (true) {
            members.push_back(p);
            walk[static_cast<size_t>(p)] = i;
            p = store.sessions[static_cast<size_t>(p)].next;
            if (p == i) {
                closed = true;
                break;
            }
            if (p < 0 || p >= n || walk[static_cast<size_t>(p)] == i || ringId_[static_cast<size_t>(p)] >= 0) break;
        }
        if (!closed) continue;
        // The ring takes its lowest member as its id, so every start point of the same ring names
        // it the same way.
        const int id = *std::min_element(members.begin(), members.end());
        std::vector<uint64_t>& all = ringSubjects_[static_cast<size_t>(id)];
        std::vector<uint64_t>& notB = ringSubjectsNotB_[static_cast<size_t>(id)];
        for (int m : members) {
            const Session& ms = store.sessions[static_cast<size_t>(m)];
            ringId_[static_cast<size_t>(m)] = id;
            blockHead_[static_cast<size_t>(m)] = store.blockHead(m);
            all.push_back(subjectKey(ms.subjectName, ms.group));
            // The bit masks let ringHasSubject give a fast "no". Different keys can share a bit,
            // so a set bit is confirmed by the binary search below.
            ringSubjectBits_[static_cast<size_t>(id)][0] |= subjectBit(ms.subjectName, ms.group);
            if (ms.hourType != 'B') {
                notB.push_back(subjectKey(ms.subjectName, ms.group));
                ringSubjectBits_[static_cast<size_t>(id)][1] |= subjectBit(ms.subjectName, ms.group);
            }
        }
        std::sort(all.begin(), all.end());
        std::sort(notB.begin(), notB.end());
    }
}

// This relies on indexRings having sorted both key lists.
bool GenerationContext::ringHasSubjectSearched(size_t id, int32_t subject, int32_t group, bool notB) const {
    const std::vector<uint64_t>& keys = notB ? ringSubjectsNotB_[id] : ringSubjects_[id];
    return std::binary_search(keys.begin(), keys.end(), subjectKey(subject, group));
}

// A line out of range gets the shared empty list instead of an error.
const std::vector<int>& GenerationContext::sessionsOfLine(int line) const {
    if (line < 0 || line >= static_cast<int>(lineSessions_.size())) return noSessions_;
    return lineSessions_[static_cast<size_t>(line)];
}

// Both availability passes, 0 and 1, write into the same grid, which starts all '.'. Slots the
// passes leave untouched stay '.'.
const char* GenerationContext::candidateGrid(int line) {
    CachedGrid& g = cached(gridCache_, line);
    if (!settled || g.epoch != epoch_) {
        g.cells.assign(kMaxWeekSlots, '.');
        lineAvailability(store, line, g.cells.data(), 0);
        lineAvailability(store, line, g.cells.data(), 1);
        g.epoch = epoch_;
    }
    return g.cells.data();
}

const char* GenerationContext::entityMarks(EntityKind kind, int e) {
    bool floating = false;
    return entityMarks(kind, e, floating);
}

// Availability is copied only up to weekSlots, and the cells past it stay '.'. The entity counts
// as floating when any of its ten four-character code groups starts with a digit from 1 to 9.
const char* GenerationContext::entityMarks(EntityKind kind, int e, bool& floating) {
    CachedGrid& g = cached(entityCache_[kindIndex(kind)], e);
    if (!settled || g.epoch != epoch_) {
        const EntityRecord& rec = entityTable(store, kind)[static_cast<size_t>(e)];
        g.cells.assign(kMaxWeekSlots, '.');
        const size_t n = std::min(rec.availability.size(), static_cast<size_t>(store.params.weekSlots()));
        std::copy(rec.availability.begin(), rec.availability.begin() + static_cast<long>(n), g.cells.begin());
        applyCodes(g.cells.data(), rec.preferences, 1, store.params);
        g.floating = false;
        for (int i = 0; i < 10; ++i)
            if (rec.preferences[4 * i] >= '1' && rec.preferences[4 * i] <= '9') g.floating = true;
        g.epoch = epoch_;
    }
    floating = g.floating;
    return g.cells.data();
}

bool GenerationContext::hasFloatingCodes(EntityKind kind, int e) {
    bool floating = false;
    entityMarks(kind, e, floating);
    return floating;
}

// This applies the line's own codes with mode 0 over a blank grid, unlike entityMarks, which
// applies mode 1 over the entity's availability.
const char* GenerationContext::lineMarks(int line) {
    CachedGrid& g = cached(lineMarkCache_, line);
    if (!settled || g.epoch != epoch_) {
        g.cells.assign(kMaxWeekSlots, '.');
        applyCodesMerged(g.cells.data(), store.lines[static_cast<size_t>(line)].preferences, 0, store.params);
        g.epoch = epoch_;
    }
    return g.cells.data();
}

// roomCached_ starts at -1 and epoch_ at 0, so a line's list is always built on first use. Rooms
// are kept in index order.
const std::vector<int>& GenerationContext::roomsMatching(int line) {
    if (static_cast<int>(roomCache_.size()) <= line) {
        roomCache_.resize(static_cast<size_t>(line) + 1);
        roomCached_.resize(static_cast<size_t>(line) + 1, -1);
    }
    std::vector<int>& rooms = roomCache_[static_cast<size_t>(line)];
    if (!settled || roomCached_[static_cast<size_t>(line)] != epoch_) {
        roomCached_[static_cast<size_t>(line)] = epoch_;
        rooms.clear();
        const std::string_view pattern = fieldText(store.lines[static_cast<size_t>(line)].room);
        for (int r = 0; r < store.roomCount; ++r)
            if (patternMatches(pattern, fieldText(store.rooms[static_cast<size_t>(r)].abbrev), false)) rooms.push_back(r);
    }
    return rooms;
}

// Only sessions not yet flagged are recorded, so each appears at most once in transient even if
// its ring is marked again.
void GenerationContext::markTransient(int ring) {
    forEachMember(store, ring, [&](int p, Session& m) {
        if (!(m.flags & kSessionTransient)) {
            m.flags |= kSessionTransient;
            transient.push_back(p);
        }
    });
}

// This clears the flags of one ring but leaves its sessions in transient. A later
// clearTransientMarks simply clears them again.
void GenerationContext::clearTransientMark(int ring) {
    forEachMember(store, ring, [](int, Session& m) { m.flags &= static_cast<uint8_t>(~kSessionTransient); });
}

// Recorded indices beyond the current table are skipped. The list is emptied either way.
void GenerationContext::clearTransientMarks() {
    for (int p : transient)
        if (p >= 0 && p < static_cast<int>(store.sessions.size()))
            store.sessions[static_cast<size_t>(p)].flags &= static_cast<uint8_t>(~kSessionTransient);
    transient.clear();
}

}  // namespace sestavan
