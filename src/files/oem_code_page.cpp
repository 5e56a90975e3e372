#include "files/oem_code_page.h"

#include <iconv.h>

#include <array>

namespace sestavan {

namespace {

// The 128 upper characters of code page 850 in Windows-1252, built once through iconv.
const std::array<char, 256>& oemTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = static_cast<char>(i);
        iconv_t cd = iconv_open("CP1252", "CP850");
        for (int i = 128; i < 256; ++i) {
            t[i] = '?';
            if (cd == reinterpret_cast<iconv_t>(-1)) continue;
            char in = static_cast<char>(i);
            char out[8] = {};
            char* inp = &in;
            char* outp = out;
            size_t inLeft = 1, outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) && outp - out == 1)
                t[i] = out[0];
        }
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
        return t;
    }();
    return table;
}

}  // namespace

char oemToAnsiChar(char c) { return oemTable()[static_cast<unsigned char>(c)]; }

void oemToAnsi(char* field, size_t size) {
    const auto& t = oemTable();
    for (size_t i = 0; i < size && field[i] != 0; ++i) field[i] = t[static_cast<unsigned char>(field[i])];
}

}  // namespace sestavan
