#include "prepare/rebuild_solution.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "files/solution_file.h"
#include "prepare/session_table.h"
#include "store/assignment_counters.h"
#include "store/notations.h"
#include "store/occupancy_grid.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

constexpr size_t kRecordSize = 78;
// Room the old tables get beyond the sessions in use.
constexpr int kOldSpare = 100;
// A ring longer than this is broken; its session is made a ring of its own.
constexpr int kRingWalkLimit = 200;
// The longest ring the matching counts before it gives a candidate up.
constexpr int kRingCountLimit = 1000;

// The old solution, decoded against the current data.
struct OldSolution {
    std::vector<Session> records;
    std::vector<char> used;
    std::vector<int> newIndex;  // the new session a record was carried into, -1 none
    int count = 0;
};

int groupOf(const Session& s) { return isReal(s.groupR) ? s.groupR : isReal(s.group) ? s.group : NO_ENTITY; }
// Reassigned, own, or the one chosen for a wildcard.
int chosenOrOwn(int reassigned, int own, int chosen) {
    if (isReal(reassigned)) return reassigned;
    if (isReal(own)) return own;
    if (own == WILDCARD_ENTITY && isReal(chosen)) return chosen;
    return NO_ENTITY;
}
int teacherOf(const Session& s) { return chosenOrOwn(s.teacherR, s.teacher, s.teacher2); }
int roomOf(const Session& s) { return chosenOrOwn(s.roomR, s.room, s.room2); }

bool placedReal(const Session& s) { return s.line >= 0 && s.slot >= 0; }

// The cells a placed unit covers: from its slot for its length, never into the next day or past the week.
template <typename F>
void forEachCell(const Parameters& p, const Session& s, F&& f) {
    if (s.slot < 0) return;
    const int perDay = p.slotsPerDay();
    const int dayEnd = perDay > 0 ? (s.slot / perDay + 1) * perDay : 0;
    const int end = std::min({s.slot + static_cast<int>(s.length), dayEnd, p.weekSlots()});
    for (int cell = s.slot; cell < end; ++cell) f(cell);
}

void markCell(std::vector<EntityRecord>& table, int count, int e, int cell, int session) {
    if (!isReal(e) || e >= count || e >= static_cast<int>(table.size())) return;
    std::vector<int32_t>& grid = table[static_cast<size_t>(e)].occupancy;
    if (cell < static_cast<int>(grid.size())) grid[static_cast<size_t>(cell)] = session;
}

// Writes every placed session into the grids again, from empty grids: the copy of the old positions,
// the removal of collisions and the flexible connections all change sessions, and a cell written over
// by one session and freed with another must not be left empty under the first.
void refreshGrids(TimetableStore& st) {
    auto clear = [](std::vector<EntityRecord>& table, int count) {
        for (int i = 0; i < count && i < static_cast<int>(table.size()); ++i)
            std::fill(table[static_cast<size_t>(i)].occupancy.begin(), table[static_cast<size_t>(i)].occupancy.end(),
                      kCellFree);
    };
    clear(st.groups, st.groupCount);
    clear(st.teachers, st.teacherCount);
    clear(st.rooms, st.roomCount);
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        const Session& s = st.sessions[static_cast<size_t>(i)];
        if (!placedReal(s)) continue;
        forEachCell(st.params, s, [&](int cell) {
            markCell(st.groups, st.groupCount, groupOf(s), cell, i);
            markCell(st.teachers, st.teacherCount, teacherOf(s), cell, i);
            markCell(st.rooms, st.roomCount, roomOf(s), cell, i);
        });
    }
}

// Old block at record i: i .. i + size - 1, its size taken from the first record's link.
int blockSize(const Session& first, int i, int limit) {
    const int size = first.next - i + 1;
    return size < 1 ? 1 : std::min(size, limit - i);
}

