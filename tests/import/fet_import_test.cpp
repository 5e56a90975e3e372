// Import of FET schools: small .fet files written here, one per mapping rule, the figures of the
// migration report, FET's timetable placed onto the imported sessions, and hostile files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "files/data_file.h"
#include "import/fet_mapping.h"
#include "import/fet_school.h"
#include "import/fet_timetable.h"
#include "store/notations.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "support/temp_folder.h"
#include "tables/table_fixture.h"

namespace sestavan {
namespace {

namespace fs = std::filesystem;

// A .fet file put together from its lists.
struct FetFile {
    // The default school has five days, six hours, two subjects, two teachers, two years and two
    // rooms. Each case changes only the lists its rule needs, so every expected code and index
    // below refers to this school.
    std::vector<std::string> days{"Lunes", "Martes", "Miércoles", "Jueves", "Viernes"};
    int hours = 6;
    std::string subjects = "<Subject><Name>Mates</Name></Subject><Subject><Name>Lengua</Name></Subject>";
    std::string teachers = "<Teacher><Name>Ana</Name></Teacher><Teacher><Name>Luis</Name></Teacher>";
    std::string students = "<Year><Name>1A</Name></Year><Year><Name>1B</Name></Year>";
    std::string rooms = "<Room><Name>Aula 1</Name></Room><Room><Name>Gimnasio</Name></Room>";
    // Raw XML fragments spliced verbatim into the activities, time-constraint and space-constraint
    // lists. An empty string leaves that list empty.
    std::string activities;
    std::string time;
    std::string space;

    // Number_of_Days and Number_of_Hours are derived from the lists, so changing days or hours
    // keeps the counts consistent. The time list always opens with a weight-100
    // ConstraintBasicCompulsoryTime, which ReportFigures counts as one exact row.
    std::string xml() const {
        std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fet version=\"5.44.0\">\n"
                        "<Institution_Name>Colegio</Institution_Name>\n<Days_List><Number_of_Days>" +
                        std::to_string(days.size()) + "</Number_of_Days>";
        // Day names are inserted unescaped, so accented names reach the parser as raw UTF-8 bytes.
        for (const std::string& d : days) x += "<Day><Name>" + d + "</Name></Day>";
        x += "</Days_List>\n<Hours_List><Number_of_Hours>" + std::to_string(hours) + "</Number_of_Hours>";
        // Hours are named "1" to hours. A preferred or not-available hour of 3 therefore names the
        // third hour, and hour 9 names none in a six-hour day.
        for (int h = 1; h <= hours; ++h) x += "<Hour><Name>" + std::to_string(h) + "</Name></Hour>";
        // The entity lists are pasted in as given, so a case can supply escaped names or a nested
        // Year/Group/Subgroup tree.
        x += "</Hours_List>\n<Subjects_List>" + subjects + "</Subjects_List>\n<Teachers_List>" + teachers +
             "</Teachers_List>\n<Students_List>" + students + "</Students_List>\n<Activities_List>" + activities +
             "</Activities_List>\n<Rooms_List>" + rooms + "</Rooms_List>\n<Time_Constraints_List>" +
             "<ConstraintBasicCompulsoryTime><Weight_Percentage>100</Weight_Percentage></ConstraintBasicCompulsoryTime>" +
             time + "</Time_Constraints_List>\n<Space_Constraints_List>" + space + "</Space_Constraints_List>\n</fet>\n";
        return x;
    }
};

// One activity; students and teachers as lists of names.
std::string act(int id, int groupId, int duration, const std::string& subject, std::vector<std::string> teachers,
                std::vector<std::string> students, bool active = true) {
    // With an empty teacher list no Teacher element is written, as in the course-system and
    // group-limit schools. In these tests, activities sharing a nonzero group id are the parts of
    // one split activity, and 0 marks a standalone one.
    std::string x = "<Activity>";
    for (const auto& t : teachers) x += "<Teacher>" + t + "</Teacher>";
    x += "<Subject>" + subject + "</Subject>";
    for (const auto& s : students) x += "<Students>" + s + "</Students>";
    x += "<Duration>" + std::to_string(duration) + "</Duration><Id>" + std::to_string(id) +
         "</Id><Activity_Group_Id>" + std::to_string(groupId) + "</Activity_Group_Id><Active>" +
         (active ? "true" : "false") + "</Active></Activity>";
    return x;
}

std::string ids(std::vector<int> list) {
    // The count followed by the ids is the shape of every multi-activity constraint built here.
    std::string x = "<Number_of_Activities>" + std::to_string(list.size()) + "</Number_of_Activities>";
    for (int i : list) x += "<Activity_Id>" + std::to_string(i) + "</Activity_Id>";
    return x;
}

std::string constraint(const std::string& kind, const std::string& body, int weight = 100) {
    // Weight defaults to 100. The not-available case passes 90 to show that a constraint below
    // full weight is left out and reported.
    return "<" + kind + "><Weight_Percentage>" + std::to_string(weight) + "</Weight_Percentage>" + body +
           "<Active>true</Active></" + kind + ">";
}

std::string slot(const std::string& element, const std::string& day, int hour) {
    // The element name is a parameter because teacher and student unavailability use
    // Not_Available_Time while breaks use Break_Time.
    return "<" + element + "><Day>" + day + "</Day><Hour>" + std::to_string(hour) + "</Hour></" + element + ">";
}

// Store fields are fixed-width character arrays, so they are read through fieldText with their
// width n and copied into a std::string for EXPECT_EQ.
std::string str(const char* f, size_t n) { return std::string(fieldText(f, n)); }

// Runs the whole import on construction. ok is true only if both parsing and mapping succeed;
// otherwise error holds the reason, which tests print with toUtf8.
struct Imported {
    ScriptedHost host;
    Workspace ws{host};
    FetMapping mapping;
    DayHourNames names;
    std::string error;
    bool ok = false;

