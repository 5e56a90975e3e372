// The built-in secondary school of the benchmarks: as many groups as asked (12 by default, 96 for a large
// school), built straight into the store.
#pragma once

#include <algorithm>
#include <string>

#include "store/notations.h"
#include "store/text_encoding.h"
#include "store/timetable_store.h"

namespace sestavan {

// A secondary school whose groups have 30 hours a week each over 5 days of 6 hours (every hour of the week taken): eleven subjects,
// 26 teachers for every 12 groups, with a few prohibited and undesired hours, one room per group, two gyms and a pair of
// laboratories taken as a wildcard room.
inline void builtInSchool(TimetableStore& st, int groups) {
    st.params.days = 5;
    st.params.hoursPerDay = 6;
    struct Subject {
        const char* abbrev;
        int weight;
        const char* sessions;
        int teachers;
    };
    const Subject subjects[] = {{"MAT", 5, "1111", 3}, {"LEN", 4, "1111", 3}, {"ING", 4, "111", 3},
                                {"FIS", 4, "111", 2},  {"QUI", 3, "111", 2},  {"HIS", 3, "111", 2},
                                {"BIO", 3, "111", 2},  {"EF", 1, "2", 2},     {"TEC", 2, "2", 2},
                                {"MUS", 1, "11", 2},   {"REL", 1, "1", 3}};
    auto entity = [&](std::vector<EntityRecord>& table, int& count, const std::string& abbrev) -> EntityRecord& {
        EntityRecord& e = table[static_cast<size_t>(count)];
        e.number = static_cast<int16_t>(count + 1);
        setField(e.abbrev, abbrev);
        st.allocateGrids(e);
        ++count;
        return e;
    };
    const int scale = std::max(1, groups / 12);
    for (int g = 0; g < groups; ++g) {
        EntityRecord& e = entity(st.groups, st.groupCount, std::to_string(1 + g / 3) + static_cast<char>('A' + g % 3));
        setField(e.shift(), 2, "M");
        setField(e.level(), 6, "ESO");
        setField(e.course(), 4, std::to_string(1 + g / 3));
        setField(e.groupLetter(), 2, std::string(1, static_cast<char>('A' + g % 3)));
        entity(st.rooms, st.roomCount, "A" + std::to_string(g + 1));
    }
    for (int i = 0; i < 2 * ((groups + 11) / 12); ++i) {
        entity(st.rooms, st.roomCount, "GM" + std::to_string(i + 1));
        entity(st.rooms, st.roomCount, "LB" + std::to_string(i + 1));
    }
    // A larger school repeats the twelve-group one: teacher k of a subject takes the wishes of teacher
    // k / scale of the small school, so that no group ends up with every one of its teachers barred from
    // the same hour of a full week.
    int smallSchoolNo = 0;
    for (const Subject& s : subjects) {
        SubjectName& n = st.subjectNames[static_cast<size_t>(st.subjectNameCount++)];
        setField(n.abbrev, s.abbrev);
        setField(n.name, s.abbrev);
        n.weight = static_cast<int8_t>(s.weight);
        for (int k = 0; k < s.teachers * scale; ++k) {
            EntityRecord& t = entity(st.teachers, st.teacherCount, std::string(s.abbrev).substr(0, 2) + std::to_string(k + 1));
            t.setDayLimits(6, 0);
            const int teacherNo = smallSchoolNo + k / scale;
            // Every fourth teacher has Friday's last two hours prohibited, every third Monday's first undesired.
            if (teacherNo % 4 == 0)
                for (int i = 4 * 12 + 10; i < 5 * 12; ++i) t.availability[static_cast<size_t>(i)] = 'x';
            if (teacherNo % 3 == 0)
                for (int i = 0; i < 2; ++i) t.availability[static_cast<size_t>(i)] = 'p';
        }
        smallSchoolNo += s.teachers;
    }
    for (int g = 0; g < groups; ++g) {
        for (const Subject& s : subjects) {
            SubjectLine& l = st.lines[static_cast<size_t>(st.lineCount++)];
            setField(l.subject, s.abbrev);
            setField(l.group, fieldText(st.groups[static_cast<size_t>(g)].abbrev));
            const int k = g * s.teachers * scale / groups;  // each teacher takes a run of groups
            setField(l.teacher, std::string(s.abbrev).substr(0, 2) + std::to_string(k + 1));
            const std::string room = std::string(s.abbrev) == "EF"    ? "GM" + std::to_string(1 + g % 2 + 2 * (g / 12))
                                     : std::string(s.abbrev) == "TEC" ? std::string("LB*")
                                                                      : "A" + std::to_string(g + 1);
            setField(l.room, room);
            setField(l.sessions, s.sessions);
            int units = 0;
            for (const char* c = s.sessions; *c; ++c) units += 2 * (*c - '0');
            setField(l.hours, std::to_string(units / 2));
            l.hourType = ' ';
        }
    }
    st.params.dataPresent = 1;
}

}  // namespace sestavan
