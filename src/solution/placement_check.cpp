#include "solution/placement_check.h"

#include <algorithm>
#include <cstdio>

#include "engine/session_description.h"
#include "engine/session_rings.h"
#include "files/config_file.h"
#include "solution/engine_seams.h"
#include "store/day_hour_names.h"
#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

const Session& at(const TimetableStore& store, int i) { return store.sessions[static_cast<size_t>(i)]; }

bool validSession(const TimetableStore& store, int s) { return s >= 0 && s <= store.lastSessionIndex && s < kSessionCapacity; }

std::string_view abbrevOf(const std::vector<EntityRecord>& table, int e) {
    if (!isReal(e) || e < 0 || e >= static_cast<int>(table.size())) return {};
    return fieldText(table[static_cast<size_t>(e)].abbrev);
}

int firstReal(int a, int b, int c = NO_ENTITY) { return isReal(a) ? a : isReal(b) ? b : isReal(c) ? c : NO_ENTITY; }

// The entities a session's cells are checked in: reassigned first, then its own, then the chosen one.
int checkedGroup(const Session& s) { return firstReal(s.groupR, s.group); }
int checkedTeacher(const Session& s) {
    return isReal(s.teacherR) ? s.teacherR : isReal(s.teacher) ? s.teacher : (s.teacher == WILDCARD_ENTITY ? s.teacher2 : NO_ENTITY);
}
int checkedRoom(const Session& s) { return firstReal(s.roomR, s.room); }

bool isBlank(char c) { return c == 0 || c == ' '; }

// The occupant of a cell, -1 when free (a group cell counts only its session indexes too).
int occupant(const int32_t* grid, int slot, int limit) {
    if (!grid) return -1;
    const int o = grid[slot];
    return o >= 0 && o < limit ? o : -1;
}

struct RoomAsk {
    Workspace* ws = nullptr;
};

// The building neighbour test: the occupant of cell p has a building letter other than b.
bool otherBuildingAt(const TimetableStore& store, const int32_t* grid, int p, char b) {
    const int o = occupant(grid, p, store.lastSessionIndex + 1);
    if (o < 0) return false;
    const char ob = at(store, o).building;
    return !isBlank(ob) && ob != b;
}

// Whether a room is free over a block's cells.
bool roomFreeAt(const TimetableStore& store, int r, int first, int size) {
    const int32_t* g = occupancyOf(store.rooms, r);
    if (!g) return false;
    for (int p = first; p < first + size; ++p)
        if (g[p] >= 0) return false;
    return true;
}

