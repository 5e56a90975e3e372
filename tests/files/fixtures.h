// Small schools and byte builders shared by the file tests.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "store/workspace.h"
#include "support/school_builder.h"

namespace sestavan::testing {

// A fresh folder under the system's temporary folder, removed at the end of the test.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/sestavan-files-XXXXXX";
        path_ = ::mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void writeAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// A workspace with an allocated store.
struct Fixture {
    ScriptedHost host;
    Workspace ws{host};
    Fixture() { ws.store.allocateStore(); }
    TimetableStore& st() { return ws.store; }
};

inline EntityRecord& addEntity(TimetableStore& st, std::vector<EntityRecord>& table, int& count, const char* abbrev,
                               const char* name) {
    const int i = test::addEntityRecord(st, table, count, abbrev, true);
    EntityRecord& e = table[static_cast<size_t>(i)];
    // Numbers in steps of ten, so that a file's numbering never matches the record order by chance.
    e.number = static_cast<int16_t>((i + 1) * 10);
    setField(e.text, w(name));
    return e;
}

inline void setGroupCodes(EntityRecord& g, const char* shift, const char* level, const char* course, const char* letter) {
    std::memset(g.text, 0, sizeof g.text);
    setField(g.shift(), 2, shift);
    setField(g.level(), 6, level);
    setField(g.course(), 4, course);
    setField(g.groupLetter(), 2, letter);
}

inline SubjectLine& addLine(TimetableStore& st, const char* subject, const char* group, const char* teacher,
                            const char* room, const char* hours, const char* sessions) {
    const int i = test::addSubjectLine(st, subject, group, teacher, room, w(hours), w(sessions), SubjectLine{}.hourType);
    return st.lines[static_cast<size_t>(i)];
}

// A small school: 5 days of 6 hours, with a cut, three subjects, two groups, three teachers, two rooms,
// lines with a connection and a wildcard teacher, one assignment row, a comment.
inline void makeSmallSchool(TimetableStore& st) {
    Parameters& p = st.params;
    p.days = 5;
    p.hoursPerDay = 6;
    p.cuts[0] = 3;
    p.maxHoursPerTeacherDay = 5;
    p.minHoursPerTeacherDay = 1;
    const char* names[3][3] = {{"Matem\xC3\xA1ticas", "MAT", "MATEMAT"}, {"Lengua", "LEN", "LENGUA"}, {"Ingl\xC3\xA9s", "ING", "INGLES"}};
    for (auto& n : names) {
        SubjectName& s = st.subjectNames[st.subjectNameCount];
        setField(s.name, w(n[0]));
        setField(s.abbrev, n[1]);
        setField(s.longAbbrev, n[2]);
        s.weight = 2;
        s.backColour = defaultColour(st.subjectNameCount);
        s.backStyle = 4;
        s.fontColour = 0x102030;
        ++st.subjectNameCount;
    }
    EntityRecord& g1 = addEntity(st, st.groups, st.groupCount, "1A", "");
    setGroupCodes(g1, "M", "ESO", "1", "A");
    g1.limits = 30;
    EntityRecord& g2 = addEntity(st, st.groups, st.groupCount, "1B", "");
    setGroupCodes(g2, "M", "ESO", "1", "B");
    g2.availability[11] = 'x';
    EntityRecord& t1 = addEntity(st, st.teachers, st.teacherCount, "GAR", "Garc\xC3\xAD" "a L\xC3\xB3pez, Ana");
    setField(t1.text2, w("Matemáticas"));
    t1.setDayLimits(5, 1);
    t1.availability[0] = 'x';
    t1.availability[1] = 'x';
    std::memcpy(t1.preferences, "Ap02", 4);
    EntityRecord& t2 = addEntity(st, st.teachers, st.teacherCount, "PER", "P\xC3\xA9rez Ruiz, Juan");
    setField(t2.text2, "Lengua");
    t2.availability[20] = 'p';
    EntityRecord& t3 = addEntity(st, st.teachers, st.teacherCount, "SMI", "Smith, Mary");
    setField(t3.text2, w("Inglés"));
    EntityRecord& r1 = addEntity(st, st.rooms, st.roomCount, "A01", "Aula 1");
    setField(r1.text2, "A");
    r1.limits = 30;
    EntityRecord& r2 = addEntity(st, st.rooms, st.roomCount, "LAB", "Laboratorio");
    setField(r2.text2, "B");
    r2.availability[59] = 'o';

    addLine(st, "MAT", "1A", "GAR", "A01", "4", "2 1 1");
    addLine(st, "MAT", "1B", "GAR", "A01", "4", "211");
    SubjectLine& l3 = addLine(st, "LEN", "1A", "PER", "A01", "3", "111");
    l3.pupils = 25;
    l3.hourType = 'G';
    SubjectLine& l4 = addLine(st, "ING", "1A", "SMI", "LAB", "2", "11");
    l4.connection = 7;
    setField(l4.connectedSessions, "11");
    SubjectLine& l5 = addLine(st, "ING", "1B", "*", "LAB", "2", "11");
    l5.connection = 7;
    l5.flexConnection = 12;
    l5.flexLevel = 2;
    l5.building = 'B';
    std::memcpy(l5.preferences, "Bx04", 4);
    Assignment& a = st.assignments[st.assignmentCount++];
    setField(a.subject, "ING");
    setField(a.level, "ESO");
    setField(a.course, "1");
    setField(a.teachers[0], "SMI");
    setField(a.teachers[1], "PER");
    a.groupCounts[0] = 1;
    a.groupCounts[1] = 1;
    setField(st.dataComment.data(), st.dataComment.size(), w("Horario del curso 2026-2027. Revisión: enero."));
    st.connections[7].backColour = 0x00FF00;
    st.connections[7].backStyle = 2;
    st.connections[7].fontColour = 0x0000FF;
    st.connections[999].backStyle = 7;
    p.dataPresent = 1;
}

}  // namespace sestavan::testing
