// The checks run before a solution is built: every validation, the connection keys, the class hours of
// every group, teacher and room, the allowed slots of every line and, when the person agrees, counting
// checks of what must be placed against the room the grids leave for it.
#pragma once

#include <string_view>

#include "store/workspace.h"

namespace sestavan {

struct DayHourNames;

// 1 when the build may go on, 0 when it must stop. Shows its own messages. Day names for the messages
// come from names, or the default names when none are given.
int preGenerationChecks(Workspace& ws, const DayHourNames* names = nullptr);
// Class hours in slots of a group (kind 1), teacher (2) or room (3); 0 for any other kind.
int classHoursOf(Workspace& ws, int kind, int index);
// Hours in slots of the first line with teacher "*" teaching this subject to a group of this level and
// course; 0 when there is none.
int assignmentHours(Workspace& ws, std::string_view subject, std::string_view level, std::string_view course);
// Sizes and zeroes the working arrays of the numbering for the current counts (the checks fill them).
bool allocateWorkingArrays(Workspace& ws);

}  // namespace sestavan
