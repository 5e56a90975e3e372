/*
 * Pure functions behind the timetable grids: they map a grid kind to its layout index and entity
 * kind, turn model columns and rows into cursor cells and back, and work out what one cell holds
 * (its occupant, the ring members sharing the slot, a free text, or whether it continues the
 * lesson above). A slot counts from the start of the week: the day times slotsPerDay() plus the
 * half hour. Further helpers derive an entity row's figures and summary line, and the text each
 * cell element code stands for.
 */
#include "solution/ui/timetable_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/conditions.h"
#include "engine/session_grids.h"
#include "prepare/feasibility_checks.h"
#include "store/notations.h"

namespace sestavan::ui {

// Maps a grid kind to the index of its cell layout; any unknown kind falls back to the single
// teacher layout.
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

// The single and overview kinds of one entity share an EntityKind; anything that is not a group or
// room kind counts as teacher.
EntityKind entityOfKind(int kind) {
    switch (kind) {
    case kKindGroup:
    case kKindGroups: return EntityKind::Group;
    case kKindRoom:
    case kKindRooms: return EntityKind::Room;
    default: return EntityKind::Teacher;
    }
}

std::vector<EntityRecord>& entityTable(TimetableStore& store, EntityKind e) {
    return e == EntityKind::Group ? store.groups : e == EntityKind::Room ? store.rooms : store.teachers;
}
const std::vector<EntityRecord>& entityTable(const TimetableStore& store, EntityKind e) {
    return e == EntityKind::Group ? store.groups : e == EntityKind::Room ? store.rooms : store.teachers;
}
// The usable count is the smaller of the stored count and the table's size, so indices below it
// stay inside the table.
int entityCount(const TimetableStore& store, EntityKind e) {
    const int n = e == EntityKind::Group ? store.groupCount : e == EntityKind::Room ? store.roomCount : store.teacherCount;
    return std::min<int>(n, static_cast<int>(entityTable(store, e).size()));
}

// Turns the layout's one-based first and last hour into zero-based hours clamped to the day; e.g.
// hoursPerDay 6, firstHour 0 and lastHour 9 give first 0 and last 5. A reversed range collapses to
// its first hour, and a day of zero hours is treated as one.
HourRange visibleHours(const Parameters& p, const CellLayout& layout) {
    HourRange r;
    r.first = std::clamp(layout.firstHour, 1, std::max(1, p.hoursPerDay)) - 1;
    r.last = std::clamp(layout.lastHour, 1, std::max(1, p.hoursPerDay)) - 1;
    if (r.last < r.first) r.last = r.first;
    return r;
}

// Column 0 holds the row headings. A single view has one column per day, an overview one per
// visible hour of each day, so 5 days of 6 visible hours give 31 columns; non-grid kinds have
// none.
int gridColumnCount(const TimetableStore& store, int kind, const CellLayout& layout) {
    const Parameters& p = store.params;
    if (isSingleView(kind)) return p.days + 1;
    if (isOverview(kind)) return visibleHours(p, layout).count() * p.days + 1;
    return 0;
}

// Row 0 holds the column headings; a single view has one row per visible hour, an overview one row
// per entity.
int gridRowCount(const TimetableStore& store, int kind, const CellLayout& layout) {
    if (isSingleView(kind)) return visibleHours(store.params, layout).count() + 1;
    if (isOverview(kind)) return entityCount(store, entityOfKind(kind)) + 1;
    return 0;
}

// Maps a model cell to a cursor cell, or nothing for a heading or a cell outside the week. In an
// overview the column packs day and hour: with 6 visible hours starting at zero-based hour 2,
// column 9 gives day 8/6 = 1 and hour 8%6 + 2 = 4. halfHour is twice the hour, plus one for the
// lower half only when the week uses half hours.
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
    // In a single view the row is the current entity, so an out-of-range entity rejects every
    // cell.
    if (c.row < 0 || c.row >= entityCount(store, c.kind)) return std::nullopt;
    // Rows past the last visible hour and columns past the last day land here and give nothing.
    if (hour < hours.first || hour > hours.last || c.day >= p.days) return std::nullopt;
    c.halfHour = hour * 2 + (p.halfHours && lowerHalf ? 1 : 0);
    return c;
}

