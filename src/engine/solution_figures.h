// Figures of a whole timetable, as the batch front end and the benchmark report them.
#pragma once

#include "engine/generation_context.h"

namespace sestavan {

struct SolutionFigures {
    int realSessions = 0;        // units with a subject line
    int placed = 0;
    int unplaced = 0;
    int teacherGaps = 0;         // free half hours between a teacher's lessons, block by block
    int prohibitedUnits = 0;     // placed units on a slot marked 'x' or 'z' for their line, group, teacher or room
    int notPreferredUnits = 0;   // placed units on a 'p' slot (and on no prohibited one)
    int weightingFailures = 0;   // placed units that fail the weighting test
    int alternationFailures = 0; // placed units that fail the alternation test
};

SolutionFigures solutionFigures(GenerationContext& ctx);

// The worst unwanted mark ('p', then 'x', then 'z') of the slots a placed unit holds, for its line, group,
// teacher or room; '.' when none.
char unwantedMark(const TimetableStore& store, const Session& s);

}  // namespace sestavan
