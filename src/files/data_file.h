// The data file (.DAT): one school's week parameters, subject names, groups, teachers and rooms with
// their availability grids, subject lines, assignment rows, the data comment and the appearance of the
// connections. A short text header is followed by binary sections that are images of the store's
// tables. The writer always writes the current version "F"; the reader also takes the older versions
// "2" to "E" and converts them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "store/workspace.h"

namespace sestavan {

inline constexpr char kFileMagic[] = "ZEMTRA-VF.00E";  // index 8 is the version letter
inline constexpr char kCurrentVersion = 'F';

// Writes the store's data to `path` in the current version, then the data's configuration file when the
// workspace has a configuration. The caller commits the data window first. On failure shows
// "Imposible abrir archivo." and leaves any file that was at `path` as it was.
bool writeDataFile(Workspace& ws, const std::filesystem::path& path);

// Replaces the store's data by the file's content, in any version from "2" on. On success the data
// path, the solution folder and the last directory follow the file and the data's configuration is
// read. A file that cannot be opened leaves the store untouched; any other refusal leaves it empty with
// no data present.
bool readDataFile(Workspace& ws, const std::filesystem::path& path);

// The bytes the writer stores (no disk, no messages). The connections' member lists and flexible marks
// are written as zeros; the store is not changed.
std::string encodeDataFile(const TimetableStore& store);
// Empties the store and fills it from the bytes of a data file; messages as readDataFile. Does not
// touch paths or the configuration.
bool decodeDataFile(Workspace& ws, std::string_view bytes);

}  // namespace sestavan
