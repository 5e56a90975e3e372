// Connection keys: every subject line's references resolved once into its LineKeys, and every connection
// number in use given its member list and its cell table, which lays the connected sessions of all its
// lines side by side in time (one row per line of a plain connection, one row per level of a flexible
// one, and a summary row of block marks).
#pragma once

#include <cstdint>
#include <vector>

#include "store/workspace.h"

namespace sestavan {

// The most orders of one level's lines that the table of a flexible connection tries per stage. A level
// of up to six lines tries every order; a larger level tries only the first 720 orders of the
// enumeration before it lowers its demands, so that twenty lines never keep the program busy.
inline constexpr uint64_t kMaxOrdersPerStage = 720;
// The most arrangements one call of anotherCombination examines before it reports that none is left.
inline constexpr int kMaxCombinationSteps = 20000;

// Rebuilds every LineKeys record, member list and cell table. 1 on success; 0 when a connection has too
// many lines (message shown) or memory runs out. Answers 1 at once while keysEnabled is off.
int buildConnectionKeys(Workspace& ws);
// Builds the cell table of connection c: 1 when it got one, 0 when it has no members or its levels are
// outside 1..9.
int buildConnectionTable(Workspace& ws, int c);
// 1 when putting line ℓ in column col of connection c would share a teacher or room with a line
// already in that column.
int clashesInColumn(Workspace& ws, int c, int line, int col);
// Turns the table of flexible connection c into its next arrangement: 1 when a different one was
// produced, 0 when none is left (the enumeration then starts again).
int anotherCombination(Workspace& ws, int c);
// Starts the enumeration of arrangements from the first again.
void restartCombinations(Workspace& ws);
// Number of member lines of connection c (at most 100), 0 when it has none.
int connectionSize(Workspace& ws, int c);
// The k-th order of 0..n-1 (0 <= k < n!).
std::vector<int> permutationByIndex(int n, uint64_t k);
// n! in unsigned 32-bit arithmetic (wraps above 12!); 1 for n <= 1.
uint32_t factorial(int n);

}  // namespace sestavan