    explicit Imported(const std::string& xml) {
        // The store must be allocated before mapping. EXPECT rather than ASSERT lets the
        // constructor go on, so the failure is reported by the checks that follow.
        EXPECT_TRUE(ws.store.allocateStore());
        FetSchool school;
        // The && short-circuits, so mapping runs only on a parsed school. Day and hour names are
        // filled through the pointer.
        ok = parseFetSchool(xml, school, error) && mapFetSchool(ws, school, mapping, error, &names);
    }
    const TimetableStore& st() const { return ws.store; }
    // The lines in use, as "subject/group/teacher/room sessions connected type connection".
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        // Only the first lineCount lines are in use. For example, "MATE/1A/ANA/ 211  _ -" reads as
        // subject MATE, group 1A, the first teacher, no room, sessions "211", no connected
        // sessions, no hour type and no connection.
        for (int i = 0; i < st().lineCount; ++i) {
            const SubjectLine& l = st().lines[i];
            // Codes are read with width 5 and session strings with width 29. A zero hourType
            // prints as "_" and a NO_ENTITY connection as "-", so absent values stay visible in
            // the joined text.
            out.push_back(str(l.subject, 5) + "/" + str(l.group, 5) + "/" + str(l.teacher, 5) + "/" + str(l.room, 5) +
                          " " + str(l.sessions, 29) + " " + str(l.connectedSessions, 29) + " " +
                          (l.hourType ? std::string(1, l.hourType) : std::string("_")) + " " +
                          (l.connection == NO_ENTITY ? std::string("-") : std::to_string(l.connection)));
        }
        return out;
    }
    // The member pointer picks which count of the report row to read (exact, approximated or
    // omitted). A missing row reads as 0, so an expected 0 cannot tell an absent row from a zero
    // one.
    int rowCount(const std::string& item, int FetReportRow::*field) const {
        const FetReportRow* r = mapping.report.row(item);
        return r ? r->*field : 0;
    }
};

using Lines = std::vector<std::string>;

// Each rule of the mapping on the smallest school that shows it.
TEST(FetImport, MappingRules) {
    // rule labels the case in SCOPED_TRACE, make edits a default FetFile, and check inspects the
    // imported result.
    struct Case {
        const char* rule;
        std::function<void(FetFile&)> make;
        std::function<void(const Imported&)> check;
    };
    const std::vector<Case> cases = {
        {"the week and its names",
         [](FetFile& f) {
             // Three days and four hours. dayName(2) is therefore the third day.
             f.days = {"Lunes", "Martes", "Miércoles"};
             f.hours = 4;
         },
         [](const Imported& m) {
             EXPECT_EQ(m.st().params.days, 3);
             EXPECT_EQ(m.st().params.hoursPerDay, 4);
             EXPECT_EQ(m.names.dayName(2), w("Miércoles"));
             EXPECT_EQ(str(m.names.hourNames[6].label, 21), "4");
         }},
        {"codes unique within four characters, names whole with accents, & and <",
         [](FetFile& f) {
             // The escapes decode to "& <Co>" in the full name. The code takes four letters
             // upper-cased, so the second teacher, whose name collides with the first, becomes
             // ÑÚÑ2. The leading asterisk of the third name is dropped.
             f.teachers = "<Teacher><Name>Ñúñez &amp; &lt;Co&gt;</Name></Teacher><Teacher><Name>Ñúñez</Name></Teacher>"
                          "<Teacher><Name>*Pepe</Name></Teacher>";
         },
         [](const Imported& m) {
             EXPECT_EQ(str(m.st().teachers[0].text, 41), w("Ñúñez & <Co>"));
             EXPECT_EQ(str(m.st().teachers[0].abbrev, 5), w("ÑÚÑE"));
             EXPECT_EQ(str(m.st().teachers[1].abbrev, 5), w("ÑÚÑ2"));
             EXPECT_EQ(str(m.st().teachers[2].abbrev, 5), "PEPE");  // never a pattern
         }},
        {"a split activity is one line with its sessions, apart on different days",
         [](FetFile& f) {
             // Activities 1–3 share group id 1 with durations 2, 1 and 1, giving one line with
             // sessions "211" and hours 4 = 2+1+1. Activities 4–5 give "11". Only the first split
             // has a min-days constraint.
             f.activities = act(1, 1, 2, "Mates", {"Ana"}, {"1A"}) + act(2, 1, 1, "Mates", {"Ana"}, {"1A"}) +
                            act(3, 1, 1, "Mates", {"Ana"}, {"1A"}) + act(4, 4, 1, "Lengua", {"Luis"}, {"1A"}) +
                            act(5, 4, 1, "Lengua", {"Luis"}, {"1A"});
             f.time = constraint("ConstraintMinDaysBetweenActivities", ids({1, 2, 3}) + "<MinDays>1</MinDays>");
         },
         [](const Imported& m) {
             // The Mates line with its min-days constraint kept has no hour type. The Lengua
             // split, which has none, gets type B.
             EXPECT_EQ(m.lines(), (Lines{"MATE/1A/ANA/ 211  _ -", "LENG/1A/LUIS/ 11  B -"}));
             EXPECT_EQ(str(m.st().lines[0].hours, 4), "4");
         }},
        {"two split activities of one subject, teacher and group are one line",
         [](FetFile& f) {
             // Two splits (2+2 and 1+1) with the same subject, teacher and group merge into one
             // line "2211". Only the first split carries min days, and the merged line ends up
             // with type B.
             f.activities = act(1, 1, 2, "Mates", {"Ana"}, {"1A"}) + act(2, 1, 2, "Mates", {"Ana"}, {"1A"}) +
                            act(3, 3, 1, "Mates", {"Ana"}, {"1A"}) + act(4, 3, 1, "Mates", {"Ana"}, {"1A"});
             f.time = constraint("ConstraintMinDaysBetweenActivities", ids({1, 2}) + "<MinDays>1</MinDays>");
         },
         [](const Imported& m) {
             EXPECT_EQ(m.lines(), (Lines{"MATE/1A/ANA/ 2211  B -"}));
             // Activity 4 is the fourth session, ordinal 3 counting from 0. ownUnit 5 equals the
             // 2+2+1 units of the three sessions before it.
             EXPECT_EQ(m.mapping.activities.at(4).sessionOrdinal, 3);
             EXPECT_EQ(m.mapping.activities.at(4).ownUnit, 5);
         }},
        {"several teachers and several groups: lines of one connection, the room once",
         [](FetFile& f) {
             // One activity with two teachers and two groups is expected as two lines in
             // connection 1, pairing the first teacher with 1A and the second with 1B. Only the
             // first line carries the preferred room.
             f.activities = act(1, 0, 2, "Mates", {"Ana", "Luis"}, {"1A", "1B"});
             f.space = constraint("ConstraintActivityPreferredRoom", "<Activity_Id>1</Activity_Id><Room>Aula 1</Room>");
         },
         [](const Imported& m) {
             EXPECT_EQ(m.lines(), (Lines{"MATE/1A/ANA/AULA 2 2 _ 1", "MATE/1B/LUIS/ 2 2 _ 1"}));
         }},
        {"overlapping students: a year's lesson joins its groups, which keep their own lessons",
         [](FetFile& f) {
             // Year 1 contains groups 1A and 1B. The year's lesson becomes one line per group
             // joined by connection 1, and the second of these carries no teacher. 1A's own Lengua
             // stays a separate, unconnected line.
             f.students = "<Year><Name>1</Name><Group><Name>1A</Name></Group><Group><Name>1B</Name></Group></Year>";
             f.activities = act(1, 0, 1, "Mates", {"Ana"}, {"1"}) + act(2, 0, 1, "Lengua", {"Luis"}, {"1A"});
         },
         [](const Imported& m) {
             EXPECT_EQ(m.st().groupCount, 2);
             EXPECT_EQ(m.lines(), (Lines{"MATE/1A/ANA/ 1 1 _ 1", "MATE/1B// 1 1 _ 1", "LENG/1A/LUIS/ 1  _ -"}));
         }},
        {"subgroups that take the same lessons are one group, named after their group",
         [](FetFile& f) {
             // Both subgroups of 1A take the same lessons, so they become the single group 1A. The
             // report counts the two subgroups as approximated.
             f.students = "<Year><Name>1</Name><Group><Name>1A</Name><Subgroup><Name>1A-x</Name></Subgroup>"
                          "<Subgroup><Name>1A-y</Name></Subgroup></Group></Year>";
             f.activities = act(1, 0, 1, "Mates", {"Ana"}, {"1A"});
         },
         [](const Imported& m) {
             EXPECT_EQ(m.st().groupCount, 1);
             EXPECT_EQ(m.lines(), (Lines{"MATE/1A/ANA/ 1  _ -"}));
             EXPECT_EQ(m.rowCount(w("Alumnos (años, grupos, subgrupos)"), &FetReportRow::approximated), 2);
         }},
        {"activities started together join one connection; parts laid side by side",
         [](FetFile& f) {
             // Activity 2, the second part of the Mates split, starts with 3, and activity 1
             // starts with 4. The split line gets connected "11". The 1B Lengua line shows ".1"
             // because it sits beside the second part, and the 1B Mates line shows "1" because it
             // sits beside the first.
             f.activities = act(1, 1, 1, "Mates", {"Ana"}, {"1A"}) + act(2, 1, 1, "Mates", {"Ana"}, {"1A"}) +
                            act(3, 0, 1, "Lengua", {"Luis"}, {"1B"}) + act(4, 0, 1, "Mates", {"Luis"}, {"1B"});
             f.time = constraint("ConstraintActivitiesSameStartingTime", ids({2, 3})) +
                      constraint("ConstraintActivitiesSameStartingTime", ids({1, 4}));
         },
         [](const Imported& m) {
             EXPECT_EQ(m.lines(), (Lines{"MATE/1A/ANA/ 11 11 B 1", "LENG/1B/LUIS/ 1 .1 _ 1", "MATE/1B/LUIS/ 1 1 _ 1"}));
         }},
        {"two parts of one activity are never started together",
         [](FetFile& f) {
             // Both parts of one split cannot start together, so the constraint is dropped and
             // counted once as omitted. The split keeps type B.
             f.activities = act(1, 1, 1, "Mates", {"Ana"}, {"1A"}) + act(2, 1, 1, "Mates", {"Ana"}, {"1A"});
             f.time = constraint("ConstraintActivitiesSameStartingTime", ids({1, 2}));
         },
         [](const Imported& m) {
             EXPECT_EQ(m.lines(), (Lines{"MATE/1A/ANA/ 11  B -"}));
             EXPECT_EQ(m.rowCount("ConstraintActivitiesSameStartingTime", &FetReportRow::omitted), 1);
         }},
        {"not-available times of teachers, students, rooms and breaks are forbidden slots",
         [](FetFile& f) {
             f.activities = act(1, 0, 1, "Mates", {"Ana"}, {"1A"});
             f.time = constraint("ConstraintTeacherNotAvailableTimes",
                                 "<Teacher>Ana</Teacher>" + slot("Not_Available_Time", "Martes", 2)) +
                      constraint("ConstraintStudentsSetNotAvailableTimes",
                                 "<Students>1A</Students>" + slot("Not_Available_Time", "Lunes", 1)) +
                      constraint("ConstraintBreakTimes", slot("Break_Time", "Jueves", 3)) +
                      constraint("ConstraintTeacherNotAvailableTimes",
                                 "<Teacher>Luis</Teacher>" + slot("Not_Available_Time", "Lunes", 1), 90);
             // FET lists a room's not-available times among its space constraints.
             f.space = constraint("ConstraintRoomNotAvailableTimes", "<Room>Gimnasio</Room>" + slot("Not_Available_Time", "Viernes", 6));
         },
         [](const Imported& m) {
             // Lists each availability position that is not '.' together with its mark, e.g. "14z
             // " for a forbidden slot 14.
             auto marks = [](const EntityRecord& e) {
                 std::string s;
                 for (size_t i = 0; i < e.availability.size(); ++i)
                     if (e.availability[i] != '.') s += std::to_string(i) + e.availability[i] + " ";
                 return s;
             };
             // Slot = day * 12 + hour * 2 (two half hours per hour).
             EXPECT_EQ(marks(m.st().teachers[0]), "14z 15z 40z 41z ");
             EXPECT_EQ(marks(m.st().groups[0]), "0z 1z 40z 41z ");
             EXPECT_EQ(marks(m.st().rooms[1]), "40z 41z 58z 59z ");
             EXPECT_EQ(marks(m.st().teachers[1]), "40z 41z ");  // only the break: 90 % is left out
             EXPECT_EQ(m.rowCount("ConstraintTeacherNotAvailableTimes", &FetReportRow::omitted), 1);
         }},
        {"preferred starting time: every other hour forbidden on the line",
         [](FetFile& f) {
             // A two-hour lesson preferred at Martes hour 3 leaves only hours 3–4 of Martes open.
             // The other days are forbidden whole, shown as (0,6), and Martes keeps just the gap
             // between (0,2) and (4,6).
             f.activities = act(1, 0, 2, "Mates", {"Ana"}, {"1A"});
             f.time = constraint("ConstraintActivityPreferredStartingTime",
                                 "<Activity_Id>1</Activity_Id><Preferred_Day>Martes</Preferred_Day>"
                                 "<Preferred_Hour>3</Preferred_Hour>");
         },
         [](const Imported& m) {
             EXPECT_EQ(formatPreferences(m.st().lines[0].preferences), "Lz(0,6)Mz(0,2)Mz(4,6)Xz(0,6)Jz(0,6)Vz(0,6)");
             EXPECT_EQ(m.rowCount("ConstraintActivityPreferredStartingTime", &FetReportRow::exact), 1);
         }},
        {"a preferred day without an hour: any hour of that day",
         [](FetFile& f) {
             // An empty Preferred_Hour keeps all of Jueves open and forbids the other four days
             // whole.
             f.activities = act(1, 0, 1, "Mates", {"Ana"}, {"1A"});
             f.time = constraint("ConstraintActivityPreferredStartingTime",
                                 "<Activity_Id>1</Activity_Id><Preferred_Day>Jueves</Preferred_Day><Preferred_Hour></Preferred_Hour>");
         },
         [](const Imported& m) {
             EXPECT_EQ(formatPreferences(m.st().lines[0].preferences), "Lz(0,6)Mz(0,6)Xz(0,6)Vz(0,6)");
         }},
        {"rooms: preferred room first, home room for the others",
         [](FetFile& f) {
             // Activity 1 takes its subject's preferred room over 1A's home room, and activity 2
             // takes the home room. Activity 3 names two preferred rooms, so its constraint is
             // omitted and its line has no room.
             f.activities = act(1, 0, 1, "Mates", {"Ana"}, {"1A"}) + act(2, 0, 1, "Lengua", {"Luis"}, {"1A"}) +
                            act(3, 0, 1, "Lengua", {"Luis"}, {"1B"});
             f.space = constraint("ConstraintStudentsSetHomeRoom", "<Students>1A</Students><Room>Aula 1</Room>") +
                       constraint("ConstraintSubjectPreferredRooms",
                                  "<Subject>Mates</Subject><Number_of_Preferred_Rooms>1</Number_of_Preferred_Rooms>"
                                  "<Preferred_Room>Gimnasio</Preferred_Room>") +
                       constraint("ConstraintActivityPreferredRooms",
                                  "<Activity_Id>3</Activity_Id><Preferred_Room>Aula 1</Preferred_Room>"
                                  "<Preferred_Room>Gimnasio</Preferred_Room>");
         },
         [](const Imported& m) {
             EXPECT_EQ(m.lines(), (Lines{"MATE/1A/ANA/GIMN 1  _ -", "LENG/1A/LUIS/AULA 1  _ -", "LENG/1B/LUIS/ 1  _ -"}));
             EXPECT_EQ(m.rowCount("ConstraintActivityPreferredRooms", &FetReportRow::omitted), 1);
         }},
        {"teachers' daily maximum: the general one and a teacher's own",
         [](FetFile& f) {
             // The general maximum of 5 applies to the first teacher. The second teacher's own
             // maximum of 3 takes precedence over it.
             f.time = constraint("ConstraintTeachersMaxHoursDaily", "<Maximum_Hours_Daily>5</Maximum_Hours_Daily>") +
                      constraint("ConstraintTeacherMaxHoursDaily",
                                 "<Teacher_Name>Luis</Teacher_Name><Maximum_Hours_Daily>3</Maximum_Hours_Daily>");
         },
         [](const Imported& m) {
             EXPECT_EQ(m.st().teachers[0].maxHoursPerDay(), 5);
             EXPECT_EQ(m.st().teachers[1].maxHoursPerDay(), 3);
         }},
        {"inactive activities and unknown names are left out, each reported",
         [](FetFile& f) {
             // Activity 1 is inactive, activity 2 names a teacher not in the list, activity 3
             // lasts 12 hours in a six-hour day, and only activity 4 maps.
             f.activities = act(1, 0, 1, "Mates", {"Ana"}, {"1A"}, false) + act(2, 0, 1, "Mates", {"Nadie"}, {"1A"}) +
                            act(3, 0, 12, "Mates", {"Ana"}, {"1A"}) + act(4, 0, 1, "Lengua", {"Ana"}, {"1A"});
         },
         [](const Imported& m) {
             EXPECT_EQ(m.lines(), (Lines{"LENG/1A/ANA/ 1  _ -"}));
             // Only activities 2 and 3 are listed as unmapped. The inactive one is counted among
             // the three omitted activities but not listed.
             const auto& u = m.mapping.report.unmappedActivities();
             ASSERT_EQ(u.size(), 2u);
             EXPECT_EQ(u[0].first, 2);
             EXPECT_EQ(u[1].first, 3);
             EXPECT_EQ(m.rowCount(w("Actividades"), &FetReportRow::omitted), 3);
         }},
        {"min days across different activities, or a subject a group has twice, is not kept",
         [](FetFile& f) {
             // Activities 1–2 split Mates for 1A, and activity 3 gives 1A Mates a second time.
             // Activities 4 and 5 are different 1B Lengua lessons linked by min days, so both
             // constraints are dropped.
             f.activities = act(1, 1, 1, "Mates", {"Ana"}, {"1A"}) + act(2, 1, 1, "Mates", {"Ana"}, {"1A"}) +
                            act(3, 0, 1, "Mates", {"Luis"}, {"1A"}) + act(4, 0, 1, "Lengua", {"Luis"}, {"1B"}) +
                            act(5, 0, 1, "Lengua", {"Ana"}, {"1B"});
             f.time = constraint("ConstraintMinDaysBetweenActivities", ids({1, 2}) + "<MinDays>1</MinDays>") +
                      constraint("ConstraintMinDaysBetweenActivities", ids({4, 5}) + "<MinDays>1</MinDays>");
         },
         [](const Imported& m) {
             // Mates twice for 1A (activities 1-2 and 3) may share a day in FET: type B.
             EXPECT_EQ(m.lines(), (Lines{"MATE/1A/ANA/ 11  B -", "MATE/1A/LUIS/ 1  B -", "LENG/1B/LUIS/ 1  B -",
                                         "LENG/1B/ANA/ 1  B -"}));
             EXPECT_EQ(m.rowCount("ConstraintMinDaysBetweenActivities", &FetReportRow::omitted), 2);
         }},
    };
    // Each case starts from a fresh default FetFile. ASSERT_TRUE returns from the whole TEST body,
    // so a failed import stops the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        FetFile f;
        c.make(f);
        Imported m(f.xml());
        ASSERT_TRUE(m.ok) << toUtf8(m.error);
        c.check(m);
    }
}

