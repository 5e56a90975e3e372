// Advanced generation: instead of keeping the first arrangement it finds, the search records up to 200
// complete arrangements (the alternatives) in the change log with their figures; the best one is applied,
// or the person chooses one.
#pragma once

#include "engine/generation_context.h"

namespace sestavan {

// Collects the alternatives for ring h and applies the best or the chosen one: 1 applied, 0 none.
int collectAlternatives(GenerationContext& ctx, int h, int avoidSlot);
// Records the arrangement now in the grids (the node tree under root) unless it was recorded before.
void recordAlternative(GenerationContext& ctx, int root);
// Sorts the recorded alternatives by overall value, lowest first; equal values keep their order.
void sortAlternatives(ChangeLog& log);

}  // namespace sestavan
