// The checks run before a solution is built: every validation, the connection keys, the class hours of
// every group, teacher and room, the allowed slots of every line and, when the person agrees, counting
// checks of what must be placed against the room the grids leave for it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/notations.h"
#include "store/workspace.h"

namespace sestavan {

struct DayHourNames;

// 1 when the build may go on, 0 when it must stop. Shows its own messages. Day names for the messages
// come from names, or the default names when none are given.
int preGenerationChecks(Workspace& ws, const DayHourNames* names = nullptr);
// Class hours in slots of a teacher, group or room.
int classHoursOf(Workspace& ws, EntityKind kind, int index);
// Hours in slots of the first line with teacher "*" teaching this subject to a group of this level and
// course; 0 when there is none.
int assignmentHours(Workspace& ws, std::string_view subject, std::string_view level, std::string_view course);
// The hour counts that availabilitySummary gives for the subject lines of one group, teacher or room
// (subject, the other two entities and the room or teacher patterns all "*"), worked out for every
// entity in one pass over the lines.
class LineSummaries {
public:
    explicit LineSummaries(const TimetableStore& st);
    // Counts for the teacher, group or room with this abbreviation; false, with counts untouched, when
    // the abbreviation is a pattern (holds '*').
    bool summary(EntityKind kind, std::string_view abbrev, std::vector<HourCounts>& counts) const;

private:
    Parameters params_;
    std::vector<std::vector<HourCounts>> units_;  // one per unconnected line or connection
    std::unordered_map<std::string, std::vector<int>> members_[3];  // by kindIndex
};

// Sizes and zeroes the working arrays of the numbering for the current counts (the checks fill them).
bool allocateWorkingArrays(Workspace& ws);

}  // namespace sestavan
