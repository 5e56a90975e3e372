// Data files of every version: whatever the bytes, the reader answers and leaves a consistent store;
// what it accepts, the writer writes back in a form the reader accepts again with the same counts.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/data_file.h"
#include "fuzz_support.h"

using namespace sestavan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Workspace& ws = fuzzing::fixture().ws;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!decodeDataFile(ws, bytes)) return 0;
    TimetableStore& st = ws.store;
    const int counts[] = {st.subjectNameCount, st.groupCount, st.teacherCount, st.roomCount, st.lineCount};
    const std::string again = encodeDataFile(st);
    if (!decodeDataFile(ws, again)) std::abort();
    const int after[] = {st.subjectNameCount, st.groupCount, st.teacherCount, st.roomCount, st.lineCount};
    for (int k = 0; k < 5; ++k)
        if (counts[k] != after[k]) std::abort();
    return 0;
}
