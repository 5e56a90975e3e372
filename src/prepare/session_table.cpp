/*
 * Turns the subject lines into the numbered session table. buildLineOrder builds the connection
 * keys and working arrays and runs the pre-generation checks. It then scores each line's
 * difficulty from its hours against its allowed slots, its connections, its session shape and the
 * load of its group, teacher and room, and sorts the line order by that score. buildSessions must
 * come after it: it walks that order, emits each connection table's column blocks once and then
 * each line's own unit sessions, linking every block into a ring through next. It clears the line
 * order and all occupancy afterwards, so every session starts unplaced.
 */
#include "prepare/session_table.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "prepare/connection_keys.h"
#include "prepare/feasibility_checks.h"
#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

// Any value other than NO_ENTITY counts as given, even one outside a table; numbered is the range
// check for the connection tables.
bool given(int v) { return v != NO_ENTITY; }
bool numbered(int v) { return v >= 0 && v < kConnectionCount; }

// A negative half-hour count from an unreadable hours field counts as zero slots.
int lineHoursSlots(const SubjectLine& l) { return std::max(0, halfHourCount(fieldText(l.hours))); }

// The connection whose table holds a line's connected sessions: its flexible connection when given,
// else its plain one; -1 when none has a record.
int tableConnectionOf(const LineKeys& k) {
    // The flexible connection wins over the plain one; a number outside 0 .. kConnectionCount - 1
    // yields -1.
    const int c = given(k.flexConnection) ? k.flexConnection : given(k.connection) ? k.connection : -1;
    return numbered(c) ? c : -1;
}

// The session lengths of a line's own part: its sessions less those its connected sessions cover.
std::vector<int> ownLengths(const LineKeys& k) {
    // Each connected length cancels at most one equal session length, and crossed marks the
    // connected entries already used. Example: sessions {2, 2, 1} with connected {2} leave own
    // lengths {2, 1}. Both lists end at their first zero.
    bool crossed[15] = {};
    std::vector<int> out;
    for (int i = 0; i < 14 && k.sessionLengths[i] != 0; ++i) {
        bool covered = false;
        for (int j = 0; j < 14 && k.connectedLengths[j] != 0; ++j)
            if (!crossed[j] && k.connectedLengths[j] == k.sessionLengths[i]) {
                crossed[j] = true;
                covered = true;
                break;
            }
        if (!covered) out.push_back(k.sessionLengths[i]);
    }
    return out;
}

bool columnHasMember(Connection& k, int col) {
    for (int r = 0; r < k.rows; ++r)
        if (k.cells[static_cast<size_t>(r) * k.cols + col].line >= 0) return true;
    return false;
}

// Columns of the column block that starts at col: consecutive columns with the same summary mark.
int blockWidth(Connection& k, int col) {
    // The summary marks sit in row index rows, one past the last member row, so a table holds rows
    // + 1 rows of cells. Example: marks 3, 3, 5 from column 0 give a width of 2.
    const uint8_t mark = k.cells[static_cast<size_t>(k.rows) * k.cols + col].length;
    int m = 1;
    while (col + m < k.cols && k.cells[static_cast<size_t>(k.rows) * k.cols + col + m].length == mark) ++m;
    return m;
}

// Calls ring(col, m) for every column block of connection c that holds a member.
template <typename Ring>
void forEachColumnBlock(Connection& k, Ring&& ring) {
    // Columns without a member are skipped one at a time. A block that starts at a member column
    // also takes the following columns with the same mark, whether or not they hold members.
    if (k.cells.empty() || k.rows <= 0 || k.cols <= 0) return;
    for (int col = 0; col < k.cols;) {
        if (!columnHasMember(k, col)) {
            ++col;
            continue;
        }
        const int m = blockWidth(k, col);
        ring(col, m);
        col += m;
    }
}

// The session is reset first, so no field of an earlier occupant survives. slot -1 means unplaced.
// A building of 0 or space falls back to the first character of the room's building.
void realSession(TimetableStore& st, Session& s, int line) {
    const SubjectLine& l = st.lines[line];
    const LineKeys& k = st.lineKeys[line];
    s = Session{};
    s.line = line;
    s.subjectName = k.subjectNameIndex;
    s.group = k.groupIndex;
    s.teacher = k.teacherIndex;
    s.room = k.roomIndex;
    s.assignment = k.assignmentIndex;
    s.teacher2 = s.teacher2Copy = s.room2 = s.room2Copy = NO_ENTITY;
    s.groupR = s.teacherR = s.roomR = NO_ENTITY;
    s.flags = 0;
    s.slot = -1;
    s.pupils = l.pupils;
    s.hourType = l.hourType;
    s.building = l.building;
    if ((s.building == 0 || s.building == ' ') && isReal(s.room) && s.room < st.roomCount)
        s.building = st.rooms[s.room].building()[0];
    s.splitOff = 0;
}

