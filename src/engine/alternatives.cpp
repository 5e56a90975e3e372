#include "engine/alternatives.h"

#include <algorithm>
#include <numeric>

#include "engine/conditions.h"
#include "engine/placement_search.h"
#include "store/occupancy_grid.h"

namespace sestavan {

void recordAlternative(GenerationContext& ctx, int root) {
    ChangeLog& log = ctx.ws.changeLog;
    ChangeRecord& buffer = log.current();
    buffer.clear();
    // Every entry of the tree in pre-order: an array's entries in order, each followed by the array of the
    // rings it displaced.
    auto walk = [&](auto&& self, int a) -> void {
        for (int j = 0; j < kNodeEntries; ++j) {
            const SearchEntry e = ctx.node(a).entries[static_cast<size_t>(j)];
            if (e.session < 0) continue;
            if (buffer.count < kChangeEntries)
                buffer.entries[static_cast<size_t>(buffer.count++)] = ChangeEntry{e.session, e.chosenSlot, e.avoidSlot};
            if (e.children >= 0) self(self, e.children);
        }
    };
    walk(walk, root);
    const int n = buffer.count;
    for (int i = 0; i < log.alternativeCount; ++i) {
        const ChangeRecord& other = log.record(i);
        bool same = true;
        for (int m = 0; m < n && same; ++m) {
            const ChangeEntry& x = other.entries[static_cast<size_t>(m)];
            const ChangeEntry& y = buffer.entries[static_cast<size_t>(m)];
            same = x.session == y.session && x.to == y.to && x.from == y.from;
        }
        if (same) return;
    }
    if (log.alternativeCount >= kAlternatives) return;
    ChangeRecord& stored = log.record(log.alternativeCount);
    stored.entries = buffer.entries;
    stored.count = n;
    stored.figures = alternativeFigures(ctx);
    ++log.alternativeCount;
    ctx.display.combinations = log.alternativeCount;
    ctx.displayChanged();
}

void sortAlternatives(ChangeLog& log) {
    const int n = log.alternativeCount;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return log.record(a).figures[5] < log.record(b).figures[5]; });
    std::vector<ChangeRecord> copies;
    copies.reserve(static_cast<size_t>(n));
    for (int i : order) copies.push_back(log.record(i));
    for (int i = 0; i < n; ++i) log.record(i) = copies[static_cast<size_t>(i)];
}

int collectAlternatives(GenerationContext& ctx, int h, int avoidSlot) {
    TimetableStore& store = ctx.store;
    ChangeLog& log = ctx.ws.changeLog;
    log.clearChangeLog();
    GenerationDisplay& disp = ctx.display;
    disp.weighting = disp.alternation = disp.contiguity = disp.preferences = disp.prohibitions = "";
    disp.combinations = 0;
    for (int d = 0; d < std::clamp(ctx.options.power, 1, 6); ++d) {
        disp.power = std::to_string(d + 1);
        ctx.displayChanged();
        // Every condition off: the alternatives are compared by their figures instead.
        if (searchFromHead(ctx, h, avoidSlot, d, ConditionLevels{}) == SearchOutcome::OutOfMemory) return 0;
    }
    if (log.alternativeCount == 0) {
        ctx.showRunningButtons();
        return 0;
    }
    sortAlternatives(log);
    int answer = 0;
    if (ctx.options.chooseAlternatives && ctx.showAlternatives) answer = ctx.showAlternatives();
    if (answer == -2) {
        ctx.pressStop();
        return 0;
    }
    if (answer < 0 || answer >= log.alternativeCount) return 0;
    log.currentAlternative = answer;
    applyMoveList(store, log.record(answer));
    if (ctx.runState == run::Stopped) ctx.runState = run::Paused;
    return 1;
}

}  // namespace sestavan
