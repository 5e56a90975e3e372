#include "engine/teacher_choice.h"

#include <algorithm>

#include "engine/placement_search.h"
#include "engine/recombination.h"
#include "engine/session_rings.h"
#include "store/notations.h"
#include "store/occupancy_grid.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

Session& at(TimetableStore& store, int i) { return store.sessions[static_cast<size_t>(i)]; }

// The sessions that belong with s: those of its line, or of every line of its connection, in index order.
std::vector<int> sessionsBelongingWith(GenerationContext& ctx, int s) {
    TimetableStore& store = ctx.store;
    std::vector<int> out;
    const int line = at(store, s).line;
    if (line < 0) return out;
    const int connection = store.lines[static_cast<size_t>(line)].connection;
    if (!isReal(connection)) return ctx.sessionsOfLine(line);
    for (int l = 0; l < store.lineCount; ++l)
        if (store.lines[static_cast<size_t>(l)].inUse() && store.lines[static_cast<size_t>(l)].connection == connection)
            for (int j : ctx.sessionsOfLine(l)) out.push_back(j);
    std::sort(out.begin(), out.end());
    return out;
}

// One line to choose a teacher for: its assignment row and the sessions to give the teacher to.
struct LineChoice {
    int line = -1;
    int row = -1;
};

// The k-th combination (depth first, the last line changing fastest) of available teacher columns for
// the lines; each line takes a column whose teacher exists and that has groups left after the lines
// before it took theirs. A line with no such column takes none. Fills columns; false when there is no
// k-th combination.
bool combination(TimetableStore& store, const std::vector<LineChoice>& lines, int k, std::vector<int>& columns) {
    const size_t n = lines.size();
    columns.assign(n, -1);
    // Remaining groups per (row, column), changed as the walk takes columns.
    std::vector<std::array<int, 10>> remaining(n);
    std::vector<std::array<int, 10>> teacherOf(n);
    for (size_t i = 0; i < n; ++i) {
        const Assignment& a = store.assignments[static_cast<size_t>(lines[i].row)];
        for (int c = 0; c < 10; ++c) {
            const std::string_view abbrev = fieldText(a.teachers[c]);
            teacherOf[i][static_cast<size_t>(c)] =
                abbrev.empty() ? -1 : findEntityByAbbrev(store.teachers, store.teacherCount, abbrev);
            remaining[i][static_cast<size_t>(c)] = a.groupCounts[c] - a.placedCounts[c];
        }
    }
    // Lines sharing a row share its counts: taking a column lowers it for every line of the row.
    auto take = [&](size_t i, int c, int delta) {
        for (size_t j = 0; j < n; ++j)
            if (lines[j].row == lines[i].row) remaining[j][static_cast<size_t>(c)] -= delta;
    };
    int count = 0;
    long visits = 0;
    bool found = false;
    auto walk = [&](auto&& self, size_t i) -> void {
        if (found || ++visits > 100000) return;
        if (i == n) {
            if (count++ == k) found = true;
            return;
        }
        bool any = false;
        for (int c = 0; c < 10 && !found; ++c) {
            if (teacherOf[i][static_cast<size_t>(c)] < 0 || remaining[i][static_cast<size_t>(c)] <= 0) continue;
            any = true;
            columns[i] = c;
            take(i, c, 1);
            self(self, i + 1);
            if (!found) take(i, c, -1);
        }
        if (!any && !found) {
            columns[i] = -1;
            self(self, i + 1);
        }
    };
    walk(walk, 0);
    return found;
}

}  // namespace

int chooseTeacher(GenerationContext& ctx, int s, int k, std::vector<TeacherIncrement>* made) {
    TimetableStore& store = ctx.store;
    if (k < 0 || k > kMaxTeacherChoices) return 0;
    const std::vector<int> belong = sessionsBelongingWith(ctx, s);
    for (int j : belong) {
        Session& m = at(store, j);
        if (m.slot >= 0) continue;
        if (isReal(m.flexConnection) && !sameRing(store, j, s)) continue;
        if (m.room == WILDCARD_ENTITY) m.room2 = NO_ENTITY;
        if (m.teacher == WILDCARD_ENTITY) m.teacher2 = NO_ENTITY;
    }
    std::vector<LineChoice> lines;
    for (int j : belong) {
        const Session& m = at(store, j);
        if (m.teacher != WILDCARD_ENTITY || isReal(m.teacher2)) continue;
        if (std::any_of(lines.begin(), lines.end(), [&](const LineChoice& l) { return l.line == m.line; })) continue;
        // A line that already has a session placed keeps that session's teacher: every session of a line
        // is taught by one teacher, and a placed session's teacher cannot change under its grids.
        int kept = NO_ENTITY;
        for (int o : ctx.sessionsOfLine(m.line))
            if (at(store, o).slot >= 0 && isReal(at(store, o).teacher2)) {
                kept = at(store, o).teacher2;
                break;
            }
        if (isReal(kept)) {
            for (int o : ctx.sessionsOfLine(m.line))
                if (at(store, o).slot < 0) at(store, o).teacher2 = kept;
            continue;
        }
        if (m.assignment < 0 || m.assignment >= store.assignmentCount) continue;
        lines.push_back(LineChoice{m.line, m.assignment});
    }
    std::vector<int> columns;
    if (!combination(store, lines, k, columns)) {
        if (k == 0) return 1;  // nothing to choose: the first choice is the empty one
        return 0;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const int c = columns[i];
        if (c < 0) continue;
        Assignment& a = store.assignments[static_cast<size_t>(lines[i].row)];
        const int teacher = findEntityByAbbrev(store.teachers, store.teacherCount, fieldText(a.teachers[c]));
        ++a.placedCounts[c];
        if (made) made->push_back(TeacherIncrement{lines[i].row, c});
        for (int o : ctx.sessionsOfLine(lines[i].line))
            if (at(store, o).slot < 0) at(store, o).teacher2 = teacher;
    }
    return 1;
}

