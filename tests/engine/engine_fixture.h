// A small school built in code for the engine tests: entities, subject lines and a session table made by
// hand the way the session table builder lays it out (each ring at consecutive indices, its lowest
// member pointing to the highest, every other member to the one below it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/generation_context.h"
#include "store/notations.h"
#include "store/occupancy_grid.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "store/workspace.h"
#include "support/school_builder.h"

namespace sestavan::test {

class School {
public:
    explicit School(int days = 5, int hours = 6, int halfHours = 0) {
        ws.store.allocateStore();
        ws.store.params.days = days;
        ws.store.params.hoursPerDay = hours;
        ws.store.params.halfHours = halfHours;
        ws.store.lastSessionIndex = -1;
    }

    ScriptedHost host;
    Workspace ws{host};
    GenerationOptions options;
    TimetableStore& store() { return ws.store; }
    Parameters& params() { return ws.store.params; }
    int unit() const { return ws.store.params.unitSlots(); }

    int addEntity(std::vector<EntityRecord>& table, int& count, const std::string& abbrev) {
        return addEntityRecord(ws.store, table, count, abbrev, false);
    }
    int group(const std::string& a) {
        const int g = addEntity(ws.store.groups, ws.store.groupCount, a);
        setGroupFields(ws.store.groups[static_cast<size_t>(g)], "ESO", a.substr(0, 1), a.substr(1, 1));
        return g;
    }
    int teacher(const std::string& a, int maxPerDay = 10) {
        const int t = addEntity(ws.store.teachers, ws.store.teacherCount, a);
        ws.store.teachers[static_cast<size_t>(t)].setDayLimits(maxPerDay, 0);
        return t;
    }
    int room(const std::string& a, int maxPupils = 0) {
        const int r = addEntity(ws.store.rooms, ws.store.roomCount, a);
        ws.store.rooms[static_cast<size_t>(r)].limits = static_cast<int16_t>(maxPupils);
        return r;
    }
    int subject(const std::string& a, int weight = 3) { return addSubjectName(ws.store, a, a, weight); }
    // A subject line whose hours are the sum of its sessions; teacher and room may be patterns ("*", "A*").
    int line(const std::string& subj, const std::string& grp, const std::string& tch, const std::string& rm,
             const std::string& sessions, char hourType = ' ') {
        int slots = 0;
        for (int k = 0; sessionTokenAt(w(sessions), k) != 0; ++k) {
            const int v = sessionTokenAt(w(sessions), k);
            if (v != kTokenOpen && v != kTokenClose && v != kTokenEmpty) slots += v;
        }
        return addSubjectLine(ws.store, subj, grp, tch, rm, formatHalfHours(slots), sessions, hourType);
    }
    void linePreferences(int l, const std::string& text) {
        const PreferenceCodes c = parsePreferences(w(text), params());
        std::memcpy(ws.store.lines[static_cast<size_t>(l)].preferences, c.data(), 40);
    }
    void entityPreferences(EntityRecord& e, const std::string& text) {
        const PreferenceCodes c = parsePreferences(w(text), params());
        std::memcpy(e.preferences, c.data(), 40);
    }

    // One ring of units for a line: a block of `units` units (units > 1 share a block id). Returns the
    // highest index of the ring (the one the run visits).
    int ring(int l, int units = 1) {
        const SubjectLine& ln = ws.store.lines[static_cast<size_t>(l)];
        const int k = ws.store.lastSessionIndex + 1;
        for (int i = 0; i < units; ++i) {
            Session& s = ws.store.sessions[static_cast<size_t>(k + i)];
            s = Session{};
            s.line = l;
            s.subjectName = findSubjectName(ws.store, fieldText(ln.subject));
            if (s.subjectName < 0) s.subjectName = NO_ENTITY;
            s.group = resolve(ws.store.groups, ws.store.groupCount, fieldText(ln.group), false);
            s.teacher = resolve(ws.store.teachers, ws.store.teacherCount, fieldText(ln.teacher), true);
            s.room = resolve(ws.store.rooms, ws.store.roomCount, fieldText(ln.room), true);
            s.assignment = assignmentOf[l];
            s.length = static_cast<uint8_t>(unit());
            s.hourType = ln.hourType;
            s.unitIndex = static_cast<int16_t>(i);
            s.hours = static_cast<int16_t>(units);
            s.blockId = units > 1 ? static_cast<int16_t>(blockCounter) : NO_ENTITY;
            s.connCol = static_cast<uint8_t>(i);
            s.next = i == 0 ? k + units - 1 : k + i - 1;
            s.slot = -1;
        }
        if (units > 1) ++blockCounter;
        ws.store.lastSessionIndex = k + units - 1;
        return k + units - 1;
    }
    static int resolve(const std::vector<EntityRecord>& table, int count, std::string_view text, bool wildcard) {
        if (text.empty()) return NO_ENTITY;
        const int i = findEntityByAbbrev(table, count, text);
        if (i >= 0) return i;
        return i == -1 && wildcard ? WILDCARD_ENTITY : NO_ENTITY;
    }

    // An assignment row for a subject: teachers with their group counts.
    int assignment(const std::string& subj, std::vector<std::pair<std::string, int>> teachers) {
        return addAssignmentRow(ws.store, subj, "", "", teachers);
    }
    void useAssignment(int l, int row) { assignmentOf[l] = row; }

    Session& session(int i) { return ws.store.sessions[static_cast<size_t>(i)]; }
    int32_t* groupCells(int g) { return ws.store.groups[static_cast<size_t>(g)].occupancy.data(); }
    int32_t* teacherCells(int t) { return ws.store.teachers[static_cast<size_t>(t)].occupancy.data(); }
    int32_t* roomCells(int r) { return ws.store.rooms[static_cast<size_t>(r)].occupancy.data(); }

    std::unique_ptr<GenerationContext> context(uint32_t seed = 1) {
        auto ctx = std::make_unique<GenerationContext>(ws, options, seed);
        ctx->classHours.assign(static_cast<size_t>(ws.store.teacherCount), 40);
        ctx->indexSessions();
        return ctx;
    }

    int blockCounter = 0;
    std::vector<int> assignmentOf = std::vector<int>(kSubjectLineCapacity, -1);
};

// A teacher with a day maximum: T1 teaches FIS to 1B (the line busy, its sessions none placed yet) and one
// MAT lesson to 1A (lesson), each group otherwise empty.
struct TeacherWithDayMaximum {
    School s;
    int busy = -1;
    int lesson = -1;
    TeacherWithDayMaximum(int days, int hours, int maximum, const char* busySessions) : s(days, hours) {
        s.group("1A");
        s.group("1B");
        s.teacher("T1", maximum);
        s.subject("MAT");
        s.subject("FIS");
        busy = s.line("FIS", "1B", "T1", "", busySessions);
        lesson = s.ring(s.line("MAT", "1A", "T1", "", "1"));
    }
};

}  // namespace sestavan::test
