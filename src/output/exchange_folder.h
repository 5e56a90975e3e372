// The exchange folder: where the school-management program and the group organiser leave their dBASE
// tables and take the timetable back. It is a setting of the start-up configuration; SESTAVAN.CFG has a
// fixed layout with no room for a path, so the folder is kept in a small text file of its own beside it,
// "SESTAVAN.INI" in the working directory, as the line "intercambio=<folder>" (UTF-8). Without the file
// (or the line) the folder is "intercambio" inside the working directory.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sestavan {

inline constexpr const char* kExchangeSettingsFile = "SESTAVAN.INI";

std::filesystem::path defaultExchangeFolder(const std::filesystem::path& workDir);
// The settings file of the working directory (found whatever the case of its name).
std::filesystem::path exchangeSettingsPath(const std::filesystem::path& workDir);
// The chosen folder, or the default when none was chosen. A relative folder counts from workDir.
std::filesystem::path readExchangeFolder(const std::filesystem::path& workDir);
// Keeps the folder for the next start; other lines of the settings file are kept. False when the file
// cannot be written.
bool writeExchangeFolder(const std::filesystem::path& workDir, const std::filesystem::path& folder);

// The file of a folder whose name equals `name` without regard to case, or an empty path.
std::filesystem::path findFileIgnoringCase(const std::filesystem::path& folder, std::string_view name);

}  // namespace sestavan
