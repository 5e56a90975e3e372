// FET files: whatever the bytes, the reader answers or refuses, and a school it accepts maps into the
// store within its capacities, with session texts the rest of the program can read.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_support.h"
#include "import/fet_mapping.h"
#include "import/fet_school.h"
#include "import/fet_timetable.h"
#include "store/notations.h"

using namespace sestavan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FetTimetable timetable;
    std::string error;
    parseFetTimetable(bytes, timetable, error);
    FetSchool school;
    if (!parseFetSchool(bytes, school, error)) return 0;
    Workspace& ws = fuzzing::fixture().ws;
    FetMapping mapping;
    if (!mapFetSchool(ws, school, mapping, error)) {
        if (ws.store.lineCount != 0) std::abort();
        return 0;
    }
    const TimetableStore& st = ws.store;
    if (st.lineCount > kSubjectLineCapacity || st.groupCount > kGroupCapacity || st.teacherCount > kTeacherCapacity ||
        st.roomCount > kRoomCapacity || st.subjectNameCount > kSubjectNameCapacity)
        std::abort();
    for (int i = 0; i < st.lineCount; ++i) {
        const SubjectLine& l = st.lines[i];
        if (l.connection != NO_ENTITY && (l.connection < 1 || l.connection > 999)) std::abort();
        if (sessionTokenAt(fieldText(l.sessions), 14) != 0) std::abort();
    }
    mapping.report.text();
    validateImportedData(ws);
    return 0;
}
