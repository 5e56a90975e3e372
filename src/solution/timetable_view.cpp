/*
 * Translates between the solution window's grid coordinates and cursor cells, and reads what a
 * cell holds from the store. A view kind picks its entity table through entityOfKind. visibleHours
 * clamps the layout's hour range, and the grid sizes, gridCell and gridPosition all depend on it,
 * so the last two stay inverse only when given the same layout. cellOccupant, relatedSessions and
 * summaryLabel treat sessions at or past min(lastSessionIndex + 1, number of sessions) as absent.
 * The figures count occupied slots per day, and the label halves them for display.
 */
#include "solution/timetable_view.h"

#include <algorithm>
#include <cstdio>

#include "prepare/feasibility_checks.h"
#include "store/notations.h"

namespace sestavan {

// kKindOther and any unknown kind fall back to the teacher layout.
int layoutIndexOf(int kind) {
    switch (kind) {
    case kKindTeacher: return kViewTeacher;
    case kKindGroup: return kViewGroup;
    case kKindRoom: return kViewRoom;
    case kKindTeachers: return kViewTeachers;
    case kKindGroups: return kViewGroups;
    case kKindRooms: return kViewRooms;
    default: return kViewTeacher;
    }
}

// A single view and the overview of the same entity share one table; any other kind maps to
// teachers.
EntityKind entityOfKind(int kind) {
    switch (kind) {
    case kKindGroup:
    case kKindGroups: return EntityKind::Group;
    case kKindRoom:
    case kKindRooms: return EntityKind::Room;
    default: return EntityKind::Teacher;
    }
}


// Turns the layout's 1-based hours into 0-based indices within 1..hoursPerDay, with at least 1
// hour per day. For hoursPerDay 6, firstHour 2 and lastHour 9 the result is first 1, last 5, count
// 5. A last before first is raised to first, so count is at least 1.
HourRange visibleHours(const Parameters& p, const CellLayout& layout) {
    HourRange r;
    r.first = std::clamp(layout.firstHour, 1, std::max(1, p.hoursPerDay)) - 1;
    r.last = std::clamp(layout.lastHour, 1, std::max(1, p.hoursPerDay)) - 1;
    if (r.last < r.first) r.last = r.first;
    return r;
}

// A single view has one column per day. An overview has one column per visible hour of each day,
// with the days side by side. Both add the heading column, and non-grid kinds give 0.
int gridColumnCount(const TimetableStore& store, int kind, const CellLayout& layout) {
    const Parameters& p = store.params;
    if (isSingleView(kind)) return p.days + 1;
    if (isOverview(kind)) return visibleHours(p, layout).count() * p.days + 1;
    return 0;
}

int gridRowCount(const TimetableStore& store, int kind, const CellLayout& layout) {
    if (isSingleView(kind)) return visibleHours(store.params, layout).count() + 1;
    if (isOverview(kind)) return entityCount(store, entityOfKind(kind)) + 1;
    return 0;
}

// In an overview, columns run hour by hour within each day. With 5 visible hours starting at index
// 1, column 8 gives day (8-1)/5 = 1 and hour (8-1)%5 + 1 = 3. A single view shows one entity,
// currentEntity, so its rows are hours.
std::optional<CursorCell> gridCell(const TimetableStore& store, int kind, const CellLayout& layout, int currentEntity,
                                   int col, int row, bool lowerHalf) {
    if (!isGridKind(kind) || col < 1 || row < 1) return std::nullopt;
    const Parameters& p = store.params;
    const HourRange hours = visibleHours(p, layout);
    CursorCell c;
    c.kind = entityOfKind(kind);
    int hour;
    if (isSingleView(kind)) {
        c.row = currentEntity;
        c.day = col - 1;
        hour = hours.first + row - 1;
    } else {
        const int visible = hours.count();
        c.row = row - 1;
        c.day = (col - 1) / visible;
        hour = (col - 1) % visible + hours.first;
    }
    // Rejects an entity outside its table, such as a row past the list or a currentEntity out of
    // range.
    if (c.row < 0 || c.row >= entityCount(store, c.kind)) return std::nullopt;
    if (hour < hours.first || hour > hours.last || c.day >= p.days) return std::nullopt;
    // The upper half of an hour is hour*2. The lower half adds 1 only when the parameters use half
    // hours: hour 3, lower half gives 7, or 6 without half hours.
    c.halfHour = hour * 2 + (p.halfHours && lowerHalf ? 1 : 0);
    return c;
}

// Inverse of gridCell: day 1, hour 3 with 5 visible hours from index 1 gives column 1*5 + 3 - 1 +
// 1 = 8.
std::pair<int, int> gridPosition(const TimetableStore& store, int kind, const CellLayout& layout, const CursorCell& c) {
    const HourRange hours = visibleHours(store.params, layout);
    const int hour = c.halfHour / 2;
    // Hidden hours and days outside the week have no grid position.
    if (hour < hours.first || hour > hours.last || c.day < 0 || c.day >= store.params.days) return {-1, -1};
    if (isSingleView(kind)) return {c.day + 1, hour - hours.first + 1};
    if (isOverview(kind)) return {c.day * hours.count() + hour - hours.first + 1, c.row + 1};
    return {-1, -1};
}

int cellOccupant(const TimetableStore& store, const CursorCell& c) {
    if (c.row < 0 || c.row >= entityCount(store, c.kind)) return -1;
    const auto& occ = entityTable(store, c.kind)[static_cast<size_t>(c.row)].occupancy;
    const int slot = slotOf(store.params, c);
    const int limit = std::min<int>(store.lastSessionIndex + 1, static_cast<int>(store.sessions.size()));
    if (slot < 0 || slot >= static_cast<int>(occ.size())) return -1;
    const int s = occ[static_cast<size_t>(slot)];
    // Negative entries and sessions at or past the limit read as an empty cell.
    return s >= 0 && s < limit ? s : -1;
}

int freeTextAt(const TimetableStore& store, const CursorCell& c) {
    return freeTextIndex(store, c.kind, c.row, slotOf(store.params, c));
}

bool relatedSessions(const TimetableStore& store, int cursorSession, int s) {
    const int limit = std::min<int>(store.lastSessionIndex + 1, static_cast<int>(store.sessions.size()));
    if (cursorSession < 0 || cursorSession >= limit || s < 0 || s >= limit) return false;
    const Session& a = store.sessions[static_cast<size_t>(cursorSession)];
    const Session& b = store.sessions[static_cast<size_t>(s)];
    // A session with a negative line is related to nothing, not even itself.
    if (a.line < 0 || b.line < 0) return false;
    if (a.line == b.line) return true;
    // Sessions on different lines are related only when they share a connection that isReal
    // accepts.
    return isReal(a.connection) && a.connection == b.connection;
}

// For each day, a run stretches from the first to the last occupied slot. Span adds up the run
// lengths, and gaps adds up the empty slots inside the runs.
TeacherFigures entityFigures(Workspace& ws, EntityKind e, int row) {
    TeacherFigures f;
    const TimetableStore& store = ws.store;
    const Parameters& p = store.params;
    if (row < 0 || row >= entityCount(store, e)) return f;
    const EntityRecord& rec = entityTable(store, e)[static_cast<size_t>(row)];
    if (rec.occupancy.empty()) return f;
    const int perDay = p.slotsPerDay();
    // A cut c marks slot 2c. A cut of 0, or one with 2c at or past the day's slot count, is
    // ignored.
    bool cutAt[2 * kMaxHoursPerDay + 1] = {};
    for (int c : p.cuts)
        if (c > 0 && 2 * c < perDay) cutAt[2 * c] = true;
    for (int d = 0; d < p.days; ++d) {
        int first = -1, last = -1, count = 0;
        // Closes the current run. Slots 0, 1 and 4 occupied with no cut between them give span 5
        // and gaps 2; a cut at slot 4 splits them into runs of 2 and 1 with no gaps.
        auto close = [&] {
            if (last >= 0) {
                f.span += last - first + 1;
                f.gaps += last - first + 1 - count;
            }
            first = last = -1;
            count = 0;
        };
        for (int i = 0; i < perDay; ++i) {
            // Closing before counting slot i puts the slot at a cut into the next run.
            if (cutAt[i]) close();
            const int slot = d * perDay + i;
            if (slot < static_cast<int>(rec.occupancy.size()) && rec.occupancy[static_cast<size_t>(slot)] >= 0) {
                ++count;
                ++f.placed;
                if (first < 0) first = i;
                last = i;
            }
        }
        close();
    }
    // Unplaced is the classHoursOf figure minus the placed slots, never below 0.
    f.unplaced = std::max(0, classHoursOf(ws, e, row) - f.placed);
    return f;
}

std::string summaryLabel(Workspace& ws, EntityKind e, int row) {
    const TimetableStore& store = ws.store;
    if (row < 0 || row >= entityCount(store, e)) return {};
    const TeacherFigures f = entityFigures(ws, e, row);
    int reassigned = 0;
    const int limit = std::min<int>(store.lastSessionIndex + 1, static_cast<int>(store.sessions.size()));
    for (int i = 0; i < limit; ++i) {
        const Session& s = store.sessions[static_cast<size_t>(i)];
        if (s.line < 0) continue;
        if (e == EntityKind::Teacher) {
            // A teacher's session counts when its teacherR is real and is another teacher.
            // teacher2 stands in for the entity when teacher is not real.
            if ((s.teacher == row || (!isReal(s.teacher) && s.teacher2 == row)) && isReal(s.teacherR) && s.teacherR != row)
                ++reassigned;
        } else if (e == EntityKind::Group) {
            // Groups and rooms count a session when either groupR or roomR is real. Rooms use
            // room2 when room is not real.
            if (s.group == row && (isReal(s.groupR) || isReal(s.roomR))) ++reassigned;
        } else if ((s.room == row || (!isReal(s.room) && s.room2 == row)) && (isReal(s.groupR) || isReal(s.roomR))) {
            ++reassigned;
        }
    }
    char buf[160];
    // Slot counts are halved for display, and only teachers show gaps and span.
    if (e == EntityKind::Teacher)
        std::snprintf(buf, sizeof buf, "Puestas:%.1f Sin_poner:%.1f Huecos:%.1f Permanencia:%.1f Reasignadas:%d",
                      f.placed * 0.5, f.unplaced * 0.5, f.gaps * 0.5, f.span * 0.5, reassigned);
    else
        std::snprintf(buf, sizeof buf, "Puestas:%.1f Sin_poner:%.1f Reasignadas:%d", f.placed * 0.5, f.unplaced * 0.5,
                      reassigned);
    return buf;
}

}  // namespace sestavan
