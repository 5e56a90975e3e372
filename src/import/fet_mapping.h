// A FET school mapped into the store, as far as the store can hold it faithfully.
//
// FET's students overlap (a year holds groups, a group subgroups, and an activity may take any of
// them); the store's groups do not. The smallest sets (subgroups, groups without subgroups, years
// without groups) are merged when they take exactly the same activities and share their unavailable
// times, and each merged set becomes one group: two lessons that share a student then share a group,
// so they never share an hour, and an activity taught to several sets becomes lines of one connection,
// taught at the same time. Split activities become one subject line with one session per part;
// activities that FET starts together join one connection, with their parts laid side by side.
//
// What cannot be said exactly is approximated only where the approximation is never stricter than FET,
// or left out; the report (fet_report.h) counts every case.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "import/fet_report.h"
#include "import/fet_school.h"
#include "store/day_hour_names.h"
#include "store/workspace.h"

namespace sestavan {

// Where one FET activity went: the subject lines of its split activity (the first one carries the
// room) and the position of this part among the line's sessions.
struct FetPlacement {
    std::vector<int> lines;
    int sessionOrdinal = -1;
    int column = -1;   // its first column in the line's connection, -1 when not connected
    int ownUnit = -1;  // its first unit among the line's own (unconnected) sessions, -1 when connected
    int duration = 1;
};

struct FetMapping {
    FetReport report;
    std::map<int, FetPlacement> activities;  // FET activity id → lines
    std::vector<std::string> roomNames;      // room index → FET name (UTF-8)
    std::vector<std::string> days, hours;    // FET's names (UTF-8), in order
    // Per constraint of the file (time constraints first, then space ones, in file order): 1 when a
    // constraint of a kind the import carries was left out all the same.
    std::vector<char> leftOut;
};

// Empties the store for new data and fills it from school. names, when given, takes the days' and
// hours' names. False (store left empty) with a Spanish reason in error when the school does not fit the
// store's capacity.
bool mapFetSchool(Workspace& ws, const FetSchool& school, FetMapping& out, std::string& error,
                  DayHourNames* names = nullptr);

// One different room for each set, taken from the set's candidates and trying them in the order given
// (FET's virtual rooms: a lesson takes one real room of each set, never one room twice). False when no
// such choice exists; chosen then holds -1 for the sets left without a room.
bool chooseRoomPerSet(const std::vector<std::vector<int>>& candidates, std::vector<int>& chosen);

// The rooms that every such choice takes, in the order of the sets they serve: what a lesson in the
// virtual room certainly occupies. possible is false when no choice exists at all.
std::vector<int> roomsEveryChoiceTakes(const std::vector<std::vector<int>>& sets, bool& possible);

// Abbreviations of at most width characters made from names, unique among themselves and never a
// pattern of the abbreviation notation. Names and results are Windows-1252.
std::vector<std::string> makeUniqueCodes(const std::vector<std::string>& names, size_t width);

}  // namespace sestavan

namespace sestavan {
// The checks the data window runs on data it opens: subject names, groups, teachers, rooms, the
// connection keys and the subject lines, into the error table.
void validateImportedData(Workspace& ws);
}  // namespace sestavan
