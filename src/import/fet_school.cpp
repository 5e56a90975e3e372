/*
 * Parses a FET XML file into a FetSchool: days, hours, subjects, teachers, rooms with the
 * real-room sets of virtual rooms, the flattened students tree, activities, and then the time and
 * space constraints in file order. Each list is checked against the store's capacity while it is
 * read, and the first excess stops the parse with a Spanish message in error. out is reset at the
 * start, so after a failure it holds only what was read before the stop. readFetSchool reads the
 * file's bytes under a size bound and hands them to parseFetSchool.
 */
#include "import/fet_school.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

#include "files/safe_write.h"
#include "store/records.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

// Sets beyond this are refused: the store holds 400 groups, and FET's subgroups are usually far fewer.
constexpr int kMaxStudentsSets = 20000;

// For example, "  1A \n" gives "1A", and text made only of blanks gives an empty string.
std::string trimmed(std::string t) {
    // Names are compared as FET compares them: whole, but a stray blank at either end means nothing.
    const size_t b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    const size_t e = t.find_last_not_of(" \t\r\n");
    return t.substr(b, e - b + 1);
}

std::string textOf(const pugi::xml_node& n, const char* child) { return trimmed(n.child(child).text().as_string()); }

// Missing or empty text, trailing characters (for example "3h"), or a value outside ±1000000000
// all give fallback. The bound also keeps the cast to int in range, because strtol's overflow
// result lies outside it.
int intOf(const pugi::xml_node& n, const char* child, int fallback) {
    const std::string t = textOf(n, child);
    if (t.empty()) return fallback;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    if (*end != 0 || v < -1000000000L || v > 1000000000L) return fallback;
    return static_cast<int>(v);
}

// Only these three spellings mean false. Anything else, including empty text from a missing
// element, reads as true, so an absent Active leaves the item active.
bool falseText(const std::string& t) { return t == "false" || t == "0" || t == "no"; }

std::string tooMany(const char* what, int limit) {
    // "de los" or "de las" after the noun's gender: the nouns ending in "s" of a feminine noun here end
    // in "as" or "es" of "actividades", "restricciones".
    const std::string noun = what;
    // rfind(x, 0) == 0 is a starts-with test, so "aulas reales en aulas virtuales" also takes the
    // feminine form.
    const bool feminine = noun.rfind("asignaturas", 0) == 0 || noun.rfind("aulas", 0) == 0 ||
                          noun.rfind("actividades", 0) == 0 || noun.rfind("restricciones", 0) == 0;
    return w("El archivo FET tiene más ") + w(what) + w(feminine ? " de las que caben (" : " de los que caben (") +
           std::to_string(limit) + ").";
}

// Depth first: each set is pushed before its children, so a year is followed by its groups, each
// group by its subgroups. Levels are 0 for a year, 1 for a group and 2 for a subgroup. The count
// rises before the push, so the set that passes the limit is not stored. A set named under several
// parents is stored once per occurrence.
void readStudents(const pugi::xml_node& node, int level, FetSchool& out, int& count, bool& overflow) {
    static const char* const kChild[] = {"Group", "Subgroup"};
    FetStudentsSet set;
    set.name = textOf(node, "Name");
    set.level = level;
    set.students = intOf(node, "Number_of_Students", 0);
    if (++count > kMaxStudentsSets) {
        overflow = true;
        return;
    }
    // An index rather than a reference, because the recursive pushes below may reallocate
    // out.students.
    const size_t at = out.students.size();
    out.students.push_back(set);
    // Subgroups are leaves: no children are read below level 2.
    if (level >= 2) return;
    for (pugi::xml_node c : node.children(kChild[level])) {
        out.students[at].children.push_back(textOf(c, "Name"));
        readStudents(c, level + 1, out, count, overflow);
        if (overflow) return;
    }
}

// The day and hour of one time element, whichever of FET's spellings it uses.
FetTimeSlot slotOf(const pugi::xml_node& n) {
    // The first spelling present decides, and the day and hour are read from the same pair. When
    // none is present, both stay at their defaults.
    static const char* const kDay[] = {"Day", "Preferred_Starting_Day", "Preferred_Day"};
    static const char* const kHour[] = {"Hour", "Preferred_Starting_Hour", "Preferred_Hour"};
    FetTimeSlot s;
    for (int i = 0; i < 3; ++i)
        if (n.child(kDay[i])) {
            s.day = textOf(n, kDay[i]);
            s.hour = textOf(n, kHour[i]);
            break;
        }
    return s;
}