// The check of one session; a busy wildcard room only marks the answer (the caller asks for another).
PlacementCheck placementCheck(const TimetableStore& store, int si, int start, DisplacedList& displaced) {
    const Parameters& par = store.params;
    const Session& s = at(store, si);
    const int H = par.slotsPerDay(), c = par.unitSlots();
    const int day = start / H;
    const int size = blockSpan(par, s);
    const int st = start + s.connOffset * c;
    const int sh = ((st % H) + H) % H;
    const int limit = store.lastSessionIndex + 1;
    PlacementCheck out;
    int& E = out.conditions;

    // The same subject that day.
    if (s.hourType != 'G') {
        const seams::SameDay same = seams::sameSubjectThatDay(store, si, start);
        if (same == seams::SameDay::NoGrid) return {};
        if (same == seams::SameDay::Taught) E |= placement::SameDay;
    } else if (!isReal(s.group) && !isReal(s.groupR) && !isReal(s.teacher) && !isReal(s.room)) {
        return {};
    }
    // Fit in the day, then the cuts the block could avoid.
    const bool fits = sh + size <= H && st / H <= day;
    if (!fits) E |= placement::DoesNotFit;
    else if (!seams::keepsDayAndCuts(par, s, start)) E |= placement::OverCut;

    // A change of building right before or right after.
    if (!isBlank(s.building) && fits) {
        auto neighbour = [&](const int32_t* grid) {
            if (!grid) return false;
            if (sh > 0 && otherBuildingAt(store, grid, st - 1, s.building)) return true;
            const int after = st + s.hours * c;
            return sh < par.hoursPerDay - 1 && after < (day + 1) * H && otherBuildingAt(store, grid, after, s.building);
        };
        if (neighbour(occupancyOf(store.teachers, firstReal(s.teacherR, s.teacher2, s.teacher)))) E |= placement::TeacherBuilding;
        if (neighbour(occupancyOf(store.groups, firstReal(s.groupR, s.group)))) E |= placement::GroupBuilding;
    }

    // The occupants of the block's cells.
    const int32_t* grids[3] = {occupancyOf(store.groups, checkedGroup(s)), occupancyOf(store.teachers, checkedTeacher(s)),
                               occupancyOf(store.rooms, checkedRoom(s))};
    int freedTeacher = 0;
    const int ownHead = store.blockHead(si);
    const int end = std::min(st + size, par.weekSlots());
    for (int p = std::max(st, 0); p < end; ++p) {
        if (p / H > day) continue;
        for (int k = 0; k < 3; ++k) {
            const int o = occupant(grids[k], p, limit);
            // The session's own ring (still in its old cells while it is dragged) is never in its way.
            if (o < 0 || store.blockHead(o) == ownHead) continue;
            const Session& os = at(store, o);
            if (os.flags & (kSessionFixed | kSessionTransient)) {
                E |= placement::FixedInWay;
                return out;
            }
            if (seams::addDisplacedRing(store, displaced, o) && k == 1 && os.hourType != 'G') freedTeacher += os.length;
        }
    }
    // The wildcard room: the chosen one when it is free, else the timetabler is to name one.
    if (!isReal(s.roomR) && s.room == WILDCARD_ENTITY && fits && (!isReal(s.room2) || !roomFreeAt(store, s.room2, st, size))) {
        E |= placement::DoesNotFit;
        out.needsRoom = true;
    }
    // The teacher's hours that day.
    if (isReal(s.teacher) && s.hourType != 'G' && !seams::withinTeacherMaximum(store, s, start, freedTeacher))
        E |= placement::TeacherHours;
    out.displaced = displacedCount(displaced);
    return out;
}

int entityIndex(const std::vector<EntityRecord>& table, int count, const char (&abbrev)[5]) {
    const std::string_view code = fieldText(abbrev);
    if (code.empty()) return NO_ENTITY;
    const int i = findEntityByAbbrev(table, count, code);
    return i >= 0 ? i : NO_ENTITY;
}

std::string hourText(const Parameters& p, int slot) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%1.1f", (slot % p.slotsPerDay() + 2) * 0.5);
    return buf;
}

// The lowest index of a ring and its earliest placed slot.
std::pair<int, int> ringLowestAndStart(const TimetableStore& store, int s) {
    int lowest = s, start = -1;
    const int limit = static_cast<int>(store.sessions.size());
    int p = s;
    for (int guard = 0; guard < limit; ++guard) {
        const Session& m = at(store, p);
        lowest = std::min(lowest, p);
        if (m.line >= 0 && m.slot >= 0 && (start < 0 || m.slot < start)) start = m.slot;
        p = m.next;
        if (p == s || p < 0 || p >= limit) break;
    }
    return {lowest, start};
}

void textDeletionLine(const Workspace& ws, PlacementReport& report, const FreeText& t) {
    char buf[200];
    const Parameters& p = ws.store.params;
    std::snprintf(buf, sizeof buf, "Se eliminar\xE1 un texto del prof: %s grupo: %s y aula: %s. dia: %d hora: %1.1f",
                  std::string(fieldText(t.teacherAbbrev)).c_str(), std::string(fieldText(t.groupAbbrev)).c_str(),
                  std::string(fieldText(t.roomAbbrev)).c_str(), t.slot / p.slotsPerDay() + 1,
                  (t.slot % p.slotsPerDay() + 2) * 0.5);
    report.add(buf);
}

