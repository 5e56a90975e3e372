// The solution file (NAME.Rnn) and its free-text file (NAME.Tnn): the position, state and chosen
// teacher and room of every session, the solution's comment, and the texts written into timetable
// cells. Sessions are stored by the codes of their subject, group, teacher and room, so a solution
// can be read against data that changed since; codes that no longer exist become "none" (or
// "wildcard" where they still match as a pattern) and the rebuild sorts them out.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "store/workspace.h"

namespace sestavan {

// Loads a solution and its free-text file into the store's sessions, free texts and occupancy grids.
// On success a solution is loaded, unchanged, and not yet in step with the data.
bool readSolution(Workspace& ws, const std::filesystem::path& path);
// Writes the sessions and the comment to `path`, and the used free texts to the matching free-text
// file. Each file is replaced only once it is complete.
bool writeSolution(Workspace& ws, const std::filesystem::path& path);

// Why the solution in the store does not belong to the data in it, or an empty text when it does. A
// solution read against data it was not made for keeps its sessions but loses their lines: when most of
// them (more than half) name no line, it is another school's or another version's timetable, and
// printing, publishing or exporting it would give empty timetables. Filler units of a connection name
// no line either, but they are a few. Windows-1252.
std::string solutionMismatch(const TimetableStore& store);

// The bytes of the two files (no disk, no messages). encodeSolution clears the transient flag bits of
// the sessions as the writer does.
std::string encodeSolution(TimetableStore& store);
std::string encodeFreeTexts(const TimetableStore& store);
// Resets the sessions and free texts and reads a solution file's bytes; messages as readSolution.
bool decodeSolution(Workspace& ws, std::string_view bytes);
// Reads a free-text file's bytes into the free texts (after decodeSolution).
bool decodeFreeTexts(Workspace& ws, std::string_view bytes);

}  // namespace sestavan