// Links sessions first .. first + r - 1 into one ring: first -> last -> ... -> first + 1 -> first.
void linkRing(TimetableStore& st, int first, int r) {
    // Example: first 10, r 3 gives 10 -> 12, 11 -> 10, 12 -> 11; with r 1 the session points to
    // itself.
    for (int i = 0; i < r; ++i) st.sessions[first + i].next = i == 0 ? first + r - 1 : first + i - 1;
}

}  // namespace

// a is sessions per day, and longest looks only at the first seven lengths. Example with 5 days
// and lengths {2, 2, 1}: a is 0.6, e is (int)(20 + 0.6) = 20, and the odd length makes it 200. b
// starts at 2 on the open token and then grows by one per entry up to and including the close
// token, so {open, x, close} gives b 4 and multiplies e by 40.
float shapeDifficulty(Workspace& ws, int line) {
    if (line < 0 || line >= static_cast<int>(ws.store.lineKeys.size())) return 0.0f;
    const LineKeys& k = ws.store.lineKeys[line];
    const int days = std::max(1, ws.store.params.days);
    int sessions = 0;
    while (sessions < 14 && k.sessionLengths[sessions] != 0) ++sessions;
    const float a = static_cast<float>(sessions) / static_cast<float>(days);
    int longest = 0;
    for (int i = 0; i < 7; ++i) longest = std::max<int>(longest, k.sessionLengths[i]);
    int e = static_cast<int>(static_cast<float>(longest * ws.store.params.days * 2) + a);
    for (int i = 0; i < 14; ++i)
        if (k.sessionLengths[i] % 2 != 0) {
            e *= 10;
            break;
        }
    int b = 0;
    for (int i = 0; i < 14; ++i) {
        const int v = k.connectedLengths[i];
        if (v == kTokenOpen) b += 1;
        if (b != 0) b += 1;
        if (v == kTokenClose) break;
    }
    if (b != 0) e = b * 10 * e;
    return static_cast<float>(e);
}

// Each plain connection counts once, through the first in-use line of group g that names it.
// Example: weights 3 over 4 slots and 2 over 2 slots with 8 hours give (12 + 4) / 8 + 1 = 3.
uint8_t groupWeightFactor(Workspace& ws, int g, int hours) {
    if (hours <= 0) return 1;
    TimetableStore& st = ws.store;
    if (st.lineKeys.empty()) return 1;
    std::vector<char> seen(kConnectionCount, 0);
    long sum = 0;
    for (int i = 0; i < st.lineCount; ++i) {
        const LineKeys& k = st.lineKeys[i];
        if (!st.lines[i].inUse() || k.groupIndex != g) continue;
        if (given(k.connection) && numbered(k.connection)) {
            if (seen[k.connection]) continue;
            seen[k.connection] = 1;
        }
        const int weight = isReal(k.subjectNameIndex) ? st.subjectNames[k.subjectNameIndex].weight : 0;
        sum += static_cast<long>(weight) * lineHoursSlots(st.lines[i]);
    }
    return static_cast<uint8_t>(sum / hours + 1);
}

