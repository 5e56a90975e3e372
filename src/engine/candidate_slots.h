// The start slots a ring may take, in the order the search tries them: day by day from the teacher's
// lightest day, and within a day the slots asked for ('o'), the free ones from a random start, the early
// ('a') and late ('d') ones, the not-preferred ('p') and last the prohibited ('x'). 'z' is never offered.
#pragma once

#include <vector>

#include "engine/generation_context.h"

namespace sestavan {

// Fills list with the candidate start slots of ring head h, -1 after the last; returns how many.
int candidateSlots(GenerationContext& ctx, int h, std::vector<int>& list);

}  // namespace sestavan