// The cell code of the group's, teacher's and room's marks of one slot: prohibitions before wishes.
int entityMarksCode(const char m[3]) {
    if (m[0] > 'w') return cell::GroupProhibited;
    if (m[1] > 'w') return cell::TeacherProhibited;
    if (m[2] > 'w') return cell::RoomProhibited;
    if (m[0] == 'p') return cell::GroupUndesired;
    if (m[1] == 'p') return cell::TeacherUndesired;
    if (m[2] == 'p') return cell::RoomUndesired;
    return cell::Acceptable;
}

bool sameCode(const char (&field)[5], std::string_view code) { return !code.empty() && fieldText(field) == code; }

}  // namespace

void PlacementReport::add(std::string line) {
    if (lines.size() >= kMaxLines) return;
    if (line.size() > kMaxChars) line.resize(kMaxChars);
    lines.push_back(std::move(line));
}

std::string dayNameOf(const Workspace& ws, int day) {
    static const DayHourNames defaults;
    const DayHourNames& names = ws.configuration ? ws.configuration->names : defaults;
    return std::string(names.dayName(std::clamp(day, 0, kMaxDays - 1)));
}

std::string placeText(const Workspace& ws, int slot) {
    const Parameters& p = ws.store.params;
    return dayNameOf(ws, slot / p.slotsPerDay()) + "(" + hourText(p, slot) + ")";
}

PlacementCheck checkPlacement(const TimetableStore& store, int s, int start, DisplacedList& displaced) {
    if (!validSession(store, s) || start < 0) return {};
    return placementCheck(store, s, start, displaced);
}

namespace {
// The line's subject and room pattern of a session ("*" without a line).
std::pair<std::string, std::string> subjectAndRoomPattern(const TimetableStore& store, const Session& s) {
    if (s.line < 0) return {std::string(), std::string("*")};
    const SubjectLine& line = store.lines[static_cast<size_t>(s.line)];
    return {std::string(fieldText(line.subject)), std::string(fieldText(line.room))};
}
}  // namespace

RoomQuestion wildcardRoomQuestion(const TimetableStore& store, int si, int start) {
    RoomQuestion q;
    if (!validSession(store, si)) return q;
    const Session& s = at(store, si);
    const Parameters& par = store.params;
    const int st = start + s.connOffset * par.unitSlots();
    const int size = blockSpan(par, s);
    const auto [subject, pattern] = subjectAndRoomPattern(store, s);
    std::string list;
    for (int r = 0; r < store.roomCount; ++r)
        if (patternMatches(pattern, abbrevOf(store.rooms, r), true) && roomFreeAt(store, r, st, size))
            list += std::string(abbrevOf(store.rooms, r)) + ", ";
    q.title = kTitleAttention;
    q.prompt = isReal(s.room2) ? "El aula " + std::string(abbrevOf(store.rooms, s.room2)) + " est\xE1 ocupada."
                               : "La asignatura " + subject + " no tiene aula:\n";
    q.anyFree = !list.empty();
    q.freeRooms = list.empty() ? "A esa hora, no hay aula disponible para la asignatura " + subject
                               : "Puede intentar poner " + subject + " en una de las siguientes:\n" + list;
    q.chosenRoom = std::string(abbrevOf(store.rooms, s.room2));
    return q;
}

bool chooseWildcardRoom(TimetableStore& store, int si, std::string code) {
    if (!validSession(store, si)) return false;
    const Session& s = at(store, si);
    trimLeft(code);
    trimRight(code);
    const int r = findEntityByAbbrev(store.rooms, store.roomCount, code);
    if (r < 0 || !patternMatches(subjectAndRoomPattern(store, s).second, code, true)) return false;
    const int teacher = teachingTeacher(s);
    forEachMember(store, si, [&](int, Session& m) {
        if (m.line >= 0 && (m.teacher == teacher || m.teacher2 == teacher)) m.room2 = r;
    });
    return true;
}

