// sestavan-cli sessions DATA.DAT: builds the session table in difficulty order and prints one line per
// session, so that the numbering can be inspected.
#include <cstdio>

#include "cli/commands.h"
#include "files/data_file.h"
#include "prepare/session_table.h"
#include "store/text_encoding.h"

namespace sestavan::cli {
namespace {

std::string abbrevOf(const std::vector<EntityRecord>& table, int count, int index) {
    if (index == WILDCARD_ENTITY) return "*";
    if (!isReal(index) || index < 0 || index >= count) return "-";
    const std::string_view a = fieldText(table[index].abbrev);
    return a.empty() ? "-" : toUtf8(a);
}

int runSessions(const std::vector<std::string>& args) {
    if (args.size() != 1) return usageError("sessions", "se espera un archivo de datos");
    CliHost host;
    Workspace ws(host);
    if (!ws.store.allocateStore()) return 2;
    if (!readDataFile(ws, args[0])) return 2;
    ws.params().askChecks = 0;
    if (!buildLineOrder(ws) || !buildSessions(ws)) {
        for (const ErrorRow& r : ws.errorRows)
            if (r.linea >= 0 || r.tabla.empty())
                std::fprintf(stderr, "%s\t%s\t%d\t%d\n", toUtf8(r.texto).c_str(), toUtf8(r.tabla).c_str(), r.linea, r.item);
        return 1;
    }
    const TimetableStore& st = ws.store;
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        const Session& s = st.sessions[i];
        std::string subject = "-";
        if (isReal(s.subjectName) && s.subjectName < st.subjectNameCount) {
            const std::string_view a = fieldText(st.subjectNames[s.subjectName].abbrev);
            if (!a.empty()) subject = toUtf8(a);
        }
        std::printf("%d\t%d\t%s\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", i, s.line, subject.c_str(),
                    abbrevOf(st.groups, st.groupCount, s.group).c_str(),
                    abbrevOf(st.teachers, st.teacherCount, s.teacher).c_str(),
                    abbrevOf(st.rooms, st.roomCount, s.room).c_str(), s.length, s.next, s.connOffset, s.unitIndex,
                    s.hours, s.blockId, s.connRow, s.connCol);
    }
    return 0;
}

Registration reg{Command{"sessions", "DATA.DAT",
                         "numera las sesiones en orden de dificultad y muestra una por línea (índice, línea, "
                         "asignatura, grupo, profesor, aula, longitud, siguiente, desplazamiento, unidad, horas, "
                         "bloque, fila, columna)",
                         runSessions}};

}  // namespace
}  // namespace sestavan::cli
