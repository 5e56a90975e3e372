/*
 * Reads a FET activities timetable, places it into the workspace's sessions, and writes a .fet
 * file back with the workspace's timetable locked into it. parseFetTimetable and readFetTimetable
 * reduce the timetable XML to a day, hour and room for each activity id. placeFetTimetable uses
 * the FetMapping left by the import to find each activity's first session, then places its ring
 * through the same check as a manual move, recording every outcome in the mapping's report.
 * lockFetTimetable goes the other way: it maps the original .fet again into a scratch workspace to
 * learn which session each activity became. It then switches off what the import did not carry and
 * appends permanently locked starting-time and room constraints for every placed session.
 */
#include "import/fet_timetable.h"

#include <pugixml.hpp>

#include <map>
#include <set>
#include <sstream>

#include "files/safe_write.h"
#include "engine/session_grids.h"
#include "engine/solution_figures.h"
#include "prepare/session_table.h"
#include "solution/placement_check.h"
#include "store/occupancy_grid.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "store/notations.h"

namespace sestavan {

namespace {
// Gives the named child's text without leading or trailing spaces, tabs and line breaks. A missing
// child or one holding only whitespace gives an empty string, which placeFetTimetable reads as
// unplaced when both day and hour are empty.
std::string trimmedText(const pugi::xml_node& n, const char* child) {
    std::string t = n.child(child).text().as_string();
    const size_t b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    return t.substr(b, t.find_last_not_of(" \t\r\n") - b + 1);
}
}  // namespace

bool parseFetTimetable(std::string_view bytes, FetTimetable& out, std::string& error) {
    // Reset first, so a failed parse never leaves activities from an earlier call in out.
    out = FetTimetable();
    if (bytes.size() > kFetMaxFileBytes) {
        error = w("El horario de FET es demasiado grande.");
        return false;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result r =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default & ~pugi::parse_doctype, pugi::encoding_utf8);
    if (!r) {
        // The reason carries pugixml's own description and the byte offset where parsing stopped.
        error = w("El horario de FET no es un XML válido (") + w(r.description()) + w(", posición ") +
                std::to_string(r.offset) + ").";
        return false;
    }
    const pugi::xml_node root = doc.child("Activities_Timetable");
    if (!root) {
        error = w("El archivo no es un horario de actividades de FET (falta <Activities_Timetable>).");
        return false;
    }
    for (pugi::xml_node a : root.children("Activity")) {
        // Refusing past kSessionCapacity keeps the list bounded by what the store can hold,
        // whatever the file claims.
        if (out.activities.size() >= static_cast<size_t>(kSessionCapacity)) {
            error = w("El horario de FET tiene más actividades de las que caben.");
            return false;
        }
        FetPlacedActivity p;
        // An Id that is missing or not a number becomes -1 and is looked up like any other id.
        p.id = a.child("Id").text().as_int(-1);
        p.day = trimmedText(a, "Day");
        p.hour = trimmedText(a, "Hour");
        p.room = trimmedText(a, "Room");
        out.activities.push_back(std::move(p));
    }
    return true;
}

bool readFetTimetable(const std::filesystem::path& path, FetTimetable& out, std::string& error) {
    std::string bytes;
    // The cap is one byte above kFetMaxFileBytes, so an oversized file is refused by the size
    // check in parseFetTimetable with its own reason.
    if (!readFileBytes(path, bytes, kFetMaxFileBytes + 1)) {
        error = w("No se puede leer el archivo ") + fromUtf8(path.string()) + ".";
        return false;
    }
    return parseFetTimetable(bytes, out, error);
}

// Returns false only when the workspace's sessions cannot be built. Every problem with a single
// activity goes to mapping.report as exact, approximated or omitted, and that activity is skipped.
bool placeFetTimetable(Workspace& ws, FetMapping& mapping, const FetTimetable& timetable, std::string& error) {
    TimetableStore& st = ws.store;
    ws.params().askChecks = 0;
    if (!buildLineOrder(ws) || !buildSessions(ws)) {
        error = w("Los datos importados tienen errores: no se puede colocar el horario de FET.");
        return false;
    }
    const std::string item = w("Horario (actividades colocadas)");
    const std::string faults = w("Horario (reglas de Sestavan que no cumple)");
    FetReport& rep = mapping.report;
    // Linear lookups of FET's day and hour names in the mapping's lists; -1 marks a name the
    // import does not have.
    auto dayOf = [&](const std::string& n) {
        for (size_t i = 0; i < mapping.days.size(); ++i)
            if (mapping.days[i] == n) return static_cast<int>(i);
        return -1;
    };
    auto hourOf = [&](const std::string& n) {
        for (size_t i = 0; i < mapping.hours.size(); ++i)
            if (mapping.hours[i] == n) return static_cast<int>(i);
        return -1;
    };
    std::map<std::string, int> roomOf;
    for (size_t i = 0; i < mapping.roomNames.size(); ++i) roomOf.emplace(mapping.roomNames[i], static_cast<int>(i));
    // Each hour takes two slot units, so a day spans H2 units and an hour h starts at 2*h within
    // it.
    const int H2 = st.params.slotsPerDay();
    // The first units of the blocks of each line.
    std::map<int, std::vector<int>> blockStarts;
    // Each line's block starts are kept in session-index order, so the search below takes the
    // lowest-indexed match.
    for (int i = 0; i <= st.lastSessionIndex; ++i)
        if (st.sessions[i].line >= 0 && st.sessions[i].unitIndex == 0) blockStarts[st.sessions[i].line].push_back(i);
    for (const FetPlacedActivity& a : timetable.activities) {
        auto it = mapping.activities.find(a.id);
        if (it == mapping.activities.end()) {
            rep.omitted(item, w("actividad que no se ha importado"));
            continue;
        }
        const FetPlacement& p = it->second;
        // Only both empty counts as FET leaving it unplaced; a single missing field is refused
        // below as a day or hour that does not exist.
        if (a.day.empty() && a.hour.empty()) {
            rep.omitted(item, w("FET no la coloca"));
            continue;
        }
        const int d = dayOf(a.day), h = hourOf(a.hour);
        if (d < 0 || h < 0) {
            rep.omitted(item, w("día u hora que no existe"));
            continue;
        }
        // With 8 hours a day, an activity of duration 2 at hour 7 gives 7 + 2 = 9 > 8 and is
        // refused.
        if (h + p.duration > st.params.hoursPerDay) {
            rep.omitted(item, w("termina después de la última hora"));
            continue;
        }
        // The first unit of this part among the sessions of its first line.
        const int line = p.lines.empty() ? -1 : p.lines.front();
        int found = -1;
        for (int i : blockStarts[line]) {
            const Session& s = st.sessions[i];
            if (found >= 0) break;
            const bool connected = s.connection != NO_ENTITY;
            // A part of a connection matches a connected block in its column; any other part
            // matches an unconnected block whose connCol is its own unit.
            if (p.column >= 0 ? connected && s.connCol == p.column : !connected && s.connCol == p.ownUnit) found = i;
        }
        if (found < 0) {
            rep.omitted(item, w("no se encuentra su sesión"));
            continue;
        }
        // With H2 = 16, day 2 and hour 3 give 2 * 16 + 2 * 3 = 38.
        const int start = d * H2 + 2 * h;
        if (st.sessions[found].slot >= 0) {
            // Already placed with another activity of its connection.
            if (st.sessions[found].slot == start) rep.exact(item);
            else rep.omitted(item, w("FET la pone a otra hora que su conexión"));
            continue;
        }
        // A room name FET uses but the import lacks leaves the lesson in its own room and is
        // reported as approximated.
        auto ri = a.room.empty() ? roomOf.end() : roomOf.find(a.room);
        if (!a.room.empty() && ri == roomOf.end()) rep.approximated(item, w("aula que no existe: sin aula"));
        if (ri != roomOf.end()) {
            const std::string_view own = fieldText(st.lines[line].room);
            const std::string_view fetRoom = fieldText(st.rooms[ri->second].abbrev);
            // roomR is set only on this line's sessions around the ring; the other lines of a
            // connection keep their rooms.
            if (own != fetRoom)
                for (int i = found;;) {
                    Session& s = st.sessions[i];
                    if (s.line == line) s.roomR = ri->second;
                    i = s.next;
                    if (i == found) break;
                }
        }
        // The placement check of manual moves: a clash or a hard rule broken means the imported data are
        // stricter than FET, which the report must say.
        DisplacedList displaced = emptyDisplaced();
        const int code = checkPlacement(ws, found, start, displaced, false);
        const int bits = placement::bits(code);
        // A count above zero means placing would displace lessons already placed; such activities
        // are left out rather than moving others.
        if (placement::count(code) > 0 || (bits & (placement::DoesNotFit | placement::FixedInWay))) {
            rep.omitted(item, w("choca con otra clase ya colocada"));
            continue;
        }
        // Breaking these rules still lets the lesson be placed; the report lists each under the
        // faults item.
        if (bits & placement::SameDay) rep.omitted(faults, w("la asignatura ya la tiene el grupo ese día"));
        if (bits & placement::TeacherHours) rep.omitted(faults, w("pasa del máximo de horas del profesor en el día"));
        placeRing(st, found, start);
        rep.exact(item);
        // Each ring session's mark at its new slot is checked; 'x' or 'z' counts as an hour the
        // data forbid.
        for (int i = found;;) {
            const char mark = st.sessions[i].line >= 0 ? unwantedMark(st, st.sessions[i]) : '.';
            if (mark == 'x' || mark == 'z') rep.omitted(faults, w("una hora prohibida en los datos"));
            i = st.sessions[i].next;
            if (i == found) break;
        }
    }
    // Counts every session of a line still without a slot, including those of lines no timetable
    // activity reached.
    int unplaced = 0;
    for (int i = 0; i <= st.lastSessionIndex; ++i)
        if (st.sessions[i].line >= 0 && st.sessions[i].slot < 0) ++unplaced;
    if (unplaced > 0) rep.omitted(w("Sesiones sin colocar"), w("FET no las coloca o no se pudieron colocar"), unplaced);
    // The store now holds a solution that has changed since it was saved.
    st.params.solutionLoaded = 1;
    st.params.solutionDirty = 1;
    ws.solutionInStep = true;
    return true;
}

}  // namespace sestavan

