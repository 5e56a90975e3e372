// The school in the store written as a FET file (".fet"), for FET to open, check or continue: the week,
// subjects, teachers, groups (one FET year each), rooms, one activity per session of every subject line,
// the connections as activities that start together, the availability of teachers, groups and rooms,
// the teachers' daily maximum, and, with a solution loaded, every placed lesson as a locked starting
// time and room.
#pragma once

#include <string>

#include "store/day_hour_names.h"
#include "store/workspace.h"

namespace sestavan {

// The XML text (UTF-8), or an empty text with a Spanish reason (Windows-1252) in error when the data
// cannot be said in FET's terms.
std::string writeFetSchool(Workspace& ws, const DayHourNames& names, std::string& error);

}  // namespace sestavan