int checkCells(const TimetableStore& store, int si, int start) {
    if (!validSession(store, si)) return cell::Acceptable;
    const Session& s = at(store, si);
    if (s.line < 0) return cell::Acceptable;
    const Parameters& p = store.params;
    const EntityRecord* ents[3] = {nullptr, nullptr, nullptr};
    const int ids[3] = {checkedGroup(s), firstReal(s.teacherR, s.teacher, s.teacher2), firstReal(s.roomR, s.room, s.room2)};
    const std::vector<EntityRecord>* tables[3] = {&store.groups, &store.teachers, &store.rooms};
    for (int k = 0; k < 3; ++k)
        if (isReal(ids[k]) && ids[k] < static_cast<int>(tables[k]->size())) ents[k] = &(*tables[k])[static_cast<size_t>(ids[k])];
    const SubjectLine& line = store.lines[static_cast<size_t>(s.line)];
    const int st = start + s.connOffset * p.unitSlots();
    const int end = std::min(st + blockSpan(p, s), p.weekSlots());
    for (int q = std::max(st, 0); q < end; ++q) {
        char m[3] = {'.', '.', '.'};
        for (int k = 0; k < 3; ++k)
            if (ents[k]) m[k] = seams::entityMark(p, *ents[k], q);
        if (const int code = entityMarksCode(m); code != cell::Acceptable) return code;
        const char lm = seams::lineMark(p, line, q);
        if (lm >= 'x') return cell::LineProhibited;
        if (lm == 'p') return cell::LineUndesired;
    }
    for (int q = std::max(st, 0); q < end; ++q) {
        if (ents[0] && !seams::keepsPreferences(p, *ents[0], q)) return cell::GroupPreference;
        if (ents[1] && !seams::keepsPreferences(p, *ents[1], q)) return cell::TeacherPreference;
        if (ents[2] && !seams::keepsPreferences(p, *ents[2], q)) return cell::RoomPreference;
    }
    return cell::Acceptable;
}

PlacementCheck checkTextPlacement(const TimetableStore& store, const FreeText& text, int slot, DisplacedList& displaced) {
    PlacementCheck out;
    if (slot < 0 || slot >= store.params.weekSlots()) {
        out.conditions = placement::DoesNotFit;
        return out;
    }
    const int ids[3] = {entityIndex(store.groups, store.groupCount, text.groupAbbrev),
                        entityIndex(store.teachers, store.teacherCount, text.teacherAbbrev),
                        entityIndex(store.rooms, store.roomCount, text.roomAbbrev)};
    const std::vector<EntityRecord>* tables[3] = {&store.groups, &store.teachers, &store.rooms};
    for (int k = 0; k < 3; ++k) {
        const int o = occupant(occupancyOf(*tables[k], ids[k]), slot, store.lastSessionIndex + 1);
        if (o < 0) continue;
        if (at(store, o).flags & (kSessionFixed | kSessionTransient)) {
            out.conditions = placement::FixedInWay;
            return out;
        }
        seams::addDisplacedRing(store, displaced, o);
    }
    out.displaced = displacedCount(displaced);
    return out;
}

int checkTextCells(const TimetableStore& store, const FreeText& text, int slot) {
    const Parameters& p = store.params;
    const int ids[3] = {entityIndex(store.groups, store.groupCount, text.groupAbbrev),
                        entityIndex(store.teachers, store.teacherCount, text.teacherAbbrev),
                        entityIndex(store.rooms, store.roomCount, text.roomAbbrev)};
    const std::vector<EntityRecord>* tables[3] = {&store.groups, &store.teachers, &store.rooms};
    char m[3] = {'.', '.', '.'};
    for (int k = 0; k < 3; ++k)
        if (isReal(ids[k])) m[k] = seams::entityMark(p, (*tables[k])[static_cast<size_t>(ids[k])], slot);
    return entityMarksCode(m);
}

