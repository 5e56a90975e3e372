#include "engine/recombination.h"

#include <vector>

namespace sestavan {

namespace {

// Rewrites the sessions of connection c (at first .. first + count - 1) in the order of its cell table:
// column blocks in column order, within a block column by column and row by row, each block one ring.
// false, with nothing changed, when the table does not name every session exactly once or would move a
// placed session to another index.
bool rewriteSessions(TimetableStore& store, int c, int first, int count) {
    Connection& con = store.connections[static_cast<size_t>(c)];
    const int rows = con.rows, cols = con.cols;
    auto cell = [&](int r, int col) -> ConnectionCell& { return con.cells[static_cast<size_t>(r) * cols + col]; };
    int lastCol = -1;
    for (int col = 0; col < cols; ++col)
        for (int r = 0; r < rows; ++r)
            if (cell(r, col).line >= 0) lastCol = col;
    struct Place {
        int source, row, col, ringStart, ringSize;
    };
    std::vector<Place> order;
    std::vector<char> used(static_cast<size_t>(count), 0);
    int col = 0;
    while (col <= lastCol) {
        int withSession = 0;
        for (int r = 0; r < rows; ++r)
            if (cell(r, col).session >= 0) ++withSession;
        if (withSession == 0) {
            bool anyLine = false;
            for (int r = 0; r < rows; ++r)
                if (cell(r, col).line >= 0) anyLine = true;
            if (anyLine) return false;  // a column for which no sessions were built
            ++col;
            continue;
        }
        // The columns of one block share the summary row's mark.
        const int mark = cell(rows, col).length;
        int end = col + 1;
        while (end <= lastCol && cell(rows, end).length == mark && mark != 255) ++end;
        const int ringStart = static_cast<int>(order.size());
        for (int k = col; k < end; ++k)
            for (int r = 0; r < rows; ++r) {
                const int src = cell(r, k).session;
                if (src < first || src >= first + count || used[static_cast<size_t>(src - first)]) return false;
                used[static_cast<size_t>(src - first)] = 1;
                order.push_back(Place{src, r, k, ringStart, 0});
            }
        const int size = static_cast<int>(order.size()) - ringStart;
        for (int i = ringStart; i < static_cast<int>(order.size()); ++i) order[static_cast<size_t>(i)].ringSize = size;
        col = end;
    }
    if (static_cast<int>(order.size()) != count) return false;
    for (int i = 0; i < count; ++i)
        if (store.sessions[static_cast<size_t>(order[static_cast<size_t>(i)].source)].slot >= 0 &&
            order[static_cast<size_t>(i)].source != first + i)
            return false;

    std::vector<Session> copies(store.sessions.begin() + first, store.sessions.begin() + first + count);
    for (int i = 0; i < count; ++i) {
        const Place& pl = order[static_cast<size_t>(i)];
        Session s = copies[static_cast<size_t>(pl.source - first)];
        s.connRow = static_cast<uint8_t>(pl.row);
        s.connCol = static_cast<uint8_t>(pl.col);
        const int k = first + pl.ringStart;
        s.next = i == pl.ringStart ? k + pl.ringSize - 1 : first + i - 1;
        store.sessions[static_cast<size_t>(first + i)] = s;
        cell(pl.row, pl.col).session = first + i;
    }
    // Offsets from the start of each block: a block's first unit counts from the block's first column,
    // a continuation unit keeps the offset of the unit before it in its row.
    for (int i = 0; i < count; ++i) {
        const Place& pl = order[static_cast<size_t>(i)];
        Session& s = store.sessions[static_cast<size_t>(first + i)];
        const int blockCol = order[static_cast<size_t>(pl.ringStart)].col;
        if (s.unitIndex <= 0 || pl.col == blockCol) {
            s.connOffset = static_cast<int16_t>(pl.col - blockCol);
        } else {
            for (int j = i - 1; j >= pl.ringStart; --j)
                if (order[static_cast<size_t>(j)].row == pl.row && order[static_cast<size_t>(j)].col == pl.col - 1) {
                    s.connOffset = store.sessions[static_cast<size_t>(first + j)].connOffset;
                    break;
                }
        }
    }
    return true;
}

}  // namespace

bool recombineFlexible(GenerationContext& ctx, int s) {
    TimetableStore& store = ctx.store;
    if (ctx.mode != RunMode::PlaceAll || !ctx.anotherCombination) return false;
    if (s < 0 || s > store.lastSessionIndex) return false;
    const int c = store.sessions[static_cast<size_t>(s)].flexConnection;
    if (c < 0 || c >= kConnectionCount) return false;
    Connection& con = store.connections[static_cast<size_t>(c)];
    if (con.cells.empty() || con.rows <= 0 || con.cols <= 0 ||
        con.cells.size() < static_cast<size_t>(con.rows + 1) * static_cast<size_t>(con.cols))
        return false;

    // The sessions of the connection, which the session table keeps together.
    int first = -1, count = 0;
    for (int j = 0; j <= store.lastSessionIndex; ++j)
        if (store.sessions[static_cast<size_t>(j)].flexConnection == c) {
            if (first < 0) first = j;
            ++count;
        }
    if (first < 0) return false;
    for (int j = first; j < first + count; ++j)
        if (store.sessions[static_cast<size_t>(j)].flexConnection != c) return false;

    for (int r = 0; r < con.rows; ++r)
        for (int col = 0; col < con.cols; ++col) con.cells[static_cast<size_t>(r) * con.cols + col].session = -1;
    for (int j = first; j < first + count; ++j) {
        const Session& m = store.sessions[static_cast<size_t>(j)];
        ConnectionCell* cell = store.connectionCellAt(c, m.connRow, m.connCol);
        if (!cell || m.connRow >= con.rows) continue;
        enterSessionInCell(*cell, m, j);
    }

    const int rows = con.rows;
    for (int attempt = 0; attempt < kRecombineAttempts; ++attempt) {
        if (!ctx.anotherCombination(c)) return false;
        std::vector<Session> before(store.sessions.begin() + first, store.sessions.begin() + first + count);
        if (!rewriteSessions(store, c, first, count)) continue;
        ctx.indexSessions();
        for (int j = std::max(first, s - rows + 1); j <= s && j < first + count; ++j) {
            const Session& now = store.sessions[static_cast<size_t>(j)];
            const Session& old = before[static_cast<size_t>(j - first)];
            if (now.line != old.line || now.unitIndex != old.unitIndex) return true;
        }
    }
    return false;
}

}  // namespace sestavan
