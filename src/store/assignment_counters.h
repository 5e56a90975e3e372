// The counters of the assignment rows: per row and listed teacher, how many subject lines have a placed
// session whose wildcard teacher chose that teacher.
#pragma once

#include "store/timetable_store.h"

namespace sestavan {

// Recounts session i after its counters were zeroed (after reading a solution and after a rebuild).
// Only a placed session with a wildcard or no teacher and no real reassigned teacher counts: it takes
// the assignment row of an earlier session of its line with the same chosen teacher, or else finds
// the row of its line's subject, level and course and adds one to the chosen teacher's counter.
void recountAssignment(TimetableStore& store, int i);

}  // namespace sestavan
