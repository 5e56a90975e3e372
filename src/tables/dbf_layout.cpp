/*
 * Checks a dBASE table header held in a byte buffer and fills a DbfLayout from it, or returns
 * false with a Spanish reason through the local fail helper. It reads the fixed 32-byte header,
 * then walks the 32-byte field descriptors until the 0x0D terminator and gives each field its
 * offset within the record. Last, it checks that the fields fit the declared record length and
 * that the file is long enough for every declared record.
 */
#include "tables/dbf_layout.h"

#include <cstdio>

namespace sestavan {

namespace {
constexpr int kFileHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr uint8_t kHeaderTerminator = 0x0D;

bool fail(std::string& error, const char* reason) {
    error = reason;
    return false;
}
}  // namespace

bool inspectDbfHeader(const uint8_t* data, size_t size, uint64_t fileSize, DbfLayout& layout, std::string& error) {
    layout = DbfLayout();
    // Both sizes must cover the fixed header, so that bytes 0 to 31 can be read below.
    if (size < kFileHeaderSize || fileSize < kFileHeaderSize)
        return fail(error, "el fichero es demasiado corto para ser una tabla dBASE");
    const uint8_t version = data[0];
    // dBASE 7 uses 48-byte field descriptors and a longer header; this engine reads the 32-byte form
    // that dBASE III, IV and 5 write.
    if ((version & 0x07) == 0x04) return fail(error, "formato de tabla dBASE 7 no admitido");
    layout.recordCount = static_cast<uint32_t>(data[4]) | (static_cast<uint32_t>(data[5]) << 8) |
                         (static_cast<uint32_t>(data[6]) << 16) | (static_cast<uint32_t>(data[7]) << 24);
    // These are little-endian 16-bit values, so a header is at most 65535 bytes long.
    layout.headerLength = data[8] | (data[9] << 8);
    layout.recordLength = data[10] | (data[11] << 8);
    layout.languageDriver = data[29];
    // The smallest valid header is 65 bytes: the fixed part, one descriptor and the terminator
    // byte.
    if (layout.headerLength < kFileHeaderSize + kDescriptorSize + 1)
        return fail(error, "la cabecera es demasiado corta");
    if (static_cast<uint64_t>(layout.headerLength) > fileSize || static_cast<size_t>(layout.headerLength) > size)
        return fail(error, "la cabecera es m\xE1s larga que el fichero");

    int offset = 1;  // byte 0 of every record is the deletion flag
    bool terminated = false;
    // For a 97-byte header the descriptors are read at 32 and 64, and the terminator is found at
    // 96.
    for (int pos = kFileHeaderSize; pos < layout.headerLength; pos += kDescriptorSize) {
        if (data[pos] == kHeaderTerminator) {
            terminated = true;
            break;
        }
        // A descriptor that starts inside the header but ends past it is refused rather than read.
        if (pos + kDescriptorSize > layout.headerLength)
            return fail(error, "un campo sobrepasa el final de la cabecera");
        const uint8_t* d = data + pos;
        DbfFieldLayout f;
        for (int i = 0; i < 11 && d[i] != 0; ++i) f.name.push_back(static_cast<char>(d[i]));
        if (f.name.empty()) return fail(error, "un campo no tiene nombre");
        for (char c : f.name)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                return fail(error, "un nombre de campo tiene caracteres no v\xE1lidos");
        f.type = static_cast<char>(d[11]);
        f.width = d[16];
        f.decimals = d[17];
        if (f.width == 0) return fail(error, "un campo tiene anchura cero");
        f.offset = offset;
        // Fields lie back to back. Widths 10 and 6 give offsets 1 and 11, and offset ends at 17,
        // which the declared record length must reach.
        offset += f.width;
        layout.fields.push_back(std::move(f));
    }
    if (!terminated && layout.fields.empty()) return fail(error, "la tabla no tiene campos");
    if (layout.fields.empty()) return fail(error, "la tabla no tiene campos");
    if (offset > layout.recordLength)
        return fail(error, "los campos no caben en la longitud de registro declarada");
    const uint64_t needed =
        static_cast<uint64_t>(layout.headerLength) + static_cast<uint64_t>(layout.recordCount) * layout.recordLength;
    if (needed > fileSize) {
        char buf[160];
        // The header was checked to fit the file, and the record length is at least 2, so the
        // difference is non-negative and the divisor non-zero. A 97-byte header with 17-byte
        // records in a 131-byte file reports 2 records.
        std::snprintf(buf, sizeof buf, "el fichero est\xE1 truncado: declara %u registros y solo contiene %llu",
                      layout.recordCount,
                      static_cast<unsigned long long>((fileSize - layout.headerLength) / layout.recordLength));
        error = buf;
        return false;
    }
    return true;
}

}  // namespace sestavan
