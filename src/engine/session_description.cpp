/*
 * Lays out one session on a line of 31 spaces, each field at its own column: the subject, group,
 * teacher and room abbreviations, the block's remaining length in units, the hour type and the
 * connection number. Reassigned or chosen entities are shown in place of the line's own.
 */
#include "engine/session_description.h"

#include <cstdio>
#include <cstring>

#include "engine/session_grids.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {
// Pads with spaces when the text runs past the end; writing 4 characters at column 28 grows the
// line to 32.
void writeAt(std::string& line, size_t column, std::string_view text) {
    // Written without a terminator: a later field may overwrite the tail of a long one.
    if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
    line.replace(column, text.size(), text);
}

// An absent or out-of-range entity gives an empty view, which leaves its column blank.
std::string_view abbrevOf(const std::vector<EntityRecord>& table, int e) {
    if (!isReal(e) || e < 0 || e >= static_cast<int>(table.size())) return {};
    return fieldText(table[static_cast<size_t>(e)].abbrev);
}
}  // namespace

std::string sessionDescription(const TimetableStore& store, int session) {
    if (session < 0 || session >= static_cast<int>(store.sessions.size())) return {};
    const Session& s = store.sessions[static_cast<size_t>(session)];
    if (s.line < 0) return {};
    std::string line(31, ' ');
    if (isReal(s.subjectName) && s.subjectName >= 0 && s.subjectName < static_cast<int>(store.subjectNames.size()))
        writeAt(line, 0, fieldText(store.subjectNames[static_cast<size_t>(s.subjectName)].abbrev));
    writeAt(line, 5, abbrevOf(store.groups, effectiveGroup(s)));
    writeAt(line, 10, abbrevOf(store.teachers, effectiveTeacher(s)));
    writeAt(line, 15, abbrevOf(store.rooms, effectiveRoom(s)));
    const int u = store.params.unitSlots();
    const int span = blockSpan(store.params, s);
    if (span > 0) {
        char buf[32];
        // A span of 3 slots with 2 slots per unit prints 1.5.
        std::snprintf(buf, sizeof buf, "%1.1f", static_cast<double>(span) / u);
        writeAt(line, 20, buf);
    }
    if (s.hourType != 0) writeAt(line, 25, std::string_view(&s.hourType, 1));
    // A flexible connection wins over the plain one, and each counts only within [0, NO_ENTITY).
    const int connection = s.flexConnection >= 0 && s.flexConnection < NO_ENTITY ? s.flexConnection
                           : s.connection >= 0 && s.connection < NO_ENTITY   ? s.connection
                                                                             : -1;
    if (connection >= 0) writeAt(line, 28, std::to_string(connection));
    return line;
}

}  // namespace sestavan
