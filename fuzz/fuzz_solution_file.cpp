// Solution files of every version, read against a small school: sessions, rings and grids stay within
// their tables whatever the bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/solution_file.h"
#include "fuzz_support.h"

using namespace sestavan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Workspace& ws = fuzzing::schoolWorkspace();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!decodeSolution(ws, bytes)) return 0;
    TimetableStore& st = ws.store;
    // Every ring leads back to where it started.
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        int p = st.sessions[i].next, steps = 0;
        while (p != i) {
            if (p < 0 || p > st.lastSessionIndex || ++steps > st.lastSessionIndex + 1) std::abort();
            p = st.sessions[p].next;
        }
        st.blockHead(i);
    }
    encodeSolution(st);
    return 0;
}