// A virtual room of FET: sets of real rooms, of which a lesson in it takes one each, all different.
std::string virtualRoom(const std::string& name, const std::vector<std::vector<std::string>>& sets) {
    // Writes one virtual room whose sets of real rooms are listed in the given order with their
    // counts.
    std::string x = "<Room><Name>" + name + "</Name><Virtual>true</Virtual><Number_of_Sets_of_Real_Rooms>" +
                    std::to_string(sets.size()) + "</Number_of_Sets_of_Real_Rooms>";
    for (const auto& set : sets) {
        x += "<Set_of_Real_Rooms><Number_of_Real_Rooms>" + std::to_string(set.size()) + "</Number_of_Real_Rooms>";
        for (const auto& r : set) x += "<Real_Room>" + r + "</Real_Room>";
        x += "</Set_of_Real_Rooms>";
    }
    return x + "</Room>";
}

// A lesson in a virtual room keeps the virtual room and takes, on lines of its connection, the real
// rooms that every choice of FET takes; a choice left open is reported.
TEST(FetImport, VirtualRoomsTakeTheRealRoomsEveryChoiceTakes) {
    // roomsExact and roomsApproximated are the expected counts of the Aulas row: four rooms A, B,
    // C and V. how is the expected report reason, empty when none is expected.
    struct Case {
        const char* rule;
        std::vector<std::vector<std::string>> sets;
        std::vector<std::string> students;
        Lines lines;
        int roomsExact, roomsApproximated;
        const char* how;
    };
    const std::vector<Case> cases = {
        {"one room per set", {{"A"}, {"B"}}, {"1A"}, {"MATE/1A/ANA/V 2 2 _ 1", "MATE///A 2 2 _ 1", "MATE///B 2 2 _ 1"}, 4, 0, ""},
        {"the same rooms in every set", {{"A", "B"}, {"B", "A"}}, {"1A"},
         {"MATE/1A/ANA/V 2 2 _ 1", "MATE///A 2 2 _ 1", "MATE///B 2 2 _ 1"}, 4, 0, ""},
        {"a set of one decides the other", {{"A", "B"}, {"A"}}, {"1A"},
         {"MATE/1A/ANA/V 2 2 _ 1", "MATE///B 2 2 _ 1", "MATE///A 2 2 _ 1"}, 4, 0, ""},
        {"a choice left open takes only the sure room", {{"A"}, {"B", "C"}}, {"1A"},
         {"MATE/1A/ANA/V 2 2 _ 1", "MATE///A 2 2 _ 1"}, 3, 1,
         "aula virtual que deja elegir aulas reales: ocupa solo las que no tienen alternativa"},
        {"no choice possible takes no real room", {{"A"}, {"A"}}, {"1A"}, {"MATE/1A/ANA/V 2  _ -"}, 3, 1,
         "aula virtual sin reparto posible de sus aulas reales: no ocupa ninguna"},
        {"the lines of other groups hold real rooms first", {{"A"}, {"B"}}, {"1A", "1B"},
         {"MATE/1A/ANA/V 2 2 _ 1", "MATE/1B//A 2 2 _ 1", "MATE///B 2 2 _ 1"}, 4, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        FetFile f;
        // The room list is replaced per case: three real rooms plus the virtual room V built from
        // the case's sets.
        f.rooms = "<Room><Name>A</Name></Room><Room><Name>B</Name></Room><Room><Name>C</Name></Room>" +
                  virtualRoom("V", c.sets);
        f.activities = act(1, 0, 2, "Mates", {"Ana"}, c.students);
        f.space = constraint("ConstraintActivityPreferredRoom", "<Activity_Id>1</Activity_Id><Room>V</Room>");
        Imported m(f.xml());
        ASSERT_TRUE(m.ok) << toUtf8(m.error);
        EXPECT_EQ(m.lines(), c.lines);
        EXPECT_EQ(m.rowCount(w("Aulas"), &FetReportRow::exact), c.roomsExact);
        EXPECT_EQ(m.rowCount(w("Aulas"), &FetReportRow::approximated), c.roomsApproximated);
        // The reason is checked only when the case expects one.
        if (*c.how) {
            EXPECT_EQ(m.mapping.report.row(w("Aulas"))->how.count(w(c.how)), 1u);
        }
        // The lesson's room constraint is exact only when its real rooms are all taken.
        EXPECT_EQ(m.rowCount("ConstraintActivityPreferredRoom", &FetReportRow::exact), c.roomsApproximated == 0 ? 1 : 0);
        // The imported store must also pass the program's own validation without writing any error
        // rows.
        validateImportedData(m.ws);
        EXPECT_FALSE(m.ws.errorRowsWritten);
    }
}

// Which rooms every choice of one different room per set takes, chains of sets included.
TEST(FetImport, RoomsEveryChoiceTakes) {
    struct Case {
        std::vector<std::vector<int>> sets;
        bool possible;
        std::vector<int> taken;
    };
    const std::vector<Case> cases = {
        {{{0}, {1}}, true, {0, 1}},
        {{{0, 1}, {1, 2}}, true, {}},
        {{{0, 1}, {1, 2}, {2}}, true, {0, 1, 2}},      // the last set settles the chain
        {{{0, 1}, {0, 1}, {0, 1, 2}}, true, {0, 1, 2}},  // two sets fill 0 and 1: the third must take 2
        {{{0, 1}, {1}, {3, 4}}, true, {0, 1}},
        {{{0}, {0}}, false, {}},
        {{{0, 1}, {0, 1}, {1, 0}}, false, {}},
        {{{}}, false, {}},
        {{}, true, {}},
    };
    for (const Case& c : cases) {
        // possible starts as the opposite of the expected value, so a function that never writes
        // it fails the check.
        bool possible = !c.possible;
        std::vector<int> taken = roomsEveryChoiceTakes(c.sets, possible);
        EXPECT_EQ(possible, c.possible);
        // Sorted because only the set of rooms is compared, not their order.
        std::sort(taken.begin(), taken.end());
        EXPECT_EQ(taken, c.taken);
    }
}

// A course system: a group per course and a subgroup per student, each taking two courses, makes more
// combinations than the store's groups. The groups are then made of lessons, and two lessons share a
// group exactly when they share a student; a students' not-available time holds on lessons of those
// students only, and on all of them.
TEST(FetImport, CourseSystemGetsGroupsOfLessonsThatNeverMeet) {
    // The 30 courses give 435 pairs, and the loop stops at 401 students of two courses each, in
    // pair order (0,1), (0,2) and so on. That is one more subgroup than the 400 groups the
    // hostile-file test shows the store holds.
    constexpr int kCourses = 30, kStudents = 401;
    std::vector<std::set<int>> coursesOf;  // per student
    for (int i = 0; i < kCourses && static_cast<int>(coursesOf.size()) < kStudents; ++i)
        for (int j = i + 1; j < kCourses && static_cast<int>(coursesOf.size()) < kStudents; ++j) coursesOf.push_back({i, j});
    FetFile f;
    f.hours = 8;
    // One year Q holds a group K<c> per course, each listing its students as subgroups S<p>. Every
    // student therefore appears under both of its courses, and every course gets one teacherless
    // activity.
    f.students = "<Year><Name>Q</Name>";
    for (int c = 0; c < kCourses; ++c) {
        f.students += "<Group><Name>K" + std::to_string(c) + "</Name>";
        for (size_t p = 0; p < coursesOf.size(); ++p)
            if (coursesOf[p].count(c)) f.students += "<Subgroup><Name>S" + std::to_string(p) + "</Name></Subgroup>";
        f.students += "</Group>";
        f.activities += act(c + 1, 0, 1, "Mates", {}, {"K" + std::to_string(c)});
    }
    f.students += "</Year>";
    // K0's students are unavailable on Lunes hour 1, which is slot 0.
    f.time = constraint("ConstraintStudentsSetNotAvailableTimes", "<Students>K0</Students>" + slot("Not_Available_Time", "Lunes", 1));
    Imported m(f.xml());
    ASSERT_TRUE(m.ok) << toUtf8(m.error);
    const TimetableStore& st = m.st();
    EXPECT_LE(st.groupCount, kGroupCapacity);
    // Maps a course's activity to the set of group indices named by its lines. The lookup result
    // -2 is checked separately below.
    auto groupsOf = [&](int course) {
        std::set<int> out;
        for (int line : m.mapping.activities.at(course + 1).lines)
            out.insert(findEntityByAbbrev(st.groups, st.groupCount, fieldText(st.lines[line].group)));
        return out;
    };
    // Scans all students for one taking both courses a and b.
    auto shareStudent = [&](int a, int b) {
        for (const auto& c : coursesOf)
            if (c.count(a) && c.count(b)) return true;
        return false;
    };
    std::set<int> absent;  // the groups unavailable on Monday's first hour
    // 'z' at index 0 marks a group kept free on slot 0, as in the not-available case.
    for (int g = 0; g < st.groupCount; ++g)
        if (st.groups[g].availability[0] == 'z') absent.insert(g);
    for (int a = 0; a < kCourses; ++a) {
        const std::set<int> ga = groupsOf(a);
        ASSERT_FALSE(ga.empty()) << a;
        EXPECT_EQ(ga.count(-2), 0u) << a;  // every line names a group of the data
        for (int b = a + 1; b < kCourses; ++b) {
            const std::set<int> gb = groupsOf(b);
            std::vector<int> both;
            std::set_intersection(ga.begin(), ga.end(), gb.begin(), gb.end(), std::back_inserter(both));
            // Groups must be shared exactly when the courses share a student. This lets courses
            // without a common student be placed together and keeps those with one apart.
            EXPECT_EQ(!both.empty(), shareStudent(a, b)) << a << " " << b;
        }
        // Course a has a student of K0 exactly when it meets course 0 (or is it).
        const bool ofK0 = a == 0 || shareStudent(a, 0);
        bool keptFree = false;
        for (int g : ga) keptFree = keptFree || absent.count(g);
        // At least one of a course's groups carries K0's unavailability exactly when the course
        // has a K0 student.
        EXPECT_EQ(keptFree, ofK0) << a;
    }
    // Each of the 401 student subgroups is counted as approximated.
    EXPECT_EQ(m.rowCount(w("Alumnos (años, grupos, subgrupos)"), &FetReportRow::approximated), kStudents);
    validateImportedData(m.ws);
    EXPECT_FALSE(m.ws.errorRowsWritten);
}

TEST(FetImport, ImportedDataPassValidation) {
    FetFile f;
    // Combines a split, a two-teacher year lesson and a same-start constraint between a split part
    // and another group's lesson.
    f.students = "<Year><Name>1</Name><Group><Name>1A</Name></Group><Group><Name>1B</Name></Group></Year>";
    f.activities = act(1, 1, 2, "Mates", {"Ana"}, {"1A"}) + act(2, 1, 1, "Mates", {"Ana"}, {"1A"}) +
                   act(3, 0, 1, "Lengua", {"Ana", "Luis"}, {"1"}) + act(4, 0, 1, "Lengua", {"Luis"}, {"1B"});
    f.time = constraint("ConstraintActivitiesSameStartingTime", ids({2, 4}));
    Imported m(f.xml());
    ASSERT_TRUE(m.ok) << toUtf8(m.error);
    validateImportedData(m.ws);
    std::string rows;
    // Error rows with a line index of 0 or more are collected only to show them if the check
    // fails.
    for (const ErrorRow& r : m.ws.errorRows)
        if (r.linea >= 0) rows += toUtf8(r.texto) + "\n";
    EXPECT_FALSE(m.ws.errorRowsWritten) << rows;
}

TEST(FetImport, ReportFigures) {
    FetFile f;
    // Activities 1–2 form a split, 3 is inactive and 4 names an unknown teacher, so two activities
    // map and two are omitted.
    f.activities = act(1, 1, 1, "Mates", {"Ana"}, {"1A"}) + act(2, 1, 1, "Mates", {"Ana"}, {"1A"}) +
                   act(3, 0, 1, "Lengua", {"Luis"}, {"1B"}, false) + act(4, 0, 1, "Lengua", {"Zoe"}, {"1B"});
    f.time = constraint("ConstraintMinDaysBetweenActivities", ids({1, 2}) + "<MinDays>2</MinDays>") +
             constraint("ConstraintTeacherMaxGapsPerWeek", "<Teacher>Ana</Teacher><Max_Gaps>2</Max_Gaps>") +
             constraint("ConstraintTeacherNotAvailableTimes", "<Teacher>Ana</Teacher>" + slot("Not_Available_Time", "Lunes", 9));
    Imported m(f.xml());
    ASSERT_TRUE(m.ok) << toUtf8(m.error);
    const FetReport& r = m.mapping.report;
    struct Row {
        std::string item;
        int exact, approximated, omitted;
    };
    // Días 5 and Horas 6 come from the defaults. ConstraintBasicCompulsoryTime's exact row comes
    // from the entry xml() always writes.
    for (const Row& e : std::vector<Row>{{w("Días"), 5, 0, 0},
                                         {w("Horas"), 6, 0, 0},
                                         {w("Asignaturas"), 2, 0, 0},
                                         {w("Profesores"), 2, 0, 0},
                                         {w("Aulas"), 2, 0, 0},
                                         {w("Actividades"), 2, 0, 2},
                                         {"ConstraintMinDaysBetweenActivities", 0, 1, 0},
                                         {"ConstraintTeacherMaxGapsPerWeek", 0, 0, 1},
                                         {"ConstraintTeacherNotAvailableTimes", 0, 0, 1},
                                         {"ConstraintBasicCompulsoryTime", 1, 0, 0}}) {
        SCOPED_TRACE(toUtf8(e.item));
        // A missing row is a failure here, unlike rowCount, which reads it as 0.
        const FetReportRow* row = r.row(e.item);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->exact, e.exact);
        EXPECT_EQ(row->approximated, e.approximated);
        EXPECT_EQ(row->omitted, e.omitted);
    }
    // Inactive activities are counted in the figures but not named in the text.
    const std::string text = toUtf8(r.text());
    EXPECT_NE(text.find("Centro: Colegio"), std::string::npos) << text;
    EXPECT_NE(text.find("actividad 4: "), std::string::npos) << text;  // its teacher does not exist
    EXPECT_EQ(text.find("actividad 3: "), std::string::npos) << text;  // inactive: counted, not listed
    EXPECT_NE(text.find("omitido (1): Sestavan no tiene dónde guardarla"), std::string::npos) << text;
    EXPECT_NE(text.find("omitido (1): nombra un día u hora que no existe"), std::string::npos) << text;
}

