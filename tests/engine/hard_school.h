// A generator of hard but feasible secondary schools for the completion search's tests and benchmark. A
// timetable is planted first and the data are drawn from it, so every school has at least one complete
// timetable:
// - six years of groups (ESO 1-4, Bachillerato 1-2); a group's free hours are the last of a few days;
// - the groups of a year go in clusters of two to four that share two option blocks: a plain connection
//   of 3 to 6 lines taught at the same hours, and a flexible connection of 3 or 4 levels side by side,
//   each level one or two lines after one another (3 to 6 lines in all);
// - shared laboratories, gyms and a court chosen by wildcard, as many as the busiest hour needs;
// - teachers by department (tutorials and options taken by whoever has room), loaded up to a cap;
// - every teacher (and on request the shared rooms, or every room) unavailable on enough of its free
//   hours to be loaded above 90% of the hours it has, so the planted hours are nearly the only ones left;
// - a five-day week of six or seven hours with a break after the third.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "store/notations.h"
#include "store/text_encoding.h"
#include "store/timetable_store.h"

namespace sestavan::hardschool {

struct Shape {
    int groups = 72;       // spread over six years
    int hoursPerDay = 6;   // 6 or 7, five days
    int teacherLoad = 0;   // most hours a teacher teaches a week; 0: the hours of the week less three
    uint32_t seed = 1;
    // Rooms unavailable like the teachers, beyond 90% of their hours. Off, a shared room is busy most of
    // the week by itself and a home room while its group is in it.
    bool tightRooms = false;
    // Only the laboratories, gyms and court unavailable beyond 90% of their hours, as when a school has
    // just the shared rooms it needs; the home rooms stay free while their groups are away.
    bool tightSharedRooms = false;
    // Hours a week of each option block, one a day.
    int blockHours = 2;
    // How many of the groups are vocational: no options, every day in one workshop (their only room) in
    // modules of three to six hours in a row, taught by the vocational department.
    int vocationalGroups = 0;
    // Most lines of a plain option block (from 3): with 8, options are taken across the cluster's groups
    // by up to eight lines at once, most of them in laboratories.
    int optionLinesMax = 6;
};

// What was made, for the benchmark's description of each school.
struct Made {
    int groups = 0, teachers = 0, rooms = 0, sharedRooms = 0, lines = 0, hours = 0;
    int plainBlocks = 0, flexibleBlocks = 0, optionLines = 0;
    int vocationalGroups = 0, longBlocks = 0;  // and the sessions of three hours or more they have
    int teacherSlots = 0, teacherUnavailable = 0, teacherHours = 0;  // hours available and taught, all teachers
    int roomSlots = 0, roomUnavailable = 0, roomHours = 0;            // the same for the home rooms
    int sharedSlots = 0, sharedHours = 0;                              // and for the shared rooms
    int lowestTeacherLoad = 100, lowestRoomLoad = 100, lowestSharedLoad = 100;  // % of the hours each has
    std::vector<std::vector<int>> plantedSlots;  // per subject line: the slot of each hour it was planted at
};

inline Made build(TimetableStore& st, const Shape& shape) {
    std::mt19937 rng(shape.seed);
    auto rnd = [&](int n) { return n > 0 ? static_cast<int>(rng() % static_cast<uint32_t>(n)) : 0; };
    Parameters& p = st.params;
    p.days = 5;
    p.hoursPerDay = shape.hoursPerDay;
    p.halfHours = 0;
    p.cuts[0] = 3;  // the break after the third hour
    const int hpd = p.hoursPerDay;
    const int week = p.days * hpd;  // in hours
    const int load = shape.teacherLoad > 0 ? shape.teacherLoad : week - 3;
    Made made;

    auto entity = [&](std::vector<EntityRecord>& table, int& count, const std::string& abbrev) -> int {
        EntityRecord& e = table[static_cast<size_t>(count)];
        e.number = static_cast<int16_t>(count + 1);
        setField(e.abbrev, abbrev);
        st.allocateGrids(e);
        return count++;
    };
    // Hour h of the week as the slot of its first half hour.
    auto slotOf = [&](int hourOfWeek) { return (hourOfWeek / hpd) * p.slotsPerDay() + 2 * (hourOfWeek % hpd); };
    auto subjectName = [&](const std::string& abbrev, int weight) {
        SubjectName& n = st.subjectNames[static_cast<size_t>(st.subjectNameCount++)];
        setField(n.abbrev, abbrev);
        setField(n.name, abbrev);
        n.weight = static_cast<int8_t>(weight);
    };

    struct Subject {
        std::string abbrev;
        int hours;
        int weight;
        char pool;         // 'H' home room, 'L' laboratory, 'D' sports
        std::string dept;  // "" for any teacher with room
    };
    // Departments: sciences, languages, humanities and arts, sports.
    std::vector<Subject> subjects = {{"MAT", 4, 5, 'H', "CT"}, {"LEN", 4, 4, 'H', "LE"}, {"ING", 3, 4, 'H', "LE"},
                                     {"GEH", 3, 3, 'H', "HU"}, {"CN", 2, 3, 'L', "CT"},  {"EF", 2, 1, 'D', "EF"},
                                     {"TEC", 2, 2, 'L', "CT"}, {"MUS", 1, 1, 'H', "HU"}, {"PLA", 1, 1, 'H', "HU"},
                                     {"TUT", 1, 1, 'H', ""},   {"REL", 1, 1, 'H', ""}};
    if (hpd >= 7) {
        subjects.push_back({"FR2", 2, 2, 'H', "LE"});
        subjects[1].hours = 5;  // LEN
    }
    const int blockHours = std::clamp(shape.blockHours, 1, 5);
    for (const Subject& s : subjects) subjectName(s.abbrev, s.weight);
    // The options of block b are subjects of their own ("OAA".."OAF", "OBA".."OBF"), so that a group never
    // has one subject twice a day.
    auto optionName = [](int block, int k) {
        return std::string("O") + static_cast<char>('A' + block) + static_cast<char>('A' + k);
    };
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < std::max(6, shape.optionLinesMax); ++k) subjectName(optionName(b, k), 3);

