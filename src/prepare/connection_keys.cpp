#include "prepare/connection_keys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

constexpr int kMaxCountedLines = 100;
constexpr int kMaxLinesPerLevel = 20;
constexpr int kLevels = 10;

bool given(int v) { return v != NO_ENTITY; }
// A connection number that has a record.
bool numbered(int v) { return v >= 0 && v < kConnectionCount; }
bool isMarker(int v) { return v == kTokenOpen || v == kTokenClose || v == kTokenEmpty; }

ConnectionCell& cellOf(Connection& k, int row, int col) { return k.cells[static_cast<size_t>(row) * k.cols + col]; }

// Member rows of a table as allocated (the summary row is never a member row).
int allocatedRows(const Connection& k) {
    if (k.cols <= 0 || k.cells.empty()) return 0;
    return static_cast<int>((k.cells.size() - 1) / static_cast<size_t>(k.cols));
}

void fillLengths(int8_t (&out)[15], std::string_view text) {
    std::memset(out, 0, sizeof out);
    for (int k = 0; k < 14; ++k) {
        const int v = sessionTokenAt(text, k);
        if (v == 0) break;
        out[k] = static_cast<int8_t>(v);
    }
}

// A length entry as stored: a length in slots, or the character code of '(', ')' or '.'.
int entry(const int8_t* lengths, int i) { return lengths[i]; }

// Where the laying of one line's connected sessions stands: position in the block, block length in
// units, and whether a bracket group is open.
struct LayState {
    int p = 0;
    int b = 1;
    bool inBrackets = false;

    // A '(' or ')' token: brackets open or close a block of units placed together. Answers whether
    // the token was one of them.
    bool bracket(int v, const int8_t* lengths, int i, int unit, int& counter);
    // Before a session of v slots: a session longer than a unit is a block of its own (inside brackets
    // it belongs to the bracket's block). Answers whether it is such a long session.
    bool beginSession(int v, int unit, int& counter) {
        const bool longSession = v > unit;
        if (longSession) {
            b = v / unit;
            if (!inBrackets) {
                p = 0;
                ++counter;
            }
        }
        return longSession;
    }
    // After a long session outside brackets the next units stand alone again.
    void endSession(bool longSession) {
        if (longSession && !inBrackets) reset();
    }
    void reset() {
        p = 0;
        b = 1;
    }
};

}  // namespace

uint32_t factorial(int n) {
    uint32_t f = 1;
    for (int i = 2; i <= n; ++i) f *= static_cast<uint32_t>(i);
    return f;
}

std::vector<int> permutationByIndex(int n, uint64_t k) {
    std::vector<int> order;
    if (n <= 0) return order;
    if (n == 1) return {0};
    if (n == 2) return k == 0 ? std::vector<int>{0, 1} : std::vector<int>{1, 0};
    // Factorial number system. 20! still fits in 64 bits; a level never has more than 20 lines.
    std::vector<int> pool(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) pool[i] = i;
    std::vector<uint64_t> fact(static_cast<size_t>(n), 1);  // fact[i] = i!
    for (int i = 1; i < n; ++i) fact[i] = i <= 20 ? fact[i - 1] * static_cast<uint64_t>(i) : fact[i - 1];
    std::vector<int> lex;
    for (int pos = n - 1; pos >= 0; --pos) {
        const uint64_t f = fact[static_cast<size_t>(pos)];
        const size_t digit = static_cast<size_t>((k / f) % static_cast<uint64_t>(pos + 1));
        k %= f;
        lex.push_back(pool[digit]);
        pool.erase(pool.begin() + static_cast<long>(digit));
    }
    // The lexicographic order written back to front.
    order.assign(lex.rbegin(), lex.rend());
    return order;
}

int connectionSize(Workspace& ws, int c) {
    if (!numbered(c) || c >= static_cast<int>(ws.store.connections.size())) return 0;
    const auto& m = ws.store.connections[c].members;
    int n = 0;
    while (n < static_cast<int>(m.size()) && n < kMaxCountedLines && m[n] != -1) ++n;
    return n;
}