// A missing weight counts as 100, while text that is not a number gives 0 through strtod. Teacher
// falls back to Teacher_Name. Times are gathered from four element kinds, in this order.
void readConstraint(const pugi::xml_node& n, bool time, FetConstraint& c) {
    c.kind = n.name();
    c.time = time;
    const std::string wt = textOf(n, "Weight_Percentage");
    c.weight = wt.empty() ? 100 : std::strtod(wt.c_str(), nullptr);
    c.active = !falseText(textOf(n, "Active"));
    c.teacher = textOf(n, "Teacher");
    if (c.teacher.empty()) c.teacher = textOf(n, "Teacher_Name");
    c.students = textOf(n, "Students");
    c.room = textOf(n, "Room");
    c.subject = textOf(n, "Subject");
    c.minDays = intOf(n, "MinDays", 0);
    c.maxHours = intOf(n, "Maximum_Hours_Daily", -1);
    // as_int(-1) turns a missing or non-numeric id into -1.
    for (pugi::xml_node a : n.children("Activity_Id")) c.activityIds.push_back(a.text().as_int(-1));
    for (pugi::xml_node r : n.children("Preferred_Room")) c.rooms.push_back(trimmed(r.text().as_string()));
    for (const char* e : {"Not_Available_Time", "Preferred_Starting_Time", "Preferred_Time_Slot", "Break_Time"})
        for (pugi::xml_node t : n.children(e)) c.times.push_back(slotOf(t));
    // This kind holds its day and hour directly on the constraint element, so that slot is
    // appended after any child times.
    if (c.kind == "ConstraintActivityPreferredStartingTime") c.times.push_back(slotOf(n));
}

}  // namespace

// Exact comparison, first match, -1 when the name is absent. Names were already trimmed when
// stored.
int FetSchool::dayIndex(std::string_view name) const {
    for (size_t i = 0; i < days.size(); ++i)
        if (days[i] == name) return static_cast<int>(i);
    return -1;
}

int FetSchool::hourIndex(std::string_view name) const {
    for (size_t i = 0; i < hours.size(); ++i)
        if (hours[i] == name) return static_cast<int>(i);
    return -1;
}