int buildLineOrder(Workspace& ws) {
    TimetableStore& st = ws.store;
    PreparationState& prep = ws.prep;
    // When the store is not allocated or the keys fail, it returns 0 before any working array is
    // touched.
    if (!st.allocated() || !buildConnectionKeys(ws)) return 0;
    BusyScope busy(ws.ui(), "-Un momento... organizando(Paso 1).");
    if (!allocateWorkingArrays(ws)) return 0;
    try {
        prep.lineOrder.assign(static_cast<size_t>(std::max(0, st.lineCount)), LineOrder{});
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(ws.ui(), "EN NUMERAR 5");
        return 0;
    }
    // Placed counts start from zero for every assignment before the checks run.
    for (auto& a : st.assignments) std::memset(a.placedCounts, 0, sizeof a.placedCounts);

    // Drops every working array when the pre-generation checks refuse the data, so nothing
    // half-built stays behind.
    auto releaseAll = [&] {
        prep.lineOrder.clear();
        prep.classHoursGroups.clear();
        prep.classHoursTeachers.clear();
        prep.classHoursRooms.clear();
        prep.loadRatioGroups.clear();
        prep.loadRatioTeachers.clear();
        prep.loadRatioRooms.clear();
        prep.connectionSize.clear();
        prep.groupWeightFactor.clear();
        prep.teacherTally.clear();
        prep.roomTally.clear();
    };
    if (!preGenerationChecks(ws)) {
        releaseAll();
        return 0;
    }
    ws.ui().setStatus(0, "-Un momento... organizando(Paso 2).");

    // Relies on classHoursGroups having an entry for every group once the checks have passed.
    for (int g = 0; g < st.groupCount; ++g) prep.groupWeightFactor[g] = groupWeightFactor(ws, g, prep.classHoursGroups[g]);

    for (size_t pos = 0; pos < prep.lineOrder.size(); ++pos) {
        LineOrder& o = prep.lineOrder[pos];
        const int i = static_cast<int>(pos);
        const SubjectLine& l = st.lines[i];
        const LineKeys& k = st.lineKeys[i];
        float groupTerm = 0, teacherTerm = 0, roomTerm = 0;
        if (isReal(k.groupIndex) && k.groupIndex < st.groupCount) groupTerm = prep.loadRatioGroups[k.groupIndex];
        // Only a named teacher that does not start with '*' adds its load ratio; a wildcard
        // teacher adds a fixed 0.5.
        if (l.teacher[0] != 0 && l.teacher[0] != '*' && isReal(k.teacherIndex) && k.teacherIndex < st.teacherCount)
            teacherTerm = prep.loadRatioTeachers[k.teacherIndex];
        if (k.teacherIndex == WILDCARD_ENTITY) teacherTerm = 0.5f;
        if (l.room[0] != 0 && fieldText(l.room).find('*') == std::string_view::npos && isReal(k.roomIndex) &&
            k.roomIndex < st.roomCount)
            roomTerm = prep.loadRatioRooms[k.roomIndex];
        if (k.roomIndex == WILDCARD_ENTITY) roomTerm = 0.5f;
        // A line with no allowed slots is divided by 1, which avoids a division by zero.
        const float allowed = o.allowedSlots == 0 ? 1.0f : static_cast<float>(o.allowedSlots);
        const float s = static_cast<float>(lineHoursSlots(l)) / allowed;
        // Example: 6 slots over 4 allowed is 1.5 and gives 30; 3 over 6 is 0.5 and gives 5; 1 over
        // 10 is 0.1 and gives 0.2.
        const float base = s >= 1.0f ? s * 20.0f : s >= 0.5f ? s * 10.0f : s * 2.0f;
        float connections = 0;
        if (numbered(k.connection)) connections += prep.connectionSize[k.connection];
        // A flexible connection weighs twice its size.
        if (numbered(k.flexConnection)) connections += 2.0f * prep.connectionSize[k.flexConnection];
        o.difficulty = base + connections + shapeDifficulty(ws, i) + groupTerm + teacherTerm + roomTerm;
    }

    auto& order = prep.lineOrder;
    // The comparison returns 0 on equal scores, 1 when entry a is harder and -1 otherwise. The
    // swap moves whole entries, so each line stays with its score.
    shellSort(
        static_cast<int>(order.size()),
        [&](int a, int b) {
            if (order[a].difficulty == order[b].difficulty) return 0;
            return order[b].difficulty < order[a].difficulty ? 1 : -1;
        },
        [&](int a, int b) { std::swap(order[a], order[b]); });

    // Load ratios and connection sizes served only the scores. The line order, class hours, weight
    // factors and tallies are kept.
    prep.loadRatioGroups.clear();
    prep.loadRatioTeachers.clear();
    prep.loadRatioRooms.clear();
    prep.connectionSize.clear();
    return 1;
}

long countSessionsToBuild(Workspace& ws) {
    TimetableStore& st = ws.store;
    if (st.lineKeys.empty()) return 0;
    const int unit = st.params.unitSlots();
    std::vector<char> built(kConnectionCount, 0);
    long total = 0;
    for (int i = 0; i < st.lineCount; ++i) {
        const LineKeys& k = st.lineKeys[i];
        if (!st.lines[i].inUse()) continue;
        const int c = tableConnectionOf(k);
        // Each connection table counts once, and each of its blocks counts rows × m sessions,
        // fillers included, exactly as buildSessions lays them out.
        if (c >= 0 && !built[c]) {
            built[c] = 1;
            Connection& conn = st.connections[c];
            forEachColumnBlock(conn, [&](int, int m) { total += static_cast<long>(conn.rows) * m; });
        }
        for (int len : ownLengths(k))
            if (len > 0) total += len / unit;
    }
    return total;
}

