#include "solution/session_edit.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/generation_context.h"
#include "engine/teacher_choice.h"
#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

std::string trimmed(std::string s) {
    trimLeft(s);
    trimRight(s);
    return s;
}

std::string codeOf(const std::vector<EntityRecord>& table, int count, int e) {
    if (!isReal(e) || e < 0 || e >= count) return {};
    return std::string(fieldText(table[static_cast<size_t>(e)].abbrev));
}

// The members of a session's ring, starting with the session.
std::vector<int> ringOf(const TimetableStore& store, int s) {
    std::vector<int> out;
    const int limit = std::min(store.lastSessionIndex + 1, static_cast<int>(store.sessions.size()));
    int p = s;
    for (int guard = 0; guard < limit; ++guard) {
        out.push_back(p);
        const int next = store.sessions[static_cast<size_t>(p)].next;
        if (next == s || next < 0 || next >= limit) break;
        p = next;
    }
    return out;
}

bool validSession(const TimetableStore& store, int s) {
    return s >= 0 && s <= store.lastSessionIndex && s < static_cast<int>(store.sessions.size()) &&
           store.sessions[static_cast<size_t>(s)].line >= 0;
}

// The index a typed code stands for: exact, a pattern (wildcard) or none.
int typedIndex(const std::vector<EntityRecord>& table, int count, const std::string& code) {
    if (code.empty()) return NO_ENTITY;
    const int i = findEntityByAbbrev(table, count, code);
    return i >= 0 ? i : i == -1 ? WILDCARD_ENTITY : NO_ENTITY;
}

bool yes(Workspace& ws, const char* format, const std::string& a, const std::string& b, const std::string& c = {}) {
    char text[400];
    std::snprintf(text, sizeof text, format, a.c_str(), b.c_str(), c.c_str());
    return ws.ui().message(text, kTitleAttention, MessageIcon::Question, buttons::YesNo) == answer::Yes;
}

std::string orDashes(std::string code) { return code.empty() ? std::string("----") : code; }

}  // namespace

ReassignCodes reassignedCodes(const TimetableStore& store, int session) {
    ReassignCodes c;
    if (!validSession(store, session)) return c;
    const Session& s = store.sessions[static_cast<size_t>(session)];
    c.teacher = codeOf(store.teachers, store.teacherCount, s.teacherR);
    c.group = codeOf(store.groups, store.groupCount, s.groupR);
    c.room = codeOf(store.rooms, store.roomCount, s.roomR);
    return c;
}

