// Free-text files of every version: at most the capacity is read and every text ends within its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "files/solution_file.h"
#include "fuzz_support.h"

using namespace sestavan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Workspace& ws = fuzzing::fixture().ws;
    ws.store.clearSessions(true);
    decodeFreeTexts(ws, std::string_view(reinterpret_cast<const char*>(data), size));
    const TimetableStore& st = ws.store;
    if (st.freeTextCount < 0 || st.freeTextCount > kFreeTextCapacity) std::abort();
    for (int i = 0; i < st.freeTextCount; ++i) {
        const FreeText& t = st.freeTexts[i];
        if (t.slot < -1 || t.slot >= st.params.weekSlots()) std::abort();
        for (const auto& line : t.lines)
            if (strnlen(line, sizeof line) == sizeof line) std::abort();
    }
    encodeFreeTexts(st);
    return 0;
}
