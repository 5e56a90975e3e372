#include "solution/edit_history.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "engine/session_grids.h"
#include "store/occupancy_grid.h"

namespace sestavan {

namespace {

bool sameSession(const Session& a, const Session& b) {
    auto key = [](const Session& s) {
        return std::tie(s.line, s.subjectName, s.group, s.teacher, s.teacher2, s.teacher2Copy, s.room, s.room2, s.room2Copy,
                        s.groupR, s.teacherR, s.roomR, s.assignment, s.next, s.flags, s.slot, s.length, s.pupils,
                        s.hourType, s.connOffset, s.unitIndex, s.hours, s.blockId, s.building, s.connection,
                        s.flexConnection, s.flexLevel, s.splitOff, s.connRow, s.connCol);
    };
    return key(a) == key(b);
}

bool sameText(const FreeText& a, const FreeText& b) {
    return a.slot == b.slot && std::memcmp(a.teacherAbbrev, b.teacherAbbrev, sizeof a.teacherAbbrev) == 0 &&
           std::memcmp(a.groupAbbrev, b.groupAbbrev, sizeof a.groupAbbrev) == 0 &&
           std::memcmp(a.roomAbbrev, b.roomAbbrev, sizeof a.roomAbbrev) == 0 && std::memcmp(a.lines, b.lines, sizeof a.lines) == 0;
}

bool sameLine(const SubjectLine& a, const SubjectLine& b) {
    return std::memcmp(a.subject, b.subject, sizeof a.subject) == 0 && std::memcmp(a.group, b.group, sizeof a.group) == 0 &&
           std::memcmp(a.teacher, b.teacher, sizeof a.teacher) == 0 && std::memcmp(a.room, b.room, sizeof a.room) == 0;
}

bool sameAssignment(const Assignment& a, const Assignment& b) {
    return std::memcmp(a.placedCounts, b.placedCounts, sizeof a.placedCounts) == 0 &&
           std::memcmp(a.groupCounts, b.groupCounts, sizeof a.groupCounts) == 0;
}

bool sameCell(const ConnectionCell& a, const ConnectionCell& b) {
    return std::tie(a.line, a.length, a.unitIndex, a.hours, a.connOffset, a.blockId, a.slot, a.session) ==
           std::tie(b.line, b.length, b.unitIndex, b.hours, b.connOffset, b.blockId, b.slot, b.session);
}

bool sameConnections(const std::vector<Connection>& a, const std::vector<Connection>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const Connection &x = a[i], &y = b[i];
        if (x.members != y.members || x.rows != y.rows || x.cols != y.cols || x.flexible != y.flexible ||
            x.backColour != y.backColour || x.backStyle != y.backStyle || x.fontColour != y.fontColour ||
            !std::equal(x.cells.begin(), x.cells.end(), y.cells.begin(), y.cells.end(), sameCell))
            return false;
    }
    return true;
}

int sessionLimit(const TimetableStore& store) { return std::clamp(store.lastSessionIndex + 1, 0, kSessionCapacity); }

// The grids a placed session holds cells in, as the grid operations enter it.
void sessionGrids(TimetableStore& store, const Session& s, int32_t* out[3]) {
    auto grid = [](std::vector<EntityRecord>& table, int a, int b, int c) -> int32_t* {
        for (int v : {a, b, c})
            if (isReal(v) && v < static_cast<int>(table.size()) && !table[static_cast<size_t>(v)].occupancy.empty())
                return table[static_cast<size_t>(v)].occupancy.data();
        return nullptr;
    };
    out[0] = grid(store.groups, s.groupR, s.group, NO_ENTITY);
    out[1] = grid(store.teachers, s.teacherR, s.teacher, s.teacher2);
    out[2] = grid(store.rooms, s.roomR, s.room, s.room2);
}

// The cells of session i as record s places them: its slot on, its length long, within its day.
template <typename F>
void forEachCell(const Parameters& p, const Session& s, F&& f) {
    if (s.line < 0 || s.slot < 0) return;
    const int perDay = p.slotsPerDay();
    const int day = s.slot / perDay;
    for (int m = s.slot; m < s.slot + s.length && m < p.weekSlots(); ++m)
        if (m / perDay == day) f(m);
}

// Moves every touched session from the cells of one state of its record to those of the other.
void swapSessions(TimetableStore& store, const EditChange& change, bool toBefore) {
    const Parameters& p = store.params;
    for (const auto& c : change.sessions) {
        const Session& from = toBefore ? c.after : c.before;
        int32_t* g[3];
        sessionGrids(store, from, g);
        forEachCell(p, from, [&](int m) {
            for (int k = 0; k < 3; ++k)
                if (g[k] && g[k][m] == c.index) g[k][m] = kCellFree;
        });
    }
    for (const auto& c : change.sessions) store.sessions[static_cast<size_t>(c.index)] = toBefore ? c.before : c.after;
    for (const auto& c : change.sessions) {
        const Session& to = toBefore ? c.before : c.after;
        int32_t* g[3];
        sessionGrids(store, to, g);
        forEachCell(p, to, [&](int m) {
            for (int k = 0; k < 3; ++k)
                if (g[k] && (k == 0 ? g[k][m] == kCellFree || g[k][m] < 0 : g[k][m] < 0)) g[k][m] = c.index;
        });
    }
}

void restore(Workspace& ws, const EditChange& change, bool toBefore) {
    TimetableStore& store = ws.store;
    swapSessions(store, change, toBefore);
    for (const auto& c : change.texts) store.freeTexts[static_cast<size_t>(c.index)] = toBefore ? c.before : c.after;
    for (const auto& c : change.lines) store.lines[static_cast<size_t>(c.index)] = toBefore ? c.before : c.after;
    for (const auto& c : change.assignments) store.assignments[static_cast<size_t>(c.index)] = toBefore ? c.before : c.after;
    if (change.connectionsChanged) store.connections = toBefore ? change.connectionsBefore : change.connectionsAfter;
    int used = store.freeTextCount;
    for (const auto& c : change.texts)
        if ((toBefore ? c.before : c.after).slot >= 0) used = std::max(used, c.index + 1);
    store.freeTextCount = used;
    store.params.solutionDirty = toBefore ? change.dirtyBefore : change.dirtyAfter;
    ws.dataModified = toBefore ? change.dataModifiedBefore : change.dataModifiedAfter;
}

// Whether the records a change touched still stand as the change left them (or found them): a
// generation, a rebuild or another solution in between makes the change meaningless.
bool stillStands(const Workspace& ws, const EditChange& change, bool asAfter) {
    const TimetableStore& store = ws.store;
    for (const auto& c : change.sessions)
        if (c.index > store.lastSessionIndex || !sameSession(store.sessions[static_cast<size_t>(c.index)], asAfter ? c.after : c.before))
            return false;
    for (const auto& c : change.texts)
        if (!sameText(store.freeTexts[static_cast<size_t>(c.index)], asAfter ? c.after : c.before)) return false;
    for (const auto& c : change.lines)
        if (!sameLine(store.lines[static_cast<size_t>(c.index)], asAfter ? c.after : c.before)) return false;
    if (change.connectionsChanged &&
        !sameConnections(store.connections, asAfter ? change.connectionsAfter : change.connectionsBefore))
        return false;
    return true;
}

}  // namespace

