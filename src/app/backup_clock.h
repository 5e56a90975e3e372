// The periodic backup: between commands, once the backup interval has passed, the data (and a loaded
// solution) are written under the backup name in the current directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "store/workspace.h"

namespace sestavan {

// Where and how a backup is written. The writers are the data-file and solution-file writers; tests
// may put others in their place.
struct BackupTarget {
    std::filesystem::path directory;  // the current directory
    std::string name = "RESPALDO";    // the backup name (native path text, no extension)
    double intervalMinutes = 10;
    std::function<bool(Workspace&, const std::filesystem::path&)> writeData;
    std::function<bool(Workspace&, const std::filesystem::path&)> writeSolution;
};

class BackupClock {
public:
    // Both stamps become now (whole seconds).
    void start(int64_t now) { lastTick_ = lastBackup_ = now; }

    // Runs on every idle moment. Does nothing more than once a second. With data present and more than
    // the interval passed since the last backup, writes name.DAT and, with a solution loaded, name.R00.
    // Returns true when a backup was written.
    //
    // A backup is not a save: the data and solution keep their "modified" state, so that closing the
    // program still offers to save them to their own files.
    bool onIdle(Workspace& ws, int64_t now, const BackupTarget& target);

    int64_t lastTick() const { return lastTick_; }
    int64_t lastBackup() const { return lastBackup_; }

private:
    int64_t lastTick_ = 0;
    int64_t lastBackup_ = 0;
};

}  // namespace sestavan
