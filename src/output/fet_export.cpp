#include "output/fet_export.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <cstring>
#include <sstream>

#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

// The FET version whose format is written (Debian 12's fet reads it).
constexpr const char* kFetVersion = "6.8.5";

std::string utf8(std::string_view cp1252) { return toUtf8(cp1252); }

// FET names every element by a unique, non-empty name: a repeated or empty name gets the code added.
std::vector<std::string> uniqueNames(const std::vector<std::string>& names, const std::vector<std::string>& codes) {
    std::vector<std::string> out;
    std::set<std::string> taken;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string n = names[i].empty() ? codes[i] : names[i];
        if (taken.count(n)) n += " (" + codes[i] + ")";
        for (int k = 2; taken.count(n) || n.empty(); ++k) n = (names[i].empty() ? codes[i] : names[i]) + " " + std::to_string(k);
        taken.insert(n);
        out.push_back(n);
    }
    return out;
}

// One session of a subject line as one FET activity.
struct Activity {
    int id = 0;
    int line = 0;
    int hours = 1;
    int column = -1;   // first column in the line's connection, -1 for an own session
    int ownUnit = -1;  // first unit among the line's own sessions
    int teacher = -1;
    int group = -1;
    std::set<int> rooms;  // empty: no room constraint
    int day = -1, hour = -1, placedRoom = -1;
};

// The sessions of a notation as (length in units, column): brackets make one block of their content;
// '.' only moves the column on.
std::vector<std::pair<int, int>> blocks(std::string_view text, int unit) {
    std::vector<std::pair<int, int>> out;
    int column = 0;
    int open = -1, openColumn = 0;
    for (int k = 0; k < 28; ++k) {
        const int v = sessionTokenAt(text, k);
        if (v == 0) break;
        if (v == kTokenOpen) {
            open = 0;
            openColumn = column;
        } else if (v == kTokenClose) {
            if (open > 0) out.emplace_back(open, openColumn);
            open = -1;
        } else if (v == kTokenEmpty) {
            ++column;
        } else {
            const int units = v / unit;
            if (open >= 0) open += units;
            else out.emplace_back(units, column);
            column += units;
        }
    }
    return out;
}

void text(pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).text().set(value.c_str());
}
void number(pugi::xml_node parent, const char* name, long value) { text(parent, name, std::to_string(value)); }

pugi::xml_node constraint(pugi::xml_node list, const char* kind) {
    pugi::xml_node c = list.append_child(kind);
    number(c, "Weight_Percentage", 100);
    return c;
}
void finish(pugi::xml_node c) {
    text(c, "Active", "true");
    text(c, "Comments", "");
}

}  // namespace

