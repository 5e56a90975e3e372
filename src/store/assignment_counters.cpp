/*
 * Recounts one session's assignment row: a session whose line and chosen teacher match an earlier
 * session copies that session's row without counting again, so each line and teacher pair adds to
 * a counter once. The first such session looks the row up by the line's subject and its group's
 * level and course and bumps the chosen teacher's counter.
 */
#include "store/assignment_counters.h"

#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

void recountAssignment(TimetableStore& st, int i) {
    if (i < 0 || i > st.lastSessionIndex || i >= static_cast<int>(st.sessions.size())) return;
    Session& s = st.sessions[i];
    if (s.slot == -1 || isReal(s.teacher) || isReal(s.teacherR)) return;
    // Any earlier session with the same line and second teacher decides, whether or not it found a
    // row itself.
    for (int j = 0; j < i; ++j) {
        const Session& e = st.sessions[j];
        if (e.line == s.line && e.teacher2 == s.teacher2) {
            s.assignment = e.assignment;
            return;
        }
    }
    if (s.line < 0 || s.line >= st.lineCount) return;
    const SubjectLine& line = st.lines[s.line];
    // Only lines whose teacher field starts with '*' look up an assignment row.
    if (line.teacher[0] != '*') return;
    const int g = findEntityByAbbrev(st.groups, st.groupCount, fieldText(line.group));
    if (g < 0) return;
    const EntityRecord& group = st.groups[g];
    const std::string_view level = fieldText(group.level(), 6);
    const std::string_view course = fieldText(group.course(), 4);
    for (int a = 0; a < st.assignmentCount; ++a) {
        Assignment& row = st.assignments[a];
        if (fieldText(row.subject) != fieldText(line.subject) || fieldText(row.level) != level ||
            fieldText(row.course) != course)
            continue;
        s.assignment = a;
        if (isReal(s.teacher2) && s.teacher2 < st.teacherCount) {
            const std::string_view chosen = fieldText(st.teachers[s.teacher2].abbrev);
            for (int k = 0; k < 10; ++k)
                if (fieldText(row.teachers[k]) == chosen) {
                    // Counters stop at 127; only the first of the row's ten teacher entries
                    // matching the chosen abbreviation counts.
                    if (row.placedCounts[k] < 127) ++row.placedCounts[k];
                    break;
                }
        }
        return;
    }
}

}  // namespace sestavan
