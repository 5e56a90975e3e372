// A generator of hard but feasible secondary schools for the completion search's tests and benchmark. A
// timetable is planted first and the data are drawn from it, so every school has at least one complete
// timetable: years of groups (ESO 1-4, Bachillerato 1-2), each group's week nearly full; per year, option
// blocks of 3 to 6 lines across the year's groups taught at the same time (connections); shared
// laboratories and sports rooms (gym and court) chosen by wildcard; teachers loaded to the limit of the
// slots they are available, the rest of their week prohibited; a break after the third hour.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "store/notations.h"
#include "store/text_encoding.h"
#include "store/timetable_store.h"

namespace sestavan::hardschool {

struct Shape {
    int groups = 72;       // spread over six years
    int hoursPerDay = 6;   // 6 or 7, five days
    int teacherLoad = 24;  // most hours a teacher teaches a week
    uint32_t seed = 1;
};

struct Made {
    int groups = 0, teachers = 0, rooms = 0, lines = 0, blocks = 0, hours = 0;
};

inline Made build(TimetableStore& st, const Shape& shape) {
    std::mt19937 rng(shape.seed);
    auto rnd = [&](int n) { return n > 0 ? static_cast<int>(rng() % static_cast<uint32_t>(n)) : 0; };
    Parameters& p = st.params;
    p.days = 5;
    p.hoursPerDay = shape.hoursPerDay;
    p.halfHours = 0;
    p.cuts[0] = 3;  // the break after the third hour
    const int h2 = p.slotsPerDay();
    const int week = p.days * p.hoursPerDay;  // in hours
    Made made;

    auto entity = [&](std::vector<EntityRecord>& table, int& count, const std::string& abbrev) -> int {
        EntityRecord& e = table[static_cast<size_t>(count)];
        e.number = static_cast<int16_t>(count + 1);
        setField(e.abbrev, abbrev);
        st.allocateGrids(e);
        return count++;
    };
    // Hour h of day d as the slot of its first half hour.
    auto slotOf = [&](int hourOfWeek) { return (hourOfWeek / p.hoursPerDay) * h2 + 2 * (hourOfWeek % p.hoursPerDay); };

    struct Subject {
        std::string abbrev;
        int hours;
        int weight;
        char pool;  // 'H' home room, 'L' laboratory, 'D' sports
    };
    std::vector<Subject> subjects = {{"MAT", 4, 5, 'H'}, {"LEN", 4, 4, 'H'}, {"ING", 3, 4, 'H'}, {"GEH", 3, 3, 'H'},
                                     {"CN", 2, 3, 'L'},  {"EF", 2, 1, 'D'},  {"TEC", 2, 2, 'L'}, {"MUS", 1, 1, 'H'},
                                     {"PLA", 1, 1, 'H'}, {"TUT", 1, 1, 'H'}};
    if (shape.hoursPerDay >= 7) {
        subjects.push_back({"FR2", 2, 2, 'H'});
        subjects.push_back({"REL", 1, 1, 'H'});
    }
    const int blockHours = shape.hoursPerDay >= 7 ? 4 : 3;
    const int blocksPerYear = 2;  // the option subjects below are named for two
    for (const Subject& s : subjects) {
        SubjectName& n = st.subjectNames[static_cast<size_t>(st.subjectNameCount++)];
        setField(n.abbrev, s.abbrev);
        setField(n.name, s.abbrev);
        n.weight = static_cast<int8_t>(s.weight);
    }
    // The options of block b are subjects of their own ("OAA".."OAF", "OBA".."OBF"), so that a group never
    // has one subject twice a day.
    auto optionName = [](int block, int k) {
        return std::string("O") + static_cast<char>('A' + block) + static_cast<char>('A' + k);
    };
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 6; ++k) {
            SubjectName& n = st.subjectNames[static_cast<size_t>(st.subjectNameCount++)];
            setField(n.abbrev, optionName(b, k));
            setField(n.name, optionName(b, k));
            n.weight = 3;
        }

    // Groups by year, each with its home room.
    const int years = 6;
    std::vector<std::vector<int>> yearGroups(years);
    for (int g = 0; g < shape.groups; ++g) {
        const int y = g % years;
        const int k = static_cast<int>(yearGroups[static_cast<size_t>(y)].size());
        const std::string a = std::to_string(y + 1) + static_cast<char>('A' + k % 26) + (k >= 26 ? "2" : "");
        const int gi = entity(st.groups, st.groupCount, a);
        EntityRecord& e = st.groups[static_cast<size_t>(gi)];
        setField(e.shift(), 2, "M");
        setField(e.level(), 6, y < 4 ? "ESO" : "BACH");
        setField(e.course(), 4, std::to_string(y < 4 ? y + 1 : y - 3));
        setField(e.groupLetter(), 2, std::string(1, static_cast<char>('A' + k % 26)));
        entity(st.rooms, st.roomCount, "A" + std::to_string(gi + 1));
        yearGroups[static_cast<size_t>(y)].push_back(gi);
    }
    made.groups = shape.groups;

