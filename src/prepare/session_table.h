// The session table: the subject lines turned into one Session per unit of teaching, linked into rings
// of units placed together, in difficulty order (the hardest lines get the highest indices, because the
// generation engine takes sessions from the top down).
#pragma once

#include <cstdint>

#include "store/workspace.h"

namespace sestavan {

// Connection keys, working arrays, pre-generation checks and the difficulty order (ws.prep.lineOrder).
// 1 on success, 0 when refused (messages shown).
int buildLineOrder(Workspace& ws);
// Builds the sessions from the line order, empties every occupancy grid and sets solutionLoaded.
// 1 on success, 0 when they do not fit ("EN APILA"; nothing is changed then).
int buildSessions(Workspace& ws);
// The part of a line's difficulty that comes from the shape of its sessions.
float shapeDifficulty(Workspace& ws, int line);
// The weighted class load of group g with its class hours (slots): 1 when hours <= 0.
uint8_t groupWeightFactor(Workspace& ws, int g, int hours);
// The exact number of sessions buildSessions would make from the current keys and tables.
long countSessionsToBuild(Workspace& ws);

}  // namespace sestavan