// Files no school would write: each is refused with a Spanish reason and leaves nothing behind.
TEST(FetImport, HostileFilesAreRefused) {
    FetFile valid;
    valid.activities = act(1, 0, 1, "Mates", {"Ana"}, {"1A"});
    // A valid one-activity school. Each hostile case below breaks it or exceeds one limit.
    const std::string good = valid.xml();
    std::string manySubjects, manyActivities, manyGroups, manyGroupActivities;
    // Each count is one past the limit stated in its expected reason: 600 subjects, 12000
    // activities and 400 groups.
    for (int i = 0; i < 601; ++i) manySubjects += "<Subject><Name>S" + std::to_string(i) + "</Name></Subject>";
    // The activities are bare, all with Id 1, so the refusal rests on their number alone.
    for (int i = 0; i < 12001; ++i) manyActivities += "<Activity><Id>1</Id></Activity>";
    for (int i = 0; i < 401; ++i) {
        manyGroups += "<Year><Name>G" + std::to_string(i) + "</Name></Year>";
        // Each year gets an activity, so all 401 years are groups in use.
        manyGroupActivities += act(i + 1, 0, 1, "Mates", {}, {"G" + std::to_string(i)});
    }
    FetFile eightDays;
    eightDays.days = {"1", "2", "3", "4", "5", "6", "7", "8"};
    FetFile longDays;
    longDays.hours = 21;
    FetFile tooManySubjects;
    tooManySubjects.subjects = manySubjects;
    FetFile tooManyActivities;
    tooManyActivities.activities = manyActivities;
    FetFile tooManyGroups;
    tooManyGroups.students = manyGroups;
    tooManyGroups.activities = manyGroupActivities;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() / 2), "no es un XML válido"},
        {"empty", "", "no es un XML válido"},
        {"binary", std::string("\0\x01\x02<fet>", 8), "no es un XML válido"},
        {"not FET", "<?xml version=\"1.0\"?><html><body/></html>", "no es un archivo de FET"},
        {"no week", "<fet></fet>", "no tiene días u horas"},
        {"eight days", eightDays.xml(), "más días (8)"},
        {"21 hours", longDays.xml(), "más horas por día (21)"},
        {"601 subjects", tooManySubjects.xml(), "más asignaturas de las que caben (600)"},
        {"12001 activities", tooManyActivities.xml(), "más actividades de las que caben (12000)"},
        {"401 groups", tooManyGroups.xml(), "401 grupos distintos y caben 400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same constructor path is used, so a refusal must surface as ok false with the reason
        // in error.
        Imported m(c.bytes);
        EXPECT_FALSE(m.ok);
        EXPECT_NE(toUtf8(m.error).find(c.reason), std::string::npos) << toUtf8(m.error);
        // A line count of 0 shows that a refused file leaves no lines in the store.
        EXPECT_EQ(m.st().lineCount, 0);
    }
}

