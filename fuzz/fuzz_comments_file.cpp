// Comments files: looking up any entity in any bytes stays within the file and the text's 300 characters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/comments_file.h"
#include "fuzz_support.h"

using namespace sestavan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const char* const abbrevs[] = {"GAR", "1A", "LAB", "", "A01"};
    for (EntityKind t : kEntityKinds)
        for (const char* a : abbrevs) {
            std::string text;
            const int k = findCommentRecord(bytes, t, a, &text);
            if (k >= 0 && (text.size() > kEntityCommentMaxChars || 14 + 316 * static_cast<size_t>(k + 1) > size))
                std::abort();
        }
    return 0;
}