int buildSessions(Workspace& ws) {
    TimetableStore& st = ws.store;
    PreparationState& prep = ws.prep;
    // Without the line order of buildLineOrder there is nothing to number; the old sessions stay.
    if (prep.lineOrder.empty() || st.lineKeys.empty()) return 0;
    BusyScope busy(ws.ui(), "-Un momento... organizando(Paso 3).");

    // The sessions must fit the table. Counting only a line's first sessions can fall short of what is
    // built (blocks of several units, fillers of connections), so the exact number is counted.
    if (countSessionsToBuild(ws) > kSessionCapacity) {
        reportOutOfMemory(ws.ui(), "EN APILA");
        return 0;
    }

    const int unit = st.params.unitSlots();
    int nextIndex = 0;
    std::vector<char> built(kConnectionCount, 0);
    for (const LineOrder& o : prep.lineOrder) {
        const int L = o.line;
        // Lines out of range or not in use are skipped, just as in the count.
        if (L < 0 || L >= st.lineCount || !st.lines[L].inUse()) continue;
        const LineKeys& keys = st.lineKeys[L];
        const int c = tableConnectionOf(keys);
        if (c >= 0 && !built[c]) {
            built[c] = 1;
            Connection& conn = st.connections[c];
            // Fillers carry the flexible connection of the line that first reached the table.
            const int starterFlex = given(keys.flexConnection) ? keys.flexConnection : NO_ENTITY;
            forEachColumnBlock(conn, [&](int col0, int m) {
                const int first = nextIndex;
                // Within a block the sessions run column by column with the rows inner, and the
                // whole block of m columns becomes one ring.
                for (int col = col0; col < col0 + m; ++col)
                    for (int r = 0; r < conn.rows; ++r) {
                        const ConnectionCell& cell = conn.cells[static_cast<size_t>(r) * conn.cols + col];
                        Session& s = st.sessions[nextIndex++];
                        if (cell.line >= 0) {
                            realSession(st, s, cell.line);
                            const LineKeys& ck = st.lineKeys[cell.line];
                            s.length = cell.length;
                            s.connOffset = cell.connOffset;
                            s.unitIndex = cell.unitIndex;
                            s.hours = cell.hours;
                            s.blockId = cell.blockId;
                            s.connection = static_cast<int16_t>(ck.connection);
                            s.flexConnection = static_cast<int16_t>(ck.flexConnection);
                            s.flexLevel = static_cast<int16_t>(ck.flexLevel);
                        } else {
                            // A filler keeps the cell's place in the ring and is ignored by every operation.
                            s = Session{};
                            s.line = -1;
                            s.slot = -1;
                            s.subjectName = s.group = s.teacher = s.teacher2 = s.teacher2Copy = NO_ENTITY;
                            s.room = s.room2 = s.room2Copy = s.groupR = s.teacherR = s.roomR = NO_ENTITY;
                            s.length = 0;
                            s.connOffset = cell.connOffset;
                            s.unitIndex = 0;
                            s.hours = 1;
                            s.blockId = NO_ENTITY;
                            s.connection = NO_ENTITY;
                            s.flexConnection = static_cast<int16_t>(starterFlex);
                            s.flexLevel = NO_ENTITY;
                        }
                        s.connRow = static_cast<uint8_t>(r);
                        s.connCol = static_cast<uint8_t>(col);
                    }
                linkRing(st, first, nextIndex - first);
            });
        }

        int ordinal = 0;
        for (int len : ownLengths(keys)) {
            const int n = len > 0 ? len / unit : 0;
            // The counter moves for every length longer than one unit, but the id is only stored
            // when the length yields more than one session.
            if (len > unit) ++prep.blockCounter;
            const int first = nextIndex;
            for (int u = 0; u < n; ++u) {
                Session& s = st.sessions[nextIndex++];
                realSession(st, s, L);
                s.length = static_cast<uint8_t>(unit);
                s.connOffset = 0;
                s.unitIndex = static_cast<int16_t>(u);
                s.hours = static_cast<int16_t>(n);
                s.blockId = static_cast<int16_t>(n > 1 ? prep.blockCounter : NO_ENTITY);
                s.connection = s.flexConnection = s.flexLevel = NO_ENTITY;
                s.connRow = 0;
                // connCol numbers a line's own sessions consecutively across all its lengths, not
                // per block.
                s.connCol = static_cast<uint8_t>(ordinal++);
            }
            if (n > 0) linkRing(st, first, n);
        }
    }

    // This stays -1 when no session was built.
    st.lastSessionIndex = nextIndex - 1;
    prep.lineOrder.clear();
    // Occupancy of groups, teachers and rooms is cleared up to both the count and the table size,
    // so no old placement points into the renumbered sessions.
    for (auto* table : {&st.groups, &st.teachers, &st.rooms}) {
        const int count = table == &st.groups ? st.groupCount : table == &st.teachers ? st.teacherCount : st.roomCount;
        for (int i = 0; i < count && i < static_cast<int>(table->size()); ++i)
            std::fill((*table)[i].occupancy.begin(), (*table)[i].occupancy.end(), -1);
    }
    st.params.solutionLoaded = 1;
    return 1;
}

}  // namespace sestavan