namespace {

void cellLine(PlacementReport& report, int code, std::string_view group, std::string_view teacher, std::string_view room,
              std::string_view subject, const std::string& prefs0, const std::string& prefs1, const std::string& prefs2) {
    std::string text;
    switch (code) {
        case cell::GroupProhibited: text = "Celda prohibida para el grupo " + std::string(group); break;
        case cell::TeacherProhibited: text = "Celda prohibida para el profesor " + std::string(teacher); break;
        case cell::RoomProhibited: text = "Celda prohibida para el aula " + std::string(room); break;
        case cell::GroupUndesired: text = "Celda no deseada por el grupo " + std::string(group); break;
        case cell::TeacherUndesired: text = "Celda no deseada por el profesor " + std::string(teacher); break;
        case cell::RoomUndesired: text = "Celda no deseada para el aula " + std::string(room); break;
        case cell::LineProhibited: text = "Celda prohibida para la asignatura " + std::string(subject); break;
        case cell::LineUndesired: text = "Celda no deseada para la asignatura " + std::string(subject); break;
        case cell::GroupPreference: text = "No se cumplen pref (" + prefs0 + ") del grupo " + std::string(group); break;
        case cell::TeacherPreference: text = "No se cumplen pref (" + prefs1 + ") del profesor " + std::string(teacher); break;
        case cell::RoomPreference: text = "No se cumplen pref (" + prefs2 + ") del aula " + std::string(room); break;
        default: return;
    }
    report.add(text);
    report.remarks = true;
}

std::string prefsOf(const std::vector<EntityRecord>& table, int e) {
    if (!isReal(e) || e >= static_cast<int>(table.size())) return {};
    return formatPreferences(table[static_cast<size_t>(e)].preferences);
}

void fixedLines(const Workspace& ws, PlacementReport& report, int slot, int group, int teacher, int room) {
    const TimetableStore& store = ws.store;
    for (int i = 0; i <= store.lastSessionIndex && i < kSessionCapacity; ++i) {
        const Session& f = at(store, i);
        if (f.line < 0 || !f.fixed() || f.slot != slot) continue;
        const bool shares = (isReal(group) && (f.group == group || f.groupR == group)) ||
                            (isReal(teacher) && (f.teacher == teacher || f.teacherR == teacher || f.teacher2 == teacher)) ||
                            (isReal(room) && (f.room == room || f.roomR == room || f.room2 == room));
        if (shares) report.add("Es necesario desplazar una sesi\xF3n fija: (" + sessionDescription(store, i) + ")");
    }
}

void displacedLines(Workspace& ws, PlacementReport& report, const DisplacedList& displaced) {
    if (displacedCount(displaced) == 0) return;
    report.add("Es necesario desplazar:  ");
    report.remarks = true;
    TimetableStore& store = ws.store;
    for (int x : displaced) {
        if (x < 0) continue;
        const auto [lowest, start] = ringLowestAndStart(store, x);
        ws.changeLog.logEntry(lowest, -1, start);
        forEachMember(store, x, [&](int i, Session& m) {
            if (m.line >= 0 && m.unitIndex < 1) report.add(" - " + sessionDescription(store, i));
        });
    }
}

}  // namespace

