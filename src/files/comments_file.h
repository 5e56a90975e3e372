// The comments file (NAME.KOM beside the data file): the comment of each teacher, group or room that
// has one, which printed timetables can show. After a 14-byte header come 316-byte records: the kind
// letter (P teacher, G group, A room), the abbreviation and the text. Records are never removed: a
// changed comment is rewritten in place, a new one appended, and the first record of an entity counts.
#pragma once

#include <filesystem>
#include <string_view>

#include "store/workspace.h"

namespace sestavan {

inline constexpr int kCommentNoRecord = -1;
inline constexpr int kCommentNoFile = -2;

std::filesystem::path commentsPath(const Workspace& ws);

// The index of an entity's first record in the bytes of a comments file (kCommentNoRecord when it has
// none), with its text (at most 300 characters) when `text` is given.
int findCommentRecord(std::string_view fileBytes, EntityKind table, std::string_view abbrev, std::string* text);

// Loads the comment of row `row` of a table into the store's entityComment (cleared first). Answers the
// record's index, kCommentNoRecord when the file has none for it, kCommentNoFile when there is no file.
int readEntityComment(Workspace& ws, EntityKind table, int row);
// Stores entityComment (at most 300 characters) as the comment of that row.
bool writeEntityComment(Workspace& ws, EntityKind table, int row);
// Stores entityComment for every row of the table whose abbreviation fits the pattern ("*" for all,
// "A*", "*1" or one abbreviation), in one rewrite of the file. Answers how many rows took it, or -1
// when the file could not be written.
int writeEntityCommentForPattern(Workspace& ws, EntityKind table, std::string_view pattern);

}  // namespace sestavan