    // The planted week: per group, which hours are taken; per line, its hours.
    struct PlantedLine {
        std::string subject, group;
        char pool = 'H';
        int homeRoom = -1;
        std::vector<int> hours;
        int connection = -1;
    };
    std::vector<PlantedLine> planted;
    std::vector<std::vector<bool>> groupBusy(static_cast<size_t>(shape.groups), std::vector<bool>(static_cast<size_t>(week), false));
    int connection = 0;
    for (int y = 0; y < years; ++y) {
        const std::vector<int>& gs = yearGroups[static_cast<size_t>(y)];
        if (gs.empty()) continue;
        std::vector<bool> yearBusy(static_cast<size_t>(week), false);
        for (int b = 0; b < blocksPerYear; ++b) {
            // One hour on each of blockHours different days, the same for every group of the year.
            std::vector<int> days = {0, 1, 2, 3, 4};
            std::shuffle(days.begin(), days.end(), rng);
            std::vector<int> hours;
            for (int k = 0; k < blockHours; ++k) {
                const int d = days[static_cast<size_t>(k)];
                int h;
                do h = d * p.hoursPerDay + rnd(p.hoursPerDay);
                while (yearBusy[static_cast<size_t>(h)]);
                yearBusy[static_cast<size_t>(h)] = true;
                hours.push_back(h);
            }
            const int lines = std::min<int>(3 + rnd(4), static_cast<int>(gs.size()) + 2);
            ++connection;
            ++made.blocks;
            for (int k = 0; k < lines; ++k) {
                PlantedLine l;
                l.subject = optionName(b, k);
                l.group = std::string(fieldText(st.groups[static_cast<size_t>(gs[static_cast<size_t>(k) % gs.size()])].abbrev));
                // Option lines take the home rooms of the year's groups, free while the whole year is in the block,
                // and a laboratory when there are more lines than groups.
                l.pool = k < static_cast<int>(gs.size()) ? 'H' : 'L';
                l.homeRoom = k < static_cast<int>(gs.size()) ? gs[static_cast<size_t>(k)] : -1;
                l.hours = hours;
                l.connection = connection;
                planted.push_back(l);
            }
        }
        for (int g : gs) {
            for (int h = 0; h < week; ++h) groupBusy[static_cast<size_t>(g)][static_cast<size_t>(h)] = yearBusy[static_cast<size_t>(h)];
            // Each subject on different days, on the days with most free hours first.
            for (const Subject& s : subjects) {
                std::vector<int> days = {0, 1, 2, 3, 4};
                std::shuffle(days.begin(), days.end(), rng);
                auto freeOn = [&](int d) {
                    int n = 0;
                    for (int h = d * p.hoursPerDay; h < (d + 1) * p.hoursPerDay; ++h) n += !groupBusy[static_cast<size_t>(g)][static_cast<size_t>(h)];
                    return n;
                };
                std::stable_sort(days.begin(), days.end(), [&](int a, int b) { return freeOn(a) > freeOn(b); });
                PlantedLine l;
                l.subject = s.abbrev;
                l.group = std::string(fieldText(st.groups[static_cast<size_t>(g)].abbrev));
                l.pool = s.pool;
                l.homeRoom = g;
                for (int k = 0; k < s.hours && k < 5; ++k) {
                    const int d = days[static_cast<size_t>(k)];
                    std::vector<int> free;
                    for (int h = d * p.hoursPerDay; h < (d + 1) * p.hoursPerDay; ++h)
                        if (!groupBusy[static_cast<size_t>(g)][static_cast<size_t>(h)]) free.push_back(h);
                    if (free.empty()) continue;
                    const int h = free[static_cast<size_t>(rnd(static_cast<int>(free.size())))];
                    groupBusy[static_cast<size_t>(g)][static_cast<size_t>(h)] = true;
                    l.hours.push_back(h);
                }
                if (!l.hours.empty()) planted.push_back(l);
            }
        }
    }