// How far new session n and old record o are the same unit: 15 entirely, 0 not at all.
int compareUnit(const Session& n, const Session& o, bool oUsed, bool splitBlock) {
    if (oUsed) return 0;
    if (n.line < 0 && o.line < 0) return splitBlock ? 1 : 15;
    if (n.connection != o.connection || n.flexConnection != o.flexConnection || n.slot >= 0) return 0;
    if (!splitBlock && (n.unitIndex != o.unitIndex || n.length != o.length)) return 0;
    return (n.subjectName == o.subjectName ? 1 : 0) + (n.group == o.group ? 2 : 0) + (n.teacher == o.teacher ? 4 : 0) +
           (n.room == o.room ? 8 : 0);
}

class Rebuild {
public:
    Rebuild(Workspace& ws, OldSolution& old) : ws_(ws), st_(ws.store), old_(old) {}

    void match() {
        matched_.assign(static_cast<size_t>(st_.lastSessionIndex) + 1, 0);
        for (int pass = 1; pass <= 2; ++pass) {
            int i = 0;
            while (i < old_.count) {
                const Session& first = old_.records[static_cast<size_t>(i)];
                if (old_.used[static_cast<size_t>(i)] || (first.line >= 0 && first.slot < 0)) {
                    ++i;
                    continue;
                }
                const int size = blockSize(first, i, old_.count);
                const bool split = first.splitOff != 0;
                const int start = findNewBlock(i, size, split, pass);
                if (start >= 0) {
                    for (int k = 0; k < size; ++k) matched_[static_cast<size_t>(start + k)] = 1;
                    for (int k = 0; k < size; ++k) copyInto(start, size, k, i + k, split);
                }
                i += size;
            }
        }
    }

    // A session whose ring never comes back to it is made a ring of its own.
    void repairRings() {
        const int last = st_.lastSessionIndex;
        for (int s = 0; s <= last; ++s) {
            int p = s;
            bool closed = false;
            for (int step = 0; step <= kRingWalkLimit; ++step) {
                const int next = st_.sessions[static_cast<size_t>(p)].next;
                if (next < 0 || next > last) break;
                if (next == s) {
                    closed = true;
                    break;
                }
                p = next;
            }
            if (closed) continue;
            Session& x = st_.sessions[static_cast<size_t>(s)];
            x.next = s;
            x.unitIndex = 0;
            x.hours = 1;
            x.blockId = NO_ENTITY;
            x.splitOff = 1;
        }
    }

    // Two sessions the data change put together (the same group, teacher or room at the same time):
    // the one with the higher index goes out, with its ring.
    void removeCollisions() {
        const int last = st_.lastSessionIndex;
        const Parameters& p = st_.params;
        const int64_t week = std::max(1, p.weekSlots());
        const int64_t entities = kSessionCapacity;  // above every entity capacity
        // (kind, entity, cell) of every cell of every placed unit, to find the units that share one.
        std::vector<std::pair<int64_t, int>> cells;
        for (int i = 0; i <= last; ++i) {
            const Session& s = st_.sessions[static_cast<size_t>(i)];
            if (!placedReal(s)) continue;
            const int ids[3] = {groupOf(s), teacherOf(s), roomOf(s)};
            forEachCell(p, s, [&](int cell) {
                for (int kind = 0; kind < 3; ++kind)
                    if (isReal(ids[kind])) cells.emplace_back((kind * entities + ids[kind]) * week + cell, i);
            });
        }
        std::sort(cells.begin(), cells.end());
        std::vector<std::vector<int>> sharing(static_cast<size_t>(last) + 1);
        for (size_t a = 0; a < cells.size();) {
            size_t b = a + 1;
            while (b < cells.size() && cells[b].first == cells[a].first) ++b;
            for (size_t x = a; x < b; ++x)
                for (size_t y = a; y < b; ++y)
                    if (cells[x].second != cells[y].second)
                        sharing[static_cast<size_t>(cells[x].second)].push_back(cells[y].second);
            a = b;
        }
        std::vector<int> ring;
        int a = 0;
        while (a <= last) {
            const Session& s = st_.sessions[static_cast<size_t>(a)];
            if (!placedReal(s)) {
                ++a;
                continue;
            }
            ringMembers(a, ring);
            // Every session that still shares a cell with this ring goes, lowest index first, so that no
            // collision is left behind.
            for (;;) {
                int victim = INT_MAX;
                for (int m : ring)
                    for (int b : sharing[static_cast<size_t>(m)]) {
                        const Session& o = st_.sessions[static_cast<size_t>(b)];
                        if (b < victim && placedReal(o) && o.line != s.line &&
                            std::find(ring.begin(), ring.end(), b) == ring.end())
                            victim = b;
                    }
                if (victim == INT_MAX) break;
                takeOut(victim);
            }
            a += blockSize(s, a, last + 1);
        }
    }