bool parseFetSchool(std::string_view bytes, FetSchool& out, std::string& error) {
    out = FetSchool();
    // The size limit is checked before any parsing is done.
    if (bytes.size() > kFetMaxFileBytes) {
        error = w("El archivo FET es demasiado grande.");
        return false;
    }
    pugi::xml_document doc;
    // No DOCTYPE or entity expansion beyond XML's own five: pugixml never fetches or expands external
    // entities, so a file cannot reach outside itself.
    const pugi::xml_parse_result r =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default & ~pugi::parse_doctype, pugi::encoding_utf8);
    if (!r) {
        error = w("El archivo FET no es un XML válido (") + w(r.description()) + w(", posición ") +
                std::to_string(r.offset) + ").";
        return false;
    }
    const pugi::xml_node fet = doc.child("fet");
    if (!fet) {
        error = w("El archivo no es un archivo de FET (falta el elemento <fet>).");
        return false;
    }
    out.institution = textOf(fet, "Institution_Name");

    for (pugi::xml_node d : fet.child("Days_List").children("Day")) {
        out.days.push_back(textOf(d, "Name"));
        // The check runs after the push, so on failure days is one over the limit. The message
        // counts every Day element in the list.
        if (out.days.size() > static_cast<size_t>(kMaxDays)) {
            error = w("El archivo FET tiene más días (") +
                    std::to_string(fet.child("Days_List").select_nodes("Day").size()) +
                    w(") de los que caben en la semana (") + std::to_string(kMaxDays) + ").";
            return false;
        }
    }
    for (pugi::xml_node h : fet.child("Hours_List").children("Hour")) {
        out.hours.push_back(textOf(h, "Name"));
        if (out.hours.size() > static_cast<size_t>(kMaxHoursPerDay)) {
            error = w("El archivo FET tiene más horas por día (") +
                    std::to_string(fet.child("Hours_List").select_nodes("Hour").size()) +
                    w(") de las que caben (") + std::to_string(kMaxHoursPerDay) + ").";
            return false;
        }
    }
    // At least one day and one hour are required, since slots are named by them.
    if (out.days.empty() || out.hours.empty()) {
        error = w("El archivo FET no tiene días u horas.");
        return false;
    }
    for (pugi::xml_node s : fet.child("Subjects_List").children("Subject")) {
        out.subjects.push_back(textOf(s, "Name"));
        if (out.subjects.size() > static_cast<size_t>(kSubjectNameCapacity)) {
            error = tooMany("asignaturas", kSubjectNameCapacity);
            return false;
        }
    }
    for (pugi::xml_node t : fet.child("Teachers_List").children("Teacher")) {
        out.teachers.push_back(textOf(t, "Name"));
        if (out.teachers.size() > static_cast<size_t>(kTeacherCapacity)) {
            error = tooMany("profesores", kTeacherCapacity);
            return false;
        }
    }
    // This count runs across all virtual rooms together, not per room.
    int realRooms = 0;
    for (pugi::xml_node t : fet.child("Rooms_List").children("Room")) {
        // A room is virtual only when its text is exactly "true". A missing or invalid capacity
        // gives 0.
        out.rooms.push_back(FetRoom{textOf(t, "Name"), textOf(t, "Building"), intOf(t, "Capacity", 0),
                                    textOf(t, "Virtual") == "true", {}});
        if (out.rooms.size() > static_cast<size_t>(kRoomCapacity)) {
            error = tooMany("aulas", kRoomCapacity);
            return false;
        }
        if (!out.rooms.back().isVirtual) continue;
        for (pugi::xml_node set : t.children("Set_of_Real_Rooms")) {
            std::vector<std::string>& names = out.rooms.back().realRoomSets.emplace_back();
            for (pugi::xml_node r : set.children("Real_Room")) {
                if (++realRooms > kFetMaxRealRoomEntries) {
                    error = tooMany("aulas reales en aulas virtuales", kFetMaxRealRoomEntries);
                    return false;
                }
                names.push_back(trimmed(r.text().as_string()));
            }
        }
    }
    int sets = 0;
    bool overflow = false;
    for (pugi::xml_node y : fet.child("Students_List").children("Year")) {
        readStudents(y, 0, out, sets, overflow);
        if (overflow) {
            error = tooMany("grupos de alumnos", kMaxStudentsSets);
            return false;
        }
    }
    for (pugi::xml_node a : fet.child("Activities_List").children("Activity")) {
        FetActivity act;
        for (pugi::xml_node t : a.children("Teacher")) act.teachers.push_back(trimmed(t.text().as_string()));
        act.subject = textOf(a, "Subject");
        for (pugi::xml_node s : a.children("Students")) act.students.push_back(trimmed(s.text().as_string()));
        for (pugi::xml_node s : a.children("Activity_Tag")) act.tags.push_back(trimmed(s.text().as_string()));
        // Missing or invalid fields fall back as follows: Duration to -1, Total_Duration to this
        // activity's duration, Id to -1 and Activity_Group_Id to 0.
        act.duration = intOf(a, "Duration", -1);
        act.totalDuration = intOf(a, "Total_Duration", act.duration);
        act.id = intOf(a, "Id", -1);
        act.groupId = intOf(a, "Activity_Group_Id", 0);
        act.active = !falseText(textOf(a, "Active"));
        out.activities.push_back(std::move(act));
        if (out.activities.size() > static_cast<size_t>(kSessionCapacity)) {
            error = tooMany("actividades", kSessionCapacity);
            return false;
        }
    }
    // Pass 0 reads time constraints and pass 1 space ones, giving the order that
    // FetMapping::leftOut indexes. Comments and text between elements are skipped. The limit is
    // checked before each add, so at most kFetMaxConstraints are kept.
    for (int pass = 0; pass < 2; ++pass) {
        const pugi::xml_node list = fet.child(pass == 0 ? "Time_Constraints_List" : "Space_Constraints_List");
        for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            if (out.constraints.size() >= static_cast<size_t>(kFetMaxConstraints)) {
                error = tooMany("restricciones", kFetMaxConstraints);
                return false;
            }
            out.constraints.emplace_back();
            readConstraint(c, pass == 0, out.constraints.back());
        }
    }
    return true;
}

bool readFetSchool(const std::filesystem::path& path, FetSchool& out, std::string& error) {
    std::string bytes;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The early size test applies only when the size can be queried. parseFetSchool repeats the
    // check on the bytes actually read.
    if (!ec && size > kFetMaxFileBytes) {
        error = w("El archivo FET es demasiado grande.");
        return false;
    }
    if (!readFileBytes(path, bytes, kFetMaxFileBytes + 1)) {
        error = w("No se puede leer el archivo ") + fromUtf8(path.string()) + ".";
        return false;
    }
    return parseFetSchool(bytes, out, error);
}

}  // namespace sestavan
