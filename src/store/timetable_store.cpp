/*
 * Allocates the in-memory timetable model once, frees it, and resets its contents, and answers
 * read-only queries over its tables. allocateStore sizes every table, most with spare records.
 * releaseStore frees the tables again, while clearData and clearSessions reset contents in place
 * and keep the sizes. Entity grids are sized separately from the week parameters. The per-table
 * counts mark the rows in use, and several queries bound them by the table sizes before indexing.
 */
#include "store/timetable_store.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "store/host.h"
#include "store/text_encoding.h"

namespace sestavan {

bool TimetableStore::allocateStore() {
    // When any allocation fails, the tables already assigned are freed again. lines is then empty,
    // so allocated() answers false, and the caller gets false.
    try {
        lines.assign(kSubjectLineCapacity + kSpareRecords, SubjectLine{});
        sessions.assign(kSessionCapacity + kSpareRecords, Session{});
        assignments.assign(kAssignmentCapacity + kSpareRecords, Assignment{});
        subjectNames.assign(kSubjectNameCapacity + kSpareRecords, SubjectName{});
        teachers.assign(kTeacherCapacity, EntityRecord{});
        groups.assign(kGroupCapacity, EntityRecord{});
        rooms.assign(kRoomCapacity, EntityRecord{});
        freeTexts.assign(kFreeTextCapacity, FreeText{});
        dataComment.fill(0);
        solutionComment.fill(0);
        entityComment.fill(0);
        connections.assign(kConnectionCount + 2, Connection{});
    } catch (const std::bad_alloc&) {
        releaseStore();
        return false;
    }
    // Parameters and contents are reset only after every table exists, because clearData walks all
    // of them.
    params = Parameters{};
    clearData();
    return true;
}

// Swapping with an empty vector gives the memory back, which clear() would not. The counts go to
// zero so that no loop over the rows in use indexes the emptied tables.
void TimetableStore::releaseStore() {
    releaseGrids();
    std::vector<SubjectName>().swap(subjectNames);
    std::vector<Group>().swap(groups);
    std::vector<Teacher>().swap(teachers);
    std::vector<Room>().swap(rooms);
    std::vector<SubjectLine>().swap(lines);
    std::vector<LineKeys>().swap(lineKeys);
    std::vector<Assignment>().swap(assignments);
    std::vector<Session>().swap(sessions);
    std::vector<Connection>().swap(connections);
    std::vector<FreeText>().swap(freeTexts);
    subjectNameCount = groupCount = teacherCount = roomCount = lineCount = assignmentCount = 0;
    lastSessionIndex = freeTextCount = 0;
}

// Frees only each entity's two grids and keeps the records themselves. The grids stay empty until
// allocateGrids runs again.
void TimetableStore::releaseGrids() {
    for (auto* table : {&groups, &teachers, &rooms})
        for (auto& e : *table) {
            std::vector<char>().swap(e.availability);
            std::vector<int32_t>().swap(e.occupancy);
        }
}

// Both grids get one cell per week slot of the current parameters, so their size follows params at
// the time of the call. Occupancy -1 is the value clearSessions also uses for an empty cell.
void TimetableStore::allocateGrids(EntityRecord& e) const {
    const int n = params.weekSlots();
    e.availability.assign(n, '.');
    e.occupancy.assign(n, -1);
}

// Resets every record in place, so each table keeps its size and allocated() stays true. Only the
// counts drop to zero.
void TimetableStore::clearData() {
    for (auto& s : subjectNames) s = SubjectName{};
    for (auto* table : {&groups, &teachers, &rooms})
        for (auto& e : *table) e = EntityRecord{};
    for (auto& a : assignments) a = Assignment{};
    for (auto& l : lines) l = SubjectLine{};  // connection fields default to none
    dataComment.fill(0);
    solutionComment.fill(0);
    entityComment.fill(0);
    highlightColour = 0xFFFFFF;
    secondColour = 0;
    palette = kDefaultPalette;
    // Connection colours cycle through 23 palette entries by index. For example, connection 25
    // gets entry 25 % 23 = 2, which is 0xFF6060.
    for (size_t i = 0; i < connections.size(); ++i) {
        connections[i] = Connection{};
        connections[i].backColour = defaultColour(static_cast<int>(i));
        connections[i].backStyle = 5;
        connections[i].fontColour = 0;
    }
    subjectNameCount = groupCount = teacherCount = roomCount = lineCount = assignmentCount = 0;
    freeTextCount = 0;
}

// Empties the solution but keeps the data. Occupancy cells of the rows in use go back to -1, every
// session is reset, each assignment's placed counts go to zero, and the line keys are reset. Free
// texts are cleared only on request.
void TimetableStore::clearSessions(bool clearFreeTexts) {
    // The loop stops at the table size even if the count is larger.
    auto clearCells = [](std::vector<EntityRecord>& table, int count) {
        for (int i = 0; i < count && i < static_cast<int>(table.size()); ++i)
            std::fill(table[i].occupancy.begin(), table[i].occupancy.end(), -1);
    };
    clearCells(groups, groupCount);
    clearCells(teachers, teacherCount);
    clearCells(rooms, roomCount);
    for (auto& s : sessions) s = Session{};
    lastSessionIndex = 0;
    for (auto& a : assignments) std::memset(a.placedCounts, 0, sizeof a.placedCounts);
    if (clearFreeTexts)
        for (auto& f : freeTexts) f = FreeText{};
    clearLineKeys();
}

void TimetableStore::clearLineKeys() {
    for (auto& k : lineKeys) {
        const int32_t assignment = k.assignmentIndex;  // kept: resetting does not touch it
        k = LineKeys{};
        k.assignmentIndex = assignment;
    }
}

// Cells are stored row by row. With 8 columns, row 2, column 3 sits at 2 * 8 + 3 = 19. An index
// past the cells gives nullptr instead of a cell.
ConnectionCell* TimetableStore::connectionCellAt(int c, int row, int col) {
    if (c < 0 || c >= static_cast<int>(connections.size())) return nullptr;
    Connection& k = connections[c];
    if (k.cells.empty() || row > k.rows || col >= k.cols) return nullptr;
    const size_t at = static_cast<size_t>(row) * k.cols + col;
    return at < k.cells.size() ? &k.cells[at] : nullptr;
}

// The checks run in order, so a line containing the half sign answers 1 even when the solution
// also has odd slots. Session and free-text slots are read only when a solution is loaded.
int TimetableStore::halfHourUsage() const {
    for (int i = 0; i < lineCount; ++i) {
        const SubjectLine& l = lines[i];
        if (fieldText(l.hours).find(kHalfSign) != std::string_view::npos ||
            fieldText(l.sessions).find(kHalfSign) != std::string_view::npos ||
            fieldText(l.connectedSessions).find(kHalfSign) != std::string_view::npos)
            return 1;
    }
    if (!params.solutionLoaded) return 0;
    const int perDay = params.slotsPerDay();
    if (perDay <= 0) return 0;
    // Sessions are scanned up to and including lastSessionIndex, and slot -1 is skipped. With 12
    // slots per day, slot 27 is slot 3 of its day, which is odd, so the answer is 2.
    for (int i = 0; i <= lastSessionIndex && i < static_cast<int>(sessions.size()); ++i)
        if (sessions[i].slot != -1 && (sessions[i].slot % perDay) % 2 != 0) return 2;
    for (const FreeText& f : freeTexts)
        if (f.slot != -1 && (f.slot % perDay) % 2 != 0) return 3;
    return 0;
}

// Follows next around the ring and keeps the member with a line whose connOffset + unitIndex is
// smallest. Ties keep the first member met, and a sum of 1000 or more is never picked, in which
// case s itself is returned. For example, the ring 5 -> 9 -> 5 with sums 2 and 0 gives 9.
int TimetableStore::blockHead(int s) const {
    int best = s;
    int bestSum = 1000;
    int p = s;
    const int limit = static_cast<int>(sessions.size());
    // The walk ends after as many steps as there are sessions, on returning to s, or on a next
    // outside the table.
    for (int guard = 0; guard < limit; ++guard) {
        const Session& m = sessions[p];
        if (m.line >= 0) {
            const int sum = m.connOffset + m.unitIndex;
            if (sum < bestSum) {
                bestSum = sum;
                best = p;
            }
        }
        p = m.next;
        if (p == s || p < 0 || p >= limit) break;
    }
    return best;
}

void reportOutOfMemory(Host& host, const char* stageLabel) {
    host.message(std::string("MEMORIA INSUFICIENTE ") + stageLabel, kTitleAttention, MessageIcon::Warning,
                 buttons::Ok);
}

// Any kind other than teacher or group, including a value outside the enum, yields the rooms
// table.
std::vector<EntityRecord>& entityTable(TimetableStore& store, EntityKind kind) {
    switch (kind) {
        case EntityKind::Teacher: return store.teachers;
        case EntityKind::Group: return store.groups;
        case EntityKind::Room: break;
    }
    return store.rooms;
}

const std::vector<EntityRecord>& entityTable(const TimetableStore& store, EntityKind kind) {
    return entityTable(const_cast<TimetableStore&>(store), kind);
}

int entityCount(const TimetableStore& store, EntityKind kind) {
    const int n = kind == EntityKind::Teacher ? store.teacherCount
                  : kind == EntityKind::Group ? store.groupCount
                                              : store.roomCount;
    // The count is kept between 0 and the table size: 120 rows in use with a 100-row table gives
    // 100, and a negative count gives 0.
    return std::clamp(n, 0, static_cast<int>(entityTable(store, kind).size()));
}

// Returns the first free text at that slot whose owner field for this kind equals the entity's
// abbreviation. Only the first freeTextCount entries, bounded by the table size, are searched.
int freeTextIndex(const TimetableStore& store, EntityKind kind, int row, int slot) {
    if (row < 0 || row >= entityCount(store, kind)) return -1;
    const std::string_view abbrev = fieldText(entityTable(store, kind)[static_cast<size_t>(row)].abbrev);
    if (abbrev.empty()) return -1;
    const int n = std::min(store.freeTextCount, static_cast<int>(store.freeTexts.size()));
    for (int i = 0; i < n; ++i) {
        const FreeText& t = store.freeTexts[static_cast<size_t>(i)];
        if (t.slot != slot) continue;
        const std::string_view owner = kind == EntityKind::Teacher ? fieldText(t.teacherAbbrev)
                                       : kind == EntityKind::Group ? fieldText(t.groupAbbrev)
                                                                   : fieldText(t.roomAbbrev);
        if (owner == abbrev) return i;
    }
    return -1;
}

}  // namespace sestavan