    // Shared rooms: as many laboratories and sports rooms as the planted week needs at its busiest hour.
    std::vector<int> poolUse[2];
    for (auto& u : poolUse) u.assign(static_cast<size_t>(week), 0);
    for (const PlantedLine& l : planted)
        if (l.pool != 'H')
            for (int h : l.hours) ++poolUse[l.pool == 'L' ? 0 : 1][static_cast<size_t>(h)];
    for (int k = 0; k < 2; ++k) {
        const int most = *std::max_element(poolUse[k].begin(), poolUse[k].end());
        for (int i = 0; i < most; ++i) {
            // The sports rooms: gyms and, last, the court.
            const std::string a = k == 0 ? "LB" + std::to_string(i + 1) : (i + 1 == most ? "DPC" : "DP" + std::to_string(i + 1));
            entity(st.rooms, st.roomCount, a);
        }
    }
    made.rooms = st.roomCount;

    // Teachers by department, each taking lines whose planted hours they have free, up to the load.
    std::shuffle(planted.begin(), planted.end(), rng);
    std::stable_sort(planted.begin(), planted.end(), [](const PlantedLine& a, const PlantedLine& b) { return a.hours.size() > b.hours.size(); });
    struct Teacher {
        std::string dept;
        int index;
        std::vector<bool> busy;
        int load = 0;
    };
    std::vector<Teacher> teachers;
    std::vector<std::string> lineTeacher(planted.size());
    for (size_t i = 0; i < planted.size(); ++i) {
        const PlantedLine& l = planted[i];
        // One department for every option subject.
        const std::string dept = l.connection >= 0 ? std::string("OP") : l.subject.substr(0, 2);
        Teacher* pick = nullptr;
        for (Teacher& t : teachers) {
            if (t.dept != dept || t.load + static_cast<int>(l.hours.size()) > shape.teacherLoad) continue;
            bool free = true;
            for (int h : l.hours) free = free && !t.busy[static_cast<size_t>(h)];
            if (free && (!pick || t.load > pick->load)) pick = &t;
        }
        if (!pick) {
            int n = 0;
            for (const Teacher& t : teachers) n += t.dept == dept;
            const int ti = entity(st.teachers, st.teacherCount, dept + std::to_string(n + 1));
            st.teachers[static_cast<size_t>(ti)].setDayLimits(p.hoursPerDay, 0);
            teachers.push_back(Teacher{dept, ti, std::vector<bool>(static_cast<size_t>(week), false), 0});
            pick = &teachers.back();
        }
        for (int h : l.hours) pick->busy[static_cast<size_t>(h)] = true;
        pick->load += static_cast<int>(l.hours.size());
        lineTeacher[i] = std::string(fieldText(st.teachers[static_cast<size_t>(pick->index)].abbrev));
    }
    // Each teacher is unavailable on enough free hours to be loaded above 90% of the hours left.
    for (const Teacher& t : teachers) {
        std::vector<int> free;
        for (int h = 0; h < week; ++h)
            if (!t.busy[static_cast<size_t>(h)]) free.push_back(h);
        std::shuffle(free.begin(), free.end(), rng);
        const int keep = std::max(0, (t.load * 100 + 91) / 92 - t.load);
        EntityRecord& e = st.teachers[static_cast<size_t>(t.index)];
        for (size_t k = static_cast<size_t>(keep); k < free.size(); ++k)
            for (int s = 0; s < 2; ++s) e.availability[static_cast<size_t>(slotOf(free[k]) + s)] = 'x';
    }
    made.teachers = st.teacherCount;

    for (size_t i = 0; i < planted.size(); ++i) {
        const PlantedLine& pl = planted[i];
        SubjectLine& l = st.lines[static_cast<size_t>(st.lineCount++)];
        setField(l.subject, pl.subject);
        setField(l.group, pl.group);
        setField(l.teacher, lineTeacher[i]);
        const std::string room = pl.pool == 'L'   ? std::string("LB*")
                                 : pl.pool == 'D' ? std::string("DP*")
                                                  : std::string(fieldText(st.rooms[static_cast<size_t>(pl.homeRoom)].abbrev));
        setField(l.room, room);
        const std::string sessions(pl.hours.size(), '1');
        setField(l.sessions, sessions);
        setField(l.hours, std::to_string(pl.hours.size()));
        l.hourType = ' ';
        if (pl.connection >= 0) {
            l.connection = static_cast<int16_t>(pl.connection);
            setField(l.connectedSessions, sessions);
        }
        made.hours += static_cast<int>(pl.hours.size());
    }
    made.lines = st.lineCount;
    p.dataPresent = 1;
    return made;
}

}  // namespace sestavan::hardschool
