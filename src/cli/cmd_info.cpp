// sestavan-cli info DATA [SOLUTION]: a summary of a data file (week parameters and the number of
// records of every table) and, with a solution, of its sessions.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/output.h"
#include "files/data_file.h"
#include "files/solution_file.h"
#include "store/text_encoding.h"

namespace sestavan::cli {
namespace {

int runInfo(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) return usageError("info", "se espera un archivo de datos y, si se quiere, una soluci\xC3\xB3n");
    CliHost host;
    Workspace ws(host);
    if (!ws.store.allocateStore()) return 2;
    if (!readDataFile(ws, args[0])) return 1;
    if (args.size() == 2 && !readSolution(ws, args[1])) return 1;
    const TimetableStore& st = ws.store;
    const Parameters& p = st.params;

    int linesInUse = 0, connections = 0, flexible = 0;
    bool usedConnection[kConnectionCount] = {}, usedFlexible[kConnectionCount] = {};
    for (int i = 0; i < st.lineCount; ++i) {
        const SubjectLine& l = st.lines[i];
        if (!l.inUse()) continue;
        ++linesInUse;
        if (l.connection >= 1 && l.connection < kConnectionCount) usedConnection[l.connection] = true;
        if (l.flexConnection >= 1 && l.flexConnection < kConnectionCount) usedFlexible[l.flexConnection] = true;
    }
    long weeklyHalfHours = 0;
    for (int i = 0; i < st.lineCount; ++i) {
        const std::string_view h = fieldText(st.lines[i].hours);
        long v = 0;
        bool half = false;
        for (char c : h) {
            if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
            else if (c == kHalfSign) half = true;
        }
        if (st.lines[i].inUse()) weeklyHalfHours += 2 * v + (half ? 1 : 0);
    }
    for (int c = 0; c < kConnectionCount; ++c) {
        connections += usedConnection[c];
        flexible += usedFlexible[c];
    }

    std::string summary = "Datos: " + args[0] + "\n";
    summary += "Semana: " + counted(p.days, "d\xC3\xAD" "a", "d\xC3\xAD" "as") + " de " +
               counted(p.hoursPerDay, "hora", "horas") +
               (p.halfHours ? ", en medias horas" : "") + "\n";
    summary += textf("Asignaturas: %d, profesores: %d, grupos: %d, aulas: %d\n", st.subjectNameCount, st.teacherCount,
                     st.groupCount, st.roomCount);
    summary += textf("L\xC3\xADneas de asignatura: %d (%d en uso), %ld%s horas semanales; conexiones: %d (%d flexible%s)\n",
                     st.lineCount, linesInUse, weeklyHalfHours / 2, weeklyHalfHours % 2 ? ",5" : "", connections,
                     flexible, flexible == 1 ? "" : "s");

    if (const std::string comment = toUtf8(fieldText(st.dataComment.data(), st.dataComment.size())); !comment.empty())
        summary += "Comentario: " + comment + "\n";

    std::string out = "{\n";
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "  \"parameters\": {\"days\": %d, \"hoursPerDay\": %d, \"cuts\": [%d, %d, %d, %d, %d, %d], "
                  "\"maxHoursPerTeacherDay\": %d, \"minHoursPerTeacherDay\": %d, \"halfHours\": %d},\n",
                  p.days, p.hoursPerDay, p.cuts[0], p.cuts[1], p.cuts[2], p.cuts[3], p.cuts[4], p.cuts[5],
                  p.maxHoursPerTeacherDay, p.minHoursPerTeacherDay, p.halfHours);
    out += buf;
    std::snprintf(buf, sizeof buf,
                  "  \"counts\": {\"subjectNames\": %d, \"groups\": %d, \"teachers\": %d, \"rooms\": %d, "
                  "\"subjectLines\": %d, \"subjectLinesInUse\": %d, \"assignmentRows\": %d, \"connections\": %d, "
                  "\"flexibleConnections\": %d},\n",
                  st.subjectNameCount, st.groupCount, st.teacherCount, st.roomCount, st.lineCount, linesInUse,
                  st.assignmentCount, connections, flexible);
    out += buf;
    std::snprintf(buf, sizeof buf, "  \"weeklyHours\": %ld%s,\n", weeklyHalfHours / 2, weeklyHalfHours % 2 ? ".5" : "");
    out += buf;
    out += "  \"comment\": " + jsonString(fieldText(st.dataComment.data(), st.dataComment.size()));
    if (args.size() == 2) {
        int sessions = 0, placed = 0, fixed = 0, marked = 0;
        for (int i = 0; i <= st.lastSessionIndex; ++i) {
            const Session& s = st.sessions[i];
            if (s.line < 0) continue;
            ++sessions;
            if (s.slot >= 0) ++placed;
            if (s.fixed()) ++fixed;
            if (s.marked()) ++marked;
        }
        int freeTexts = 0;
        for (const FreeText& t : st.freeTexts) freeTexts += t.slot != -1;
        std::snprintf(buf, sizeof buf,
                      ",\n  \"solution\": {\"version\": \"%c\", \"sessions\": %d, \"placed\": %d, \"unplaced\": %d, "
                      "\"fixed\": %d, \"marked\": %d, \"freeTexts\": %d, \"records\": %d}",
                      ws.solutionVersion, sessions, placed, sessions - placed, fixed, marked, freeTexts,
                      st.lastSessionIndex + 1);
        out += buf;
        summary += "Soluci\xC3\xB3n: " + args[1] + " (versi\xC3\xB3n " + std::string(1, ws.solutionVersion) + "): " +
                   counted(sessions, "sesi\xC3\xB3n", "sesiones") + ", " + std::to_string(placed) + " colocadas, " +
                   std::to_string(sessions - placed) + " sin colocar, " + std::to_string(fixed) + " fijadas, " +
                   std::to_string(marked) + " marcadas\n";
    }
    out += "\n}\n";
    printResult(out, summary);
    return 0;
}

Registration reg{Command{"info", "DATA.DAT [SOLUCION.Rnn]",
                         "resumen: par\xC3\xA1metros de la semana, n\xC3\xBAmero de registros de cada tabla "
                         "y, con una soluci\xC3\xB3n, sesiones colocadas, sin colocar, fijadas y marcadas",
                         runInfo}};

}  // namespace
}  // namespace sestavan::cli