void reportPlacement(Workspace& ws, int e, const FreeText& editedText, PlacementReport& report, int slot,
                     DisplacedList& displaced, const RoomAsker& askRoom) {
    TimetableStore& store = ws.store;
    const Parameters& p = store.params;
    if (validSession(store, e)) {
        if (at(store, e).slot >= 0) {
            report.add("Sesi\xF3n ya colocada.");
            report.impossible = true;
            return;
        }
        ws.changeLog.logEntry(e, slot, -1);
        bool stop = false;
        forEachMember(store, e, [&](int mi, Session& m) {
            if (stop || m.unitIndex >= 1) return;
            const std::string d = sessionDescription(store, mi);
            if (m.line >= 0 && m.unitIndex == 0) report.add("Para poner " + d + " en " + placeText(ws, slot));
            const DisplacedList before = displaced;
            PlacementCheck check = m.line >= 0 ? checkPlacement(store, mi, slot, displaced) : PlacementCheck{};
            if (check.needsRoom && askRoom) {
                // The timetabler names another room; the check is made again with it.
                const RoomQuestion q = wildcardRoomQuestion(store, mi, slot);
                std::string code = q.chosenRoom;
                if (askRoom(q, code) && q.anyFree && chooseWildcardRoom(store, mi, code)) {
                    displaced = before;
                    check = checkPlacement(store, mi, slot, displaced);
                }
            }
            const int bits = check.conditions;
            if (check.displaced > 9) {
                report.add("Exceso de sesiones para desplazar.");
                report.impossible = true;
            }
            if (bits & placement::DoesNotFit) {
                report.add("Parte de la sesi\xF3n no cabe.");
                report.impossible = true;
            }
            if (bits & placement::FixedInWay) {
                report.impossible = true;
                fixedLines(ws, report, slot, m.group, m.teacher, m.room);
            }
            if (report.impossible) {
                stop = true;
                return;
            }
            if (m.line < 0) return;
            const std::string d10 = d.substr(0, 10);
            auto remark = [&](std::string text) {
                report.add(std::move(text));
                report.remarks = true;
            };
            if (bits & placement::SameDay) remark(d10 + ", ya existe en ese d\xED" "a.");
            if (bits & placement::TeacherHours)
                remark("M\xE1s horas de las permitidas por profesor y d\xED" "a para " + std::string(abbrevOf(store.teachers, m.teacher)));
            if (bits & placement::OverCut) remark(d10 + ", se colocar\xE1 sobre un corte.");
            if (bits & placement::TeacherBuilding) remark(d10 + ", cambiar\xE1 de edificio el profesor.");
            if (bits & placement::GroupBuilding) remark(d10 + ", cambiar\xE1 de edificio el grupo.");
            if (!seams::keepsAlternation(store, m, slot)) remark("La alternancia no se cumple para " + d.substr(0, 9));
            const int g = checkedGroup(m), t = firstReal(m.teacherR, m.teacher, m.teacher2), r = firstReal(m.roomR, m.room, m.room2);
            const std::string_view subject =
                fieldText(store.lines[static_cast<size_t>(m.line)].subject);
            cellLine(report, checkCells(store, mi, slot), abbrevOf(store.groups, g), abbrevOf(store.teachers, t),
                     abbrevOf(store.rooms, r), subject, prefsOf(store.groups, g), prefsOf(store.teachers, t),
                     prefsOf(store.rooms, r));
            // Free texts of the session's teacher, group or room under its cells.
            const std::string_view codes[3] = {abbrevOf(store.teachers, effectiveTeacher(m)), abbrevOf(store.groups, g),
                                               abbrevOf(store.rooms, effectiveRoom(m))};
            for (const FreeText& ft : store.freeTexts) {
                if (ft.slot < 0 || ft.slot < slot || ft.slot >= slot + std::max<int>(m.length, blockSpan(p, m))) continue;
                if (sameCode(ft.teacherAbbrev, codes[0]) || sameCode(ft.groupAbbrev, codes[1]) || sameCode(ft.roomAbbrev, codes[2])) {
                    textDeletionLine(ws, report, ft);
                    report.remarks = true;
                    ws.changeLog.logEntry(kFreeTextEntry, -1, ft.slot);
                }
            }
        });
        if (!report.impossible) displacedLines(ws, report, displaced);
        return;
    }
    // A free text.
    const PlacementCheck check = checkTextPlacement(store, editedText, slot, displaced);
    ws.changeLog.logEntry(kFreeTextEntry, slot, -1);
    report.add("Para poner texto en " + placeText(ws, slot));
    if (check.displaced > 9) {
        report.add("Exceso de sesiones para desplazar.");
        report.impossible = true;
    }
    if (check.has(placement::DoesNotFit)) report.impossible = true;
    if (check.has(placement::FixedInWay)) {
        report.impossible = true;
        for (int i = 0; i <= store.lastSessionIndex && i < kSessionCapacity; ++i) {
            const Session& f = at(store, i);
            if (f.line >= 0 && f.fixed() && f.slot == slot)
                report.add("Es necesario desplazar una sesi\xF3n fija: (" + sessionDescription(store, i) + ")");
        }
    }
    if (report.impossible) return;
    cellLine(report, checkTextCells(store, editedText, slot), fieldText(editedText.groupAbbrev),
             fieldText(editedText.teacherAbbrev), fieldText(editedText.roomAbbrev), {}, {}, {}, {});
    for (const FreeText& ft : store.freeTexts) {
        if (ft.slot != slot) continue;
        if (sameCode(ft.teacherAbbrev, fieldText(editedText.teacherAbbrev)) ||
            sameCode(ft.groupAbbrev, fieldText(editedText.groupAbbrev)) || sameCode(ft.roomAbbrev, fieldText(editedText.roomAbbrev))) {
            textDeletionLine(ws, report, ft);
            report.remarks = true;
            ws.changeLog.logEntry(kFreeTextEntry, -1, ft.slot);
        }
    }
    displacedLines(ws, report, displaced);
}