// Inverse of gridCell, returning {column, row}, or {-1, -1} when the cell's hour is not shown or
// its day lies outside the week; both half hours of an hour map to the same grid cell.
std::pair<int, int> gridPosition(const TimetableStore& store, int kind, const CellLayout& layout, const CursorCell& c) {
    const HourRange hours = visibleHours(store.params, layout);
    const int hour = c.halfHour / 2;
    if (hour < hours.first || hour > hours.last || c.day < 0 || c.day >= store.params.days) return {-1, -1};
    if (isSingleView(kind)) return {c.day + 1, hour - hours.first + 1};
    if (isOverview(kind)) return {c.day * hours.count() + hour - hours.first + 1, c.row + 1};
    return {-1, -1};
}

// The entity row of kind e a session belongs to, taken from its effective teacher, group or room.
int sessionEntity(const Session& s, EntityKind e) {
    switch (e) {
    case EntityKind::Group: return effectiveGroup(s);
    case EntityKind::Room: return effectiveRoom(s);
    default: return effectiveTeacher(s);
    }
}

// Finds the free text at slot for an entity row by comparing the row's abbreviation with the
// text's abbreviation for that kind; the first match in list order wins. Returns -1 for a row
// outside the table, an empty abbreviation or no match.
int freeTextAt(const TimetableStore& store, EntityKind e, int row, int slot) {
    const auto& table = entityTable(store, e);
    if (row < 0 || row >= static_cast<int>(table.size())) return -1;
    const char* abbrev = table[static_cast<size_t>(row)].abbrev;
    if (!abbrev[0]) return -1;
    const int n = std::min<int>(store.freeTextCount, static_cast<int>(store.freeTexts.size()));
    for (int i = 0; i < n; ++i) {
        const FreeText& t = store.freeTexts[static_cast<size_t>(i)];
        if (t.slot != slot) continue;
        const char* code = e == EntityKind::Group ? t.groupAbbrev : e == EntityKind::Room ? t.roomAbbrev : t.teacherAbbrev;
        if (std::strncmp(code, abbrev, sizeof t.teacherAbbrev) == 0) return i;
    }
    return -1;
}

namespace {

// The sessions of the ring of `occupant` that belong to entity row and sit at slot, ring order from the
// lowest index, so a cell lists its lessons in a stable order.
std::vector<int> ringMembersAt(const TimetableStore& store, EntityKind e, int row, int occupant, int slot) {
    std::vector<int> out;
    const auto& ss = store.sessions;
    const int limit = static_cast<int>(ss.size());
    // Walks the ring through next from the occupant, keeping members that have a line, belong to
    // the row and cover slot; a length of zero or less counts as one slot.
    int p = occupant;
    int guard = 0;
    do {
        const Session& m = ss[static_cast<size_t>(p)];
        if (m.line >= 0 && sessionEntity(m, e) == row && m.slot >= 0 && slot >= m.slot && slot < m.slot + std::max<int>(1, m.length))
            out.push_back(p);
        p = m.next;
    } while (p != occupant && p >= 0 && p < limit && ++guard < limit);
    // An occupied cell lists at least its occupant even when no member passes the test.
    if (out.empty()) out.push_back(occupant);
    std::sort(out.begin(), out.end());
    return out;
}

// The lessons of the members listed: their subject lines and block data.
bool sameLessons(const TimetableStore& store, const std::vector<int>& a, const std::vector<int>& b) {
    // Both lists come sorted from ringMembersAt, so members are compared pairwise; lists of
    // different lengths never match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const Session& x = store.sessions[static_cast<size_t>(a[i])];
        const Session& y = store.sessions[static_cast<size_t>(b[i])];
        if (a[i] == b[i]) continue;  // the same unit stretching over both cells
        if (x.line != y.line || x.blockId != y.blockId || x.hours != y.hours) return false;
    }
    return true;
}

}  // namespace

