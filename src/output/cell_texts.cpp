#include "output/cell_texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

int sessionTeacher(const Session& s) {
    if (isReal(s.teacherR)) return s.teacherR;
    if (isReal(s.teacher)) return s.teacher;
    if (s.teacher == WILDCARD_ENTITY && isReal(s.teacher2)) return s.teacher2;
    return NO_ENTITY;
}

int sessionGroup(const Session& s) {
    if (isReal(s.groupR)) return s.groupR;
    return isReal(s.group) ? s.group : NO_ENTITY;
}

int sessionRoom(const Session& s) {
    if (isReal(s.roomR)) return s.roomR;
    if (isReal(s.room)) return s.room;
    if (s.room == WILDCARD_ENTITY && isReal(s.room2)) return s.room2;
    return NO_ENTITY;
}

int sessionEntity(const Session& s, EntityKind kind) {
    switch (kind) {
        case EntityKind::Teacher: return sessionTeacher(s);
        case EntityKind::Group: return sessionGroup(s);
        case EntityKind::Room: return sessionRoom(s);
    }
    return NO_ENTITY;
}

bool CellLine::empty() const {
    if (!freeText.empty()) return false;
    for (const std::string& t : texts)
        if (!t.empty()) return false;
    return true;
}

namespace {
bool sameCode(std::string_view a, const char* b) {
    const std::string_view c = b;
    if (a.size() != c.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperCp1252(a[i]) != upperCp1252(c[i])) return false;
    return true;
}

const EntityRecord* recordAt(const std::vector<EntityRecord>& table, int count, int i) {
    return isReal(i) && i >= 0 && i < count && i < static_cast<int>(table.size()) ? &table[i] : nullptr;
}
}  // namespace

CellTexts::CellTexts(const TimetableStore& store, const DayHourNames& names, const CellLayout& layout,
                     EntityKind kind)
    : store_(store), names_(names), layout_(layout), kind_(kind) {
    // An element whose code is shorter than two characters is empty; the last real one bounds the loop.
    for (int k = 0; k < kCellElements; ++k)
        if (layout_.code(k).size() >= 2 && layout_.slotUsed(k)) lastElement_ = k;
    layout_.lineCount = std::clamp(layout_.lineCount, 1, kCellElements);
    merge_ = layout_.mergeGroups && kind == EntityKind::Teacher;
}

std::vector<int> CellTexts::sessionsStartingAt(int entity, int slot) const {
    std::vector<int> found;
    const std::vector<EntityRecord>& table = entityTable(store_, kind_);
    const EntityRecord* e = recordAt(table, entityCount(store_, kind_), entity);
    if (!e || slot < 0 || slot >= static_cast<int>(e->occupancy.size())) return found;
    const int a = e->occupancy[static_cast<size_t>(slot)];
    const int limit = std::min(static_cast<int>(store_.sessions.size()), store_.lastSessionIndex + 1);
    if (a < 0 || a >= limit) return found;
    // The ring is walked from the session the grid holds; a broken ring stops after one lap at most.
    int p = a;
    for (int guard = 0; guard <= limit; ++guard) {
        const Session& s = store_.sessions[static_cast<size_t>(p)];
        if (s.line >= 0 && s.slot == slot && sessionEntity(s, kind_) == entity) found.push_back(p);
        p = s.next;
        if (p == a || p < 0 || p >= limit) break;
    }
    return found;
}

const FreeText* CellTexts::freeTextAt(int entity, int slot) const {
    const int i = freeTextIndex(store_, kind_, entity, slot);
    return i >= 0 ? &store_.freeTexts[static_cast<size_t>(i)] : nullptr;
}

char CellTexts::preferenceMark(int entity, int slot) const {
    const std::vector<EntityRecord>& table = entityTable(store_, kind_);
    const EntityRecord* e = recordAt(table, entityCount(store_, kind_), entity);
    const int n = store_.params.weekSlots();
    if (!e || slot < 0 || slot >= n || n > kMaxWeekSlots) return 0;
    if (prefGrids_.size() <= static_cast<size_t>(entity)) prefGrids_.resize(static_cast<size_t>(entity) + 1);
    std::string& g = prefGrids_[static_cast<size_t>(entity)];
    if (g.empty()) {
        g.assign(static_cast<size_t>(n), '.');
        applyCodes(g.data(), e->preferences, 1, store_.params);
    }
    const char mark = g[static_cast<size_t>(slot)];
    if (mark != '.') return mark;
    if (slot < static_cast<int>(e->availability.size())) return e->availability[static_cast<size_t>(slot)];
    return '.';
}

