// Export to FET: the file written is read back by the FET reader and imported again, so what goes out
// is what FET would read; a solution goes out as locked starting times and rooms.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <set>

#include "import/fet_mapping.h"
#include "import/fet_school.h"
#include "import/fet_timetable.h"
#include "output/fet_export.h"
#include "store/notations.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"

namespace sestavan {
namespace {

std::string str(const char* f, size_t n) { return std::string(fieldText(f, n)); }

const char* const kSchool = R"(<?xml version="1.0" encoding="UTF-8"?>
<fet version="5.44.0"><Institution_Name>IES Río &amp; Mar</Institution_Name>
<Days_List><Day><Name>Lunes</Name></Day><Day><Name>Martes</Name></Day><Day><Name>Miércoles</Name></Day></Days_List>
<Hours_List><Hour><Name>1ª</Name></Hour><Hour><Name>2ª</Name></Hour><Hour><Name>3ª</Name></Hour><Hour><Name>4ª</Name></Hour></Hours_List>
<Subjects_List><Subject><Name>Física &amp; Química</Name></Subject><Subject><Name>Lengua &lt;B&gt;</Name></Subject></Subjects_List>
<Teachers_List><Teacher><Name>Ana</Name></Teacher><Teacher><Name>Luis</Name></Teacher></Teachers_List>
<Students_List><Year><Name>1A</Name></Year><Year><Name>1B</Name></Year></Students_List>
<Activities_List>
<Activity><Teacher>Ana</Teacher><Subject>Física &amp; Química</Subject><Students>1A</Students><Duration>2</Duration><Id>1</Id><Activity_Group_Id>1</Activity_Group_Id><Active>true</Active></Activity>
<Activity><Teacher>Ana</Teacher><Subject>Física &amp; Química</Subject><Students>1A</Students><Duration>1</Duration><Id>2</Id><Activity_Group_Id>1</Activity_Group_Id><Active>true</Active></Activity>
<Activity><Teacher>Ana</Teacher><Teacher>Luis</Teacher><Subject>Lengua &lt;B&gt;</Subject><Students>1A</Students><Students>1B</Students><Duration>1</Duration><Id>3</Id><Activity_Group_Id>0</Activity_Group_Id><Active>true</Active></Activity>
<Activity><Teacher>Luis</Teacher><Subject>Física &amp; Química</Subject><Students>1B</Students><Duration>1</Duration><Id>4</Id><Activity_Group_Id>0</Activity_Group_Id><Active>true</Active></Activity>
</Activities_List>
<Rooms_List><Room><Name>Lab</Name></Room><Room><Name>Aula</Name></Room></Rooms_List>
<Time_Constraints_List>
<ConstraintMinDaysBetweenActivities><Weight_Percentage>100</Weight_Percentage><Number_of_Activities>2</Number_of_Activities><Activity_Id>1</Activity_Id><Activity_Id>2</Activity_Id><MinDays>1</MinDays></ConstraintMinDaysBetweenActivities>
<ConstraintTeacherNotAvailableTimes><Weight_Percentage>100</Weight_Percentage><Teacher>Luis</Teacher><Not_Available_Time><Day>Martes</Day><Hour>4ª</Hour></Not_Available_Time></ConstraintTeacherNotAvailableTimes>
<ConstraintTeacherMaxHoursDaily><Weight_Percentage>100</Weight_Percentage><Teacher_Name>Ana</Teacher_Name><Maximum_Hours_Daily>3</Maximum_Hours_Daily></ConstraintTeacherMaxHoursDaily>
<ConstraintActivityPreferredStartingTime><Weight_Percentage>100</Weight_Percentage><Activity_Id>4</Activity_Id><Preferred_Day>Miércoles</Preferred_Day><Preferred_Hour>1ª</Preferred_Hour></ConstraintActivityPreferredStartingTime>
</Time_Constraints_List>
<Space_Constraints_List>
<ConstraintSubjectPreferredRoom><Weight_Percentage>100</Weight_Percentage><Subject>Física &amp; Química</Subject><Room>Lab</Room></ConstraintSubjectPreferredRoom>
<ConstraintRoomNotAvailableTimes><Weight_Percentage>100</Weight_Percentage><Room>Lab</Room><Not_Available_Time><Day>Lunes</Day><Hour>2ª</Hour></Not_Available_Time></ConstraintRoomNotAvailableTimes>
</Space_Constraints_List></fet>
)";

// A timetable of kSchool as fet-cl writes it.
const char* const kTimetable =
    "<Activities_Timetable>"
    "<Activity><Id>1</Id><Day>Lunes</Day><Hour>1ª</Hour><Room>Aula</Room></Activity>"
    "<Activity><Id>2</Id><Day>Martes</Day><Hour>3ª</Hour><Room>Lab</Room></Activity>"
    "<Activity><Id>3</Id><Day>Martes</Day><Hour>1ª</Hour><Room></Room></Activity>"
    "<Activity><Id>4</Id><Day>Miércoles</Day><Hour>1ª</Hour><Room>Lab</Room></Activity>"
    "</Activities_Timetable>";

struct School {
    ScriptedHost host;
    Workspace ws{host};
    FetMapping mapping;
    DayHourNames names;
    bool load(const std::string& xml) {
        if (!ws.store.allocateStore()) return false;
        FetSchool school;
        std::string error;
        const bool ok = parseFetSchool(xml, school, error) && mapFetSchool(ws, school, mapping, error, &names);
        EXPECT_TRUE(ok) << toUtf8(error);
        return ok;
    }
    // FET's timetable (what fet-cl writes as NAME_activities.xml) placed onto the imported sessions.
    bool place(const std::string& activities) {
        FetTimetable t;
        std::string error;
        const bool ok = parseFetTimetable(activities, t, error) && placeFetTimetable(ws, mapping, t, error);
        EXPECT_TRUE(ok) << toUtf8(error);
        return ok;
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        const TimetableStore& st = ws.store;
        for (int i = 0; i < st.lineCount; ++i) {
            const SubjectLine& l = st.lines[i];
            out.push_back(str(l.subject, 5) + "/" + str(l.group, 5) + "/" + str(l.teacher, 5) + "/" + str(l.room, 5) +
                          " " + str(l.sessions, 29) + " " + str(l.connectedSessions, 29) + " " +
                          std::to_string(l.hourType) + " " + formatPreferences(l.preferences));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST(FetExport, ReadBackGivesTheSameSchool) {
    School a;
    ASSERT_TRUE(a.load(kSchool));
    std::string error;
    const std::string xml = writeFetSchool(a.ws, a.names, error);
    ASSERT_FALSE(xml.empty()) << toUtf8(error);
    EXPECT_NE(xml.find("<Institution_Name>IES Río &amp; Mar</Institution_Name>"), std::string::npos);
    EXPECT_NE(xml.find("<Name>Lengua &lt;B&gt;</Name>"), std::string::npos);

    School b;
    ASSERT_TRUE(b.load(xml));
    EXPECT_EQ(b.lines(), a.lines());
    EXPECT_EQ(b.ws.store.teachers[0].maxHoursPerDay(), 3);
    EXPECT_EQ(b.ws.store.teachers[1].availability, a.ws.store.teachers[1].availability);
    EXPECT_EQ(b.ws.store.rooms[0].availability, a.ws.store.rooms[0].availability);
    // FET reads a room's not-available times only among the space constraints.
    EXPECT_GT(xml.find("<ConstraintRoomNotAvailableTimes>"), xml.find("<Space_Constraints_List>"));
    EXPECT_EQ(toUtf8(b.names.dayName(2)), "Miércoles");
    // Everything the export writes comes back exactly.
    EXPECT_EQ(b.mapping.report.totalApproximated(), 0) << toUtf8(b.mapping.report.text());
    EXPECT_EQ(b.mapping.report.totalOmitted(), 0) << toUtf8(b.mapping.report.text());
}

TEST(FetExport, SolutionGoesOutLocked) {
    School a;
    ASSERT_TRUE(a.load(kSchool));
    std::string error;
    ASSERT_TRUE(a.place(kTimetable));
    const std::string xml = writeFetSchool(a.ws, a.names, error);
    ASSERT_FALSE(xml.empty()) << toUtf8(error);

    // Read back, the locked starts and rooms are a timetable FET's own file would give.
    School b;
    ASSERT_TRUE(b.load(xml));
    FetSchool back;
    ASSERT_TRUE(parseFetSchool(xml, back, error));
    std::vector<std::string> locked;
    for (const FetConstraint& c : back.constraints) {
        if (c.kind == "ConstraintActivityPreferredStartingTime")
            for (int id : c.activityIds) locked.push_back("t" + std::to_string(id) + " " + c.times[0].day + " " + c.times[0].hour);
        if (c.kind == "ConstraintActivityPreferredRoom")
            for (int id : c.activityIds) locked.push_back("r" + std::to_string(id) + " " + c.room);
    }
    std::sort(locked.begin(), locked.end());
    // Activities are numbered line by line: Física 1A (2 and 1 hours), Lengua 1A, Lengua 1B, Física 1B.
    EXPECT_EQ(locked, (std::vector<std::string>{"r1 Aula", "r2 Lab", "r5 Lab", "t1 Lunes 1ª", "t2 Martes 3ª",
                                                "t3 Martes 1ª", "t4 Martes 1ª", "t5 Miércoles 1ª"}));
}

// A timetable of the imported data locked into the FET file it came from: FET's own activity ids get
// their starts and rooms, and what the import did not carry is switched off for FET's check.
TEST(FetExport, TimetableLockedIntoTheOriginalFile) {
    std::string original = kSchool;
    const std::string extra =
        "<ConstraintTeacherMaxGapsPerWeek><Weight_Percentage>100</Weight_Percentage><Teacher>Ana</Teacher>"
        "<Max_Gaps>0</Max_Gaps><Active>true</Active></ConstraintTeacherMaxGapsPerWeek>"
        "<ConstraintTeacherNotAvailableTimes><Weight_Percentage>95</Weight_Percentage><Teacher>Ana</Teacher>"
        "<Not_Available_Time><Day>Lunes</Day><Hour>1ª</Hour></Not_Available_Time></ConstraintTeacherNotAvailableTimes>";
    original.insert(original.find("</Time_Constraints_List>"), extra);
    School a;
    ASSERT_TRUE(a.load(original));
    std::string error;
    ASSERT_TRUE(a.place(kTimetable));
    const std::string xml = lockFetTimetable(original, a.ws, error);
    ASSERT_FALSE(xml.empty()) << toUtf8(error);
    FetSchool locked;
    ASSERT_TRUE(parseFetSchool(xml, locked, error)) << toUtf8(error);
    ASSERT_EQ(locked.activities.size(), 4u);  // FET's own activities, untouched
    std::vector<std::string> seen;
    for (const FetConstraint& c : locked.constraints) {
        if (c.kind == "ConstraintActivityPreferredStartingTime" && c.activityIds[0] != 4)
            seen.push_back("t" + std::to_string(c.activityIds[0]) + " " + c.times[0].day + " " + c.times[0].hour);
        if (c.kind == "ConstraintActivityPreferredRoom" && c.activityIds[0] != 4 && c.room != "Lab")
            seen.push_back("r" + std::to_string(c.activityIds[0]) + " " + c.room);
        if (c.kind == "ConstraintTeacherMaxGapsPerWeek" || c.weight < 100)
            seen.push_back(c.kind + (c.active ? " on" : " off"));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"ConstraintTeacherMaxGapsPerWeek off", "ConstraintTeacherNotAvailableTimes off",
                                              "r1 Aula", "t1 Lunes 1ª", "t2 Martes 3ª", "t3 Martes 1ª"}));

    // Data that are not this file's import are refused.
    School other;
    ASSERT_TRUE(other.load(kSchool));
    other.ws.store.lineCount = 1;
    EXPECT_TRUE(lockFetTimetable(original, other.ws, error).empty());
}

// FET units of the same teacher, subject and students that the import keeps apart (here by their rooms)
// become lines alike in their codes, and a solution file names a session's line by those codes: reloaded,
// every session sits under the first of them.
// Each activity must still get its own block's start, found by column and length.
TEST(FetExport, LinesAlikeKeepTheirOwnStarts) {
    const std::string original = R"(<?xml version="1.0" encoding="UTF-8"?>
<fet version="5.44.0"><Days_List><Day><Name>Lunes</Name></Day><Day><Name>Martes</Name></Day><Day><Name>Miércoles</Name></Day></Days_List>
<Hours_List><Hour><Name>1ª</Name></Hour><Hour><Name>2ª</Name></Hour><Hour><Name>3ª</Name></Hour><Hour><Name>4ª</Name></Hour></Hours_List>
<Subjects_List><Subject><Name>Taller</Name></Subject></Subjects_List>
<Teachers_List><Teacher><Name>Ana</Name></Teacher></Teachers_List>
<Students_List><Year><Name>1A</Name></Year></Students_List>
<Activities_List>
<Activity><Teacher>Ana</Teacher><Subject>Taller</Subject><Students>1A</Students><Duration>1</Duration><Id>1</Id><Activity_Group_Id>0</Activity_Group_Id><Active>true</Active></Activity>
<Activity><Teacher>Ana</Teacher><Subject>Taller</Subject><Students>1A</Students><Duration>2</Duration><Id>2</Id><Activity_Group_Id>2</Activity_Group_Id><Active>true</Active></Activity>
<Activity><Teacher>Ana</Teacher><Subject>Taller</Subject><Students>1A</Students><Duration>1</Duration><Id>3</Id><Activity_Group_Id>2</Activity_Group_Id><Active>true</Active></Activity>
<Activity><Teacher>Ana</Teacher><Subject>Taller</Subject><Students>1A</Students><Duration>2</Duration><Id>4</Id><Activity_Group_Id>0</Activity_Group_Id><Active>true</Active></Activity>
<Activity><Teacher>Nadie</Teacher><Subject>Taller</Subject><Students>1A</Students><Duration>1</Duration><Id>5</Id><Activity_Group_Id>0</Activity_Group_Id><Active>true</Active></Activity>
</Activities_List>
<Rooms_List><Room><Name>Aula</Name></Room><Room><Name>Lab</Name></Room></Rooms_List>
<Time_Constraints_List></Time_Constraints_List><Space_Constraints_List>
<ConstraintActivityPreferredRoom><Weight_Percentage>100</Weight_Percentage><Activity_Id>1</Activity_Id><Room>Lab</Room></ConstraintActivityPreferredRoom>
</Space_Constraints_List></fet>
)";
    School a;
    ASSERT_TRUE(a.load(original));
    std::string error;
    ASSERT_TRUE(a.place(
        "<Activities_Timetable>"
        "<Activity><Id>1</Id><Day>Lunes</Day><Hour>4ª</Hour><Room>Lab</Room></Activity>"
        "<Activity><Id>2</Id><Day>Martes</Day><Hour>1ª</Hour><Room>Aula</Room></Activity>"
        "<Activity><Id>3</Id><Day>Miércoles</Day><Hour>2ª</Hour><Room>Aula</Room></Activity>"
        "<Activity><Id>4</Id><Day>Lunes</Day><Hour>1ª</Hour><Room>Aula</Room></Activity>"
        "</Activities_Timetable>"));
    TimetableStore& st = a.ws.store;
    ASSERT_GE(st.lineCount, 2);
    // What reading the solution back from its file does: each session goes to the first line of its codes.
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        Session& s = st.sessions[i];
        if (s.line < 0) continue;
        const SubjectLine& l = st.lines[s.line];
        s.line = findLine(st, fieldText(l.subject), fieldText(l.group), fieldText(l.teacher), l.connection);
    }
    // Each start with its activity's length: a lost lock, or a block's start given to an activity of
    // another length (which FET may find spilling out of the day), shows here.
    auto starts = [&](const std::string& xml) {
        FetSchool back;
        EXPECT_TRUE(parseFetSchool(xml, back, error)) << toUtf8(error);
        std::map<int, int> duration;
        for (const FetActivity& act : back.activities) duration[act.id] = act.duration;
        std::vector<std::string> seen;
        for (const FetConstraint& c : back.constraints)
            if (c.kind == "ConstraintActivityPreferredStartingTime")
                seen.push_back(std::to_string(duration[c.activityIds[0]]) + "h " + c.times[0].day + " " + c.times[0].hour);
        std::sort(seen.begin(), seen.end());
        return seen;
    };
    // Blocks of one length and column in lines alike are told apart by nothing: either may take either.
    const std::vector<std::string> expected{"1h Lunes 4ª", "1h Miércoles 2ª", "2h Lunes 1ª", "2h Martes 1ª"};
    const std::string locked = lockFetTimetable(original, a.ws, error);
    ASSERT_FALSE(locked.empty()) << toUtf8(error);
    EXPECT_EQ(starts(locked), expected);
    // The activity the import could not carry has no lesson: FET is not asked to place it among the locked.
    FetSchool lockedSchool;
    ASSERT_TRUE(parseFetSchool(locked, lockedSchool, error)) << toUtf8(error);
    std::vector<int> active;
    for (const FetActivity& act : lockedSchool.activities)
        if (act.active) active.push_back(act.id);
    EXPECT_EQ(active, (std::vector<int>{1, 2, 3, 4}));
    const std::string written = writeFetSchool(a.ws, a.names, error);
    ASSERT_FALSE(written.empty()) << toUtf8(error);
    EXPECT_EQ(starts(written), expected);
}

