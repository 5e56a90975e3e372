#include "import/fet_timetable.h"

#include <pugixml.hpp>

#include <map>

#include "files/safe_write.h"
#include "engine/solution_figures.h"
#include "prepare/session_table.h"
#include "solution/placement_check.h"
#include "store/occupancy_grid.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {
std::string trimmedText(const pugi::xml_node& n, const char* child) {
    std::string t = n.child(child).text().as_string();
    const size_t b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    return t.substr(b, t.find_last_not_of(" \t\r\n") - b + 1);
}
}  // namespace

bool parseFetTimetable(std::string_view bytes, FetTimetable& out, std::string& error) {
    out = FetTimetable();
    if (bytes.size() > kFetMaxFileBytes) {
        error = w("El horario de FET es demasiado grande.");
        return false;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result r =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default & ~pugi::parse_doctype, pugi::encoding_utf8);
    if (!r) {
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
        if (out.activities.size() >= static_cast<size_t>(kSessionCapacity)) {
            error = w("El horario de FET tiene más actividades de las que caben.");
            return false;
        }
        FetPlacedActivity p;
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
    if (!readFileBytes(path, bytes, kFetMaxFileBytes + 1)) {
        error = w("No se puede leer el archivo ") + fromUtf8(path.string()) + ".";
        return false;
    }
    return parseFetTimetable(bytes, out, error);
}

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
    const int H2 = st.params.slotsPerDay();
    for (const FetPlacedActivity& a : timetable.activities) {
        auto it = mapping.activities.find(a.id);
        if (it == mapping.activities.end()) {
            rep.omitted(item, w("actividad que no se ha importado"));
            continue;
        }
        const FetPlacement& p = it->second;
        const int d = dayOf(a.day), h = hourOf(a.hour);
        if (d < 0 || h < 0) {
            rep.omitted(item, w("día u hora que no existe"));
            continue;
        }
        if (h + p.duration > st.params.hoursPerDay) {
            rep.omitted(item, w("termina después de la última hora"));
            continue;
        }
        // The first unit of this part among the sessions of its first line.
        const int line = p.lines.empty() ? -1 : p.lines.front();
        int found = -1;
        for (int i = 0; i <= st.lastSessionIndex && found < 0; ++i) {
            const Session& s = st.sessions[i];
            if (s.line != line || s.unitIndex != 0) continue;
            const bool connected = s.connection != NO_ENTITY;
            if (p.column >= 0 ? connected && s.connCol == p.column : !connected && s.connCol == p.ownUnit) found = i;
        }
        if (found < 0) {
            rep.omitted(item, w("no se encuentra su sesión"));
            continue;
        }
        const int start = d * H2 + 2 * h;
        if (st.sessions[found].slot >= 0) {
            // Already placed with another activity of its connection.
            if (st.sessions[found].slot == start) rep.exact(item);
            else rep.omitted(item, w("FET la pone a otra hora que su conexión"));
            continue;
        }
        auto ri = a.room.empty() ? roomOf.end() : roomOf.find(a.room);
        if (!a.room.empty() && ri == roomOf.end()) rep.approximated(item, w("aula que no existe: sin aula"));
        if (ri != roomOf.end()) {
            const std::string_view own = fieldText(st.lines[line].room);
            const std::string_view fetRoom = fieldText(st.rooms[ri->second].abbrev);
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
        if (placement::count(code) > 0 || (bits & (placement::DoesNotFit | placement::FixedInWay))) {
            rep.omitted(item, w("choca con otra clase ya colocada"));
            continue;
        }
        if (bits & placement::SameDay) rep.omitted(faults, w("la asignatura ya la tiene el grupo ese día"));
        if (bits & placement::TeacherHours) rep.omitted(faults, w("pasa del máximo de horas del profesor en el día"));
        placeRing(st, found, start);
        rep.exact(item);
        for (int i = found;;) {
            const char mark = st.sessions[i].line >= 0 ? unwantedMark(st, st.sessions[i]) : '.';
            if (mark == 'x' || mark == 'z') rep.omitted(faults, w("una hora prohibida en los datos"));
            i = st.sessions[i].next;
            if (i == found) break;
        }
    }
    int unplaced = 0;
    for (int i = 0; i <= st.lastSessionIndex; ++i)
        if (st.sessions[i].line >= 0 && st.sessions[i].slot < 0) ++unplaced;
    if (unplaced > 0) rep.omitted(w("Sesiones sin colocar"), w("FET no las coloca o no se pudieron colocar"), unplaced);
    st.params.solutionLoaded = 1;
    st.params.solutionDirty = 1;
    ws.solutionInStep = true;
    return true;
}

}  // namespace sestavan