// Fills what one cell shows: nothing for a row or day out of range; the free text when the slot
// holds no session index in range; otherwise the occupant, its ring members at the slot and the
// continuation flag. E.g. day 2 with 24 slots per day and halfHour 5 gives slot 53.
CellContent cellContent(const TimetableStore& store, EntityKind e, int row, int day, int halfHour,
                        const CellLayout& layout, bool single) {
    CellContent c;
    const Parameters& p = store.params;
    const auto& table = entityTable(store, e);
    if (row < 0 || row >= entityCount(store, e) || day < 0 || day >= p.days) return c;
    const EntityRecord& rec = table[static_cast<size_t>(row)];
    c.slot = day * p.slotsPerDay() + halfHour;
    // An entity without an occupancy table, or a slot past its end, shows an empty cell.
    if (rec.occupancy.empty() || c.slot >= static_cast<int>(rec.occupancy.size())) return c;
    const int s = rec.occupancy[static_cast<size_t>(c.slot)];
    // Only indices up to lastSessionIndex that also exist in sessions count as placed sessions.
    const int limit = std::min<int>(store.lastSessionIndex + 1, static_cast<int>(store.sessions.size()));
    if (s < 0 || s >= limit) {
        c.freeText = freeTextAt(store, e, row, c.slot);
        return c;
    }
    c.occupant = s;
    c.lines = ringMembersAt(store, e, row, s, c.slot);
    // The cell above: the previous half hour with half hours, the previous hour without.
    const int step = p.unitSlots();
    const HourRange hours = visibleHours(p, layout);
    const int firstShown = hours.first * 2;
    // Continuation is only checked in single views without repeat-in-every-cell, when the cell
    // above still lies within the shown hours and no free text sits at this slot. Without half
    // hours, step 2 and first shown hour 3 (slot 6), halfHour 6 has nothing above since 4 < 6.
    if (single && !layout.repeatInEveryCell && halfHour - step >= firstShown &&
        freeTextAt(store, e, row, c.slot) < 0) {
        const int above = rec.occupancy[static_cast<size_t>(c.slot - step)];
        // The cell above continues only into a placed session whose member list matches this
        // cell's lessons.
        if (above >= 0 && above < limit)
            c.continuation = sameLessons(store, c.lines, ringMembersAt(store, e, row, above, c.slot - step));
    }
    return c;
}

// Two sessions are related when both have a line and share it, or when the cursor session's
// connection is real and equals the other's; indices out of range are never related.
bool relatedSessions(const TimetableStore& store, int cursorSession, int s) {
    const int limit = std::min<int>(store.lastSessionIndex + 1, static_cast<int>(store.sessions.size()));
    if (cursorSession < 0 || cursorSession >= limit || s < 0 || s >= limit) return false;
    const Session& a = store.sessions[static_cast<size_t>(cursorSession)];
    const Session& b = store.sessions[static_cast<size_t>(s)];
    if (a.line < 0 || b.line < 0) return false;
    if (a.line == b.line) return true;
    return isReal(a.connection) && a.connection == b.connection;
}

// Per day it counts occupied slots and adds the span from the first to the last occupied slot, the
// gaps being the empty slots inside that span; a cut splits the day so each part is measured
// apart. E.g. slots 0, 1, 6 and 7 occupied give span 8 and gaps 4; a cut at hour 2 (slot 4) gives
// span 4 and gaps 0.
TeacherFigures entityFigures(Workspace& ws, EntityKind e, int row) {
    TeacherFigures f;
    const TimetableStore& store = ws.store;
    const Parameters& p = store.params;
    if (row < 0 || row >= entityCount(store, e)) return f;
    const EntityRecord& rec = entityTable(store, e)[static_cast<size_t>(row)];
    if (rec.occupancy.empty()) return f;
    const int perDay = p.slotsPerDay();
    bool cutAt[2 * kMaxHoursPerDay + 1] = {};
    // Cuts at hour 0 or at or past the end of the day are ignored.
    for (int c : p.cuts)
        if (c > 0 && 2 * c < perDay) cutAt[2 * c] = true;
    for (int d = 0; d < p.days; ++d) {
        int first = -1, last = -1, count = 0;
        auto close = [&] {
            if (last >= 0) {
                f.span += last - first + 1;
                f.gaps += last - first + 1 - count;
            }
            first = last = -1;
            count = 0;
        };
        for (int i = 0; i < perDay; ++i) {
            if (cutAt[i]) close();
            const int slot = d * perDay + i;
            if (slot < static_cast<int>(rec.occupancy.size()) && rec.occupancy[static_cast<size_t>(slot)] >= 0) {
                ++count;
                ++f.placed;
                if (first < 0) first = i;
                last = i;
            }
        }
        // Closes the last run of the day, so figures never carry over into the next day.
        close();
    }
    // The code passed to classHoursOf is 1 for a group, 2 for a teacher and 3 for a room; unplaced
    // is its result less the placed slots, never below zero.
    const int kind = e == EntityKind::Group ? 1 : e == EntityKind::Teacher ? 2 : 3;
    f.unplaced = std::max(0, classHoursOf(ws, kind, row) - f.placed);
    return f;
}

