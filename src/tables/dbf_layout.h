// The layout of a dBASE table file as its header describes it: the field descriptors, the header and
// record lengths and the record count. Every file that comes from outside is checked here before a
// single record is read, so a malformed or truncated table is refused with a message instead of being
// read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sestavan {

struct DbfFieldLayout {
    std::string name;  // upper-case ASCII, at most 10 characters
    char type = 'C';   // dBASE type letter: C, N, F, L, D, M ...
    int width = 0;
    int decimals = 0;
    int offset = 0;    // within the record, after the deletion flag
};

struct DbfLayout {
    std::vector<DbfFieldLayout> fields;
    int headerLength = 0;
    int recordLength = 0;
    uint32_t recordCount = 0;
    int languageDriver = 0;  // byte 29 of the header (0x57 = Windows ANSI)
};

// Checks the header of a table file of fileSize bytes whose first bytes are in data (at least the whole
// header when the file has one). On a fault returns false with a Spanish reason in error.
bool inspectDbfHeader(const uint8_t* data, size_t size, uint64_t fileSize, DbfLayout& layout, std::string& error);

}  // namespace sestavan
