#include "app/backup_clock.h"

namespace sestavan {

bool BackupClock::onIdle(Workspace& ws, int64_t now, const BackupTarget& target) {
    if (now == lastTick_) return false;
    lastTick_ = now;
    if (!ws.params().dataPresent) return false;
    if (static_cast<double>(now - lastBackup_) <= target.intervalMinutes * 60.0) return false;
    lastBackup_ = now;

    const bool dataModified = ws.dataModified;
    const uint8_t solutionDirty = ws.params().solutionDirty;
    const std::filesystem::path dataPath = ws.dataPath, solutionPath = ws.solutionPath;
    const std::filesystem::path base = target.directory / target.name;
    if (target.writeData) target.writeData(ws, std::filesystem::path(base).concat(".DAT"));
    if (ws.params().solutionLoaded && target.writeSolution)
        target.writeSolution(ws, std::filesystem::path(base).concat(".R00"));
    ws.dataModified = dataModified;
    ws.dataPath = dataPath;
    ws.solutionPath = solutionPath;
    ws.params().solutionDirty = solutionDirty;
    return true;
}

}  // namespace sestavan