bool applyReassignment(Workspace& ws, int session, const ReassignCodes& typed) {
    TimetableStore& st = ws.store;
    if (!validSession(st, session)) return true;
    Session& cur = st.sessions[static_cast<size_t>(session)];
    if (cur.slot >= 0) return true;
    const std::vector<int> ring = ringOf(st, session);
    // The solution counts as changed only when a reassignment really changed, whatever way the step ends.
    std::vector<std::array<int32_t, 3>> before;
    for (int m : ring) {
        const Session& s = st.sessions[static_cast<size_t>(m)];
        before.push_back({s.teacherR, s.groupR, s.roomR});
    }
    struct MarkChanged {
        TimetableStore& st;
        const std::vector<int>& ring;
        const std::vector<std::array<int32_t, 3>>& before;
        ~MarkChanged() {
            for (size_t k = 0; k < ring.size(); ++k) {
                const Session& s = st.sessions[static_cast<size_t>(ring[k])];
                if (std::array<int32_t, 3>{s.teacherR, s.groupR, s.roomR} != before[k]) st.params.solutionDirty = 1;
            }
        }
    } markChanged{st, ring, before};
    // The units that take a reassignment: the session's block within the ring (only itself when it is
    // no block, and only itself when the reassignment is taken away).
    auto giveTo = [&](int value, auto member, auto alsoTakes) {
        for (int m : ring) {
            Session& s = st.sessions[static_cast<size_t>(m)];
            if (s.line < 0) continue;
            const bool sameBlock = m == session || (isReal(value) && isReal(cur.blockId) && s.blockId == cur.blockId);
            if (sameBlock || (isReal(value) && alsoTakes(s))) s.*member = value;
        }
    };
    const auto none = [](const Session&) { return false; };

    // Teacher.
    {
        const std::string code = trimmed(typed.teacher);
        const std::string own = codeOf(st.teachers, st.teacherCount, cur.teacher == WILDCARD_ENTITY ? cur.teacher2 : cur.teacher);
        cur.teacherR = NO_ENTITY;
        if (code != own) {
            const int t = typedIndex(st.teachers, st.teacherCount, code);
            for (int m : ring) {
                const Session& s = st.sessions[static_cast<size_t>(m)];
                if (m == session || s.line < 0 || !isReal(t) || s.teacherR == t || (s.teacher != t && s.teacher2 != t)) continue;
                const std::string subject(fieldText(st.lines[static_cast<size_t>(s.line)].subject));
                if (!yes(ws, "El profesor reasignado tiene %s del grupo %s en esa misma sesi\xF3n.\n \xBF" "Efectuar el cambio?.",
                         subject, orDashes(codeOf(st.groups, st.groupCount, s.group))))
                    return false;
            }
            giveTo(t, &Session::teacherR, none);
        }
    }
    // Group.
    {
        const std::string code = trimmed(typed.group);
        const std::string own = codeOf(st.groups, st.groupCount, cur.group);
        cur.groupR = NO_ENTITY;
        if (code != own) {
            const int g = typedIndex(st.groups, st.groupCount, code);
            for (int m : ring) {
                const Session& s = st.sessions[static_cast<size_t>(m)];
                if (m == session || s.line < 0 || !isReal(g) || s.groupR == g || s.group != g) continue;
                const std::string subject(fieldText(st.lines[static_cast<size_t>(s.line)].subject));
                const int t = s.teacher == WILDCARD_ENTITY ? s.teacher2 : s.teacher;
                if (!yes(ws, "El grupo reasignado tiene %s del profesor %s en esa misma sesi\xF3n.\n \xBF" "Efectuar el cambio?.",
                         subject, orDashes(codeOf(st.teachers, st.teacherCount, t))))
                    return false;
            }
            giveTo(g, &Session::groupR, none);
        }
    }
    // Room: also to the ring's sessions of the same teacher.
    {
        const std::string code = trimmed(typed.room);
        const std::string own = codeOf(st.rooms, st.roomCount, cur.room == WILDCARD_ENTITY ? cur.room2 : cur.room);
        cur.roomR = NO_ENTITY;
        if (code != own) {
            const int r = typedIndex(st.rooms, st.roomCount, code);
            for (int m : ring) {
                const Session& s = st.sessions[static_cast<size_t>(m)];
                if (m == session || s.line < 0 || !isReal(r) || s.roomR == r || (s.room != r && s.room2 != r)) continue;
                const std::string subject(fieldText(st.lines[static_cast<size_t>(s.line)].subject));
                const int t = s.teacher == WILDCARD_ENTITY ? s.teacher2 : s.teacher;
                if (!yes(ws, "El aula reasignada tiene %s del profesor %s grupo %s en esa misma sesi\xF3n.\n \xBF" "Efectuar el cambio?.",
                         subject, orDashes(codeOf(st.teachers, st.teacherCount, t)),
                         orDashes(codeOf(st.groups, st.groupCount, s.group))))
                    return false;
            }
            const int teacher = cur.teacher;
            giveTo(r, &Session::roomR, [teacher](const Session& s) { return s.teacher == teacher; });
        }
    }
    return true;
}

bool canSplitBlock(const TimetableStore& store, int session) {
    if (!validSession(store, session)) return false;
    const Session& s = store.sessions[static_cast<size_t>(session)];
    return s.hours > 1 && !isReal(s.flexConnection);
}

bool splitBlock(Workspace& ws, int session) {
    TimetableStore& st = ws.store;
    if (!canSplitBlock(st, session)) return false;
    const Session& cur = st.sessions[static_cast<size_t>(session)];
    auto single = [](Session& s) {
        s.unitIndex = 0;
        s.hours = 1;
        s.blockId = NO_ENTITY;
        s.connOffset = 0;
        s.splitOff = 1;
    };
    // Placed units keep the slot they hold: a unit's slot is its ring's start plus its offset, and with
    // the offset gone the slot becomes the start of its own ring.
    if (!isReal(cur.connection)) {
        for (int m : ringOf(st, session)) {
            Session& s = st.sessions[static_cast<size_t>(m)];
            if (s.line < 0) continue;
            single(s);
            s.next = m;
        }
    } else {
        const int connection = cur.connection;
        // The units taught at the same time (a column of the connection) stay one ring.
        std::map<int, std::vector<int>> columns;
        const int n = std::min(st.lastSessionIndex + 1, static_cast<int>(st.sessions.size()));
        for (int i = 0; i < n; ++i) {
            const Session& s = st.sessions[static_cast<size_t>(i)];
            if (s.line >= 0 && s.connection == connection) columns[s.connCol].push_back(i);
        }
        for (auto& [col, members] : columns) {
            std::sort(members.begin(), members.end(), [&](int a, int b) {
                return st.sessions[static_cast<size_t>(a)].connRow < st.sessions[static_cast<size_t>(b)].connRow;
            });
            for (size_t k = 0; k < members.size(); ++k) {
                Session& s = st.sessions[static_cast<size_t>(members[k])];
                single(s);
                s.next = members[k == 0 ? members.size() - 1 : k - 1];
                if (ConnectionCell* c = st.connectionCellAt(connection, s.connRow, s.connCol)) {
                    c->unitIndex = 0;
                    c->hours = 1;
                }
            }
        }
    }
    st.params.solutionDirty = 1;
    return true;
}