    // Groups by year, each with its home room.
    const int years = 6;
    std::vector<std::vector<int>> yearGroups(years);
    std::vector<int> vocational;
    const int firstVocational = shape.groups - std::clamp(shape.vocationalGroups, 0, shape.groups);
    for (int g = 0; g < shape.groups; ++g) {
        if (g >= firstVocational) {
            // A vocational group and its workshop.
            const std::string a = "FP" + std::to_string(g - firstVocational + 1);
            const int gi = entity(st.groups, st.groupCount, a);
            EntityRecord& e = st.groups[static_cast<size_t>(gi)];
            setField(e.shift(), 2, "M");
            setField(e.level(), 6, "FP");
            setField(e.course(), 4, std::to_string(1 + (g - firstVocational) % 2));
            setField(e.groupLetter(), 2, std::string(1, static_cast<char>('A' + (g - firstVocational) / 2 % 26)));
            entity(st.rooms, st.roomCount, "TL" + std::to_string(g - firstVocational + 1));
            vocational.push_back(gi);
            continue;
        }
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

    // The planted week: per line, its group, room and hours.
    struct PlantedLine {
        std::string subject, group, dept;
        char pool = 'H';
        int homeRoom = -1;
        std::vector<int> hours;
        int blockLength = 1;  // hours of each session; its hours come block by block
        int connection = -1, flexConnection = -1, flexLevel = -1;
        std::vector<int> rooms;  // the room of each planted hour
    };
    std::vector<PlantedLine> planted;
    auto groupAbbrev = [&](int g) { return std::string(fieldText(st.groups[static_cast<size_t>(g)].abbrev)); };
    std::vector<std::vector<bool>> groupBusy(static_cast<size_t>(shape.groups), std::vector<bool>(static_cast<size_t>(week), false));
    int plainNumber = 0, flexNumber = 500;
    // How many lessons of each kind of shared room (laboratory, sports) each hour holds so far: a lesson
    // goes where the fewest are, so the shared rooms are few and busy all week, as in a real school.
    std::vector<int> poolLoad[2];
    for (auto& u : poolLoad) u.assign(static_cast<size_t>(week), 0);
    auto poolOf = [](char pool) { return pool == 'L' ? 0 : 1; };
    for (int y = 0; y < years; ++y) {
        const std::vector<int>& gs = yearGroups[static_cast<size_t>(y)];
        // Clusters of three (the last of two or four).
        std::vector<std::vector<int>> clusters;
        for (size_t i = 0; i < gs.size(); i += 3) clusters.emplace_back(gs.begin() + static_cast<long>(i), gs.begin() + static_cast<long>(std::min(gs.size(), i + 3)));
        if (clusters.size() > 1 && clusters.back().size() == 1) {
            clusters[clusters.size() - 2].push_back(clusters.back().front());
            clusters.pop_back();
        }
        for (const std::vector<int>& cl : clusters) {
            const int size = static_cast<int>(cl.size());
            std::vector<bool> clusterBusy(static_cast<size_t>(week), false);
            for (int b = 0; b < 2; ++b) {
                // One hour on each of blockHours different days, the same for every group of the cluster.
                std::vector<int> days = {0, 1, 2, 3, 4};
                std::shuffle(days.begin(), days.end(), rng);
                std::vector<int> hours;
                for (int k = 0; k < blockHours; ++k) {
                    const int d = days[static_cast<size_t>(k)];
                    int h;
                    do h = d * hpd + rnd(hpd - 1);  // never the last hour, which may be free
                    while (clusterBusy[static_cast<size_t>(h)]);
                    clusterBusy[static_cast<size_t>(h)] = true;
                    hours.push_back(h);
                }
                std::sort(hours.begin(), hours.end());
                if (b == 0) {
                    // A plain connection: every line at every hour of the block.
                    const int lines = std::max(size, 3 + rnd(std::max(1, shape.optionLinesMax - 2)));
                    ++plainNumber;
                    ++made.plainBlocks;
                    for (int k = 0; k < lines; ++k) {
                        PlantedLine l;
                        l.subject = optionName(b, k);
                        l.group = groupAbbrev(cl[static_cast<size_t>(k % size)]);
                        // The home rooms of the cluster are free while it is in the block; more lines go to a lab.
                        l.pool = k < size ? 'H' : 'L';
                        l.homeRoom = k < size ? cl[static_cast<size_t>(k)] : -1;
                        l.hours = hours;
                        l.connection = plainNumber;
                        if (l.pool != 'H')
                            for (int h : l.hours) ++poolLoad[poolOf(l.pool)][static_cast<size_t>(h)];
                        planted.push_back(l);
                    }
                } else {
                    // A flexible connection: levels side by side, the lines of a level one after another, at
                    // most six lines in all. At most one level goes to a laboratory: two levels with the same
                    // room list would clash in the connection's table and be laid one after the other.
                    const int levels = std::min(size + 1, std::max(size, 3 + rnd(2)));
                    int lines = 0;
                    ++flexNumber;
                    ++made.flexibleBlocks;
                    for (int v = 0; v < levels; ++v) {
                        const int split = (lines + (levels - v) < 6 && rnd(2) == 0) ? 1 + rnd(blockHours - 1) : blockHours;
                        for (int from = 0, part = 0; from < blockHours; ++part) {
                            const int to = part == 0 ? split : blockHours;
                            PlantedLine l;
                            l.subject = optionName(b, lines);
                            l.group = groupAbbrev(cl[static_cast<size_t>(v % size)]);
                            l.pool = v < size ? 'H' : 'L';
                            l.homeRoom = v < size ? cl[static_cast<size_t>(v)] : -1;
                            l.hours.assign(hours.begin() + from, hours.begin() + to);
                            l.flexConnection = flexNumber;
                            l.flexLevel = v + 1;
                            if (l.pool != 'H')
                                for (int h : l.hours) ++poolLoad[poolOf(l.pool)][static_cast<size_t>(h)];
                            planted.push_back(l);
                            ++lines;
                            from = to;
                        }
                    }
                }
            }
            for (int g : cl) {
                std::vector<bool>& busy = groupBusy[static_cast<size_t>(g)];
                for (int h = 0; h < week; ++h) busy[static_cast<size_t>(h)] = clusterBusy[static_cast<size_t>(h)];
                // The group's free hours: the last hour of as many days as its week has hours to spare.
                int spare = week - 2 * blockHours;
                for (const Subject& s : subjects) spare -= s.hours;
                std::vector<int> days = {0, 1, 2, 3, 4};
                std::shuffle(days.begin(), days.end(), rng);
                std::vector<bool> idle(static_cast<size_t>(week), false);
                for (int k = 0; k < spare && k < 5; ++k) idle[static_cast<size_t>(days[static_cast<size_t>(k)] * hpd + hpd - 1)] = true;
                // Each subject on different days, the days with most free hours first; the longest first.
                std::vector<Subject> order = subjects;
                std::stable_sort(order.begin(), order.end(), [](const Subject& a, const Subject& b) { return a.hours > b.hours; });
                for (const Subject& s : order) {
                    std::shuffle(days.begin(), days.end(), rng);
                    auto freeOn = [&](int d) {
                        int n = 0;
                        for (int h = d * hpd; h < (d + 1) * hpd; ++h) n += !busy[static_cast<size_t>(h)] && !idle[static_cast<size_t>(h)];
                        return n;
                    };
                    std::stable_sort(days.begin(), days.end(), [&](int a, int b) { return freeOn(a) > freeOn(b); });
                    PlantedLine l;
                    l.subject = s.abbrev;
                    l.group = groupAbbrev(g);
                    l.dept = s.dept;
                    l.pool = s.pool;
                    l.homeRoom = g;
                    for (int k = 0; k < s.hours && k < 5; ++k) {
                        const int d = days[static_cast<size_t>(k)];
                        std::vector<int> free;
                        for (int h = d * hpd; h < (d + 1) * hpd; ++h)
                            if (!busy[static_cast<size_t>(h)] && !idle[static_cast<size_t>(h)]) free.push_back(h);
                        if (free.empty()) continue;
                        int h = free[static_cast<size_t>(rnd(static_cast<int>(free.size())))];
                        if (s.pool != 'H') {
                            for (int c : free)
                                if (poolLoad[poolOf(s.pool)][static_cast<size_t>(c)] < poolLoad[poolOf(s.pool)][static_cast<size_t>(h)]) h = c;
                            ++poolLoad[poolOf(s.pool)][static_cast<size_t>(h)];
                        }
                        busy[static_cast<size_t>(h)] = true;
                        l.hours.push_back(h);
                    }
                    if (!l.hours.empty()) planted.push_back(l);
                }
            }
        }
    }

    // Vocational groups: each day split into modules of three to six hours in a row (a six-hour day
    // whole or in two halves, a seven-hour day as three and four, the break after the third hour); the
    // modules of one length go to lines of at most two days each.
    made.vocationalGroups = static_cast<int>(vocational.size());
    std::set<std::string> moduleNames;
    for (int g : vocational) {
        std::map<int, std::vector<int>> partsByLength;  // length -> first hour of each part
        for (int d = 0; d < p.days; ++d) {
            std::vector<int> parts = hpd == 6 ? (rnd(5) < 2 ? std::vector<int>{6} : std::vector<int>{3, 3})
                                              : std::vector<int>{3, hpd - 3};
            int h = d * hpd;
            for (int len : parts) {
                partsByLength[len].push_back(h);
                h += len;
            }
        }
        int module = 0;
        for (auto& [len, starts] : partsByLength) {
            std::shuffle(starts.begin(), starts.end(), rng);
            std::vector<std::vector<int>> lines;
            for (int start : starts) {
                bool put = false;
                for (std::vector<int>& l : lines)
                    if (l.size() < 2 && l.front() / hpd != start / hpd) {
                        l.push_back(start);
                        put = true;
                        break;
                    }
                if (!put) lines.push_back({start});
            }
            for (std::vector<int>& l : lines) {
                std::sort(l.begin(), l.end());
                PlantedLine pl;
                pl.subject = "M" + std::to_string(len) + static_cast<char>('A' + module++ % 26);
                if (moduleNames.insert(pl.subject).second) subjectName(pl.subject, 3);
                pl.group = groupAbbrev(g);
                pl.dept = "FP";
                pl.pool = 'H';
                pl.homeRoom = g;
                pl.blockLength = len;
                for (int start : l)
                    for (int k = 0; k < len; ++k) pl.hours.push_back(start + k);
                made.longBlocks += static_cast<int>(l.size());
                planted.push_back(pl);
            }
        }
    }

    // Rooms: the home rooms as planted; laboratories and sports rooms as many as the busiest hour needs,
    // the k-th user of an hour in the k-th room of its kind.
    std::vector<std::vector<bool>> roomBusy(static_cast<size_t>(st.roomCount), std::vector<bool>(static_cast<size_t>(week), false));
    std::vector<int> poolUse[2];
    for (auto& u : poolUse) u.assign(static_cast<size_t>(week), 0);
    std::vector<int> poolRank[2];
    for (auto& u : poolRank) u.assign(static_cast<size_t>(week), 0);
    for (PlantedLine& l : planted)
        for (int h : l.hours)
            if (l.pool != 'H') l.rooms.push_back(poolUse[l.pool == 'L' ? 0 : 1][static_cast<size_t>(h)]++);
            else l.rooms.push_back(l.homeRoom);
    int poolFirst[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const int most = *std::max_element(poolUse[k].begin(), poolUse[k].end());
        poolFirst[k] = st.roomCount;
        for (int i = 0; i < most; ++i) {
            // The sports rooms: gyms and, last, the court.
            const std::string a = k == 0 ? "LB" + std::to_string(i + 1) : (i + 1 == most ? "DPC" : "DP" + std::to_string(i + 1));
            entity(st.rooms, st.roomCount, a);
            roomBusy.emplace_back(static_cast<size_t>(week), false);
            ++made.sharedRooms;
        }
    }
    for (PlantedLine& l : planted)
        for (size_t i = 0; i < l.hours.size(); ++i) {
            if (l.pool != 'H') l.rooms[i] += poolFirst[l.pool == 'L' ? 0 : 1];
            roomBusy[static_cast<size_t>(l.rooms[i])][static_cast<size_t>(l.hours[i])] = true;
        }
    made.rooms = st.roomCount;

    // Teachers by department, each taking lines whose planted hours they have free, up to the load; the
    // lines any teacher may take (tutorials, religion, options) last, to whoever has most hours and room.
    std::shuffle(planted.begin(), planted.end(), rng);
    std::stable_sort(planted.begin(), planted.end(), [](const PlantedLine& a, const PlantedLine& b) {
        if (a.dept.empty() != b.dept.empty()) return !a.dept.empty();
        return a.hours.size() > b.hours.size();
    });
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
        Teacher* pick = nullptr;
        for (Teacher& t : teachers) {
            if ((!l.dept.empty() && t.dept != l.dept) || t.load + static_cast<int>(l.hours.size()) > load) continue;
            bool free = true;
            for (int h : l.hours) free = free && !t.busy[static_cast<size_t>(h)];
            if (free && (!pick || t.load > pick->load)) pick = &t;
        }
        if (!pick) {
            const std::string dept = l.dept.empty() ? std::string("OP") : l.dept;
            int n = 0;
            for (const Teacher& t : teachers) n += t.dept == dept;
            const int ti = entity(st.teachers, st.teacherCount, dept + std::to_string(n + 1));
            st.teachers[static_cast<size_t>(ti)].setDayLimits(hpd, 0);
            teachers.push_back(Teacher{dept, ti, std::vector<bool>(static_cast<size_t>(week), false), 0});
            pick = &teachers.back();
        }
        for (int h : l.hours) pick->busy[static_cast<size_t>(h)] = true;
        pick->load += static_cast<int>(l.hours.size());
        lineTeacher[i] = std::string(fieldText(st.teachers[static_cast<size_t>(pick->index)].abbrev));
    }
    // Unavailable on enough free hours to be loaded above 90% of the hours left.
    auto unavailable = [&](EntityRecord& e, const std::vector<bool>& busy, int& slots, int& off, int& taught, int& lowest,
                           bool tight) {
        std::vector<int> free;
        int used = 0;
        for (int h = 0; h < week; ++h)
            if (!busy[static_cast<size_t>(h)]) free.push_back(h);
            else ++used;
        std::shuffle(free.begin(), free.end(), rng);
        const int keep = tight ? std::max(0, used * 100 / 91 - used) : week - used;
        for (size_t k = static_cast<size_t>(keep); k < free.size(); ++k)
            for (int s = 0; s < 2; ++s) e.availability[static_cast<size_t>(slotOf(free[k]) + s)] = 'x';
        const int has = used + std::min(keep, static_cast<int>(free.size()));
        slots += has;
        off += week - has;
        taught += used;
        if (has > 0) lowest = std::min(lowest, used * 100 / has);
    };
    for (const Teacher& t : teachers)
        unavailable(st.teachers[static_cast<size_t>(t.index)], t.busy, made.teacherSlots, made.teacherUnavailable,
                    made.teacherHours, made.lowestTeacherLoad, true);
    for (int r = 0; r < shape.groups; ++r)
        unavailable(st.rooms[static_cast<size_t>(r)], roomBusy[static_cast<size_t>(r)], made.roomSlots, made.roomUnavailable,
                    made.roomHours, made.lowestRoomLoad, shape.tightRooms);
    for (int r = shape.groups; r < st.roomCount; ++r)
        unavailable(st.rooms[static_cast<size_t>(r)], roomBusy[static_cast<size_t>(r)], made.sharedSlots, made.roomUnavailable,
                    made.sharedHours, made.lowestSharedLoad, shape.tightRooms || shape.tightSharedRooms);
    made.teachers = st.teacherCount;