namespace sestavan {

// Exact match against the constraint kinds the import maps; lockFetTimetable switches off any
// other kind.
bool fetKindCarried(std::string_view kind) {
    static const char* const kCarried[] = {
        "ConstraintBasicCompulsoryTime", "ConstraintBasicCompulsorySpace", "ConstraintTeacherNotAvailableTimes",
        "ConstraintStudentsSetNotAvailableTimes", "ConstraintRoomNotAvailableTimes", "ConstraintBreakTimes",
        "ConstraintActivityPreferredStartingTime", "ConstraintActivityPreferredStartingTimes",
        "ConstraintActivityPreferredTimeSlots", "ConstraintTeacherMaxHoursDaily", "ConstraintTeachersMaxHoursDaily",
        "ConstraintMinDaysBetweenActivities", "ConstraintActivitiesSameStartingTime", "ConstraintActivityPreferredRoom",
        "ConstraintActivityPreferredRooms", "ConstraintSubjectPreferredRoom", "ConstraintSubjectPreferredRooms",
        "ConstraintStudentsSetHomeRoom", "ConstraintStudentsSetHomeRooms", "ConstraintTeacherHomeRoom",
        "ConstraintTeacherHomeRooms"};
    for (const char* k : kCarried)
        if (kind == k) return true;
    return false;
}

// Returns the edited .fet text, or an empty string with error set when the file or the workspace
// does not fit.
std::string lockFetTimetable(std::string_view original, Workspace& ws, std::string& error) {
    FetSchool school;
    if (!parseFetSchool(original, school, error)) return std::string();
    // The same mapping again, on the side, says where each activity went.
    ScriptedHost quiet;
    // A scratch workspace with a quiet host lets the mapping build its own store and leave ws
    // untouched.
    Workspace scratch(quiet);
    FetMapping mapping;
    if (!scratch.store.allocateStore() || !mapFetSchool(scratch, school, mapping, error)) return std::string();
    const TimetableStore& st = ws.store;
    // An equal line count is the only test that ws holds the data imported from this file.
    if (st.lineCount != scratch.store.lineCount) {
        error = w("Los datos no son los importados de este archivo de FET.");
        return std::string();
    }
    // A solution file names a session's line by its subject, group, teacher and connection, so a reloaded
    // solution puts the sessions of lines alike in all four under the first of them: the block starts are
    // pooled under that line, and each activity takes an unused one of its column and length.
    std::vector<int> firstAlike(static_cast<size_t>(st.lineCount));
    // findLine gives the first line alike in subject, group, teacher and connection; when it finds
    // none the line stands for itself.
    for (int L = 0; L < st.lineCount; ++L) {
        const SubjectLine& l = st.lines[L];
        const int f = findLine(st, fieldText(l.subject), fieldText(l.group), fieldText(l.teacher), l.connection);
        firstAlike[L] = f >= 0 ? f : L;
    }
    std::map<int, std::vector<int>> blockStarts;
    for (int i = 0; i <= st.lastSessionIndex; ++i)
        if (st.sessions[i].line >= 0 && st.sessions[i].line < st.lineCount && st.sessions[i].unitIndex == 0)
            blockStarts[firstAlike[st.sessions[i].line]].push_back(i);
    // Indexed by session, so each block start goes to at most one activity.
    std::vector<char> taken(static_cast<size_t>(st.lastSessionIndex + 1), 0);

    pugi::xml_document doc;
    // Parsed again into a DOM that is edited and saved, since FetSchool keeps no XML.
    if (!doc.load_buffer(original.data(), original.size(), pugi::parse_default & ~pugi::parse_doctype,
                         pugi::encoding_utf8)) {
        error = w("El archivo FET no es un XML válido.");
        return std::string();
    }
    pugi::xml_node fet = doc.child("fet");
    size_t index = 0;  // the constraints in the order the reader numbers them
    for (const char* list : {"Time_Constraints_List", "Space_Constraints_List"})
        for (pugi::xml_node c = fet.child(list).first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            const bool leftOut = index < mapping.leftOut.size() && mapping.leftOut[index];
            ++index;
            // FET tries to keep a constraint below 100 % too, and with every activity locked it would
            // search for ever; the import left those out, so the check leaves them out as well.
            const pugi::xml_node weight = c.child("Weight_Percentage");
            // Kept active only when the import carried it and its weight is at least 100; a
            // missing weight counts as 100.
            if (!leftOut && fetKindCarried(c.name()) && (!weight || weight.text().as_double(100) >= 100)) continue;
            pugi::xml_node active = c.child("Active");
            // Active is appended when absent, so the switch-off holds whatever the file's default.
            if (!active) active = c.append_child("Active");
            active.text().set("false");
        }
    // An activity the import could not carry has no lesson in the timetable; FET would have to place it
    // among the locked ones, which is no check of the timetable, so it is switched off as well.
    for (pugi::xml_node a = fet.child("Activities_List").child("Activity"); a; a = a.next_sibling("Activity")) {
        // Ids the import kept stay active; all others are set to false.
        if (mapping.activities.count(a.child("Id").text().as_int(-1))) continue;
        pugi::xml_node active = a.child("Active");
        if (!active) active = a.append_child("Active");
        active.text().set("false");
    }
    pugi::xml_node times = fet.child("Time_Constraints_List");
    pugi::xml_node spaces = fet.child("Space_Constraints_List");
    // The lists are created when absent, so the locks appended below always have a parent.
    if (!times) times = fet.append_child("Time_Constraints_List");
    if (!spaces) spaces = fet.append_child("Space_Constraints_List");
    const int H2 = st.params.slotsPerDay();
    const int days = static_cast<int>(mapping.days.size()), hours = static_cast<int>(mapping.hours.size());
    // The hours each room is taken by the timetable, and then by the real rooms chosen below for lessons
    // in virtual rooms, so no real room is given twice at one hour.
    std::vector<std::vector<char>> busy(static_cast<size_t>(st.roomCount), std::vector<char>(days * hours, 0));
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        const Session& s = st.sessions[i];
        const int r = s.line >= 0 && s.slot >= 0 ? effectiveRoom(s) : NO_ENTITY;
        // With H2 = 16, slot 38 gives day 38 / 16 = 2 and hour (38 % 16) / 2 = 3.
        const int d = s.slot / H2, h = (s.slot % H2) / 2;
        if (isReal(r) && r < st.roomCount && d < days && h < hours) busy[r][d * hours + h] = 1;
    }
    std::map<std::string, int> roomOf;
    for (size_t i = 0; i < mapping.roomNames.size(); ++i) roomOf.emplace(mapping.roomNames[i], static_cast<int>(i));
    // A lesson in a virtual room takes one different real room of each set: the ones its lines hold
    // (the rooms every choice takes, or the rooms given to those lessons by hand) and, for the sets that
    // leave a choice, a room free at all its hours. Empty when no such choice is left (FET then chooses).
    auto realRooms = [&](const FetPlacement& p, int found, int d, int h, int room) {
        std::vector<int> chosen;
        // A room outside the school's list or not virtual names no real rooms.
        if (room >= static_cast<int>(school.rooms.size()) || !school.rooms[room].isVirtual) return chosen;
        std::set<int> lineRooms, own;
        // Starts at the second line: the first line's room is the virtual room itself.
        for (size_t k = 1; k < p.lines.size(); ++k) {
            const int r = findEntityByAbbrev(st.rooms, st.roomCount, fieldText(st.lines[p.lines[k]].room));
            if (r >= 0) lineRooms.insert(r);
        }
        for (int i = found;;) {
            const Session& m = st.sessions[i];
            // Collects the rooms that other first units of the ring, placed at the same slot,
            // actually use, when their room is one of the lines' rooms.
            if (m.line >= 0 && m.unitIndex == 0 && m.slot == st.sessions[found].slot && i != found && lineRooms.count(m.room))
                own.insert(effectiveRoom(m));
            i = m.next;
            // Also stops on a next outside the session range, so a broken ring cannot loop for
            // ever.
            if (i == found || i < 0 || i > st.lastSessionIndex) break;
        }
        auto free = [&](int r) {
            const EntityRecord& e = st.rooms[r];
            // Every hour the lesson takes must be unbooked and not marked 'x' or 'z' in the room's
            // availability; hours past the day's last are not checked.
            for (int x = h; x < h + p.duration && x < hours; ++x) {
                const size_t at = static_cast<size_t>(d * H2 + 2 * x);
                if (busy[r][d * hours + x]) return false;
                if (at < e.availability.size() && (e.availability[at] == 'x' || e.availability[at] == 'z')) return false;
            }
            return true;
        };
        std::vector<std::vector<int>> candidates;
        for (const std::vector<std::string>& set : school.rooms[room].realRoomSets) {
            std::vector<int>& c = candidates.emplace_back();
            // Pass 0 puts the rooms the lines already use first; pass 1 then adds other rooms free
            // at all the lesson's hours.
            for (int pass = 0; pass < 2; ++pass)
                for (const std::string& n : set) {
                    auto it = roomOf.find(n);
                    if (it == roomOf.end() || it->second >= st.roomCount) continue;
                    if (pass == 0 ? own.count(it->second) > 0 : !own.count(it->second) && free(it->second))
                        c.push_back(it->second);
                }
        }
        // When no choice of one room per set is found, nothing is marked busy and FET is left to
        // choose.
        if (!chooseRoomPerSet(candidates, chosen)) return std::vector<int>();
        for (int r : chosen)
            for (int x = h; x < h + p.duration && x < hours; ++x) busy[r][d * hours + x] = 1;
        return chosen;
    };
    for (const auto& [id, p] : mapping.activities) {
        // Activities with no lines, or a first line past the workspace's count, get no lock.
        const int line = p.lines.empty() || p.lines.front() >= st.lineCount ? -1 : p.lines.front();
        if (line < 0) continue;
        int found = -1, sameColumn = -1;
        // Blocks are looked up under the first alike line, matching the pooling above.
        for (int i : blockStarts[firstAlike[line]]) {
            const Session& s = st.sessions[i];
            const bool connected = s.connection != NO_ENTITY;
            if (taken[i] || !(p.column >= 0 ? connected && s.connCol == p.column : !connected && s.connCol == p.ownUnit))
                continue;
            if (sameColumn < 0) sameColumn = i;
            // A block of the activity's own length is preferred; otherwise the first untaken block
            // of the right column is used.
            if (s.hours == p.duration) {
                found = i;
                break;
            }
        }
        if (found < 0) found = sameColumn;
        if (found < 0) continue;
        // Taken even when unplaced, so that block is not handed to another activity of the same
        // lines.
        taken[found] = 1;
        if (st.sessions[found].slot < 0) continue;
        const Session& s = st.sessions[found];
        const int d = s.slot / H2, h = (s.slot % H2) / 2;
        // Slots beyond the file's days or hours cannot be named in FET and are left unlocked.
        if (d >= static_cast<int>(mapping.days.size()) || h >= static_cast<int>(mapping.hours.size())) continue;
        auto add = [](pugi::xml_node parent, const char* name, const std::string& value) {
            parent.append_child(name).text().set(value.c_str());
        };
        // A 100 % permanently locked starting time pins the activity to the workspace's day and
        // hour.
        pugi::xml_node c = times.append_child("ConstraintActivityPreferredStartingTime");
        add(c, "Weight_Percentage", "100");
        add(c, "Activity_Id", std::to_string(id));
        add(c, "Preferred_Day", mapping.days[d]);
        add(c, "Preferred_Hour", mapping.hours[h]);
        add(c, "Permanently_Locked", "true");
        add(c, "Active", "true");
        add(c, "Comments", "Sestavan");
        // The room given by hand comes first, then room2, then the line's room.
        const int room = isReal(s.roomR) ? s.roomR : isReal(s.room2) ? s.room2 : s.room;
        if (isReal(room) && room < static_cast<int>(mapping.roomNames.size())) {
            pugi::xml_node r = spaces.append_child("ConstraintActivityPreferredRoom");
            add(r, "Weight_Percentage", "100");
            add(r, "Activity_Id", std::to_string(id));
            add(r, "Room", mapping.roomNames[room]);
            const std::vector<int> real = realRooms(p, found, d, h, room);
            if (!real.empty()) {
                add(r, "Number_of_Real_Rooms", std::to_string(real.size()));
                for (int x : real) add(r, "Real_Room", mapping.roomNames[x]);
            }
            add(r, "Permanently_Locked", "true");
            add(r, "Active", "true");
            add(r, "Comments", "Sestavan");
        }
    }
    std::ostringstream out;
    // Saved as UTF-8 with tab indentation; the caller receives the text, not a file.
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace sestavan