int clashesInColumn(Workspace& ws, int c, int line, int col) {
    TimetableStore& st = ws.store;
    if (!numbered(c) || line < 0 || line >= static_cast<int>(st.lineKeys.size())) return 0;
    Connection& k = st.connections[c];
    if (col < 0 || col >= k.cols) return 0;
    const LineKeys& P = st.lineKeys[line];
    // Whether some member of c with connection number n passes the test.
    auto anyMember = [&](int n, auto&& test) {
        for (int32_t mline : k.members) {
            if (mline < 0) break;
            const LineKeys& K = st.lineKeys[mline];
            if (K.connection == n && test(K)) return true;
        }
        return false;
    };
    const int rows = allocatedRows(k);
    for (int r = 0; r < rows; ++r) {
        const ConnectionCell& cell = cellOf(k, r, col);
        if (cell.line < 0 || cell.line == line) continue;
        const LineKeys& S = st.lineKeys[cell.line];
        const bool lConn = given(P.connection), mConn = given(S.connection);
        bool clash = false;
        if (lConn && mConn && P.connection == S.connection) {
            clash = false;
        } else if (mConn && !lConn) {
            clash = anyMember(S.connection, [&](const LineKeys& M) {
                return (given(M.teacherIndex) && M.teacherIndex == P.teacherIndex) ||
                       (given(M.roomIndex) && M.roomIndex == P.roomIndex);
            });
        } else if (lConn && !mConn) {
            clash = anyMember(P.connection, [&](const LineKeys& M) {
                return (given(M.teacherIndex) && M.teacherIndex == S.teacherIndex) ||
                       (given(M.roomIndex) && M.roomIndex == S.roomIndex);
            });
        } else if (!lConn && !mConn) {
            clash = (given(S.teacherIndex) && S.teacherIndex == P.teacherIndex) ||
                    (given(S.roomIndex) && S.roomIndex == P.roomIndex);
        } else {
            clash = anyMember(P.connection, [&](const LineKeys& A) {
                return anyMember(S.connection, [&](const LineKeys& B) {
                    return (given(A.teacherIndex) && A.teacherIndex == B.teacherIndex) ||
                           (given(A.roomIndex) && A.roomIndex == B.roomIndex);
                });
            });
        }
        if (clash) return 1;
    }
    return 0;
}