    // Sessions of a flexible connection take the place their lesson had in the old timetable. The
    // connection's table may have been arranged differently then, so the old unit of the same lesson
    // is looked for in the whole connection, at the same cell first. Only the placement goes over: the
    // session keeps its line, teacher, group and room from the current data. A lesson that finds no old
    // unit is left unplaced, and so is the rest of its ring, which is placed all at once or not at all.
    void restoreFlexibleConnections() {
        const int last = st_.lastSessionIndex;
        auto flexible = [&](int x) { return isReal(st_.sessions[static_cast<size_t>(x)].flexConnection); };
        // What the matching laid onto these sessions is taken back: they are laid here, lesson by lesson.
        for (int j = 0; j < old_.count; ++j) {
            const int x = old_.newIndex[static_cast<size_t>(j)];
            if (x >= 0 && x <= last && flexible(x)) {
                old_.used[static_cast<size_t>(j)] = 0;
                old_.newIndex[static_cast<size_t>(j)] = -1;
            }
        }
        for (int x = 0; x <= last; ++x) {
            if (!flexible(x)) continue;
            Session& n = st_.sessions[static_cast<size_t>(x)];
            n.slot = -1;
            if (n.line < 0) continue;
            int best = -1, bestScore = 0;
            for (int j = 0; j < old_.count; ++j) {
                const Session& o = old_.records[static_cast<size_t>(j)];
                if (old_.used[static_cast<size_t>(j)] || o.line < 0 || o.slot < 0 ||
                    o.flexConnection != n.flexConnection || o.length != n.length)
                    continue;
                const bool cell = sameCell(o, n);
                const bool subject = o.subjectName == n.subjectName, group = o.group == n.group;
                // The same subject, in its old cell or for the same group.
                if (!subject || !(cell || group)) continue;
                const int score = (cell ? 16 : 0) + 1 + (group ? 2 : 0) + (o.teacher == n.teacher ? 4 : 0) +
                                  (o.room == n.room ? 8 : 0);
                if (score > bestScore) {
                    best = j;
                    bestScore = score;
                }
            }
            if (best < 0) continue;
            copyPlacement(n, old_.records[static_cast<size_t>(best)], false, 0, 0, 0);
            if (n.slot < 0 || n.slot >= st_.params.weekSlots()) {
                n.slot = -1;
                continue;
            }
            old_.used[static_cast<size_t>(best)] = 1;
            old_.newIndex[static_cast<size_t>(best)] = x;
        }
        std::vector<int> ring;
        for (int x = 0; x <= last; ++x) {
            if (!flexible(x)) continue;
            ringMembers(x, ring);
            bool placed = false, unplaced = false;
            for (int m : ring) {
                const Session& s = st_.sessions[static_cast<size_t>(m)];
                if (s.line < 0) continue;
                (s.slot >= 0 ? placed : unplaced) = true;
            }
            if (placed && unplaced)
                for (int m : ring) {
                    st_.sessions[static_cast<size_t>(m)].slot = -1;
                    for (int j = 0; j < old_.count; ++j)
                        if (old_.newIndex[static_cast<size_t>(j)] == m) {
                            old_.used[static_cast<size_t>(j)] = 0;
                            old_.newIndex[static_cast<size_t>(j)] = -1;
                        }
                }
        }
    }

