// Every file of the system is written whole or not at all: the bytes go to a temporary file in the
// target's folder, which is flushed to disk and then renamed over the target. A crash, a full disk or a
// killed process therefore leaves either the old file or the new one, never a half-written one.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sestavan {

// Writes `bytes` to `target` through a temporary file beside it, then syncs the folder so that the
// rename survives a power cut. False when any step failed; the previous target is then untouched and no
// temporary file is left behind. A target that is not a regular file, or whose mode lets nobody write
// it, is refused. When the folder refuses the temporary file (no right to create in it, a name too long
// for the suffix) but the target may be written, the target is rewritten in place.
bool writeFileSafely(const std::filesystem::path& target, std::string_view bytes);

// Called with the temporary file once it is complete and before it replaces the target. Tests use it to
// stand for a crash at the worst moment; answering false abandons the write.
extern std::function<bool(const std::filesystem::path& temporary)> beforeReplaceHook;

// Why `target` may not be written, as a Spanish sentence naming it (Windows-1252), or an empty text when
// it may: an existing regular file that is not write-protected, or a new name in an existing folder.
// Folders, pipes, devices, links that lead nowhere or round in a loop, names too long for the system
// and paths through something that is not a folder are all refused here, before any work is done.
std::string targetProblem(const std::filesystem::path& target);

// Makes sure `folder` is a folder, creating it (and the folders above it) when missing. Answers an
// empty text, or the Spanish reason naming the path at fault (Windows-1252); never throws.
std::string prepareFolder(const std::filesystem::path& folder);

// One file of a set written together.
struct FileToWrite {
    std::filesystem::path target;
    std::string bytes;
};

// Writes a set of files that only make sense together (the tables of an export, the pages of a web
// site): every target is checked first, every file is written to a temporary file beside its target,
// and only when all are complete are they renamed over their targets. On any failure the targets stay
// as they were and no temporary file is left. Answers an empty text, or the Spanish reason naming the
// file at fault (Windows-1252).
std::string writeFilesTogether(const std::vector<FileToWrite>& files);

// Reads at most `limit` bytes of a file. False when it cannot be opened or read, or when it is not a
// regular file (a named pipe, a device, a socket, a folder).
bool readFileBytes(const std::filesystem::path& path, std::string& out, size_t limit);

}  // namespace sestavan