namespace {

// Block length of a bracket group: the units of the entries after '(' up to ')' or '.' (at most up to
// entry 13).
int bracketUnits(const int8_t* lengths, int from, int unit) {
    int b = 0;
    for (int j = from + 1; j <= 13; ++j) {
        const int v = entry(lengths, j);
        if (v == 0 || v == kTokenClose || v == kTokenEmpty) break;
        if (v == kTokenOpen) continue;
        b += v / unit;
    }
    return b;
}

bool LayState::bracket(int v, const int8_t* lengths, int i, int unit, int& counter) {
    if (v == kTokenOpen) {
        b = bracketUnits(lengths, i, unit);
        p = 0;
        ++counter;
        inBrackets = true;
        return true;
    }
    if (v == kTokenClose) {
        reset();
        inBrackets = false;
        return true;
    }
    return false;
}

void layUnits(Connection& k, int row, int startCol, int units, int line, int unit, LayState& s, int blockCounter) {
    int col = startCol;
    for (int u = 0; u < units && col < k.cols; ++u, ++col) {
        ConnectionCell& cell = cellOf(k, row, col);
        cell.line = line;
        cell.length = static_cast<uint8_t>(unit);
        cell.unitIndex = static_cast<int16_t>(s.p);
        cell.hours = static_cast<int16_t>(s.b);
        cell.blockId = static_cast<int16_t>(s.b < 2 ? NO_ENTITY : blockCounter);
        if (s.b > 1) ++s.p;
    }
}

void layPlainRow(Workspace& ws, Connection& k, int row, int line, int unit) {
    const int8_t* lengths = ws.store.lineKeys[line].connectedLengths;
    int& counter = ws.prep.blockCounter;
    LayState s;
    int cursor = 0;
    for (int i = 0; i < 14; ++i) {
        const int v = entry(lengths, i);
        if (v == 0) break;
        if (v == kTokenEmpty) {
            if (s.inBrackets && cursor < k.cols) cellOf(k, row, cursor).length = 1;  // held by the group
            s.reset();
            ++cursor;
            continue;
        }
        if (s.bracket(v, lengths, i, unit, counter)) continue;
        const bool longSession = s.beginSession(v, unit, counter);
        const int units = v > 0 ? v / unit : 0;
        const int laid = std::max(0, std::min(units, k.cols - cursor));
        layUnits(k, row, cursor, laid, line, unit, s, counter);
        cursor += units > 0 ? units : 0;
        s.endSession(longSession);
    }
}

// Whether an earlier row than `row` holds a line of connection n in column col.
bool earlierRowHasConnection(Workspace& ws, Connection& k, int row, int col, int n) {
    for (int r = 0; r < row; ++r) {
        const int l = cellOf(k, r, col).line;
        if (l >= 0 && ws.store.lineKeys[l].connection == n) return true;
    }
    return false;
}

bool earlierRowsHoldConnection(Workspace& ws, Connection& k, int row, int n) {
    for (int col = 0; col < k.cols; ++col)
        if (earlierRowHasConnection(ws, k, row, col, n)) return true;
    return false;
}

// Lays one line of a flexible level into row `row`. Returns false when a session found no place.
bool layFlexibleLine(Workspace& ws, int c, Connection& k, int row, int line, int unit) {
    LineKeys& keys = ws.store.lineKeys[line];
    const int8_t* lengths = keys.connectedLengths;
    int& counter = ws.prep.blockCounter;
    const bool followsConnection = given(keys.connection) && earlierRowsHoldConnection(ws, k, row, keys.connection);
    auto candidate = [&](int col) {
        if (cellOf(k, row, col).line >= 0) return false;
        if (followsConnection) return earlierRowHasConnection(ws, k, row, col, keys.connection);
        return clashesInColumn(ws, c, line, col) == 0;
    };
    LayState s;
    for (int i = 0; i < 14; ++i) {
        const int v = entry(lengths, i);
        if (v == 0) break;
        if (v == kTokenEmpty) {
            s.reset();
            continue;
        }
        if (s.bracket(v, lengths, i, unit, counter)) continue;
        const bool longSession = s.beginSession(v, unit, counter);
        const int units = v > 0 ? v / unit : 0;
        if (units > 0) {
            // One unit goes into the first candidate column; k units need k + 1 consecutive candidate
            // columns and take the first k of them.
            const int need = units == 1 ? 1 : units + 1;
            int run = 0, found = -1;
            for (int col = 0; col < k.cols; ++col) {
                run = candidate(col) ? run + 1 : 0;
                if (run == need) {
                    found = col - need + 1;
                    break;
                }
            }
            if (found < 0) return false;
            layUnits(k, row, found, units, line, unit, s, counter);
        }
        s.endSession(longSession);
    }
    return true;
}

void clearRow(Connection& k, int row) {
    for (int col = 0; col < k.cols; ++col) cellOf(k, row, col) = ConnectionCell{};
}

bool allocateCells(Workspace& ws, Connection& k, size_t n) {
    try {
        k.cells.assign(n, ConnectionCell{});
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(ws.ui(), "EN ASIGNACLAV 2");
        std::vector<LineKeys>().swap(ws.store.lineKeys);
        return false;
    }
    return true;
}

void fillFlexibleTable(Workspace& ws, int c, Connection& k, int highestLevel, int unit) {
    TimetableStore& st = ws.store;
    std::vector<int> levelLines[kLevels];
    long levelUnits[kLevels] = {};
    for (int32_t line : k.members) {
        if (line < 0) break;
        const LineKeys& keys = st.lineKeys[line];
        const int lev = keys.flexLevel;
        if (lev < 0 || lev >= kLevels) continue;
        for (int i = 0; i < 14 && keys.connectedLengths[i] != 0; ++i)
            if (!isMarker(keys.connectedLengths[i])) levelUnits[lev] += keys.connectedLengths[i];
        if (lev <= highestLevel && static_cast<int>(levelLines[lev].size()) < kMaxLinesPerLevel)
            levelLines[lev].push_back(line);
    }
    long longest = 0;
    for (long u : levelUnits) longest = std::max(longest, u / unit);

    int row = 0;
    for (int lev = 0; lev <= highestLevel; ++lev) {
        const std::vector<int>& lines = levelLines[lev];
        const int n = static_cast<int>(lines.size());
        if (n == 0) continue;
        // How many orders each stage tries: every order of a small level, a bounded number of a large one.
        uint64_t orders = 1;
        for (int i = 2; i <= n && orders <= kMaxOrdersPerStage; ++i) orders *= static_cast<uint64_t>(i);
        orders = std::min(orders, kMaxOrdersPerStage);
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) order[i] = i;
        uint64_t kIndex = 0;
        int stage = 1;
        for (;;) {
            int failures = 0;
            for (int q = 0; q < n; ++q) {
                const int line = lines[static_cast<size_t>(order[q])];
                st.lineKeys[line].reserved = 1;
                if (!layFlexibleLine(ws, c, k, row, line, unit)) ++failures;
            }
            int last = -1;
            for (int col = 0; col < k.cols; ++col)
                if (cellOf(k, row, col).line >= 0) last = col;
            if (k.cols < longest) stage = 3;
            if ((stage > 2 || failures == 0) && (stage != 1 || last < longest)) break;
            for (int line : lines) st.lineKeys[line].reserved = 0;
            clearRow(k, row);
            if (kIndex + 1 < orders) {
                ++kIndex;
            } else {
                kIndex = 0;
                ++stage;
            }
            order = permutationByIndex(n, kIndex);
        }
        ++row;
    }
    k.rows = row;
}