    // The new index of old session e: where it was carried, else the first unplaced session that is
    // the same unit, strictly or loosely; -1 when none.
    int newIndexOf(int e) const {
        if (e < 0 || e >= old_.count) return -1;
        if (old_.newIndex[static_cast<size_t>(e)] >= 0) return old_.newIndex[static_cast<size_t>(e)];
        const Session& o = old_.records[static_cast<size_t>(e)];
        if (o.line < 0) return -1;
        int best = -1, bestScore = 0;
        for (int i = 0; i <= st_.lastSessionIndex; ++i) {
            const Session& n = st_.sessions[static_cast<size_t>(i)];
            if (n.line < 0) continue;
            const int score = compareUnit(n, o, false, false);
            // At least the same subject for the same group.
            if ((score & 3) == 3 && score > bestScore) {
                best = i;
                bestScore = score;
            }
        }
        return best;
    }

    void markUnplaced() {
        for (int i = 0; i <= st_.lastSessionIndex; ++i) {
            Session& s = st_.sessions[static_cast<size_t>(i)];
            if (s.slot < 0) s.slot = -1;
        }
    }

private:
    static bool sameCell(const Session& o, const Session& n) {
        return o.flexConnection == n.flexConnection && o.connRow == n.connRow && o.connCol == n.connCol;
    }

    void ringMembers(int s, std::vector<int>& out) const {
        out.clear();
        int p = s;
        for (int guard = 0; guard <= st_.lastSessionIndex; ++guard) {
            out.push_back(p);
            const int next = st_.sessions[static_cast<size_t>(p)].next;
            if (next == s || next < 0 || next > st_.lastSessionIndex) break;
            p = next;
        }
    }

    void takeOut(int b) {
        removeRing(st_, b, st_.sessions[static_cast<size_t>(b)].slot);
        // A unit whose cells were already written over is not found on its day; it is unplaced all the same.
        std::vector<int> ring;
        ringMembers(b, ring);
        for (int m : ring) st_.sessions[static_cast<size_t>(m)].slot = -1;
    }

    bool passes(int score, int pass) const { return pass == 1 ? score == 15 : score > 0; }

    // The first new block that is the same lesson as old block i .. i + size - 1, or -1.
    int findNewBlock(int i, int size, bool split, int pass) {
        const int last = st_.lastSessionIndex;
        const Session& first = old_.records[static_cast<size_t>(i)];
        std::vector<char> taken(static_cast<size_t>(size));
        for (int cand = 0; cand <= last; ++cand) {
            if (matched_[static_cast<size_t>(cand)]) continue;
            if (!passes(compareUnit(st_.sessions[static_cast<size_t>(cand)], first, false, split), pass)) continue;
            int start = cand;
            if (!split) {
                // The candidate's ring must have as many members as the old block.
                int members = 0, lowest = cand, p = cand;
                for (int step = 0; step < kRingCountLimit; ++step) {
                    ++members;
                    lowest = std::min(lowest, p);
                    const int next = st_.sessions[static_cast<size_t>(p)].next;
                    if (next == cand || next < 0 || next > last) break;
                    p = next;
                }
                if (members != size) continue;
                start = lowest;
            }
            if (start + size - 1 > last) continue;
            std::fill(taken.begin(), taken.end(), 0);
            bool all = true;
            for (int k = 0; k < size && all; ++k) {
                const Session& o = old_.records[static_cast<size_t>(i + k)];
                all = false;
                for (int m = 0; m < size; ++m) {
                    if (taken[static_cast<size_t>(m)] || matched_[static_cast<size_t>(start + m)]) continue;
                    const int score =
                        compareUnit(st_.sessions[static_cast<size_t>(start + m)], o, old_.used[static_cast<size_t>(i + k)], split);
                    if (passes(score, pass)) {
                        taken[static_cast<size_t>(m)] = 1;
                        all = true;
                        break;
                    }
                }
            }
            if (all) return start;
        }
        return -1;
    }

