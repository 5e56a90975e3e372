// FET's timetable of a school (the "_activities.xml" that FET writes beside its other timetables):
// the day, hour and room of every activity, placed onto the sessions of the imported school.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "import/fet_mapping.h"
#include "store/workspace.h"

namespace sestavan {

struct FetPlacedActivity {
    int id = 0;
    std::string day, hour, room;  // UTF-8, as the file names them
};

struct FetTimetable {
    std::vector<FetPlacedActivity> activities;
};

// Parses the bytes of an activities timetable. False with a Spanish reason (Windows-1252) in error.
bool parseFetTimetable(std::string_view bytes, FetTimetable& out, std::string& error);
bool readFetTimetable(const std::filesystem::path& path, FetTimetable& out, std::string& error);

// Builds the sessions of the data in the store (just mapped from FET by mapping) and places every
// activity of timetable at FET's day, hour and room. A room other than the line's is given to the
// lesson as a reassigned room. What cannot be placed is counted in the mapping's report under
// "Horario". False with a reason when the sessions cannot be built (the data have faults).
bool placeFetTimetable(Workspace& ws, FetMapping& mapping, const FetTimetable& timetable, std::string& error);

}  // namespace sestavan

namespace sestavan {

// Whether the import carries over constraints of this kind (at 100 %) at all.
bool fetKindCarried(std::string_view kind);

// The original FET file with the timetable of ws (its data imported from that file, its solution
// loaded) locked in: every placed activity gets a locked starting time and, where its lesson has a
// room, a locked room; constraints of kinds the import does not carry, and those below 100 %, are
// switched off, so fet-cl checks the timetable against what was carried over. Empty with a Spanish
// reason in error when the file cannot be read again or the data are not its import.
std::string lockFetTimetable(std::string_view original, Workspace& ws, std::string& error);

}  // namespace sestavan
