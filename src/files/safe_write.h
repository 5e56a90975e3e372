// Every file of the system is written whole or not at all: the bytes go to a temporary file in the
// target's folder, which is flushed to disk and then renamed over the target. A crash, a full disk or a
// killed process therefore leaves either the old file or the new one, never a half-written one.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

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

// Reads at most `limit` bytes of a file. False when it cannot be opened or read, or when it is not a
// regular file (a named pipe, a device, a socket, a folder).
bool readFileBytes(const std::filesystem::path& path, std::string& out, size_t limit);

}  // namespace sestavan
