#include "store/occupancy_grid.h"

#include <cstring>

#include "store/notations.h"

namespace sestavan {

namespace {
int32_t* gridOf(std::vector<EntityRecord>& table, int first, int second = NO_ENTITY, int third = NO_ENTITY) {
    for (int v : {first, second, third})
        if (isReal(v) && v < static_cast<int>(table.size()) && !table[v].occupancy.empty())
            return table[v].occupancy.data();
    return nullptr;
}
}  // namespace

int placeUnit(TimetableStore& store, Session& s, int a, int start, bool check) {
    if (a < 0 || a > store.lastSessionIndex) return 0;
    int32_t* g = gridOf(store.groups, s.groupR, s.group);
    int32_t* t = gridOf(store.teachers, s.teacherR, s.teacher, s.teacher2);
    int32_t* r = gridOf(store.rooms, s.roomR, s.room, s.room2);
    const int perDay = store.params.slotsPerDay();
    const int offset = s.offsetSlots(store.params.unitSlots());
    s.slot = start + offset;
    const int day = start / perDay;
    auto refuse = [&] {
        removeRing(store, a, start);
        return 0;
    };
    for (int i = start; i < start + s.length; ++i) {
        const int m = i + offset;
        if (m / perDay > day) continue;  // a block never spills into the next day
        // Each grid on its own: a unit whose group is already held by another line of its connection
        // (optional subjects taught at the same time) still enters its teacher's and its room's cells.
        // Only the checked unit gives up at the first clash.
        if (g) {
            if (g[m] == kCellFree) g[m] = a;
            else if (check) return refuse();
        }
        if (t) {
            if (t[m] < 0) t[m] = a;
            else if (check) return refuse();
        }
        if (r) {
            if (r[m] < 0) r[m] = a;
            else if (check) return refuse();
        }
    }
    return 1;
}

void placeRing(TimetableStore& store, int a, int start) {
    std::vector<Session>& ss = store.sessions;
    const int limit = static_cast<int>(ss.size());
    int head = a;
    int p = a;
    do {
        const Session& m = ss[p];
        if (m.next < head && m.line >= 0) head = m.next;
        if (m.slot >= 0 && m.slot < start) start = m.slot;
        p = m.next;
    } while (p != a && p >= 0 && p < limit);
    bool check = true;
    p = head;
    do {
        Session& m = ss[p];
        if (m.line >= 0 && !placeUnit(store, m, p, start, check)) break;
        check = false;
        p = m.next;
    } while (p != head && p >= 0 && p < limit);
    store.params.solutionDirty = 1;
}

int removeUnit(TimetableStore& store, Session& s, int a, int slot, int found) {
    const int perDay = store.params.slotsPerDay();
    const int d = slot / perDay;
    s.slot = -1;
    const int first = d * perDay;
    const int last = first + perDay;
    auto gridAt = [](std::vector<EntityRecord>& table, int v) -> int32_t* {
        return isReal(v) && v < static_cast<int>(table.size()) && !table[v].occupancy.empty() ? table[v].occupancy.data()
                                                                                            : nullptr;
    };
    if (found == -1) {
        int32_t* grids[8] = {gridAt(store.groups, s.groupR), gridAt(store.groups, s.group),
                             gridAt(store.teachers, s.teacherR), gridAt(store.teachers, s.teacher),
                             gridAt(store.teachers, s.teacher2), gridAt(store.rooms, s.roomR),
                             gridAt(store.rooms, s.room), gridAt(store.rooms, s.room2)};
        for (int m = first; m < last && found == -1; ++m)
            for (int32_t* g : grids)
                if (g && g[m] == a) {
                    found = m;
                    break;
                }
        if (found == -1) return -1;
    }
    auto clear = [&](int32_t* g, int32_t value) {
        if (!g) return;
        for (int m = first; m < last; ++m)
            if (g[m] == a) g[m] = value;
    };
    clear(isReal(s.groupR) ? gridAt(store.groups, s.groupR) : gridAt(store.groups, s.group), kCellFree);
    clear(gridAt(store.teachers, s.teacherR), kCellFreed);
    clear(isReal(s.teacher) ? gridAt(store.teachers, s.teacher) : gridAt(store.teachers, s.teacher2), kCellFreed);
    clear(gridAt(store.rooms, s.roomR), kCellFreed);
    clear(isReal(s.room) ? gridAt(store.rooms, s.room) : gridAt(store.rooms, s.room2), kCellFreed);
    return found;
}

int removeRing(TimetableStore& store, int a, int slot) {
    std::vector<Session>& ss = store.sessions;
    const int limit = static_cast<int>(ss.size());
    int found = -1;
    int p = a;
    do {
        Session& m = ss[p];
        if (m.line >= 0) found = removeUnit(store, m, p, slot, found);
        p = m.next;
    } while (p != a && p >= 0 && p < limit);
    store.params.solutionDirty = 1;
    return found;
}

void applyMoveList(TimetableStore& store, const ChangeRecord& alt) {
    const int n = std::min<int>(alt.count, kChangeEntries);
    for (int i = n - 1; i >= 0; --i) {
        const ChangeEntry& e = alt.entries[i];
        if (e.session >= 0 && e.session <= store.lastSessionIndex && e.from >= 0) removeRing(store, e.session, e.from);
    }
    for (int i = n - 1; i >= 0; --i) {
        const ChangeEntry& e = alt.entries[i];
        if (e.session >= 0 && e.session <= store.lastSessionIndex && e.to >= 0) placeRing(store, e.session, e.to);
    }
}

DaySegments::DaySegments(const Parameters& p) {
    const int perDay = p.slotsPerDay();
    if (perDay <= 0) return;
    start[0] = true;
    end[perDay - 1] = true;
    // A cut at the day's end (or past it) starts no stretch.
    for (int c : p.cuts) {
        if (c <= 0 || 2 * c >= perDay) continue;
        start[2 * c] = true;
        end[2 * c - 1] = true;
    }
}

GapCount countGaps(const TimetableStore& store, const std::vector<EntityRecord>& table, int e) {
    GapCount out;
    const Parameters& p = store.params;
    const EntityRecord& rec = table[e];
    if (rec.occupancy.empty()) return out;
    char avail[kMaxWeekSlots];
    std::memset(avail, '.', sizeof avail);
    const int n = p.weekSlots();
    if (static_cast<int>(rec.availability.size()) >= n) std::memcpy(avail, rec.availability.data(), n);
    applyCodes(avail, rec.preferences, -1, p);
    const int perDay = p.slotsPerDay();
    const DaySegments seg(p);
    for (int d = 0; d < p.days; ++d) {
        int first = perDay + 1, last = -1, count = 0;
        for (int i = 0; i < perDay; ++i) {
            const int s = d * perDay + i;
            if (seg.start[i]) {
                first = perDay + 1;
                last = -1;
                count = 0;
            }
            if (rec.occupancy[s] >= 0) {
                ++count;
                if (i < first) first = i;
                if (i > last) last = i;
                if (avail[s] > 'w') ++out.forbidden;
                if (avail[s] > 'o') ++out.marked;
            }
            if (seg.end[i] && last >= 0) out.gaps += last - first - count + 1;
        }
    }
    return out;
}

}  // namespace sestavan