int EditChange::sessionsMoved() const {
    int n = 0;
    for (const auto& c : sessions)
        if (c.before.slot != c.after.slot && c.before.line >= 0) ++n;
    return n;
}

ChangeRecorder::ChangeRecorder(const Workspace& ws, bool withConnections) : withConnections_(withConnections) {
    const TimetableStore& store = ws.store;
    if (withConnections_) connections_ = store.connections;
    sessions_.assign(store.sessions.begin(), store.sessions.begin() + sessionLimit(store));
    texts_ = store.freeTexts;
    lines_.assign(store.lines.begin(), store.lines.begin() + std::clamp(store.lineCount, 0, static_cast<int>(store.lines.size())));
    assignments_.assign(store.assignments.begin(),
                        store.assignments.begin() + std::clamp(store.assignmentCount, 0, static_cast<int>(store.assignments.size())));
    dirty_ = store.params.solutionDirty;
    dataModified_ = ws.dataModified;
}

EditChange ChangeRecorder::finish(const Workspace& ws) const {
    const TimetableStore& store = ws.store;
    EditChange c;
    for (size_t i = 0; i < sessions_.size(); ++i)
        if (!sameSession(sessions_[i], store.sessions[i])) c.sessions.push_back({static_cast<int>(i), sessions_[i], store.sessions[i]});
    for (size_t i = 0; i < texts_.size() && i < store.freeTexts.size(); ++i)
        if (!sameText(texts_[i], store.freeTexts[i])) c.texts.push_back({static_cast<int>(i), texts_[i], store.freeTexts[i]});
    for (size_t i = 0; i < lines_.size(); ++i)
        if (!sameLine(lines_[i], store.lines[i])) c.lines.push_back({static_cast<int>(i), lines_[i], store.lines[i]});
    for (size_t i = 0; i < assignments_.size(); ++i)
        if (!sameAssignment(assignments_[i], store.assignments[i]))
            c.assignments.push_back({static_cast<int>(i), assignments_[i], store.assignments[i]});
    if (withConnections_ && !sameConnections(connections_, store.connections)) {
        c.connectionsChanged = true;
        c.connectionsBefore = connections_;
        c.connectionsAfter = store.connections;
    }
    c.dirtyBefore = dirty_;
    c.dirtyAfter = store.params.solutionDirty;
    c.dataModifiedBefore = dataModified_;
    c.dataModifiedAfter = ws.dataModified;
    return c;
}

bool ChangeRecorder::sameShape(const Workspace& ws) const {
    return static_cast<size_t>(sessionLimit(ws.store)) == sessions_.size() &&
           static_cast<size_t>(std::clamp(ws.store.lineCount, 0, static_cast<int>(ws.store.lines.size()))) == lines_.size() &&
           static_cast<size_t>(std::clamp(ws.store.assignmentCount, 0, static_cast<int>(ws.store.assignments.size()))) ==
               assignments_.size();
}

void revertChange(Workspace& ws, const EditChange& change) { restore(ws, change, true); }
void reapplyChange(Workspace& ws, const EditChange& change) { restore(ws, change, false); }

void EditHistory::push(EditChange change) {
    if (change.empty()) return;
    while (undone_ > 0) {
        steps_.pop_back();
        --undone_;
    }
    steps_.push_back(std::move(change));
    ++pushes_;
    while (steps_.size() > kMaxSteps) steps_.pop_front();
}

void EditHistory::nameNewSteps(const std::string& label) {
    for (size_t i = 0; i < steps_.size() - undone_; ++i)
        if (steps_[i].label.empty()) steps_[i].label = label;
}

bool EditHistory::undo(Workspace& ws) {
    if (!canUndo()) return false;
    const EditChange& step = steps_[steps_.size() - 1 - undone_];
    if (!stillStands(ws, step, true)) {
        clear();
        return false;
    }
    revertChange(ws, step);
    ++undone_;
    return true;
}

bool EditHistory::redo(Workspace& ws) {
    if (!canRedo()) return false;
    const EditChange& step = steps_[steps_.size() - undone_];
    if (!stillStands(ws, step, false)) {
        clear();
        return false;
    }
    --undone_;
    reapplyChange(ws, step);
    return true;
}

}  // namespace sestavan
