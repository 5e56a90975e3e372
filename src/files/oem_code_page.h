// The oldest data and solution files were written on systems that stored texts in the DOS (OEM) code
// page. They are taken as code page 850, the Western European DOS page, and converted to the
// Windows-1252 texts of the store.
#pragma once

#include <cstddef>

namespace sestavan {

// Converts the text of a field up to its terminator (never past `size` bytes) in place. A character
// that Windows-1252 lacks becomes '?'.
void oemToAnsi(char* field, size_t size);
template <size_t N>
void oemToAnsi(char (&field)[N]) {
    oemToAnsi(field, N);
}
// One character.
char oemToAnsiChar(char c);

}  // namespace sestavan