int collectDisplacedLines(Workspace& ws) {
    ws.displacedLines.fill(-1);
    const ChangeRecord& r = ws.changeLog.current();
    const TimetableStore& store = ws.store;
    int n = 0;
    const int count = std::min(r.count, kChangeEntries);
    for (int i = 0; i < count; ++i) {
        const ChangeEntry& e = r.entries[static_cast<size_t>(i)];
        if (e.to != -1 || !validSession(store, e.session)) continue;
        bool putBack = false;
        for (int j = i + 1; j < count && !putBack; ++j) {
            const ChangeEntry& later = r.entries[static_cast<size_t>(j)];
            if (later.session == e.session && later.to >= 0) putBack = true;
        }
        if (putBack) continue;
        const int line = at(store, e.session).line;
        if (line < 0) continue;
        if (std::find(ws.displacedLines.begin(), ws.displacedLines.begin() + n, line) != ws.displacedLines.begin() + n) continue;
        if (n >= static_cast<int>(ws.displacedLines.size())) break;
        ws.displacedLines[static_cast<size_t>(n++)] = line;
    }
    return n;
}

DropVerdict dropVerdict(const TimetableStore& store, int session, int start) {
    if (!validSession(store, session) || start < 0 || start >= store.params.weekSlots()) return DropVerdict::Impossible;
    DisplacedList displaced = emptyDisplaced();
    bool breaks = false;
    bool impossible = false;
    const int limit = static_cast<int>(store.sessions.size());
    int p = session;
    for (int guard = 0; guard < limit; ++guard) {
        const Session& m = at(store, p);
        if (m.line >= 0 && m.unitIndex < 1) {
            // The session's own cells do not count as occupied: a dragged session leaves them.
            const PlacementCheck check = placementCheck(store, p, start, displaced);
            const int bits = check.conditions;
            if (check.impossible()) {
                impossible = true;
                break;
            }
            if (bits || checkCells(store, p, start) != cell::Acceptable || !seams::keepsAlternation(store, m, start))
                breaks = true;
        }
        p = m.next;
        if (p == session || p < 0 || p >= limit) break;
    }
    if (impossible) return DropVerdict::Impossible;
    // The dragged ring itself, standing in the way of its own new place, is not displaced.
    const int head = store.blockHead(session);
    int others = 0;
    for (int d : displaced)
        if (d >= 0 && d != head) ++others;
    if (others > 0) return DropVerdict::Displaces;
    return breaks ? DropVerdict::Breaks : DropVerdict::Clean;
}

}  // namespace sestavan