    // The placement of old unit o laid onto new session n, member k of the block start .. start + size - 1:
    // its slot, fixed and marked state, the chosen and the reassigned entities and its place in its
    // block. What the lesson is (its line, subject, group, teacher and room) stays as the data say.
    void copyPlacement(Session& n, const Session& o, bool split, int start, int size, int k) {
        n.slot = o.slot;
        n.flags = o.flags;
        n.teacher2 = o.teacher2;
        n.teacher2Copy = o.teacher2Copy;
        n.room2 = o.room2;
        n.room2Copy = o.room2Copy;
        n.teacherR = o.teacherR;
        n.groupR = o.groupR;
        n.roomR = o.roomR;
        if (static_cast<unsigned char>(ws_.solutionVersion) > 'D') {
            if (split) n.next = k == 0 ? start + size - 1 : start + k - 1;
            n.blockId = o.blockId;
            n.unitIndex = o.unitIndex;
            n.hours = o.hours;
            n.splitOff = o.splitOff;
            n.connOffset = o.connOffset;
            if (isReal(n.connection))
                if (ConnectionCell* cell = st_.connectionCellAt(n.connection, n.connRow, n.connCol)) {
                    cell->unitIndex = n.unitIndex;
                    cell->hours = n.hours;
                }
        }
    }

    // Copies old record oi into new member k of the block start .. start + size - 1.
    void copyInto(int start, int size, int k, int oi, bool split) {
        Session& n = st_.sessions[static_cast<size_t>(start + k)];
        const Session& o = old_.records[static_cast<size_t>(oi)];
        auto relink = [&] { n.next = k == 0 ? start + size - 1 : start + k - 1; };
        if (n.line < 0) {
            n.splitOff = o.splitOff;
            if (split) relink();
            old_.used[static_cast<size_t>(oi)] = 1;
            old_.newIndex[static_cast<size_t>(oi)] = start + k;
            return;
        }
        copyPlacement(n, o, split, start, size, k);
        if (n.slot < 0 || n.slot >= st_.params.weekSlots()) {
            n.slot = -1;
            return;
        }
        old_.used[static_cast<size_t>(oi)] = 1;
        old_.newIndex[static_cast<size_t>(oi)] = start + k;
    }

    Workspace& ws_;
    TimetableStore& st_;
    OldSolution& old_;
    std::vector<char> matched_;
};

// The timetable as it stands: put back when the sessions cannot be numbered again from the data (the
// data have an error the checks refuse), so that the user keeps the solution while mending the data.
struct Snapshot {
    std::vector<Session> sessions;
    int lastSessionIndex = 0;
    std::vector<std::vector<int32_t>> cells[3];
    std::vector<std::array<int8_t, 10>> placedCounts;
    uint8_t halfHours = 0;

    void take(const TimetableStore& st) {
        lastSessionIndex = st.lastSessionIndex;
        sessions.assign(st.sessions.begin(), st.sessions.begin() + std::clamp(st.lastSessionIndex + 1, 0, kSessionCapacity));
        const std::vector<EntityRecord>* tables[3] = {&st.groups, &st.teachers, &st.rooms};
        const int counts[3] = {st.groupCount, st.teacherCount, st.roomCount};
        for (int k = 0; k < 3; ++k)
            for (int e = 0; e < counts[k]; ++e) cells[k].push_back((*tables[k])[static_cast<size_t>(e)].occupancy);
        for (const Assignment& a : st.assignments) {
            std::array<int8_t, 10> c{};
            std::copy(std::begin(a.placedCounts), std::end(a.placedCounts), c.begin());
            placedCounts.push_back(c);
        }
        halfHours = static_cast<uint8_t>(st.params.halfHours);
    }
    void restore(TimetableStore& st) const {
        std::fill(st.sessions.begin(), st.sessions.end(), Session{});
        std::copy(sessions.begin(), sessions.end(), st.sessions.begin());
        st.lastSessionIndex = lastSessionIndex;
        std::vector<EntityRecord>* tables[3] = {&st.groups, &st.teachers, &st.rooms};
        for (int k = 0; k < 3; ++k)
            for (size_t e = 0; e < cells[k].size(); ++e) (*tables[k])[e].occupancy = cells[k][e];
        for (size_t a = 0; a < placedCounts.size() && a < st.assignments.size(); ++a)
            std::copy(placedCounts[a].begin(), placedCounts[a].end(), st.assignments[a].placedCounts);
        st.params.halfHours = halfHours;
    }
};

