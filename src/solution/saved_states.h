// Saved states: numbered snapshots of the data (NAME.Knn) and the solution (NAME.Snn with its free
// texts in NAME.Lnn) beside the data file. Names are compared without regard to case, so the states of
// "instituto.DAT" are found whether they were written as "INSTITUTO.K01" or "instituto.k01".
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/workspace.h"

namespace sestavan {

inline constexpr int kMaxStates = 99;

struct SavedState {
    int number = 0;
    std::filesystem::path dataFile;  // the Knn file
    std::string line;                // "01   2026-12-13  10:15:00"
};

// The states present beside the data file, in the order the folder lists them.
std::vector<SavedState> listStates(const Workspace& ws);
// The lowest number from 1 to 99 not used by a state, or 0 when all are used.
int nextStateNumber(const Workspace& ws);
// Writes the data to Knn and, with a solution loaded, the solution to Snn (and Lnn). Answers the
// number written, or 0 (the limit warning shown, or a write failed).
int saveState(Workspace& ws);
// Reads state n: the data from Knn and, when Snn exists, the solution. The questions about unsaved
// data and solution are asked first (saveData / saveSolution do the saving). False when cancelled or
// the state cannot be read.
struct RecoverHooks {
    std::function<bool()> saveData;
    std::function<bool()> saveSolution;
    std::function<void()> closeWindows;
};
bool recoverState(Workspace& ws, int n, const RecoverHooks& hooks = {});
// Deletes the Knn, Snn and Lnn files of state n (those that exist).
void deleteState(const Workspace& ws, int n);
// Deletes every file named like the data file whose extension starts with K, S or L.
void deleteAllStates(const Workspace& ws);

}  // namespace sestavan
