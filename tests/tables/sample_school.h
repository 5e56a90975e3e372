// A small school built in code, with a bit of everything the data tables carry.
#pragma once

#include <cstring>
#include <string>

#include "store/notations.h"
#include "store/text_encoding.h"
#include "store/workspace.h"

namespace sestavan::testing {

inline void setPrefs(char* codes, std::string_view text, const Parameters& p) {
    const PreferenceCodes c = parsePreferences(text, p);
    std::memcpy(codes, c.data(), c.size());
}

inline void fillSampleSchool(TimetableStore& s) {
    Parameters& p = s.params;
    s.subjectNameCount = 3;
    const char* names[][3] = {{"MAT", "MATEMAT", "Matemáticas"}, {"LEN", "LENGUA", "Lengua castellana"},
                              {"ING", "INGLÉS", "Inglés"}};
    for (int i = 0; i < 3; ++i) {
        SubjectName& n = s.subjectNames[i];
        setField(n.abbrev, w(names[i][0]));
        setField(n.longAbbrev, w(names[i][1]));
        setField(n.name, w(names[i][2]));
        n.weight = static_cast<int8_t>(i + 1);
        n.backColour = defaultColour(i + 1);
        n.backStyle = i == 0 ? 5 : 4;
        n.fontColour = i == 2 ? 0xFFFFFF : 0;
    }
    s.teacherCount = 3;
    const char* teachers[][3] = {{"PGM", "Peña García, María", "Matemáticas"},
                                 {"LRJ", "López Ruiz, Juan", "Lengua"},
                                 {"ANA", "Ana Ñúñez", ""}};
    for (int i = 0; i < 3; ++i) {
        EntityRecord& t = s.teachers[i];
        t.number = static_cast<int16_t>(10 * i + 10);
        setField(t.abbrev, w(teachers[i][0]));
        setField(t.text, w(teachers[i][1]));
        setField(t.text2, w(teachers[i][2]));
        t.setDayLimits(5 - i, i);
        setPrefs(t.preferences, i == 0 ? "Lx(0,2)2p(1,3)" : "", p);
        s.allocateGrids(t);
        t.availability[0] = 'x';
        t.availability[static_cast<size_t>(p.weekSlots() - 1)] = 'z';
    }
    s.groupCount = 2;
    const char* groups[][5] = {{"1A", "M", "ESO", "1", "A"}, {"2BT", "T", "BACH", "2", "B"}};
    for (int i = 0; i < 2; ++i) {
        EntityRecord& g = s.groups[i];
        g.number = static_cast<int16_t>(i + 1);
        setField(g.abbrev, groups[i][0]);
        setField(g.shift(), 2, groups[i][1]);
        setField(g.level(), 6, groups[i][2]);
        setField(g.course(), 4, groups[i][3]);
        setField(g.groupLetter(), 2, groups[i][4]);
        g.limits = static_cast<int16_t>(25 + i);
        setPrefs(g.preferences, "Vz(8,12)", p);
        s.allocateGrids(g);
        g.availability[5] = 'p';
    }
    s.roomCount = 2;
    for (int i = 0; i < 2; ++i) {
        EntityRecord& r = s.rooms[i];
        r.number = static_cast<int16_t>(100 + i);
        setField(r.abbrev, i == 0 ? "A1" : "LAB");
        setField(r.text, w(i == 0 ? "Aula 1" : "Laboratorio de Física"));
        setField(r.text2, i == 0 ? "N" : "");
        r.limits = static_cast<int16_t>(30);
        s.allocateGrids(r);
    }
    s.lineCount = 4;
    struct L {
        const char *subject, *group, *teacher, *room, *hours, *sessions, *connected, *prefs;
        int pupils, connection, flex, level;
        char building, type;
    } lines[] = {
        {"MAT", "1A", "PGM", "A1", "4", "1111", "", "Lx(0,2)", 25, NO_ENTITY, NO_ENTITY, NO_ENTITY, 0, ' '},
        {"LEN", "1A", "LRJ", "A*", "3", "21", "2", "", 0, 5, NO_ENTITY, NO_ENTITY, 'N', 'G'},
        {"ING", "2BT", "*", "LAB", "2\xBD", "2\xBD", "2", "", 12, 5, 12, 2, 0, 'B'},
        {"MAT", "2BT", "ANA", "", "2", "11", "", "", 7, NO_ENTITY, NO_ENTITY, NO_ENTITY, 0, ' '},
    };
    for (int i = 0; i < 4; ++i) {
        SubjectLine& l = s.lines[i];
        setField(l.subject, lines[i].subject);
        setField(l.group, lines[i].group);
        setField(l.teacher, lines[i].teacher);
        setField(l.room, lines[i].room);
        setField(l.hours, lines[i].hours);
        setField(l.sessions, lines[i].sessions);
        setField(l.connectedSessions, lines[i].connected);
        setPrefs(l.preferences, lines[i].prefs, p);
        l.pupils = static_cast<int16_t>(lines[i].pupils);
        l.connection = static_cast<int16_t>(lines[i].connection);
        l.flexConnection = static_cast<int16_t>(lines[i].flex);
        l.flexLevel = static_cast<int16_t>(lines[i].level);
        l.building = lines[i].building;
        l.hourType = lines[i].type;
    }
    s.assignmentCount = 2;
    for (int i = 0; i < 2; ++i) {
        Assignment& a = s.assignments[i];
        setField(a.subject, i == 0 ? "ING" : "MAT");
        setField(a.level, "BACH");
        setField(a.course, "2");
        setField(a.teachers[0], "PGM");
        setField(a.teachers[3], "ANA");
        a.groupCounts[0] = 1;
        a.groupCounts[3] = static_cast<int8_t>(i == 0 ? -2 : 12);
    }
    s.connections[5].members = {1, 2, -1};
    s.connections[5].backColour = 0x123456;
    s.connections[12].members = {2, -1};
    s.connections[12].flexible = 1;
}

}  // namespace sestavan::testing
