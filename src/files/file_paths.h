// Names of the files that belong together: the data file NAME.DAT, its configuration NAME.CFG, its
// comments NAME.KOM, its solutions NAME.Rnn with their free-text files NAME.Tnn. The real case of every
// path is kept; names and extensions are compared without regard to case, so that a data file
// "instituto.dat" still finds its "INSTITUTO.CFG".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sestavan {

// ASCII comparison without regard to case (file names).
bool equalsIgnoringCase(std::string_view a, std::string_view b);
std::string upperAscii(std::string_view s);

// The file beside `path` with the same stem and the extension `extension` (".CFG"). When a file of
// that name exists in another case, that file is answered; otherwise the name with `extension` as
// given.
std::filesystem::path siblingWithExtension(const std::filesystem::path& path, std::string_view extension);

// The free-text file of a solution file: the extension's first letter S becomes L, any other becomes T
// (R01 gives T01, S03 gives L03); the rest of the extension is upper-cased.
std::filesystem::path freeTextPathFor(const std::filesystem::path& solutionPath);

// Native path <-> the Windows-1252 text shown in messages and the status line.
std::string pathText(const std::filesystem::path& path);

}  // namespace sestavan
