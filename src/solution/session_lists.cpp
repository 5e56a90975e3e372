/*
 * Builds the rows of the per-state session lists and copies them into each list's working table.
 * listed decides whether a session belongs to a list from its placement, its fixed and marked
 * flags, its reassignments, the cell check at its connection's start or the alternation check.
 * sessionListRows walks the sessions up to lastSessionIndex, capped at kSessionCapacity, and
 * formats each kept one as the fifteen text values in field order. fillSessionList writes those
 * rows to the table in one bulk pass. Codes are entity abbreviations, and lengths and times are
 * shown in hours derived from half-hour slots.
 */
#include "solution/session_lists.h"

#include <cstdio>

#include "engine/session_grids.h"
#include "solution/engine_seams.h"
#include "solution/placement_check.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

// A non-real, negative or out-of-range index gives an empty string, so a missing teacher, group or
// room shows as a blank value.
std::string codeOf(const std::vector<EntityRecord>& table, int e) {
    if (!isReal(e) || e < 0 || e >= static_cast<int>(table.size())) return {};
    return std::string(fieldText(table[static_cast<size_t>(e)].abbrev));
}

// Only real, non-negative connection numbers are written; anything else leaves the field blank.
std::string numberOrEmpty(int v) { return isReal(v) && v >= 0 ? std::to_string(v) : std::string(); }

bool listed(const TimetableStore& store, const Session& s, SessionList list) {
    // Sessions without a line are not lessons. Units after the first of a block (unitIndex 1 or
    // more) are skipped, so each block is listed once.
    if (s.line < 0 || s.unitIndex >= 1) return false;
    const bool placed = s.slot >= 0;
    // Start of the connection's first block, found by moving back connOffset units: slot 10,
    // connOffset 1, unitSlots 2 gives 8. The prohibition, preference and alternation checks use
    // this start, not the session's own slot.
    const int start = s.slot - s.connOffset * store.params.unitSlots();
    switch (list) {
        case SessionList::Unplaced: return !placed;
        case SessionList::Placed: return placed;
        case SessionList::Fixed: return placed && s.fixed();
        case SessionList::Marked: return placed && s.marked();
        // The reassigned list ignores placement: placed and unplaced sessions both qualify.
        case SessionList::Reassigned: return isReal(s.teacherR) || isReal(s.groupR) || isReal(s.roomR);
        case SessionList::NotProhibitions:
        case SessionList::NotPreferences: {
            if (!placed) return false;
            // The index is recovered from the reference's position in the sessions vector, so s
            // must be an element of store.sessions, as sessionListRows passes it.
            const int i = static_cast<int>(&s - store.sessions.data());
            const int code = checkCells(store, i, start);
            // checkCells answers with one code; only the four prohibited codes qualify for this
            // list, and only the four undesired codes for the preferences list.
            if (list == SessionList::NotProhibitions)
                return code == cell::GroupProhibited || code == cell::TeacherProhibited || code == cell::RoomProhibited ||
                       code == cell::LineProhibited;
            return code == cell::GroupUndesired || code == cell::TeacherUndesired || code == cell::RoomUndesired ||
                   code == cell::LineUndesired;
        }
        case SessionList::NotAlternation: return placed && !seams::keepsAlternation(store, s, start);
    }
    return false;
}

}  // namespace

// Each list has its own working table; a value outside the enum falls through to the unplaced
// table.
TableId sessionListTable(SessionList list) {
    switch (list) {
        case SessionList::Unplaced: return TableId::SinColoc;
        case SessionList::Placed: return TableId::Coloc;
        case SessionList::Fixed: return TableId::Fijas;
        case SessionList::Marked: return TableId::Marcadas;
        case SessionList::Reassigned: return TableId::Reasig;
        case SessionList::NotProhibitions: return TableId::Noprohib;
        case SessionList::NotPreferences: return TableId::Noprefer;
        case SessionList::NotAlternation: return TableId::Noalter;
    }
    return TableId::SinColoc;
}

std::vector<SessionListRow> sessionListRows(const Workspace& ws, SessionList list) {
    const TimetableStore& store = ws.store;
    const Parameters& p = store.params;
    std::vector<SessionListRow> rows;
    const int n = std::min(store.lastSessionIndex + 1, kSessionCapacity);
    for (int i = 0; i < n; ++i) {
        const Session& s = store.sessions[static_cast<size_t>(i)];
        if (!listed(store, s, list)) continue;
        const SubjectLine& line = store.lines[static_cast<size_t>(s.line)];
        SessionListRow row;
        row.session = i;
        const int u = p.unitSlots();
        // Span in half-hour slots: the length when it is longer than a unit, otherwise the
        // remaining hours times the unit. For example, hours 3, unitIndex 0, unitSlots 2 and
        // length 2 give 6, shown as "3.0".
        const int span = s.length > u ? s.length : (s.hours - s.unitIndex) * u;
        char length[16] = "";
        if (span > 0) std::snprintf(length, sizeof length, "%1.1f", span * 0.5);
        std::string place = ".......";
        if (s.slot >= 0) {
            char buf[64];
            // The day comes from slot / slotsPerDay. The time is (position + 2) * 0.5, so position
            // 0 shows 1.0 and position 3 shows 2.5.
            std::snprintf(buf, sizeof buf, "%s (%1.1f)", dayNameOf(ws, s.slot / p.slotsPerDay()).c_str(),
                          (s.slot % p.slotsPerDay() + 2) * 0.5);
            place = buf;
        }
        // POSICION is the store index and NUM the running row number from 1. For a wildcard
        // teacher or room, the chosen one (teacher2 / room2) is shown.
        row.values = {std::to_string(i),
                      std::to_string(rows.size() + 1),
                      std::string(fieldText(line.subject)),
                      codeOf(store.teachers, s.teacher == WILDCARD_ENTITY ? s.teacher2 : s.teacher),
                      codeOf(store.teachers, s.teacherR),
                      codeOf(store.groups, s.group),
                      codeOf(store.groups, s.groupR),
                      codeOf(store.rooms, s.room == WILDCARD_ENTITY ? s.room2 : s.room),
                      codeOf(store.rooms, s.roomR),
                      length,
                      std::string(1, s.hourType ? s.hourType : ' '),
                      numberOrEmpty(line.connection),
                      numberOrEmpty(line.flexConnection),
                      numberOrEmpty(line.flexLevel),
                      place};
        rows.push_back(std::move(row));
    }
    return rows;
}

bool fillSessionList(Workspace& ws, SessionList list) {
    if (!ws.tables) return false;
    DbfTable& table = ws.tables->table(sessionListTable(list));
    // emptyTable is called first; when it answers false, nothing is appended and false is
    // returned.
    if (!table.emptyTable()) return false;
    // The appends are wrapped between beginBulk and endBulk so the table takes the rows as one
    // batch.
    table.beginBulk();
    for (SessionListRow& row : sessionListRows(ws, list)) table.appendRecord(std::move(row.values));
    table.endBulk();
    return true;
}

}  // namespace sestavan
