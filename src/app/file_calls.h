// The file operations the shell calls: the data file, the solution file and the configuration files.
// Kept in one place so the shell's commands read as their steps.
#pragma once

#include <filesystem>

#include "store/workspace.h"

namespace sestavan {

bool shellReadDataFile(Workspace& ws, const std::filesystem::path& path);
bool shellWriteDataFile(Workspace& ws, const std::filesystem::path& path);
bool shellWriteSolution(Workspace& ws, const std::filesystem::path& path);

}  // namespace sestavan
