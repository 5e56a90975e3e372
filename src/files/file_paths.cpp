/*
 * Path helpers: ASCII-only case-insensitive comparison and upper-casing, finding a sibling file
 * with a given extension even when its case differs on disk, deriving the free-text file from a
 * solution file's extension, and turning a path into display text.
 */
#include "files/file_paths.h"

#include <system_error>

#include "store/text_encoding.h"

namespace sestavan {

namespace {
// Only ASCII a to z change; every other byte, including those of non-ASCII characters, stays as it
// is.
char upperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAsciiChar(a[i]) != upperAsciiChar(b[i])) return false;
    return true;
}

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upperAsciiChar(c);
    return out;
}

// Returns the exact name if it exists; otherwise the first directory entry matching it ignoring
// ASCII case; otherwise the exact name, which may not exist. Directory errors end the scan
// quietly.
std::filesystem::path siblingWithExtension(const std::filesystem::path& path, std::string_view extension) {
    std::filesystem::path wanted = path;
    wanted.replace_extension(std::string(extension));
    std::error_code ec;
    if (std::filesystem::exists(wanted, ec)) return wanted;
    const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    const std::string name = wanted.filename().string();
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (equalsIgnoringCase(candidate, name)) return path.parent_path() / candidate;
    }
    return wanted;
}

std::filesystem::path freeTextPathFor(const std::filesystem::path& solutionPath) {
    std::string ext = upperAscii(solutionPath.extension().string());  // ".R01"
    // The second character becomes 'L' for an 'S' extension and 'T' for any other, so ".S01" gives
    // ".L01" and ".R01" gives ".T01"; an empty or bare "." extension gives ".T".
    if (ext.size() >= 2) ext[1] = ext[1] == 'S' ? 'L' : 'T';
    else ext = ".T";
    return siblingWithExtension(solutionPath, ext);
}

std::string pathText(const std::filesystem::path& path) { return fromUtf8(path.string()); }

}  // namespace sestavan