// Builds an entity row's summary line from its figures and a count of reassigned sessions; each
// figure is printed halved, so 9 placed slots show as 4.5.
std::string summaryLabel(Workspace& ws, EntityKind e, int row) {
    const TimetableStore& store = ws.store;
    if (row < 0 || row >= entityCount(store, e)) return {};
    const TeacherFigures f = entityFigures(ws, e, row);
    int reassigned = 0;
    const int limit = std::min<int>(store.lastSessionIndex + 1, static_cast<int>(store.sessions.size()));
    for (int i = 0; i < limit; ++i) {
        const Session& s = store.sessions[static_cast<size_t>(i)];
        if (s.line < 0) continue;
        // A teacher counts a session when its teacher, or its second teacher if the first is not
        // real, is this row and a real reassigned teacher differs from it. Groups and rooms count
        // any real reassigned group or room, rooms also matching on room2 when room is not real.
        if (e == EntityKind::Teacher) {
            if ((s.teacher == row || (!isReal(s.teacher) && s.teacher2 == row)) && isReal(s.teacherR) && s.teacherR != row)
                ++reassigned;
        } else if (e == EntityKind::Group) {
            if (s.group == row && (isReal(s.groupR) || isReal(s.roomR))) ++reassigned;
        } else if ((s.room == row || (!isReal(s.room) && s.room2 == row)) && (isReal(s.groupR) || isReal(s.roomR))) {
            ++reassigned;
        }
    }
    char buf[160];
    if (e == EntityKind::Teacher)
        std::snprintf(buf, sizeof buf, "Puestas:%.1f Sin_poner:%.1f Huecos:%.1f Permanencia:%.1f Reasignadas:%d",
                      f.placed * 0.5, f.unplaced * 0.5, f.gaps * 0.5, f.span * 0.5, reassigned);
    else
        std::snprintf(buf, sizeof buf, "Puestas:%.1f Sin_poner:%.1f Reasignadas:%d", f.placed * 0.5, f.unplaced * 0.5,
                      reassigned);
    return buf;
}

namespace {
// Text of a fixed-width field up to its first NUL or width characters, whichever comes first.
std::string field(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }

// ASCII case-insensitive equality of a code with a name, which must be of the same length.
bool codeIs(std::string_view code, const char* name) {
    if (code.size() != std::strlen(name)) return false;
    for (size_t i = 0; i < code.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(code[i])) != std::tolower(static_cast<unsigned char>(name[i]))) return false;
    return true;
}
}  // namespace