// Lessons in FET's virtual rooms: imported with FET's timetable, their real rooms are taken at their
// hours; locked into the original file, each names one different real room per set, never one that
// another lesson holds at that hour, and none at all when no such choice is left (FET then chooses).
TEST(FetExport, VirtualRoomsLockOneFreeRealRoomPerSet) {
    auto room = [](const std::string& name, const std::vector<std::vector<std::string>>& sets) {
        std::string x = "<Room><Name>" + name + "</Name><Virtual>" + (sets.empty() ? "false" : "true") + "</Virtual>";
        for (const auto& set : sets) {
            x += "<Set_of_Real_Rooms>";
            for (const auto& r : set) x += "<Real_Room>" + r + "</Real_Room>";
            x += "</Set_of_Real_Rooms>";
        }
        return x + "</Room>";
    };
    auto activity = [](int id, const std::string& teacher, const std::string& group) {
        return "<Activity><Teacher>" + teacher + "</Teacher><Subject>Taller</Subject><Students>" + group +
               "</Students><Duration>1</Duration><Id>" + std::to_string(id) + "</Id></Activity>";
    };
    auto inRoom = [](int id, const std::string& r) {
        return "<ConstraintActivityPreferredRoom><Weight_Percentage>100</Weight_Percentage><Activity_Id>" +
               std::to_string(id) + "</Activity_Id><Room>" + r + "</Room></ConstraintActivityPreferredRoom>";
    };
    const std::string original =
        R"(<?xml version="1.0" encoding="UTF-8"?><fet version="6.8.5"><Days_List><Day><Name>Lunes</Name></Day></Days_List>
<Hours_List><Hour><Name>1ª</Name></Hour><Hour><Name>2ª</Name></Hour></Hours_List>
<Subjects_List><Subject><Name>Taller</Name></Subject></Subjects_List>
<Teachers_List><Teacher><Name>Ana</Name></Teacher><Teacher><Name>Luis</Name></Teacher><Teacher><Name>Eva</Name></Teacher></Teachers_List>
<Students_List><Year><Name>1A</Name></Year><Year><Name>1B</Name></Year><Year><Name>1C</Name></Year></Students_List><Activities_List>)" +
        activity(1, "Ana", "1A") + activity(2, "Luis", "1B") + activity(3, "Eva", "1C") + activity(4, "Ana", "1B") +
        "</Activities_List><Rooms_List>" + room("A", {}) + room("B", {}) + room("C", {}) +
        room("V", {{"A"}, {"B", "C"}}) + room("W", {{"B", "C"}}) +
        "</Rooms_List><Time_Constraints_List></Time_Constraints_List><Space_Constraints_List>" + inRoom(1, "V") +
        inRoom(2, "B") + inRoom(3, "W") + inRoom(4, "W") + "</Space_Constraints_List></fet>";
    School a;
    ASSERT_TRUE(a.load(original));
    std::string error;
    ASSERT_TRUE(a.place(
        "<Activities_Timetable>"
        "<Activity><Id>1</Id><Day>Lunes</Day><Hour>1ª</Hour><Room>V</Room><Real_Room>A</Real_Room><Real_Room>C</Real_Room></Activity>"
        "<Activity><Id>2</Id><Day>Lunes</Day><Hour>1ª</Hour><Room>B</Room></Activity>"
        "<Activity><Id>3</Id><Day>Lunes</Day><Hour>1ª</Hour><Room>W</Room><Real_Room>C</Real_Room></Activity>"
        "<Activity><Id>4</Id><Day>Lunes</Day><Hour>2ª</Hour><Room>W</Room><Real_Room>B</Real_Room></Activity>"
        "</Activities_Timetable>"));
    const TimetableStore& st = a.ws.store;
    EXPECT_GE(st.rooms[0].occupancy[0], 0);  // A, taken with V at Lunes 1ª
    EXPECT_LT(st.rooms[2].occupancy[0], 0);  // C: FET's own choice, which the data do not say
    EXPECT_EQ(a.mapping.report.row(w("Horario (actividades colocadas)"))->exact, 4);

    const std::string xml = lockFetTimetable(original, a.ws, error);
    ASSERT_FALSE(xml.empty()) << toUtf8(error);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    std::map<int, std::string> locked;  // activity → its room and real rooms
    for (pugi::xml_node c : doc.child("fet").child("Space_Constraints_List").children("ConstraintActivityPreferredRoom")) {
        if (std::string(c.child_value("Comments")) != "Sestavan") continue;
        std::string rooms = c.child_value("Room");
        for (pugi::xml_node r : c.children("Real_Room")) rooms += std::string(" ") + r.child_value();
        if (c.child("Number_of_Real_Rooms").text().as_int() != static_cast<int>(std::distance(c.children("Real_Room").begin(), c.children("Real_Room").end())))
            rooms += " (cuenta mal)";
        locked[c.child("Activity_Id").text().as_int()] = rooms;
    }
    // 1 keeps A and takes C (B is 2's); 3 finds B and C taken; 4, an hour later, takes B.
    EXPECT_EQ(locked, (std::map<int, std::string>{{1, "V A C"}, {2, "B"}, {3, "W"}, {4, "W B"}}));
}