// The current solution as solution-file records, read back against the current data as the solution
// reader reads a file. Records with an empty subject code are the empty units of connections; every
// other record is a lesson whose new line the matching will find.
bool decodeOldSolution(Workspace& ws, OldSolution& old) {
    TimetableStore& st = ws.store;
    const int count = std::clamp(st.lastSessionIndex, 0, kSessionCapacity - 1) + 1;
    std::string bytes;
    std::vector<FreeText> texts;
    try {
        old.records.assign(static_cast<size_t>(count + kOldSpare), Session{});
        old.used.assign(static_cast<size_t>(count + kOldSpare), 0);
        old.newIndex.assign(static_cast<size_t>(count + kOldSpare), -1);
        texts = st.freeTexts;
        bytes = encodeSolution(st);
    } catch (const std::bad_alloc&) {
        old = OldSolution{};
        ws.ui().message(kRebuildNoMemory, kTitleAttention, MessageIcon::Error, buttons::Ok);
        return false;
    }
    old.count = count;
    const size_t recordsAt = bytes.size() - kDataCommentSize - static_cast<size_t>(count) * kRecordSize;

    // Reading the records back replaces the sessions, the free texts and the loaded version.
    const char version = ws.solutionVersion;
    const int freeTextCount = st.freeTextCount;
    const Parameters params = st.params;
    const bool decoded = decodeSolution(ws, bytes);
    st.freeTexts = std::move(texts);
    st.freeTextCount = freeTextCount;
    ws.solutionVersion = version;
    st.params.solutionLoaded = params.solutionLoaded;
    st.params.solutionDirty = params.solutionDirty;
    if (!decoded) return false;

    const int c = st.params.unitSlots();
    const bool beforeUnits = static_cast<unsigned char>(version) < 'E';
    for (int i = 0; i < count; ++i) {
        Session s = st.sessions[static_cast<size_t>(i)];
        s.line = bytes[recordsAt + static_cast<size_t>(i) * kRecordSize] == 0 ? -1 : 0;
        // A group is a group exactly or none at all.
        if (s.group == WILDCARD_ENTITY) s.group = NO_ENTITY;
        if (s.groupR == WILDCARD_ENTITY) s.groupR = NO_ENTITY;
        // Solutions before "E" kept on each unit the length and start of its whole session: the unit
        // is compared and placed as the unit it is.
        if (beforeUnits && s.length > c) {
            if (s.slot >= 0) s.slot += s.unitIndex * c;
            s.length = static_cast<uint8_t>(c);
        }
        old.records[static_cast<size_t>(i)] = s;
    }
    return true;
}

}  // namespace