// Text of one cell element, chosen by its code regardless of case; an unknown code, or a session
// out of range or without a valid line, gives an empty string. Pref and Hora are checked before
// the session and need none; Pref, Hora and Dura show on the first line only.
std::string elementText(const TimetableStore& store, const DayHourNames& names, EntityKind e, int row, int session,
                        std::string_view code, int day, int position, bool firstLine) {
    const Parameters& p = store.params;
    if (codeIs(code, "Pref")) {
        if (!firstLine || row < 0 || row >= entityCount(store, e)) return {};
        // A preference mark of '.' or zero shows nothing.
        const char c = entityMarkAt(p, entityTable(store, e)[static_cast<size_t>(row)], day * p.slotsPerDay() + position);
        return c == '.' || c == 0 ? std::string() : std::string(1, c);
    }
    if (codeIs(code, "Hora")) {
        if (!firstLine || position < 0 || position >= kHourNameCount) return {};
        return field(names.hourNames[position].startTime, kStartTimeMaxChars);
    }
    const int limit = std::min<int>(store.lastSessionIndex + 1, static_cast<int>(store.sessions.size()));
    if (session < 0 || session >= limit) return {};
    const Session& s = store.sessions[static_cast<size_t>(session)];
    if (s.line < 0 || s.line >= static_cast<int>(store.lines.size())) return {};
    const SubjectLine& l = store.lines[static_cast<size_t>(s.line)];
    if (codeIs(code, "Dura")) {
        if (!firstLine || row < 0 || row >= entityCount(store, e)) return {};
        const auto& occ = entityTable(store, e)[static_cast<size_t>(row)].occupancy;
        // Sums the minutes of the positions held by this cell's occupant, stepping a unit at a
        // time from position and stopping at the first position held by another; with a unit of 2
        // slots, a lesson over positions 4 to 7 adds the durations of positions 4 and 6.
        const int occupant = occ[static_cast<size_t>(day * p.slotsPerDay() + position)];
        int minutes = 0;
        for (int pos = position; pos < p.slotsPerDay() && pos < kHourNameCount; pos += p.unitSlots()) {
            if (occ[static_cast<size_t>(day * p.slotsPerDay() + pos)] != occupant) break;
            minutes += names.durationMinutes(pos);
        }
        char buf[24];
        std::snprintf(buf, sizeof buf, "[%dm]", minutes);
        return buf;
    }
    // Subject name, teacher, group and room are used only when real and below their stored counts;
    // every element needing a missing one shows nothing, except As4, which falls back to the
    // line's own subject field.
    const SubjectName* sn = isReal(s.subjectName) && s.subjectName < store.subjectNameCount
                                ? &store.subjectNames[static_cast<size_t>(s.subjectName)] : nullptr;
    const int t = effectiveTeacher(s), g = effectiveGroup(s), r = effectiveRoom(s);
    const EntityRecord* teacher = isReal(t) && t < store.teacherCount ? &store.teachers[static_cast<size_t>(t)] : nullptr;
    const EntityRecord* group = isReal(g) && g < store.groupCount ? &store.groups[static_cast<size_t>(g)] : nullptr;
    const EntityRecord* room = isReal(r) && r < store.roomCount ? &store.rooms[static_cast<size_t>(r)] : nullptr;
    if (codeIs(code, "As4")) return sn ? field(sn->abbrev, 4) : field(l.subject, 4);
    if (codeIs(code, "As8")) return sn ? field(sn->longAbbrev, 8) : std::string();
    if (codeIs(code, "As40")) return sn ? field(sn->name, 40) : std::string();
    if (codeIs(code, "Pr4")) return teacher ? field(teacher->abbrev, 4) : std::string();
    if (codeIs(code, "Pr40")) return teacher ? field(teacher->name(), 40) : std::string();
    if (codeIs(code, "Dep")) return teacher ? field(teacher->department(), 40) : std::string();
    if (codeIs(code, "Gr")) return group ? field(group->abbrev, 4) : std::string();
    if (codeIs(code, "Tur")) return group ? field(group->shift(), 1) : std::string();
    if (codeIs(code, "Niv")) return group ? field(group->level(), 5) : std::string();
    if (codeIs(code, "Cur")) return group ? field(group->course(), 3) : std::string();
    if (codeIs(code, "Gru")) return group ? field(group->groupLetter(), 1) : std::string();
    if (codeIs(code, "Au4")) return room ? field(room->abbrev, 4) : std::string();
    if (codeIs(code, "Au40")) return room ? field(room->name(), 40) : std::string();
    if (codeIs(code, "Edif")) {
        // The line's building letter overrides the room's building unless it is zero or a space.
        if (l.building && l.building != ' ') return std::string(1, l.building);
        return room ? field(room->building(), 40) : std::string();
    }
    if (codeIs(code, "Con")) return isReal(l.connection) ? std::to_string(l.connection) : std::string();
    // The pupil count shows nothing when it is zero.
    if (codeIs(code, "NAI")) return l.pupils ? std::to_string(l.pupils) : std::string();
    return {};
}

}  // namespace sestavan::ui