// Column blocks, offsets and the summary marks of a built table.
void markBlocks(Connection& k) {
    const int rows = k.rows;
    auto continuation = [&](int col) {
        for (int r = 0; r < rows; ++r) {
            const ConnectionCell& cell = cellOf(k, r, col);
            if (cell.line >= 0 && cell.unitIndex >= 1) return true;
        }
        return false;
    };
    auto heldOrContinuation = [&](int col) {
        if (continuation(col)) return true;
        for (int r = 0; r < rows; ++r) {
            const ConnectionCell& cell = cellOf(k, r, col);
            if (cell.line < 0 && cell.length != 255) return true;
        }
        return false;
    };
    int mark = 1;
    int scan = 0;
    while (scan < k.cols) {
        int s = scan;
        while (s < k.cols && continuation(s)) ++s;
        if (s >= k.cols) break;
        // A block that reaches the last column of the week ends there.
        int e = s + 1;
        while (e < k.cols && heldOrContinuation(e)) ++e;
        for (int col = s; col < e; ++col) {
            bool used = false;
            for (int r = 0; r < rows; ++r) {
                ConnectionCell& cell = cellOf(k, r, col);
                if (col == 0) cell.connOffset = 0;
                else if (cell.unitIndex == 0) cell.connOffset = static_cast<int16_t>(col - s);
                else cell.connOffset = cellOf(k, r, col - 1).connOffset;
                if (cell.length != 255) used = true;
                if (cell.line < 0 && cell.length != 255) cell.length = 255;
            }
            if (used) cellOf(k, rows, col).length = static_cast<uint8_t>(mark);
        }
        // Marks stay within 1..254; neighbouring blocks always differ.
        mark = mark % 254 + 1;
        scan = e;
    }
}

}  // namespace