std::string writeFetSchool(Workspace& ws, const DayHourNames& names, std::string& error) {
    TimetableStore& st = ws.store;
    const Parameters& p = st.params;
    if (p.halfHours) {
        error = w("FET no trabaja con medias horas: la semana de estos datos usa medias horas.");
        return std::string();
    }
    const int days = p.days, hours = p.hoursPerDay, H2 = p.slotsPerDay();

    std::vector<std::string> dayNames, dayCodes, hourNames, hourCodes;
    for (int d = 0; d < days; ++d) {
        dayNames.push_back(utf8(names.dayName(d)));
        dayCodes.push_back(std::to_string(d + 1));
    }
    for (int h = 0; h < hours; ++h) {
        hourNames.push_back(utf8(fieldText(names.hourNames[2 * h].label)));
        hourCodes.push_back(std::to_string(h + 1));
    }
    dayNames = uniqueNames(dayNames, dayCodes);
    hourNames = uniqueNames(hourNames, hourCodes);

    auto entityNames = [](const std::vector<EntityRecord>& t, int n, bool useName) {
        std::vector<std::string> ns, cs;
        for (int i = 0; i < n; ++i) {
            cs.push_back(utf8(fieldText(t[i].abbrev)));
            ns.push_back(useName ? utf8(fieldText(t[i].text)) : cs.back());
        }
        return uniqueNames(ns, cs);
    };
    const std::vector<std::string> teacherNames = entityNames(st.teachers, st.teacherCount, true);
    const std::vector<std::string> groupNames = entityNames(st.groups, st.groupCount, false);
    const std::vector<std::string> roomNames = entityNames(st.rooms, st.roomCount, true);
    std::vector<std::string> subjectNames, subjectCodes;
    for (int i = 0; i < st.subjectNameCount; ++i) {
        subjectCodes.push_back(utf8(fieldText(st.subjectNames[i].abbrev)));
        subjectNames.push_back(utf8(fieldText(st.subjectNames[i].name)));
    }
    subjectNames = uniqueNames(subjectNames, subjectCodes);

    // The activities, line by line: the connected sessions first at their columns, then the own ones.
    const int unit = p.unitSlots();
    std::vector<Activity> acts;
    std::vector<std::vector<int>> actsOfLine(static_cast<size_t>(st.lineCount));
    for (int L = 0; L < st.lineCount; ++L) {
        const SubjectLine& l = st.lines[L];
        if (!l.inUse() || findSubjectName(st, fieldText(l.subject)) < 0) continue;
        std::vector<std::pair<int, int>> own = blocks(fieldText(l.sessions), unit);
        std::vector<std::pair<int, int>> connected;
        if (l.connection != NO_ENTITY && l.flexConnection == NO_ENTITY) connected = blocks(fieldText(l.connectedSessions), unit);
        const int teacher = findEntityByAbbrev(st.teachers, st.teacherCount, fieldText(l.teacher));
        const int group = findEntityByAbbrev(st.groups, st.groupCount, fieldText(l.group));
        std::set<int> rooms;
        if (l.room[0]) {
            for (int r = 0; r < st.roomCount; ++r)
                if (patternMatches(fieldText(l.room), fieldText(st.rooms[r].abbrev), false)) rooms.insert(r);
        }
        auto add = [&](int units, int column, int ownUnit) {
            Activity a;
            a.id = static_cast<int>(acts.size()) + 1;
            a.line = L;
            a.hours = units;
            a.column = column;
            a.ownUnit = ownUnit;
            a.teacher = teacher;
            a.group = group;
            a.rooms = rooms;
            actsOfLine[L].push_back(static_cast<int>(acts.size()));
            acts.push_back(a);
        };
        // A connected session stands for one of the line's own sessions of its length.
        for (const auto& [units, column] : connected) {
            for (auto it = own.begin(); it != own.end(); ++it)
                if (it->first == units) {
                    own.erase(it);
                    break;
                }
            add(units, column, -1);
        }
        int ownUnit = 0;
        for (const auto& [units, column] : own) {
            (void)column;
            add(units, -1, ownUnit);
            ownUnit += units;
        }
    }

    // Lessons of one group that may run at the same time (the options of a connection column, the levels of a
    // flexible connection) would clash in FET if they all named the group: each names a share of it instead, a
    // FET group of the group's year. Two shares of one year do not clash, while the year, which every other
    // lesson of the group names, clashes with all of them. shareOf: the share of an activity (from 1; 0 for the
    // group itself); shareCount: the shares of each group.
    std::vector<int> shareOf(acts.size(), 0);
    std::vector<int> shareCount(static_cast<size_t>(std::max(0, st.groupCount)), 0);
    {
        // Connected sessions whose columns overlap run together: the first of each column's lessons of the group
        // takes share 1, the next share 2, and so on; a block reaching into later columns keeps its share there.
        std::map<std::pair<int, int>, std::vector<int>> ofConnection;  // (connection, group) → activities
        for (size_t i = 0; i < acts.size(); ++i)
            if (acts[i].column >= 0 && acts[i].group >= 0)
                ofConnection[{st.lines[acts[i].line].connection, acts[i].group}].push_back(static_cast<int>(i));
        auto overlap = [&](const Activity& a, const Activity& b) {
            return a.column < b.column + b.hours && b.column < a.column + a.hours;
        };
        for (auto& [key, list] : ofConnection) {
            std::stable_sort(list.begin(), list.end(), [&](int a, int b) { return acts[a].column < acts[b].column; });
            for (int a : list) {
                bool alone = true;
                std::set<int> used;
                for (int b : list)
                    if (b != a && overlap(acts[a], acts[b])) {
                        alone = false;
                        if (shareOf[b] > 0) used.insert(shareOf[b]);
                    }
                if (alone) continue;
                int k = 1;
                while (used.count(k)) ++k;
                shareOf[a] = k;
                shareCount[key.second] = std::max(shareCount[key.second], k);
            }
        }
        // A flexible connection's levels run side by side and the lines of one level follow one another: the
        // group's lessons of its k-th level there name its k-th share.
        std::map<std::pair<int, int>, std::vector<int>> levels;  // (flexible connection, group) → levels
        for (int L = 0; L < st.lineCount; ++L) {
            if (st.lines[L].flexConnection == NO_ENTITY || actsOfLine[L].empty()) continue;
            const int g = acts[actsOfLine[L].front()].group;
            if (g < 0) continue;
            std::vector<int>& lv = levels[{st.lines[L].flexConnection, g}];
            if (std::find(lv.begin(), lv.end(), st.lines[L].flexLevel) == lv.end()) lv.push_back(st.lines[L].flexLevel);
        }
        for (int L = 0; L < st.lineCount; ++L) {
            if (st.lines[L].flexConnection == NO_ENTITY || actsOfLine[L].empty()) continue;
            const int g = acts[actsOfLine[L].front()].group;
            auto it = levels.find({st.lines[L].flexConnection, g});
            if (it == levels.end() || it->second.size() < 2) continue;
            const int k = static_cast<int>(std::find(it->second.begin(), it->second.end(), st.lines[L].flexLevel) -
                                           it->second.begin()) + 1;
            for (int ai : actsOfLine[L]) shareOf[ai] = k;
            shareCount[g] = std::max(shareCount[g], k);
        }
    }
    // A share is called after its group and number ("4K-1"), kept apart from every other students' name.
    std::vector<std::vector<std::string>> shareNames(shareCount.size());
    {
        std::vector<std::string> all = groupNames, owner = groupNames;
        for (size_t g = 0; g < shareCount.size(); ++g)
            for (int k = 1; k <= shareCount[g]; ++k) {
                all.push_back(groupNames[g] + "-" + std::to_string(k));
                owner.push_back(groupNames[g]);
            }
        all = uniqueNames(all, owner);
        size_t n = groupNames.size();
        for (size_t g = 0; g < shareCount.size(); ++g)
            for (int k = 1; k <= shareCount[g]; ++k) shareNames[g].push_back(all[n++]);
    }

    // A loaded solution: each placed block locks its activity's start, room and chosen teacher.
    // A solution file names a session's line by its subject, group, teacher and connection, so a reloaded
    // solution puts the sessions of lines alike in all four under the first of them: their activities are
    // pooled under that line, and each block takes an unlocked one of its column and length.
    if (p.solutionLoaded) {
        std::vector<std::vector<int>> actsOfAlike(static_cast<size_t>(st.lineCount));
        std::vector<int> firstAlike(static_cast<size_t>(st.lineCount));
        for (int L = 0; L < st.lineCount; ++L) {
            const SubjectLine& l = st.lines[L];
            const int f = findLine(st, fieldText(l.subject), fieldText(l.group), fieldText(l.teacher), l.connection);
            firstAlike[static_cast<size_t>(L)] = f >= 0 ? f : L;
            auto& pool = actsOfAlike[static_cast<size_t>(firstAlike[static_cast<size_t>(L)])];
            pool.insert(pool.end(), actsOfLine[L].begin(), actsOfLine[L].end());
        }
        for (int i = 0; i <= st.lastSessionIndex; ++i) {
            const Session& s = st.sessions[i];
            if (s.line < 0 || s.line >= st.lineCount || s.unitIndex != 0 || s.slot < 0) continue;
            const bool connected = s.connection != NO_ENTITY;
            const std::vector<int>& pool = actsOfAlike[static_cast<size_t>(firstAlike[static_cast<size_t>(s.line)])];
            int pick = -1;
            for (int ai : pool) {
                const Activity& a = acts[ai];
                if (a.day >= 0 || (connected ? a.column != s.connCol : a.ownUnit != s.connCol)) continue;
                if (pick < 0 || (a.hours == s.hours && acts[pick].hours != s.hours)) pick = ai;
            }
            if (pick >= 0) {
                Activity& a = acts[pick];
                a.day = s.slot / H2;
                a.hour = (s.slot % H2) / 2;
                const int room = isReal(s.roomR) ? s.roomR : isReal(s.room2) ? s.room2 : s.room;
                if (isReal(room) && room < st.roomCount) a.placedRoom = room;
                if (!isReal(a.teacher) || a.teacher < 0) {
                    const int t = isReal(s.teacherR) ? s.teacherR : s.teacher2;
                    if (isReal(t) && t < st.teacherCount) a.teacher = t;
                }
            }
        }
    }

    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node fet = doc.append_child("fet");
    fet.append_attribute("version") = kFetVersion;
    text(fet, "Mode", "Official");
    // The school's name is the first line of the data's comment.
    std::string institution = utf8(fieldText(st.dataComment.data(), st.dataComment.size()));
    institution = institution.substr(0, institution.find_first_of("\r\n"));
    text(fet, "Institution_Name", institution.empty() ? std::string("Sestavan") : institution);
    text(fet, "Comments", "Sestavan");
    pugi::xml_node dl = fet.append_child("Days_List");
    number(dl, "Number_of_Days", days);
    for (const auto& n : dayNames) text(dl.append_child("Day"), "Name", n);
    pugi::xml_node hl = fet.append_child("Hours_List");
    number(hl, "Number_of_Hours", hours);
    for (const auto& n : hourNames) text(hl.append_child("Hour"), "Name", n);
    pugi::xml_node sl = fet.append_child("Subjects_List");
    for (const auto& n : subjectNames) {
        pugi::xml_node s = sl.append_child("Subject");
        text(s, "Name", n);
        text(s, "Comments", "");
    }
    fet.append_child("Activity_Tags_List");
    pugi::xml_node tl = fet.append_child("Teachers_List");
    for (const auto& n : teacherNames) {
        pugi::xml_node t = tl.append_child("Teacher");
        text(t, "Name", n);
        number(t, "Target_Number_of_Hours", 0);
        t.append_child("Qualified_Subjects");
        text(t, "Comments", "");
    }
    pugi::xml_node stl = fet.append_child("Students_List");
    for (int g = 0; g < st.groupCount; ++g) {
        pugi::xml_node y = stl.append_child("Year");
        text(y, "Name", groupNames[g]);
        number(y, "Number_of_Students", std::max<int>(0, st.groups[g].maxPupils()));
        text(y, "Comments", "");
        for (const std::string& share : shareNames[static_cast<size_t>(g)]) {
            pugi::xml_node x = y.append_child("Group");
            text(x, "Name", share);
            number(x, "Number_of_Students", std::max<int>(0, st.groups[g].maxPupils()));
            text(x, "Comments", "");
        }
    }
    pugi::xml_node al = fet.append_child("Activities_List");
    for (int L = 0; L < st.lineCount; ++L) {
        int total = 0;
        for (int ai : actsOfLine[L]) total += acts[ai].hours;
        for (int ai : actsOfLine[L]) {
            const Activity& a = acts[ai];
            pugi::xml_node x = al.append_child("Activity");
            if (a.teacher >= 0 && isReal(a.teacher) && a.teacher < st.teacherCount) text(x, "Teacher", teacherNames[a.teacher]);
            text(x, "Subject", subjectNames[findSubjectName(st, fieldText(st.lines[L].subject))]);
            if (a.group >= 0 && a.group < st.groupCount)
                text(x, "Students", shareOf[ai] > 0 ? shareNames[a.group][shareOf[ai] - 1] : groupNames[a.group]);
            number(x, "Duration", a.hours);
            number(x, "Total_Duration", total);
            number(x, "Id", a.id);
            number(x, "Activity_Group_Id", actsOfLine[L].size() > 1 ? acts[actsOfLine[L].front()].id : 0);
            text(x, "Active", "true");
            text(x, "Comments", "");
        }
    }
    fet.append_child("Buildings_List");
    pugi::xml_node rl = fet.append_child("Rooms_List");
    for (int r = 0; r < st.roomCount; ++r) {
        pugi::xml_node x = rl.append_child("Room");
        text(x, "Name", roomNames[r]);
        text(x, "Building", "");
        number(x, "Capacity", 30000);
        text(x, "Virtual", "false");
        text(x, "Comments", "");
    }

    pugi::xml_node tc = fet.append_child("Time_Constraints_List");
    finish(constraint(tc, "ConstraintBasicCompulsoryTime"));
    // Hours an entity's grid or preference codes forbid ('x' or 'z' in either half of the hour).
    std::vector<char> grid(static_cast<size_t>(p.weekSlots()));
    auto forbiddenHours = [&](const EntityRecord& e) {
        std::fill(grid.begin(), grid.end(), '.');
        for (size_t i = 0; i < grid.size() && i < e.availability.size(); ++i) grid[i] = e.availability[i];
        applyCodesMerged(grid.data(), e.preferences, 0, p);
        std::vector<std::pair<int, int>> out;
        for (int d = 0; d < days; ++d)
            for (int h = 0; h < hours; ++h) {
                const char a = grid[d * H2 + 2 * h], b = grid[d * H2 + 2 * h + 1];
                if (a == 'x' || a == 'z' || b == 'x' || b == 'z') out.emplace_back(d, h);
            }
        return out;
    };
    // A room's not-available times are a space constraint: FET ignores them among the time constraints.
    auto notAvailable = [&](pugi::xml_node list, const char* kind, const char* who, const std::string& name,
                            const std::vector<std::pair<int, int>>& slots) {
        if (slots.empty()) return;
        pugi::xml_node c = constraint(list, kind);
        text(c, who, name);
        number(c, "Number_of_Not_Available_Times", static_cast<long>(slots.size()));
        for (auto [d, h] : slots) {
            pugi::xml_node t = c.append_child("Not_Available_Time");
            text(t, "Day", dayNames[d]);
            text(t, "Hour", hourNames[h]);
        }
        finish(c);
    };
    for (int t = 0; t < st.teacherCount; ++t) {
        notAvailable(tc, "ConstraintTeacherNotAvailableTimes", "Teacher", teacherNames[t], forbiddenHours(st.teachers[t]));
        const int m = st.teachers[t].maxHoursPerDay();
        if (m > 0 && m < hours) {
            pugi::xml_node c = constraint(tc, "ConstraintTeacherMaxHoursDaily");
            text(c, "Teacher_Name", teacherNames[t]);
            number(c, "Maximum_Hours_Daily", m);
            finish(c);
        }
    }
    for (int g = 0; g < st.groupCount; ++g)
        notAvailable(tc, "ConstraintStudentsSetNotAvailableTimes", "Students", groupNames[g], forbiddenHours(st.groups[g]));

    for (int L = 0; L < st.lineCount; ++L) {
        const std::vector<int>& mine = actsOfLine[L];
        if (mine.empty()) continue;
        const SubjectLine& l = st.lines[L];
        // Once a day for the group unless the line's hours may share a day.
        if (mine.size() >= 2 && static_cast<int>(mine.size()) <= days && l.hourType != 'B' && l.hourType != 'G') {
            pugi::xml_node c = constraint(tc, "ConstraintMinDaysBetweenActivities");
            text(c, "Consecutive_If_Same_Day", "true");
            number(c, "Number_of_Activities", static_cast<long>(mine.size()));
            for (int ai : mine) number(c, "Activity_Id", acts[ai].id);
            number(c, "MinDays", 1);
            finish(c);
        }
        // The line's own forbidden hours: its sessions keep to the others.
        EntityRecord codes;
        std::memcpy(codes.preferences, l.preferences, sizeof codes.preferences);
        const std::vector<std::pair<int, int>> banned = forbiddenHours(codes);
        if (!banned.empty()) {
            std::set<std::pair<int, int>> no(banned.begin(), banned.end());
            for (int ai : mine) {
                pugi::xml_node c = constraint(tc, "ConstraintActivityPreferredTimeSlots");
                number(c, "Activity_Id", acts[ai].id);
                number(c, "Number_of_Preferred_Time_Slots", static_cast<long>(days * hours - no.size()));
                for (int d = 0; d < days; ++d)
                    for (int h = 0; h < hours; ++h) {
                        if (no.count({d, h})) continue;
                        pugi::xml_node t = c.append_child("Preferred_Time_Slot");
                        text(t, "Preferred_Day", dayNames[d]);
                        text(t, "Preferred_Hour", hourNames[h]);
                    }
                finish(c);
            }
        }
    }
    // The lines of a connection start their connected sessions of one column together.
    std::map<std::pair<int, int>, std::vector<int>> together;
    for (const Activity& a : acts)
        if (a.column >= 0) together[{st.lines[a.line].connection, a.column}].push_back(a.id);
    for (const auto& [key, list] : together) {
        if (list.size() < 2) continue;
        pugi::xml_node c = constraint(tc, "ConstraintActivitiesSameStartingTime");
        number(c, "Number_of_Activities", static_cast<long>(list.size()));
        for (int id : list) number(c, "Activity_Id", id);
        finish(c);
    }
    for (const Activity& a : acts) {
        if (a.day < 0) continue;
        pugi::xml_node c = constraint(tc, "ConstraintActivityPreferredStartingTime");
        number(c, "Activity_Id", a.id);
        text(c, "Preferred_Day", dayNames[a.day]);
        text(c, "Preferred_Hour", hourNames[a.hour]);
        text(c, "Permanently_Locked", "true");
        finish(c);
    }

    pugi::xml_node sc = fet.append_child("Space_Constraints_List");
    finish(constraint(sc, "ConstraintBasicCompulsorySpace"));
    for (int r = 0; r < st.roomCount; ++r)
        notAvailable(sc, "ConstraintRoomNotAvailableTimes", "Room", roomNames[r], forbiddenHours(st.rooms[r]));
    for (const Activity& a : acts) {
        // A placed lesson keeps the room it has; otherwise the line's room or rooms.
        std::set<int> rooms = a.rooms;
        if (a.placedRoom >= 0) rooms = {a.placedRoom};
        if (rooms.empty()) continue;
        if (rooms.size() == 1) {
            pugi::xml_node c = constraint(sc, "ConstraintActivityPreferredRoom");
            number(c, "Activity_Id", a.id);
            text(c, "Room", roomNames[*rooms.begin()]);
            text(c, "Permanently_Locked", a.placedRoom >= 0 ? "true" : "false");
            finish(c);
        } else {
            pugi::xml_node c = constraint(sc, "ConstraintActivityPreferredRooms");
            number(c, "Activity_Id", a.id);
            number(c, "Number_of_Preferred_Rooms", static_cast<long>(rooms.size()));
            for (int r : rooms) text(c, "Preferred_Room", roomNames[r]);
            finish(c);
        }
    }

    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace sestavan
