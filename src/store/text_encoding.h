// Texts stay Windows-1252 bytes in the core. These helpers convert at the edges (windows, the batch
// front end) and handle the fixed-width, zero-terminated text fields of the records.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace sestavan {

// Windows-1252 bytes to UTF-8.
std::string toUtf8(std::string_view cp1252);
// UTF-8 to Windows-1252; a character the code page lacks becomes '?'. Invalid UTF-8 bytes are taken
// as Windows-1252 already, so a text that was never UTF-8 passes through unchanged.
std::string fromUtf8(std::string_view utf8);
// Short name for texts written in the source (UTF-8) that the core keeps as Windows-1252.
inline std::string w(std::string_view utf8) { return fromUtf8(utf8); }

// The text of a fixed-width field: up to its terminator, never past the field.
template <size_t N>
std::string_view fieldText(const char (&f)[N]) {
    return std::string_view(f, strnlen(f, N));
}
inline std::string_view fieldText(const char* f, size_t n) { return std::string_view(f, strnlen(f, n)); }

// Writes a text into a fixed-width field: at most N - 1 bytes, the rest zero.
template <size_t N>
void setField(char (&f)[N], std::string_view text) {
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(f, text.data(), n);
    std::memset(f + n, 0, N - n);
}
inline void setField(char* f, size_t size, std::string_view text) {
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(f, text.data(), n);
    std::memset(f + n, 0, size - n);
}

// Upper case of a Windows-1252 character (accented letters included).
char upperCp1252(char c);

}  // namespace sestavan