std::string CellTexts::duration(int entity, int session, int slot) const {
    const Session& s = store_.sessions[static_cast<size_t>(session)];
    const int perDay = store_.params.slotsPerDay();
    const int dayEnd = (slot / perDay + 1) * perDay;
    int minutes = 0;
    for (int q = slot; q < dayEnd; q += step()) {
        bool same = q == slot;
        if (!same && isReal(s.blockId))
            for (int o : sessionsStartingAt(entity, q)) {
                const Session& m = store_.sessions[static_cast<size_t>(o)];
                if (m.line == s.line && m.blockId == s.blockId) same = true;
            }
        if (!same) break;
        minutes += names_.durationMinutes(q % perDay);
    }
    char buf[24];
    std::snprintf(buf, sizeof buf, "[%dm]", minutes);
    return buf;
}

std::string CellTexts::elementText(std::string_view code, int entity, int session, int slot, bool firstLine) const {
    const TimetableStore& st = store_;
    const int perDay = st.params.slotsPerDay();
    if (sameCode(code, "Pref")) {
        if (!firstLine) return {};
        const char c = preferenceMark(entity, slot);
        return c ? std::string(1, c) : std::string();
    }
    const int limit = std::min(static_cast<int>(st.sessions.size()), st.lastSessionIndex + 1);
    if (session < 0 || session >= limit) return {};
    const Session& s = st.sessions[static_cast<size_t>(session)];
    if (sameCode(code, "Hora")) {
        if (!firstLine || perDay <= 0) return {};
        const int pos = slot % perDay;
        return pos < kHourNameCount ? std::string(fieldText(names_.hourNames[pos].startTime)) : std::string();
    }
    if (sameCode(code, "Dura")) return firstLine && perDay > 0 ? duration(entity, session, slot) : std::string();

    const SubjectLine* line = s.line >= 0 && s.line < st.lineCount && s.line < static_cast<int>(st.lines.size())
                                  ? &st.lines[static_cast<size_t>(s.line)]
                                  : nullptr;
    const SubjectName* subject = isReal(s.subjectName) && s.subjectName < st.subjectNameCount &&
                                         s.subjectName < static_cast<int>(st.subjectNames.size())
                                     ? &st.subjectNames[static_cast<size_t>(s.subjectName)]
                                     : nullptr;
    const EntityRecord* teacher = recordAt(st.teachers, st.teacherCount, sessionTeacher(s));
    const EntityRecord* group = recordAt(st.groups, st.groupCount, sessionGroup(s));
    const EntityRecord* room = recordAt(st.rooms, st.roomCount, sessionRoom(s));
    auto text = [](const char* f, size_t n) { return std::string(fieldText(f, n)); };

    if (sameCode(code, "As4")) return subject ? text(subject->abbrev, 5) : std::string();
    if (sameCode(code, "As8")) return subject ? text(subject->longAbbrev, 9) : std::string();
    if (sameCode(code, "As40")) return subject ? text(subject->name, 41) : std::string();
    if (sameCode(code, "Pr4")) return teacher ? text(teacher->abbrev, 5) : std::string();
    if (sameCode(code, "Pr40")) return teacher ? text(teacher->name(), 41) : std::string();
    if (sameCode(code, "Dep")) return teacher ? text(teacher->department(), 41) : std::string();
    if (sameCode(code, "Gr")) return group ? text(group->abbrev, 5) : std::string();
    if (sameCode(code, "Tur")) return group ? text(group->shift(), 2) : std::string();
    if (sameCode(code, "Niv")) return group ? text(group->level(), 6) : std::string();
    if (sameCode(code, "Cur")) return group ? text(group->course(), 4) : std::string();
    if (sameCode(code, "Gru")) return group ? text(group->groupLetter(), 2) : std::string();
    if (sameCode(code, "Au4")) return room ? text(room->abbrev, 5) : std::string();
    if (sameCode(code, "Au40")) return room ? text(room->name(), 41) : std::string();
    if (sameCode(code, "Edif")) {
        const char b = line ? line->building : s.building;
        if (b != 0 && b != ' ') return std::string(1, b);
        return room ? text(room->building(), 41) : std::string();
    }
    if (sameCode(code, "Con")) {
        if (!line || !isReal(line->connection) || line->connection < 0) return {};
        return std::to_string(line->connection);
    }
    if (sameCode(code, "NAI")) {
        const int pupils = line ? line->pupils : s.pupils;
        return pupils > 0 ? std::to_string(pupils) : std::string();
    }
    return {};
}

