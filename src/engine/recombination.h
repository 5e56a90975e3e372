// When a ring of a flexible connection does not fit while every session is being placed, the
// connection's cell table is rearranged and its sessions rewritten, and the ring is tried again.
#pragma once

#include "engine/generation_context.h"

namespace sestavan {

// True when the flexible connection of session s was rearranged so that s names another ring.
bool recombineFlexible(GenerationContext& ctx, int s);
inline constexpr int kRecombineAttempts = 6;

}  // namespace sestavan