int buildConnectionTable(Workspace& ws, int c) {
    TimetableStore& st = ws.store;
    ws.prep.blockCounter = -1;
    if (!numbered(c) || c >= static_cast<int>(st.connections.size()) || st.lineKeys.empty()) return 0;
    Connection& k = st.connections[c];
    const int members = connectionSize(ws, c);
    if (members == 0) return 0;
    const Parameters& p = st.params;
    const int unit = p.unitSlots();
    k.cols = p.days * p.hoursPerDay * (p.halfHours + 1);
    k.cells.clear();
    if (!k.flexible) {
        k.rows = members;
        if (!allocateCells(ws, k, static_cast<size_t>(k.rows + 1) * k.cols + 1)) return 0;
        for (int r = 0; r < members; ++r) layPlainRow(ws, k, r, k.members[r], unit);
    } else {
        int highest = -1;
        for (int i = 0; i < members; ++i) {
            LineKeys& keys = st.lineKeys[k.members[i]];
            keys.reserved = 0;
            highest = std::max(highest, static_cast<int>(keys.flexLevel));
        }
        if (highest < 1 || highest > 9) {
            k.rows = 0;
            return 0;
        }
        if (!allocateCells(ws, k, static_cast<size_t>(highest + 2) * k.cols + 1)) return 0;
        fillFlexibleTable(ws, c, k, highest, unit);
    }
    markBlocks(k);
    return 1;
}

int buildConnectionKeys(Workspace& ws) {
    if (!ws.keysEnabled) return 1;
    TimetableStore& st = ws.store;
    if (!st.allocated()) return 0;
    BusyScope busy(ws.ui(), "-Un momento... ");
    if (st.lineKeys.empty()) {
        try {
            st.lineKeys.assign(kSubjectLineCapacity + kSpareRecords, LineKeys{});
        } catch (const std::bad_alloc&) {
            reportOutOfMemory(ws.ui(), "EN ASIGNACLAV 1");
            return 0;
        }
    }
    const int lineCount = std::min<int>(st.lineCount, kSubjectLineCapacity);
    for (int i = 0; i < lineCount; ++i) {
        const int32_t assignment = st.lineKeys[i].assignmentIndex;
        st.lineKeys[i] = LineKeys{};
        st.lineKeys[i].assignmentIndex = assignment;
    }

    for (int i = 0; i < lineCount; ++i) {
        const SubjectLine& l = st.lines[i];
        if (!l.inUse()) continue;
        LineKeys& k = st.lineKeys[i];
        const int s = findSubjectName(st, fieldText(l.subject));
        k.subjectNameIndex = s >= 0 ? s : NO_ENTITY;
        const int g = findEntityByAbbrev(st.groups, st.groupCount, fieldText(l.group));
        k.groupIndex = g >= 0 ? g : NO_ENTITY;
        const int t = findEntityByAbbrev(st.teachers, st.teacherCount, fieldText(l.teacher));
        k.teacherIndex = t >= 0 ? t : t == -1 ? WILDCARD_ENTITY : NO_ENTITY;
        const int r = findEntityByAbbrev(st.rooms, st.roomCount, fieldText(l.room));
        k.roomIndex = r >= 0 ? r : r == -1 ? WILDCARD_ENTITY : NO_ENTITY;
        k.connection = l.connection;
        k.flexConnection = l.flexConnection;
        k.flexLevel = l.flexLevel;
        k.assignmentIndex = -1;
        if (l.teacher[0] == '*' && g >= 0) {
            const Group& grp = st.groups[g];
            for (int a = 0; a < st.assignmentCount; ++a) {
                const Assignment& as = st.assignments[a];
                if (fieldText(as.subject) == fieldText(l.subject) &&
                    fieldText(as.level) == fieldText(grp.level(), 6) &&
                    fieldText(as.course) == fieldText(grp.course(), 4)) {
                    k.assignmentIndex = a;
                    break;
                }
            }
        }
        fillLengths(k.sessionLengths, fieldText(l.sessions));
        fillLengths(k.connectedLengths, fieldText(l.connectedSessions));
    }

    // Member counts, in three passes; a number may have at most 99 counted lines.
    std::vector<int> count(kConnectionCount, 0);
    auto countUnder = [&](int n) {
        if (!numbered(n)) return true;
        if (count[n] < kMaxCountedLines) ++count[n];
        if (count[n] < kMaxCountedLines) return true;
        char text[160];
        std::snprintf(text, sizeof text, "%s%d", w("Demasiadas asignaturas conectadas (mas de 100) en conexión ").c_str(), n);
        ws.ui().message(text, kTitleAttention, MessageIcon::Error, buttons::Ok);
        st.clearLineKeys();
        return false;
    };
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < lineCount; ++i) {
            const SubjectLine& l = st.lines[i];
            if (!l.inUse()) continue;
            const bool conn = given(l.connection), flex = given(l.flexConnection);
            bool ok = true;
            if (pass == 0 && conn && !flex) ok = countUnder(l.connection);
            if (pass == 1 && flex) ok = countUnder(l.flexConnection);
            if (pass == 2 && conn && flex) ok = countUnder(l.connection);
            if (!ok) return 0;
        }

    for (int n = 0; n < kConnectionCount; ++n) {
        Connection& k = st.connections[n];
        k.rows = 0;
        k.cols = 0;
        k.flexible = 0;
        std::vector<int32_t>().swap(k.members);
        std::vector<ConnectionCell>().swap(k.cells);
    }
    try {
        for (int n = 0; n < kConnectionCount; ++n)
            if (count[n] > 0) st.connections[n].members.assign(static_cast<size_t>(count[n]) + 1, -1);
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(ws.ui(), "EN ASIGNACLAV 2");
        std::vector<LineKeys>().swap(st.lineKeys);
        return 0;
    }
    std::vector<int> filled(kConnectionCount, 0);
    auto append = [&](int n, int line, int flexible) {
        if (!numbered(n)) return;
        Connection& k = st.connections[n];
        if (filled[n] + 1 < static_cast<int>(k.members.size())) k.members[filled[n]++] = line;
        k.flexible = flexible;
    };
    for (int i = 0; i < lineCount; ++i) {
        const SubjectLine& l = st.lines[i];
        if (!l.inUse()) continue;
        if (given(l.flexConnection)) append(l.flexConnection, i, 1);
        else if (given(l.connection)) append(l.connection, i, 0);
    }
    for (int n = 0; n < kConnectionCount; ++n)
        if (!buildConnectionTable(ws, n) && st.lineKeys.empty()) return 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------------
