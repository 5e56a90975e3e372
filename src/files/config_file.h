// The configuration files (.CFG): everything that is not school data but should outlive a session —
// the six cell layouts with their fonts, the print titles, the day and hour names, the main font, the
// week parameters, the last directory, the window placements, the weights of the generation conditions
// and the backup settings. The start-up configuration SESTAVAN.CFG lives in the working directory; the
// data configuration lives beside each data file with the data file's name.
//
// The file has no header: 12438 bytes, little-endian, in a fixed order. A missing, unreadable or short
// file leaves the defaults; a file shorter than 11000 bytes is deleted.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "store/cell_layout.h"
#include "store/day_hour_names.h"
#include "store/workspace.h"

namespace sestavan {

inline constexpr size_t kConfigurationFileSize = 12438;
inline constexpr size_t kConfigurationMinimumSize = 11000;
inline constexpr int kWindowNormal = 0, kWindowMaximised = 1, kWindowMinimised = 2;

enum class ConfigurationMode { StartUp = 1, Data = 2 };

// The five weights of the generation conditions, in the order the file keeps them.
enum ConditionWeight : int { kWeightWeighting = 0, kWeightAlternation, kWeightContiguity, kWeightPreferences, kWeightProhibitions };

struct Configuration {
    std::array<CellLayout, kCellLayoutCount> layouts;
    DayHourNames names;
    FontSpec mainFont;
    std::string backupName = "RESPALDO";  // Windows-1252, at most 255 characters
    double backupMinutes = 10;

    CellRect dataWindow{20, 20, 800, 500};
    CellRect solutionWindow{10, 10, 800, 500};
    CellRect preferenceWindow{0, 0, 0, 0};
    int32_t dataWindowState = kWindowMaximised;
    int32_t solutionWindowState = kWindowMaximised;
    // Splitter positions of the data window's pages: subject names, teachers, groups, rooms, subject
    // lines, connections.
    std::array<int32_t, 6> splitters{450, 630, 630, 630, 666, 630};
    int32_t reserved = 0;
    std::array<int32_t, 5> weights{50, 20, 10, 5, 50};
    // Return in the data window's grids goes to the row below rather than to the next field ("Intro baja a
    // la fila siguiente"). The file's layout has no room for it: the program keeps it in its settings file
    // beside the start-up configuration, and neither setDefaults nor a configuration file changes it.
    bool returnMovesDown = false;

    // Set by the shell: copies the placements of the windows that exist into the fields above just
    // before a configuration is written.
    std::function<void(Configuration&)> capturePlacements;

    // Everything except the week parameters, the last directory and autoReorganise (which live in the
    // workspace) and returnMovesDown back to the defaults; the layouts' hour range becomes 1..hoursPerDay.
    void setDefaults(int hoursPerDay);
};

// The file of each mode: SESTAVAN.CFG in the working directory, or the data file's name with the
// extension CFG.
std::filesystem::path configurationPath(const Workspace& ws, ConfigurationMode mode);

// Reads a configuration as the program does at start-up (mode 1) or after reading a data file (mode 2).
// Nothing is reported. The week parameters are taken only when they fit the data in memory: with data
// loaded, a configuration whose days or hours per day differ from the data's leaves the week alone, so
// the grids always match the week.
void readConfiguration(Workspace& ws, Configuration& config, ConfigurationMode mode);
void readConfigurationFile(Workspace& ws, Configuration& config, const std::filesystem::path& path, ConfigurationMode mode);
// Writes the file of a mode; a file that cannot be written is skipped without a word.
bool writeConfiguration(Workspace& ws, Configuration& config, ConfigurationMode mode);
bool writeConfigurationFile(Workspace& ws, Configuration& config, const std::filesystem::path& path);

// The bytes of a configuration, and their reading (the defaults must already be set). For tests and
// the fuzzer.
std::string encodeConfiguration(const Workspace& ws, const Configuration& config);
void decodeConfiguration(Workspace& ws, Configuration& config, std::string_view bytes, ConfigurationMode mode);

}  // namespace sestavan