RingPlacement placeWithTeacherChoice(GenerationContext& ctx, int s, int avoidSlot) {
    TimetableStore& store = ctx.store;
    const int head = store.blockHead(s);
    const int firstLine = at(store, head).line;

    // An identical ring already placed gives its teachers to the unplaced sessions of its lines.
    int twin = -1;
    for (int j : ctx.sessionsOfLine(firstLine))
        if (at(store, j).slot >= 0 && sameRing(store, s, j)) {
            twin = j;
            break;
        }
    if (twin >= 0) {
        forEachMember(store, twin, [&](int, Session& m) {
            if (m.line < 0 || m.teacher != WILDCARD_ENTITY || !isReal(m.teacher2)) return;
            for (int o : ctx.sessionsOfLine(m.line))
                if (at(store, o).slot < 0) at(store, o).teacher2 = m.teacher2;
        });
        const bool r = searchRing(ctx, s, avoidSlot);
        if (!r) {
            if (recombineFlexible(ctx, s)) return RingPlacement::PlaceAgain;
            ctx.runState = run::Stopped;
        }
        return r ? RingPlacement::Placed : RingPlacement::NotPlaced;
    }

    int best = 0, bestChoice = 0, k = 0;
    bool final = false;
    const int first = s;
    std::vector<std::pair<int, int>> placedList;
    std::vector<TeacherIncrement> made;
    for (;;) {
        placedList.clear();
        made.clear();
        if (!chooseTeacher(ctx, first, k, &made)) {
            if (k == 0 && !final) {
                ctx.stopSessionClock();
                return RingPlacement::NotPlaced;
            }
            if (final) {  // the best choice cannot be made again: give up the ring
                ctx.runState = run::Stopped;
                ctx.currentSession = first;
                ctx.stopSessionClock();
                return RingPlacement::NotPlaced;
            }
            final = true;
            k = bestChoice;
            continue;
        }
        s = first;
        bool failed = false;
        for (;;) {
            if (ctx.showProgress) ctx.showProgress(s);
            const bool r = searchRing(ctx, s, s == first ? avoidSlot : -1);
            if (!r) {
                if (final) {
                    if (recombineFlexible(ctx, s)) return RingPlacement::PlaceAgain;
                    ctx.runState = run::Stopped;
                    ctx.currentSession = s;
                    ctx.stopSessionClock();
                    return RingPlacement::NotPlaced;
                }
                failed = true;
                break;
            }
            const int start = ringStart(store, s);
            if (start < 0) {  // stopped: nothing more to place with this choice
                s = nextRingBelow(store, s);
                break;
            }
            placedList.emplace_back(s, start);
            s = nextRingBelow(store, s);
            if (s < 0 || placedList.size() >= 20 || ringPlaced(store, s) || at(store, s).fixed()) break;
            bool sameLine = false;
            if (s > 0 && !isReal(at(store, s).flexConnection)) {
                forEachMember(store, s, [&](int, Session& m) {
                    if (m.line >= 0 && m.line == firstLine) sameLine = true;
                });
            } else if (isReal(at(store, s).flexConnection) && sameRing(store, s, first)) {
                sameLine = true;
            }
            if (!sameLine) break;
        }
        if (!failed) {
            // The run's next step down reaches the first ring below those placed.
            ctx.currentSession = s < 0 ? 0 : s + 1;
            ctx.stopSessionClock();
            return RingPlacement::Placed;
        }
        if (static_cast<int>(placedList.size()) > best) {
            best = static_cast<int>(placedList.size());
            bestChoice = k;
        }
        for (const TeacherIncrement& inc : made) {
            int8_t& count = store.assignments[static_cast<size_t>(inc.row)].placedCounts[inc.column];
            if (count > 0) --count;
        }
        for (auto it = placedList.rbegin(); it != placedList.rend(); ++it) removeRing(store, it->first, it->second);
        ++k;
        s = first;
    }
}

}  // namespace sestavan