// Arrangements of a flexible connection.

namespace {

bool blocksWhole(Connection& k, int row, int width) {
    for (int col = 0; col < width; ++col) {
        const ConnectionCell& cell = cellOf(k, row, col);
        if (cell.line < 0 || cell.hours < 2) continue;
        if (cell.unitIndex == 0) {
            // Every unit of the block follows in order inside the movable columns.
            if (col + cell.hours > width) return false;
            for (int j = 1; j < cell.hours; ++j) {
                const ConnectionCell& next = cellOf(k, row, col + j);
                if (next.line != cell.line || next.unitIndex != j || next.blockId != cell.blockId) return false;
            }
        } else {
            if (col == 0) return false;
            const ConnectionCell& prev = cellOf(k, row, col - 1);
            if (prev.line != cell.line || prev.unitIndex != cell.unitIndex - 1 || prev.blockId != cell.blockId)
                return false;
        }
    }
    return true;
}

void rotateLeft(Connection& k, int row, int width) {
    if (width < 2) return;
    const ConnectionCell first = cellOf(k, row, 0);
    for (int col = 0; col + 1 < width; ++col) cellOf(k, row, col) = cellOf(k, row, col + 1);
    cellOf(k, row, width - 1) = first;
}

void remark(Connection& k) {
    int mark = 1;
    for (int col = 0; col < k.cols; ++col) {
        cellOf(k, k.rows, col).length = static_cast<uint8_t>(mark);
        bool open = false;
        for (int r = 0; r < k.rows; ++r) {
            const ConnectionCell& cell = cellOf(k, r, col);
            if (cell.line >= 0 && cell.unitIndex < cell.hours - 1) open = true;
        }
        if (!open) mark = mark % 254 + 1;
    }
}

bool sameCells(const std::vector<ConnectionCell>& a, const Connection& k) {
    for (size_t i = 0; i < a.size() && i < k.cells.size(); ++i)
        if (a[i].line != k.cells[i].line || a[i].unitIndex != k.cells[i].unitIndex) return false;
    return true;
}

}  // namespace