    // A flexible connection's table lays the lines of a level one after another in the order they come,
    // and each of its columns becomes one ring. The lines of a level therefore come in the order of their
    // planted hours, so that every column holds lines planted at one hour and the planted timetable stays
    // one the rings can take.
    std::map<std::pair<int, int>, std::vector<size_t>> levelLines;  // (connection, level) -> positions
    for (size_t i = 0; i < planted.size(); ++i)
        if (planted[i].flexConnection >= 0) levelLines[{planted[i].flexConnection, planted[i].flexLevel}].push_back(i);
    for (const auto& [key, at] : levelLines) {
        std::vector<std::pair<PlantedLine, std::string>> lines;
        for (size_t i : at) lines.emplace_back(planted[i], lineTeacher[i]);
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first.hours < b.first.hours; });
        for (size_t k = 0; k < at.size(); ++k) std::tie(planted[at[k]], lineTeacher[at[k]]) = lines[k];
    }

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
        const int length = std::max(1, pl.blockLength);
        const std::string sessions(pl.hours.size() / static_cast<size_t>(length), static_cast<char>('0' + length));
        setField(l.sessions, sessions);
        setField(l.hours, std::to_string(pl.hours.size()));
        l.hourType = ' ';
        if (pl.connection >= 0) l.connection = static_cast<int16_t>(pl.connection);
        if (pl.flexConnection >= 0) {
            l.flexConnection = static_cast<int16_t>(pl.flexConnection);
            l.flexLevel = static_cast<int16_t>(pl.flexLevel);
        }
        if (pl.connection >= 0 || pl.flexConnection >= 0) {
            setField(l.connectedSessions, sessions);
            ++made.optionLines;
        }
        made.hours += static_cast<int>(pl.hours.size());
        std::vector<int> slots;
        for (size_t k = 0; k < pl.hours.size(); k += static_cast<size_t>(length)) slots.push_back(slotOf(pl.hours[k]));
        made.plantedSlots.push_back(std::move(slots));
    }
    made.lines = st.lineCount;
    p.dataPresent = 1;
    return made;
}

}  // namespace sestavan::hardschool