TEST(FetImport, DamagedStudentsAndNumbersNeitherHangNorCrash) {
    FetFile f;
    // A group that names its own year as a subgroup, and numbers that are not numbers.
    f.students = "<Year><Name>1</Name><Group><Name>1A</Name><Subgroup><Name>1</Name></Subgroup></Group></Year>";
    // A non-numeric Duration and Id must produce an unmapped activity rather than a failure.
    // Activity 2, for the year whose name the subgroup reuses, still imports.
    f.activities = "<Activity><Teacher>Ana</Teacher><Subject>Mates</Subject><Students>1A</Students>"
                   "<Duration>dos</Duration><Id>x</Id></Activity>" +
                   act(2, 0, 1, "Mates", {"Ana"}, {"1"});
    Imported m(f.xml());
    ASSERT_TRUE(m.ok) << toUtf8(m.error);
    // Exactly one activity, the damaged one, is reported unmapped.
    EXPECT_EQ(m.mapping.report.unmappedActivities().size(), 1u);
}

TEST(FetImport, UniqueCodes) {
    struct Case {
        std::vector<std::string> names;
        size_t width;
        std::vector<std::string> codes;
    };
    // "Matemáticas" gives MATE; "Matemáticas II" collides and replaces its fourth letter with 2;
    // "Mat" stays short. With no letters left, "" and "* ?" become X and X2, and "ab" collides
    // with AB from "a b". At width 5 the suffixes 2 and 3 take the fifth character.
    const std::vector<Case> cases = {
        {{"Matemáticas", "Matemáticas II", "Mat"}, 4, {w("MATE"), w("MAT2"), "MAT"}},
        {{"a b", "", "* ?", "ab"}, 4, {"AB", "X", "X2", "AB2"}},
        {{"Lengua", "Lengua", "Lengua"}, 5, {"LENGU", "LENG2", "LENG3"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        // Names are passed through w, as the store's text would be.
        for (const auto& n : c.names) names.push_back(w(n));
        EXPECT_EQ(makeUniqueCodes(names, c.width), c.codes);
    }
    // Thousands of equal names still get distinct codes within the width.
    const std::vector<std::string> many = makeUniqueCodes(std::vector<std::string>(1200, "Aula"), 4);
    std::set<std::string> distinct(many.begin(), many.end());
    EXPECT_EQ(distinct.size(), many.size());
    for (const auto& c : many) EXPECT_LE(c.size(), 4u);
}

// FET's timetable placed onto the imported sessions: every lesson at its day, hour and room.
TEST(FetImport, TimetablePlacesEveryLessonAtFetsTimeAndRoom) {
    FetFile f;
    // Activity 1 (two hours) and 2 form a Mates split for 1A. Activity 3 is a two-teacher Lengua
    // for 1A and 1B, and activity 4 is 1B's own Lengua with a preferred room.
    f.activities = act(1, 1, 2, "Mates", {"Ana"}, {"1A"}) + act(2, 1, 1, "Mates", {"Ana"}, {"1A"}) +
                   act(3, 0, 1, "Lengua", {"Ana", "Luis"}, {"1A", "1B"}) + act(4, 0, 1, "Lengua", {"Luis"}, {"1B"});
    f.time = constraint("ConstraintMinDaysBetweenActivities", ids({1, 2}) + "<MinDays>1</MinDays>");
    f.space = constraint("ConstraintActivityPreferredRoom", "<Activity_Id>4</Activity_Id><Room>Aula 1</Room>");
    Imported m(f.xml());
    ASSERT_TRUE(m.ok) << toUtf8(m.error);
    FetTimetable t;
    std::string error;
    // Builds one placed activity of FET's timetable. An empty day or hour marks an activity FET
    // left unplaced.
    auto placed = [](int id, const char* day, int hour, const char* room) {
        return "<Activity><Id>" + std::to_string(id) + "</Id><Day>" + day + "</Day><Hour>" + std::to_string(hour) +
               "</Hour><Room>" + room + "</Room></Activity>";
    };
    // Activity 99 does not exist in the school, and the last entry is a second copy of activity 2
    // without a day or hour.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Activities_Timetable>" +
                            placed(1, "Martes", 2, "Gimnasio") + placed(2, "Jueves", 1, "") +
                            placed(3, "Lunes", 6, "") + placed(4, "Lunes", 1, "Aula 1") + placed(99, "Lunes", 1, "") +
                            "<Activity><Id>2</Id><Day></Day><Hour></Hour><Room></Room></Activity>" +
                            "</Activities_Timetable>";
    ASSERT_TRUE(parseFetTimetable(xml, t, error)) << toUtf8(error);
    ASSERT_TRUE(placeFetTimetable(m.ws, m.mapping, t, error)) << toUtf8(error);
    const TimetableStore& st = m.st();
    // Slot of (day, hour 1-based) with six hours a day.
    auto at = [](int day, int hour) { return day * 12 + (hour - 1) * 2; };
    std::map<std::string, std::vector<int>> slots;  // "subject/group" → slots of its units
    std::map<std::string, int> rooms;
    // Sessions are scanned up to lastSessionIndex inclusive. A negative line marks an unused
    // session.
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        const Session& s = st.sessions[i];
        if (s.line < 0) continue;
        const std::string key = str(st.lines[s.line].subject, 5) + "/" + str(st.lines[s.line].group, 5);
        slots[key].push_back(s.slot);
        // Only a real roomR is recorded, and the last session of a key wins.
        if (isReal(s.roomR)) rooms[key] = s.roomR;
    }
    for (auto& [k, v] : slots) std::sort(v.begin(), v.end());
    // Activity 1 fills 14 and 16 on Martes, and activity 2 fills at(3,1) = 36 on Jueves.
    EXPECT_EQ(slots["MATE/1A"], (std::vector<int>{at(1, 2), at(1, 2) + 2, at(3, 1)}));
    EXPECT_EQ(slots["LENG/1A"], (std::vector<int>{at(0, 6)}));
    // 1B has its own lesson at Lunes hour 1 (slot 0) and the shared one at Lunes hour 6, at(0,6) =
    // 10.
    EXPECT_EQ(slots["LENG/1B"], (std::vector<int>{at(0, 1), at(0, 6)}));
    EXPECT_EQ(rooms["MATE/1A"], 1);  // Gimnasio, given to the lesson though its line has no room
    EXPECT_EQ(rooms.count("LENG/1B"), 0u);  // its own room, as the line says
    // The group 1A and the first teacher hold the same value at Martes hour 2, where both are
    // taken by the Mates lesson.
    EXPECT_EQ(st.groups[0].occupancy[at(1, 2)], st.teachers[0].occupancy[at(1, 2)]);
    const FetReportRow* row = m.mapping.report.row(w("Horario (actividades colocadas)"));
    ASSERT_NE(row, nullptr);
    // Activities 1–4 are placed, and the two omitted are 99 and the unplaced copy of 2.
    EXPECT_EQ(row->exact, 4);
    EXPECT_EQ(row->omitted, 2);  // activity 99 does not exist; FET left a second copy of 2 unplaced
    EXPECT_EQ(row->why.at(w("FET no la coloca")), 1);
}

// The batch command: a good file gives the data, the report and the solution; a hostile one exit 2 and
// no file at all.
TEST(FetImport, CommandWritesAllOrNothing) {
    // All files go into a temporary folder. Each std::ofstream is a temporary that closes at the
    // end of its statement, so the files are complete before the command runs.
    test::TempFolder dir("fet");
    FetFile f;
    f.activities = act(1, 0, 1, "Mates", {"Ana"}, {"1A"});
    {
        std::ofstream(dir / "bueno.fet") << f.xml();
        std::ofstream(dir / "bueno_activities.xml")
            << "<Activities_Timetable><Activity><Id>1</Id><Day>Lunes</Day><Hour>2</Hour><Room></Room></Activity>"
               "</Activities_Timetable>";
        const std::string bad = f.xml();
        // Dropping the last 40 characters breaks the XML, so this file must be refused.
        std::ofstream(dir / "malo.fet") << bad.substr(0, bad.size() - 40);
    }
    const std::string cli = SESTAVAN_CLI;
    int rc = -1;
    // Runs the data, the report and the solution import in one command. 2>&1 joins stderr to the
    // captured output so a refusal reason can be searched.
    testing::runCommand(cli + " importar --desde fet " + (dir / "bueno.fet").string() + " -o " +
                            (dir / "BUENO.DAT").string() + " --informe " + (dir / "informe.txt").string() +
                            " --horario " + (dir / "bueno_activities.xml").string() + " 2>&1",
                        &rc);
    EXPECT_EQ(rc, 0);
    // A good file yields the data file, the .R01 file beside it and the report.
    for (const char* name : {"BUENO.DAT", "BUENO.R01", "informe.txt"}) EXPECT_TRUE(fs::exists(dir / name)) << name;
    std::ifstream report(dir / "informe.txt");
    const std::string text((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Informe de importación desde FET: bueno.fet"), std::string::npos) << text;

    const std::string out = testing::runCommand(cli + " importar --desde fet " + (dir / "malo.fet").string() + " -o " +
                                                    (dir / "MALO.DAT").string() + " --informe " +
                                                    (dir / "malo.txt").string() + " 2>&1",
                                                &rc);
    // rc holds a wait status, so the exit code is read with WEXITSTATUS. The first run compares
    // the raw status with 0.
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    EXPECT_NE(out.find("no es un XML válido"), std::string::npos) << out;
    // A refused file leaves neither the data file nor the report behind.
    EXPECT_FALSE(fs::exists(dir / "MALO.DAT"));
    EXPECT_FALSE(fs::exists(dir / "malo.txt"));
}

}  // namespace
}  // namespace sestavan
