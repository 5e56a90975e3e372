/*
 * Ring walks follow each member's next index from a starting member. walkRing stops when the chain
 * returns to its start, leaves the table or has taken as many steps as the table has entries, so a
 * broken chain cannot loop forever; the other helpers count, match or test members through it.
 */
#include "engine/session_rings.h"

namespace sestavan {

int nextRingBelow(const TimetableStore& store, int n) {
    if (n < 0) return -1;
    if (n >= static_cast<int>(store.sessions.size())) n = static_cast<int>(store.sessions.size()) - 1;
    while (n > 0 && store.sessions[static_cast<size_t>(n)].next < n) --n;
    return n - 1;
}

namespace {
template <typename F>
void walkRing(const TimetableStore& store, int s, F&& f) {
    const int limit = static_cast<int>(store.sessions.size());
    int p = s;
    for (int guard = 0; guard < limit; ++guard) {
        const Session& m = store.sessions[static_cast<size_t>(p)];
        if (!f(p, m)) return;
        p = m.next;
        if (p == s || p < 0 || p >= limit) return;
    }
}
}  // namespace

bool sameRing(const TimetableStore& store, int a, int b) {
    if (a < 0 || b < 0 || a >= static_cast<int>(store.sessions.size()) || b >= static_cast<int>(store.sessions.size()))
        return false;
    // Member for member: the rings also have as many real members.
    auto realMembers = [&](int r) {
        int n = 0;
        walkRing(store, r, [&](int, const Session& m) {
            if (m.line >= 0) ++n;
            return true;
        });
        return n;
    };
    // Without equal counts, a b ring holding extra members would still pass the match below.
    if (realMembers(a) != realMembers(b)) return false;
    bool all = true;
    walkRing(store, a, [&](int, const Session& m) {
        if (m.line < 0) return true;
        bool found = false;
        walkRing(store, b, [&](int, const Session& o) {
            if (o.line == m.line && o.length == m.length) found = true;
            return !found;
        });
        if (!found) all = false;
        // Returning false stops the outer walk at the first unmatched member.
        return all;
    });
    return all;
}

bool ringPlaced(const TimetableStore& store, int s) {
    bool placed = false;
    walkRing(store, s, [&](int, const Session& m) {
        if (m.line >= 0 && m.slot >= 0) placed = true;
        return !placed;
    });
    return placed;
}

int ringStart(const TimetableStore& store, int s) {
    const int head = store.blockHead(s);
    const Session& h = store.sessions[static_cast<size_t>(head)];
    if (h.slot < 0) return -1;
    return h.slot - h.offsetSlots(store.params.unitSlots());
}

}  // namespace sestavan
