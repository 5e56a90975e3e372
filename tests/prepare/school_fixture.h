// A small school built in code for the preparation tests.
#pragma once

#include <string>

#include "store/scripted_host.h"
#include "support/school_builder.h"
#include "store/text_encoding.h"
#include "store/workspace.h"

namespace sestavan::testing {

struct School {
    ScriptedHost host;
    Workspace ws{host};
    TimetableStore& st = ws.store;

    School(int days = 5, int hoursPerDay = 6) {
        st.allocateStore();
        st.params.days = days;
        st.params.hoursPerDay = hoursPerDay;
    }

    int subject(const std::string& abbrev, int weight = 1) {
        return test::addSubjectName(st, abbrev, "Asignatura " + abbrev, weight);
    }
    int entity(std::vector<EntityRecord>& table, int& count, const std::string& abbrev) {
        return test::addEntityRecord(st, table, count, abbrev, true);
    }
    int group(const std::string& abbrev, const std::string& level = "ESO", const std::string& course = "1",
              const std::string& letter = "A") {
        const int g = entity(st.groups, st.groupCount, abbrev);
        test::setGroupFields(st.groups[g], level, course, letter);
        return g;
    }
    // A teacher who may teach up to maxPerDay hours a day.
    int teacher(const std::string& abbrev, int maxPerDay = 10) {
        const int t = entity(st.teachers, st.teacherCount, abbrev);
        st.teachers[t].limits = static_cast<int16_t>(maxPerDay);
        return t;
    }
    int room(const std::string& abbrev) { return entity(st.rooms, st.roomCount, abbrev); }

    // A subject line; hours and sessions are written in the source as UTF-8 ("2½").
    int line(const std::string& subject, const std::string& group, const std::string& teacher,
             const std::string& room, const std::string& hours, const std::string& sessions,
             int connection = NO_ENTITY, const std::string& connected = "", int flex = NO_ENTITY,
             int level = NO_ENTITY) {
        const int i = test::addSubjectLine(st, subject, group, teacher, room, w(hours), w(sessions));
        SubjectLine& l = st.lines[i];
        l.connection = static_cast<int16_t>(connection);
        l.flexConnection = static_cast<int16_t>(flex);
        l.flexLevel = static_cast<int16_t>(level);
        setField(l.connectedSessions, w(connected));
        return i;
    }
    int assignment(const std::string& subject, const std::string& level, const std::string& course,
                   std::initializer_list<std::pair<std::string, int>> teachers) {
        return test::addAssignmentRow(st, subject, level, course, teachers);
    }

    // The texts of the error rows (UTF-8), headings included.
    std::vector<std::string> rowTexts() const {
        std::vector<std::string> out;
        for (const ErrorRow& r : ws.errorRows) out.push_back(toUtf8(r.texto));
        return out;
    }
};

}  // namespace sestavan::testing
