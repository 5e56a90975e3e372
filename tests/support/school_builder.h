// The record-level steps every small school built in a test takes: a subject name, an entity with its
// grids, a group's organisation fields, a subject line and an assignment row, each appended to its table.
// The fixtures of the test programs put their own defaults on top (weights, day limits, how hours are
// written); texts given here are already Windows-1252.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "store/text_encoding.h"
#include "store/timetable_store.h"

namespace sestavan::test {

inline int addSubjectName(TimetableStore& st, const std::string& abbrev, const std::string& name, int weight) {
    SubjectName& s = st.subjectNames[static_cast<size_t>(st.subjectNameCount)];
    s = SubjectName{};
    setField(s.abbrev, abbrev);
    setField(s.name, name);
    s.weight = static_cast<int8_t>(weight);
    return st.subjectNameCount++;
}

// An entity numbered from 1 in the order of its table, with its grids; `loaded` marks it as read from data.
inline int addEntityRecord(TimetableStore& st, std::vector<EntityRecord>& table, int& count, const std::string& abbrev,
                           bool loaded) {
    EntityRecord& e = table[static_cast<size_t>(count)];
    e = EntityRecord{};
    e.number = static_cast<int16_t>(count + 1);
    setField(e.abbrev, abbrev);
    st.allocateGrids(e);
    if (loaded) e.loaded = 1;
    return count++;
}

inline void setGroupFields(EntityRecord& e, const std::string& level, const std::string& course,
                           const std::string& letter, const std::string& shift = "M") {
    setField(e.level(), 6, level);
    setField(e.course(), 4, course);
    setField(e.groupLetter(), 2, letter);
    setField(e.shift(), 2, shift);
}

// A subject line; teacher and room may be patterns ("*", "A*").
inline int addSubjectLine(TimetableStore& st, const std::string& subject, const std::string& group,
                          const std::string& teacher, const std::string& room, const std::string& hours,
                          const std::string& sessions, char hourType = ' ') {
    SubjectLine& l = st.lines[static_cast<size_t>(st.lineCount)];
    l = SubjectLine{};
    setField(l.subject, subject);
    setField(l.group, group);
    setField(l.teacher, teacher);
    setField(l.room, room);
    setField(l.hours, hours);
    setField(l.sessions, sessions);
    l.hourType = hourType;
    return st.lineCount++;
}

// An assignment row: teachers with the number of groups each takes.
inline int addAssignmentRow(TimetableStore& st, const std::string& subject, const std::string& level,
                            const std::string& course, const std::vector<std::pair<std::string, int>>& teachers) {
    Assignment& a = st.assignments[static_cast<size_t>(st.assignmentCount)];
    a = Assignment{};
    setField(a.subject, subject);
    setField(a.level, level);
    setField(a.course, course);
    for (size_t i = 0; i < teachers.size(); ++i) {
        setField(a.teachers[i], teachers[i].first);
        a.groupCounts[i] = static_cast<int8_t>(teachers[i].second);
    }
    return st.assignmentCount++;
}

}  // namespace sestavan::test