int freeTextForEditing(Workspace& ws) {
    const TimetableStore& st = ws.store;
    for (size_t i = 0; i < st.freeTexts.size(); ++i)
        if (st.freeTexts[i].slot == -1) return static_cast<int>(i);
    char text[160];
    std::snprintf(text, sizeof text, kFreeTextLimit, kFreeTextCapacity);
    ws.ui().message(text, kTitleAttention, MessageIcon::Warning, buttons::Ok);
    return -1;
}

int writeFreeText(Workspace& ws, int record, int slot, const FreeTextEdit& edit) {
    TimetableStore& st = ws.store;
    if (record < 0 || record >= static_cast<int>(st.freeTexts.size())) record = freeTextForEditing(ws);
    if (record < 0) return -1;
    const Parameters& p = st.params;
    if (slot < 0 || slot >= p.weekSlots()) return -1;
    const struct {
        const std::vector<EntityRecord>& table;
        int count;
        std::string code;
        const char* unknown;
        const char* busy;
    } codes[] = {
        {st.teachers, st.teacherCount, trimmed(edit.teacher), "Profesor desconocido",
         "El profesor tiene la celda ocupada por una sesi\xF3n normal"},
        {st.groups, st.groupCount, trimmed(edit.group), "Grupo desconocido", "El grupo tiene la celda ocupada por una sesi\xF3n normal"},
        {st.rooms, st.roomCount, trimmed(edit.room), "Aula desconocida", "El aula tiene la celda ocupada por una sesi\xF3n normal"},
    };
    bool anyCode = false;
    for (const auto& c : codes) {
        if (c.code.empty()) continue;
        anyCode = true;
        const int e = findEntityByAbbrev(c.table, c.count, c.code);
        if (e < 0) {
            ws.ui().message(c.unknown, kTitleAttention, MessageIcon::Error, buttons::Ok);
            return -1;
        }
        const EntityRecord& rec = c.table[static_cast<size_t>(e)];
        if (!rec.occupancy.empty() && slot < static_cast<int>(rec.occupancy.size()) && rec.occupancy[static_cast<size_t>(slot)] >= 0) {
            ws.ui().message(c.busy, kTitleAttention, MessageIcon::Error, buttons::Ok);
            return -1;
        }
    }
    FreeText& t = st.freeTexts[static_cast<size_t>(record)];
    t = FreeText{};
    if (anyCode) {
        t.slot = static_cast<int16_t>(slot);
        for (size_t k = 0; k < 5; ++k) setField(t.lines[k], edit.lines[k].substr(0, 25));
        setField(t.teacherAbbrev, codes[0].code.substr(0, 4));
        setField(t.groupAbbrev, codes[1].code.substr(0, 4));
        setField(t.roomAbbrev, codes[2].code.substr(0, 4));
        st.freeTextCount = std::max(st.freeTextCount, record + 1);
    }
    st.params.solutionDirty = 1;
    return record;
}

void finishSessionEdit(Workspace& ws, int session) {
    TimetableStore& st = ws.store;
    if (!validSession(st, session)) return;
    bool needsChoice = false;
    for (int m : ringOf(st, session)) {
        Session& s = st.sessions[static_cast<size_t>(m)];
        if (s.line < 0) continue;
        if (s.teacher2 < 0) s.teacher2 = NO_ENTITY;
        if (s.teacher == WILDCARD_ENTITY && !isReal(s.teacher2)) needsChoice = true;
    }
    if (!needsChoice) return;
    // The first choice the generation would make: the first teacher of the assignment row who still
    // has groups to take.
    GenerationOptions options;
    GenerationContext ctx(ws, options, 1);
    chooseTeacher(ctx, session, 0);
}

}  // namespace sestavan