bool CellTexts::isContinuation(int entity, int slot, const std::vector<int>& here) const {
    const int perDay = store_.params.slotsPerDay();
    const int before = slot - step();
    const int firstShown = (std::max(1, layout_.firstHour) - 1) * 2;
    if (here.empty() || perDay <= 0 || before < 0 || before / perDay != slot / perDay ||
        before % perDay < firstShown)
        return false;
    std::vector<int> prev = sessionsStartingAt(entity, before);
    if (prev.size() != here.size()) return false;
    // Every session here must be the unit after one of the previous slot's, of the same block.
    for (int h : here) {
        const Session& s = store_.sessions[static_cast<size_t>(h)];
        if (!isReal(s.blockId)) return false;
        bool follows = false;
        for (int p : prev) {
            const Session& m = store_.sessions[static_cast<size_t>(p)];
            if (m.line == s.line && m.blockId == s.blockId && m.unitIndex + 1 == s.unitIndex) follows = true;
        }
        if (!follows) return false;
    }
    return true;
}

CellContent CellTexts::cell(int entity, int slot) const {
    CellContent c;
    const int L = layout_.lineCount;
    c.lines.resize(static_cast<size_t>(L));
    const std::vector<int> here = sessionsStartingAt(entity, slot);
    const FreeText* free = here.empty() ? freeTextAt(entity, slot) : nullptr;
    auto fill = [&](CellLine& line, int session, bool first) {
        line.session = session;
        for (int e = 0; e <= lastElement_; ++e) {
            if (!layout_.slotUsed(e)) continue;
            line.texts[static_cast<size_t>(e)] = elementText(layout_.code(e), entity, session, slot, first);
        }
    };

    if (!here.empty()) {
        c.firstSession = here.front();
        if (merge_) {
            // One line for the whole ring: the group letters of every session of this teacher, and their
            // pupils added up.
            fill(c.lines[0], here.front(), true);
            std::string letters;
            int pupils = 0;
            for (int h : here) {
                const Session& s = store_.sessions[static_cast<size_t>(h)];
                const EntityRecord* g = recordAt(store_.groups, store_.groupCount, sessionGroup(s));
                if (g) {
                    if (!letters.empty()) letters += ',';
                    letters += fieldText(g->groupLetter(), 2);
                }
                const bool lineOk = s.line >= 0 && s.line < store_.lineCount;
                pupils += lineOk ? store_.lines[static_cast<size_t>(s.line)].pupils : s.pupils;
            }
            for (int e = 0; e <= lastElement_; ++e) {
                if (sameCode(layout_.code(e), "Gru")) c.lines[0].texts[static_cast<size_t>(e)] = letters;
                if (sameCode(layout_.code(e), "NAI"))
                    c.lines[0].texts[static_cast<size_t>(e)] = pupils > 0 ? std::to_string(pupils) : std::string();
            }
        } else {
            for (int k = 0; k < L && k < static_cast<int>(here.size()); ++k)
                fill(c.lines[static_cast<size_t>(k)], here[static_cast<size_t>(k)], k == 0);
            c.hidden = std::max(0, static_cast<int>(here.size()) - L);
        }
        c.continuation = !layout_.repeatInEveryCell && isContinuation(entity, slot, here);
        return c;
    }
    if (free) {
        c.hasFreeText = true;
        for (int k = 0; k < L && k < 5; ++k) c.lines[static_cast<size_t>(k)].freeText = fieldText(free->lines[k], 26);
        return c;
    }
    // An empty cell shows only its preference marks, on its first line.
    for (int e = 0; e <= lastElement_; ++e)
        if (sameCode(layout_.code(e), "Pref"))
            c.lines[0].texts[static_cast<size_t>(e)] = elementText("Pref", entity, -1, slot, true);
    return c;
}

std::string hiddenMark(int hidden) { return hidden > 0 ? "+" + std::to_string(hidden) : std::string(); }

std::string CellTexts::joined(const CellLine& line) {
    if (line.session < 0) return line.freeText;
    std::string out;
    for (const std::string& t : line.texts) {
        if (t.empty()) continue;
        if (!out.empty()) out += ' ';
        out += t;
    }
    return out;
}

}  // namespace sestavan