void restartCombinations(Workspace& ws) {
    ws.prep.combinationConnection = -1;
    ws.prep.combinationCounts.fill(0);
}

int anotherCombination(Workspace& ws, int c) {
    TimetableStore& st = ws.store;
    if (!numbered(c) || st.lineKeys.empty()) return 0;
    Connection& k = st.connections[c];
    if (!k.flexible || k.cells.empty() || k.cols <= 0) return 0;
    PreparationState& prep = ws.prep;
    if (prep.combinationConnection != c) {
        prep.combinationCounts.fill(0);
        prep.combinationConnection = c;
    }
    const int rows = std::min(k.rows, kLevels);
    if (rows < 2) {
        restartCombinations(ws);
        return 0;
    }
    // Movable columns: a prefix of the used columns in which no session is placed.
    int lastUsed = -1;
    for (int col = 0; col < k.cols; ++col)
        for (int r = 0; r < rows; ++r)
            if (cellOf(k, r, col).line >= 0) lastUsed = col;
    int width = 0;
    while (width <= lastUsed) {
        bool placed = false;
        for (int r = 0; r < rows; ++r)
            if (cellOf(k, r, width).slot >= 0) placed = true;
        if (placed) break;
        ++width;
    }
    if (width < 2) {
        restartCombinations(ws);
        return 0;
    }
    // Rows linked through a plain connection move together; a row linked to an earlier one never moves
    // by itself.
    auto linked = [&](int a, int b) {
        for (int col = 0; col < width; ++col) {
            const int la = cellOf(k, a, col).line, lb = cellOf(k, b, col).line;
            if (la >= 0 && lb >= 0 && given(st.lineKeys[la].connection) &&
                st.lineKeys[la].connection == st.lineKeys[lb].connection)
                return true;
        }
        return false;
    };
    std::vector<int> wheels;
    std::vector<std::vector<int>> moving(static_cast<size_t>(rows));
    for (int r = 1; r < rows; ++r) {
        bool follower = false;
        for (int e = 0; e < r; ++e)
            if (linked(e, r)) follower = true;
        if (follower) continue;
        wheels.push_back(r);
        moving[r].push_back(r);
        for (int s = r + 1; s < rows; ++s)
            if (linked(r, s)) moving[r].push_back(s);
    }
    if (wheels.empty()) {
        restartCombinations(ws);
        return 0;
    }
    const std::vector<ConnectionCell> start = k.cells;
    auto valid = [&]() {
        for (int r = 0; r < rows; ++r)
            if (!blocksWhole(k, r, width)) return false;
        for (int w : wheels)
            for (int r : moving[w])
                for (int col = 0; col < width; ++col) {
                    const int line = cellOf(k, r, col).line;
                    if (line >= 0 && clashesInColumn(ws, c, line, col)) return false;
                }
        return true;
    };
    for (int step = 0; step < kMaxCombinationSteps; ++step) {
        // Advance the counter: the last wheel turns fastest and carries into the one before it.
        int wi = static_cast<int>(wheels.size()) - 1;
        for (;;) {
            const int r = wheels[static_cast<size_t>(wi)];
            for (int m : moving[r]) rotateLeft(k, m, width);
            int& count = prep.combinationCounts[static_cast<size_t>(r)];
            if (++count < width) break;
            count = 0;  // a full turn: the row is back where it started
            if (--wi < 0) {
                // Every combination was visited; the table is back to the first arrangement.
                restartCombinations(ws);
                return 0;
            }
        }
        if (valid() && !sameCells(start, k)) {
            remark(k);
            return 1;
        }
    }
    // Too many arrangements to look through: report none left and leave the table as it was.
    k.cells = start;
    restartCombinations(ws);
    return 0;
}

}  // namespace sestavan