bool rebuildSolution(Workspace& ws) {
    TimetableStore& st = ws.store;
    if (!st.allocated()) return false;
    Snapshot before;
    try {
        before.take(st);
    } catch (const std::bad_alloc&) {
        ws.ui().message(kRebuildNoMemory, kTitleAttention, MessageIcon::Error, buttons::Ok);
        return false;
    }
    // Lessons whose line (or subject) was deleted before the solution was read: they have no line to
    // be written with, so they are not carried over, and the user is told. An empty unit of a
    // connection names no subject, group, teacher or room.
    int lessonsWithoutLine = 0;
    for (int i = 0; i <= st.lastSessionIndex && i < kSessionCapacity; ++i) {
        const Session& s = st.sessions[static_cast<size_t>(i)];
        if (s.line < 0 && (s.subjectName != NO_ENTITY || s.group != NO_ENTITY || s.teacher != NO_ENTITY || s.room != NO_ENTITY))
            ++lessonsWithoutLine;
    }
    OldSolution old;
    if (!decodeOldSolution(ws, old)) {
        before.restore(st);
        return false;
    }

    // The session numbering runs again without asking whether to run the counting checks.
    st.params.askChecks = 0;
    st.clearSessions(false);
    const bool built = buildLineOrder(ws) == 1 && buildSessions(ws) == 1;
    st.params.askChecks = 1;
    if (!built) {
        before.restore(st);
        return false;
    }

    Rebuild rebuild(ws, old);
    rebuild.match();
    rebuild.repairRings();
    // The flexible connections are laid before the collisions are looked for, so that a lesson of one
    // that the data change put on another's teacher, group or room is taken out as well.
    rebuild.restoreFlexibleConnections();
    refreshGrids(st);
    rebuild.removeCollisions();
    rebuild.markUnplaced();
    refreshGrids(st);

    for (Assignment& a : st.assignments) std::fill(std::begin(a.placedCounts), std::end(a.placedCounts), 0);
    for (int i = 0; i <= st.lastSessionIndex; ++i) recountAssignment(st, i);

    // Sessions lost: more lessons unplaced than before, or a placed lesson that found no place in the
    // new sessions (its line was deleted, or it no longer fits the line).
    int unplacedBefore = 0, unplacedNow = 0, notCarried = lessonsWithoutLine;
    for (int i = 0; i < old.count; ++i) {
        const Session& o = old.records[static_cast<size_t>(i)];
        if (o.line < 0) continue;
        if (o.slot < 0) ++unplacedBefore;
        else if (!old.used[static_cast<size_t>(i)]) ++notCarried;
    }
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        const Session& s = st.sessions[static_cast<size_t>(i)];
        if (s.line >= 0 && s.slot < 0) ++unplacedNow;
    }
    if (unplacedNow > unplacedBefore || notCarried > 0) {
        std::string text = kSessionsRemoved;
        if (st.params.autoReorganise) text += kAutoReorganiseOn;
        ws.ui().message(text, kTitleAttention, MessageIcon::Warning, buttons::Ok);
    }

    ws.solutionInStep = true;
    if (static_cast<unsigned char>(ws.solutionVersion) < 'F') ws.solutionVersion = 'F';
    // The edited session follows its lesson to its new number; an index of the old numbering would
    // name another session.
    ws.editedSession = rebuild.newIndexOf(ws.editedSession);
    return true;
}

bool reorganise(Workspace& ws, std::string_view mode) {
    TimetableStore& st = ws.store;
    if (!st.allocated() || !st.params.solutionLoaded) {
        ws.ui().message(kNoSolutionInMemory, kTitleAttention, MessageIcon::Warning, buttons::Ok);
        return false;
    }
    if (st.lineCount <= 0) {
        ws.ui().message(kNoSubjectsToPlace, kTitleAttention, MessageIcon::Error, buttons::Ok);
        return false;
    }
    if (mode == "PonerNoColocadas" || mode == "PonerTodas") {
        const bool anyText = std::any_of(st.freeTexts.begin(), st.freeTexts.end(), [](const FreeText& t) { return t.slot != -1; });
        if (anyText) {
            const int answer = ws.ui().message(kKeepFreeTexts, kTitleAttention, MessageIcon::Question, buttons::YesNoCancel);
            if (answer == answer::Cancel) return false;
            if (answer == answer::No) {
                for (FreeText& t : st.freeTexts) t = FreeText{};
                st.freeTextCount = 0;
            }
        }
    }
    const uint8_t automatic = st.params.autoReorganise;
    st.params.autoReorganise = 0;
    const bool ok = rebuildSolution(ws);
    st.params.autoReorganise = automatic;
    return ok;
}

bool reorganiseSystem(Workspace& ws) {
    ws.solutionInStep = false;
    return reorganise(ws);
}

}  // namespace sestavan