// Two options of one group at the same time (FET starts them together, so the import connects them; or
// the two levels of a flexible connection) name two shares of the group, FET groups of its year that do
// not clash with each other; the group's other lesson names the year, which clashes with both. A year
// already called like a share keeps its name. Read back, every lesson of the group is still there.
TEST(FetExport, LessonsTogetherNameSharesOfTheirGroup) {
    const std::string original = R"(<?xml version="1.0" encoding="UTF-8"?>
<fet version="6.8.5"><Days_List><Day><Name>Lunes</Name></Day><Day><Name>Martes</Name></Day></Days_List>
<Hours_List><Hour><Name>1ª</Name></Hour><Hour><Name>2ª</Name></Hour><Hour><Name>3ª</Name></Hour></Hours_List>
<Subjects_List><Subject><Name>Mat</Name></Subject><Subject><Name>Fra</Name></Subject><Subject><Name>Ale</Name></Subject></Subjects_List>
<Teachers_List><Teacher><Name>Ana</Name></Teacher><Teacher><Name>Luis</Name></Teacher><Teacher><Name>Eva</Name></Teacher></Teachers_List>
<Students_List><Year><Name>1A</Name></Year><Year><Name>1A-1</Name></Year></Students_List>
<Activities_List>
<Activity><Teacher>Ana</Teacher><Subject>Mat</Subject><Students>1A</Students><Duration>1</Duration><Id>1</Id></Activity>
<Activity><Teacher>Luis</Teacher><Subject>Fra</Subject><Students>1A</Students><Duration>1</Duration><Id>2</Id></Activity>
<Activity><Teacher>Eva</Teacher><Subject>Ale</Subject><Students>1A</Students><Duration>1</Duration><Id>3</Id></Activity>
<Activity><Teacher>Ana</Teacher><Subject>Fra</Subject><Students>1A-1</Students><Duration>1</Duration><Id>4</Id></Activity>
</Activities_List><Rooms_List></Rooms_List>
<Time_Constraints_List><ConstraintActivitiesSameStartingTime><Weight_Percentage>100</Weight_Percentage>
<Number_of_Activities>2</Number_of_Activities><Activity_Id>2</Activity_Id><Activity_Id>3</Activity_Id></ConstraintActivitiesSameStartingTime>
</Time_Constraints_List><Space_Constraints_List></Space_Constraints_List></fet>
)";
    for (const bool flexible : {false, true}) {
        SCOPED_TRACE(flexible ? "conexión flexible" : "conexión");
        School a;
        ASSERT_TRUE(a.load(original));
        TimetableStore& st = a.ws.store;
        int connected = 0;
        for (int i = 0; i < st.lineCount; ++i) {
            SubjectLine& l = st.lines[i];
            if (l.connection == NO_ENTITY) continue;
            ++connected;
            if (flexible) {
                l.flexConnection = l.connection;
                l.flexLevel = static_cast<int16_t>(connected);
                l.connection = NO_ENTITY;
            }
        }
        ASSERT_EQ(connected, 2);
        std::string error;
        const std::string xml = writeFetSchool(a.ws, a.names, error);
        ASSERT_FALSE(xml.empty()) << toUtf8(error);

        FetSchool back;
        ASSERT_TRUE(parseFetSchool(xml, back, error)) << toUtf8(error);
        std::map<std::string, std::string> studentsOf;  // subject and teacher → students
        for (const FetActivity& act : back.activities)
            studentsOf[act.subject + " " + act.teachers.at(0)] = act.students.at(0);
        EXPECT_EQ(studentsOf, (std::map<std::string, std::string>{
                                  {"Mat Ana", "1A"}, {"Fra Luis", "1A-1 (1A)"}, {"Ale Eva", "1A-2"}, {"Fra Ana", "1A-1"}}));
        std::vector<std::string> sets;
        for (const FetStudentsSet& s : back.students) sets.push_back(std::to_string(s.level) + " " + s.name);
        std::sort(sets.begin(), sets.end());
        EXPECT_EQ(sets, (std::vector<std::string>{"0 1A", "0 1A-1", "1 1A-1 (1A)", "1 1A-2"}));

        // Read back, the smallest sets are the groups (codes of four characters: the year 1A-1 keeps its
        // name, the shares become 1A-2 and 1A-3); each option comes back in its share, and the year's
        // lesson as one lesson of both shares (two lines connected, the teacher on the first).
        School b;
        ASSERT_TRUE(b.load(xml));
        std::vector<std::string> lessons;
        std::set<int> mathConnection;
        for (int i = 0; i < b.ws.store.lineCount; ++i) {
            const SubjectLine& l = b.ws.store.lines[i];
            lessons.push_back(str(l.subject, 5) + "/" + str(l.group, 5) + "/" + str(l.teacher, 5) + " " + str(l.sessions, 29));
            if (str(l.subject, 5) == "MAT") mathConnection.insert(l.connection);
        }
        std::sort(lessons.begin(), lessons.end());
        EXPECT_EQ(lessons, (std::vector<std::string>{"ALE/1A-3/EVA 1", "FRA/1A-1/ANA 1", "FRA/1A-2/LUIS 1",
                                                     "MAT/1A-2/ANA 1", "MAT/1A-3/ 1"}));
        ASSERT_EQ(mathConnection.size(), 1u);
        EXPECT_NE(*mathConnection.begin(), NO_ENTITY);
    }
}

TEST(FetExport, HalfHoursAreRefused) {
    School a;
    ASSERT_TRUE(a.load(kSchool));
    a.ws.store.params.halfHours = 1;
    std::string error;
    EXPECT_TRUE(writeFetSchool(a.ws, a.names, error).empty());
    EXPECT_NE(toUtf8(error).find("medias horas"), std::string::npos);
}

}  // namespace
}  // namespace sestavan
