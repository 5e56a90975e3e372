#include "engine/candidate_slots.h"

#include <cstring>

#include "engine/session_grids.h"
#include "store/notations.h"

namespace sestavan {

int candidateSlots(GenerationContext& ctx, int h, std::vector<int>& list) {
    TimetableStore& store = ctx.store;
    const Parameters& p = store.params;
    const int h2 = p.slotsPerDay();
    const int u = p.unitSlots();
    const Session& head = store.sessions[static_cast<size_t>(h)];
    if (static_cast<int>(list.size()) < p.weekSlots() + 1) list.assign(static_cast<size_t>(p.weekSlots()) + 1, -1);
    int n = 0;
    if (head.line < 0) {
        list[0] = -1;
        return 0;
    }
    char grid[kMaxWeekSlots];
    std::memcpy(grid, ctx.candidateGrid(head.line), sizeof grid);

    // The teacher's lightest day comes first.
    int startDay = 0;
    if (const int32_t* tg = occupancyOf(store.teachers, effectiveTeacher(head))) {
        int fewest = h2 + 1;
        for (int d = 0; d < p.days; ++d) {
            int used = 0;
            for (int i = d * h2; i < (d + 1) * h2; ++i)
                if (tg[i] >= 0) ++used;
            if (used < fewest) fewest = used, startDay = d;
        }
    }
    int step = 2;
    if (p.halfHours) step = p.halfHours && ctx.options.midHourStarts ? 1 : (blockSpan(p, head) % 2 != 0 ? 1 : 2);

    // Whether every real member of the ring fits into the day from a slot of the day.
    auto fits = [&](int pos) {
        bool ok = true;
        forEachMember(store, h, [&](int, Session& m) {
            if (m.line < 0) return;
            if (m.blockId >= NO_ENTITY) {
                if (pos + m.length > h2) ok = false;
            } else if (pos + u * (m.hours + m.connOffset) > h2) {
                ok = false;
            }
        });
        return ok;
    };
    bool fitsAt[2 * kMaxHoursPerDay];
    for (int pos = 0; pos < h2; ++pos) fitsAt[pos] = fits(pos);

    auto take = [&](int day, int pos, char mark) {
        char& c = grid[day * h2 + pos];
        if (c != mark) return;
        c = 0;  // consumed: no later pass offers it again
        if (fitsAt[pos]) list[static_cast<size_t>(n++)] = day * h2 + pos;
    };
    for (int k = 0; k < p.days; ++k) {
        const int day = (startDay + k) % p.days;
        for (int pos = 0; pos < h2; pos += step) take(day, pos, 'o');
        int r = ctx.random(h2);
        if (r % 2 != 0) r -= 1;
        for (int j = 0; j < h2; j += step) take(day, (r + j) % h2, '.');
        for (int pos = 0; pos < h2; pos += step) take(day, pos, 'a');
        for (int pos = h2 - step; pos >= 0; pos -= step) take(day, pos, 'd');
        for (int pos = 0; pos < h2; pos += step) take(day, pos, 'p');
        for (int pos = 0; pos < h2; pos += step) take(day, pos, 'x');
    }
    list[static_cast<size_t>(n)] = -1;
    return n;
}

}  // namespace sestavan
