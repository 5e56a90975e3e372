#include "prepare/validation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "tables/error_table.h"
#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

bool given(int v) { return v != NO_ENTITY; }

// The most lines one level of a flexible connection's table holds.
constexpr int kMaxLinesPerFlexLevel = 20;

// Formats a message written in the source as UTF-8 into the Windows-1252 text of a row.
template <typename... Args>
std::string format(std::string_view utf8, Args... args) {
    const std::string f = w(utf8);
    char buf[256];
    std::snprintf(buf, sizeof buf, f.c_str(), args...);
    return buf;
}

template <typename... Args>
void row(Workspace& ws, const char* table, int line, int item, std::string_view utf8, Args... args) {
    addErrorRow(ws, format(utf8, args...), table, line, item);
}

// Removes the trailing blanks of a fixed-width text field.
void trimField(char* f, size_t n) {
    size_t len = strnlen(f, n);
    while (len > 0 && f[len - 1] == ' ') f[--len] = 0;
}
template <size_t N>
void trimField(char (&f)[N]) {
    trimField(f, N);
}

// Zeroes the characters after the end of a session text, up to position 2 x days.
template <size_t N>
void zeroAfterEnd(char (&f)[N], int days) {
    const size_t end = strnlen(f, N);
    const size_t upTo = std::min<size_t>(N - 1, static_cast<size_t>(std::max(0, 2 * days)));
    for (size_t i = end; i <= upTo; ++i) f[i] = 0;
}

bool isBlankType(char c) { return c == 0 || c == ' '; }

// Token values of a session text, in order.
std::vector<int> tokens(std::string_view text) {
    std::vector<int> out;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '(' || c == ')' || c == '.') {
            out.push_back(c);
            ++i;
        } else if (i + 1 < text.size() && text[i + 1] == kHalfSign) {
            out.push_back(2 * (c - '0') + 1);
            i += 2;
        } else {
            out.push_back(2 * (c - '0'));
            ++i;
        }
    }
    return out;
}

// Slots of the sessions of a text: 1 for each '½', 2 x the digit for any other character; markers
// are left out when skipMarkers.
int sessionTotal(std::string_view text, bool skipMarkers) {
    int total = 0;
    for (char c : text) {
        if (c == kHalfSign) total += 1;
        else if (skipMarkers && (c == '.' || c == '(' || c == ')')) continue;
        else total += 2 * (c - '0');
    }
    return total;
}

int connectedSlots(std::string_view text) {
    int total = 0;
    for (int v : tokens(text))
        if (v != '(' && v != ')' && v != '.') total += v;
    return total;
}

int tokenSum(std::string_view text) {
    int total = 0;
    for (int v : tokens(text)) total += v;
    return total;
}

bool hasHalf(std::string_view t) { return t.find(kHalfSign) != std::string_view::npos; }

}  // namespace

void checkSubjectNames(Workspace& ws) {
    if (!ws.validationEnabled || !ws.store.allocated()) return;
    TimetableStore& st = ws.store;
    const char* T = "NOMASG";
    addErrorRow(ws, "EN NOMBRES DE ASIGNATURAS", T, -1, -1);
    for (int i = 0; i < st.subjectNameCount; ++i) {
        SubjectName& s = st.subjectNames[i];
        trimField(s.abbrev);
        trimField(s.name);
        if (s.abbrev[0] == 0) row(ws, T, i, 0, "Sin abreviatura en línea nº %d", i + 1);
        if (findSubjectName(st, fieldText(s.abbrev), i) >= 0) row(ws, T, i, 0, "Abreviatura repetida en línea nº %d", i + 1);
        if (s.weight < 1 || s.weight > 5) row(ws, T, i, 2, "Ponderación errónea en línea nº %d (entre 1 y 5)", i + 1);
    }
}

void checkSubjectLines(Workspace& ws) {
    if (!ws.validationEnabled || !ws.store.allocated()) return;
    TimetableStore& st = ws.store;
    int count = 0;
    for (int i = kSubjectLineCapacity - 1; i >= 0; --i)
        if (st.lines[i].subject[0] != 0) {
            count = i + 1;
            break;
        }
    st.lineCount = count;
    addErrorRow(ws, "EN ASIGNATURAS", "ASIG", -1, -1);
    for (int i = 0; i < count; ++i)
        if (st.lines[i].subject[0] != 0) checkSubjectLine(ws, i);
}

void checkSubjectLine(Workspace& ws, int i) {
    if (!ws.validationEnabled || !ws.store.allocated() || i < 0 || i >= kSubjectLineCapacity) return;
    TimetableStore& st = ws.store;
    const Parameters& p = st.params;
    SubjectLine& l = st.lines[i];
    const char* T = "ASIG";
    const int N = i + 1;

    trimField(l.subject);
    trimField(l.group);
    trimField(l.teacher);
    trimField(l.room);
    trimField(l.sessions);
    trimField(l.connectedSessions);
    const std::string_view subject = fieldText(l.subject), group = fieldText(l.group), teacher = fieldText(l.teacher),
                           room = fieldText(l.room);

    if (findSubjectName(st, subject) < 0) row(ws, T, i, 0, "Asignatura desconocida en línea nº %d", N);
    if (!group.empty() && findEntityByAbbrev(st.groups, st.groupCount, group) == -2)
        row(ws, T, i, 1, "Grupo desconocido en línea nº %d", N);
    if (!teacher.empty() && findEntityByAbbrev(st.teachers, st.teacherCount, teacher) == -2)
        row(ws, T, i, 2, "Profesor desconocido en línea nº %d", N);
    if (teacher.find('*') != std::string_view::npos && teacher.size() > 1)
        row(ws, T, i, 2, "Profesor indeterminado (prohibido 'P*' p.ej.) en línea nº %d", N);
    if (teacher == "*" && group.empty()) row(ws, T, i, 2, "Profesor indeterminado y sin grupo en línea nº %d", N);
    if (group.find('*') != std::string_view::npos)
        row(ws, T, i, 2, "Grupo indeterminado (prohibido 'G*' p.ej.) en línea nº %d", N);
    if (!room.empty() && findEntityByAbbrev(st.rooms, st.roomCount, room) == -2)
        row(ws, T, i, 3, "Aula desconocida en línea nº %d", N);

    const int hours = halfHourCount(fieldText(l.hours));
    if (hours < 1 || hours > p.days * p.hoursPerDay * 2) row(ws, T, i, 4, "Nº de horas incorrecto en línea nº %d", N);

    zeroAfterEnd(l.sessions, p.days);
    const std::string_view sessions = fieldText(l.sessions);
    for (size_t k = 0; k < sessions.size(); ++k)
        if (sessions[k] == kHalfSign && (k == 0 || sessions[k - 1] == kHalfSign)) {
            addErrorRow(ws, w("En sesiones. Antes del '½' debe haber un número (0,1,2..)"), T, i, 4);
            break;
        }
    if (sessionTotal(sessions, false) != hours)
        row(ws, T, i, 5, "Total de sesiones diferente de nº de horas. Línea nº %d", N);
    if (tokens(sessions).size() > 14) row(ws, T, i, 5, "Demasiadas sesiones (más de 14) en línea nº %d", N);
    if (!isBlankType(l.hourType) && l.hourType != 'G' && l.hourType != 'B')
        row(ws, T, i, 6, "Tipo incorrecto (' ' o 'G' o 'B') en línea nº %d", N);

    const int conn = l.connection, flex = l.flexConnection, level = l.flexLevel;
    if (given(conn) && (conn < 1 || conn > 999))
        row(ws, T, i, 8, "Nº de conexión incorrecto (nº con<1 o nº con>999) en línea nº %d", N);
    if (given(flex) && (flex < 1 || flex > 999))
        row(ws, T, i, 8, "Nº de conexión flexible incorrecto (nº con<1 o nº con>999) en línea nº %d", N);
    if (given(level) && (level < 0 || level > 9))
        row(ws, T, i, 8, "Nivel de conexión incorrecto (nivel<1 o nivel>5) en línea nº %d", N);
    if (given(level) && !given(flex))
        row(ws, T, i, 8, "Hay nivel de conexión sin nº de conexión flexible en línea nº %d", N);
    if (given(flex) && !given(level)) row(ws, T, i, 8, "Nº de conexión flexible sin nivel en línea nº %d", N);
    const std::string_view connected = fieldText(l.connectedSessions);
    if (given(flex) && given(level) && connected.find('.') != std::string_view::npos)
        row(ws, T, i, 8, "No se puede poner puntos en conexión flexible - línea nº %d", N);

    const int lines = st.lineCount;
    auto other = [&](int j) { return j != i && st.lines[j].inUse(); };
    if (given(flex)) {
        for (int j = 0; j < lines; ++j) {
            const SubjectLine& m = st.lines[j];
            if (!other(j) || !given(m.connection) || !given(m.flexConnection)) continue;
            if (m.flexConnection == conn && m.flexConnection == flex && m.connection == conn && m.flexLevel == level) {
                row(ws, T, i, 8, "Igual nivel en la conexión %d dentro de conexión flexible %d en línea nº %d",
                    static_cast<int>(m.connection), static_cast<int>(m.flexConnection), N);
                break;
            }
        }
        if (flex >= 0 && flex < kConnectionCount) {
            long units = 0;
            for (int j = 0; j <= i; ++j) {
                const SubjectLine& m = st.lines[j];
                if (m.inUse() && m.flexConnection == flex && m.flexLevel == level)
                    units += connectedSlots(fieldText(m.connectedSessions));
            }
            units /= p.unitSlots();
            // A connection whose table was never built has no week to compare with.
            const int cols = st.connections[flex].cols;
            if (cols > 0 && units > cols)
                row(ws, T, i, 8, "Demasiadas horas en el nivel %d de la conexión flexible %d en línea nº %d", level, flex, N);

            // The connection's table has one row per level from level 0 up to the highest level, which
            // must be 1 or more, and holds at most 20 lines of a level: a line outside it would have no
            // sessions at all.
            int highest = -1, before = 0;
            for (int j = 0; j < lines; ++j) {
                const SubjectLine& m = st.lines[j];
                if (!m.inUse() || m.flexConnection != flex || !given(m.flexLevel)) continue;
                highest = std::max(highest, static_cast<int>(m.flexLevel));
                if (j < i && m.flexLevel == level) ++before;
            }
            if (highest == 0)
                row(ws, T, i, 8, "Conexión flexible %d con todas sus líneas en el nivel 0 en línea nº %d",
                    flex, N);
            if (given(level) && before >= kMaxLinesPerFlexLevel)
                row(ws, T, i, 8, "Más de %d líneas en el nivel %d de la conexión flexible %d en línea nº %d",
                    kMaxLinesPerFlexLevel, level, flex, N);
        }
        for (int j = 0; j < lines; ++j) {
            const SubjectLine& m = st.lines[j];
            if (m.inUse() && given(m.connection) && given(m.flexConnection) && m.flexConnection == conn) {
                row(ws, T, i, 8, "Número %d se ha usado en conexión normal y en conexión flexible en línea nº %d", conn, N);
                break;
            }
        }
    }
    if (given(conn) && given(flex)) {
        for (int j = 0; j < lines; ++j) {
            const SubjectLine& m = st.lines[j];
            if (other(j) && given(m.connection) && given(m.flexConnection) && m.connection == conn && m.flexLevel == level) {
                row(ws, T, i, 8, "Dos asignaturas del mismo nivel conectadas en conexión flexible %d en línea nº %d", flex, N);
                break;
            }
        }
        const int mine = tokenSum(connected);
        for (int j = 0; j < lines; ++j) {
            const SubjectLine& m = st.lines[j];
            if (other(j) && given(m.connection) && given(m.flexConnection) && m.connection == conn &&
                tokenSum(fieldText(m.connectedSessions)) != mine) {
                row(ws, T, i, 8, "Dos asig. conectadas en conex. flexible deben tener el mismo nº de sesiones. Línea nº %d", N);
                break;
            }
        }
        for (int j = 0; j < lines; ++j) {
            const SubjectLine& m = st.lines[j];
            if (m.inUse() && given(m.connection) && m.connection == conn && m.flexConnection != flex) {
                row(ws, T, i, 8, "Conex. normal %d usada dentro y fuera de conex. flexible %d. Línea nº %d", conn, flex, N);
                break;
            }
        }
    }
    if (given(flex)) {
        // Only a line that has a plain connection can share it with lines outside the flexible one.
        if (given(conn))
            for (int j = 0; j < lines; ++j) {
                const SubjectLine& m = st.lines[j];
                if (m.inUse() && !given(m.flexConnection) && m.connection == conn) {
                    row(ws, T, i, 8, "Conexión normal %d usada dentro y fuera de conexión flexible %d en línea nº %d", conn,
                        flex, N);
                    break;
                }
            }
        for (int j = 0; j < lines; ++j) {
            const SubjectLine& m = st.lines[j];
            if (m.inUse() && m.connection == flex) {
                row(ws, T, i, 8, "Conexión %d usada como conexión normal y como conexión flexible en línea nº %d", flex, N);
                break;
            }
        }
    }
    if (connected.empty() && (given(conn) || given(flex)))
        row(ws, T, i, 8, "Hay nº de conexión y no hay sesiones conectadas en línea nº %d", N);
    if (!connected.empty() && !given(conn) && !given(flex))
        row(ws, T, i, 8, "Hay sesiones conectadas y no hay nº de conexión en línea nº %d", N);
    if (teacher == "*" && !connected.empty() && sessionTotal(connected, true) != hours)
        row(ws, T, i, 5, "Total de sesiones conectadas diferente de nº de horas (y profesor *). Línea nº %d", N);

    zeroAfterEnd(l.connectedSessions, p.days);
    {
        std::string S(fieldText(l.sessions)), C(fieldText(l.connectedSessions));
        for (size_t q = 1; q < C.size(); ++q) {
            if (C[q] != kHalfSign) continue;
            for (size_t r = 1; r < S.size(); ++r)
                if (S[r] == kHalfSign && S[r - 1] == C[q - 1]) {
                    C[q - 1] = C[q] = S[r - 1] = S[r] = '*';
                    break;
                }
        }
        for (char& c : C) {
            if (c == '.' || c == '*' || c == kHalfSign || c == '(' || c == ')') continue;
            const size_t at = S.find(c);
            if (at != std::string::npos) c = S[at] = '*';
        }
        for (char& c : C)
            if (c == '.' || c == '(' || c == ')') c = '*';
        if (C.find_first_not_of('*') != std::string::npos)
            row(ws, T, i, 8, "Sesiones de conexión incorrectas en línea nº %d", N);
    }
    if (!connected.empty() && connected.find_first_not_of('.') == std::string_view::npos)
        row(ws, T, i, 8, "Sesiones de conexión incorrectas en línea nº %d", N);

    if (!teacher.empty() && teacher[0] == '*') {
        for (int g = 0; g < st.groupCount; ++g) {
            const Group& grp = st.groups[g];
            if (fieldText(grp.abbrev) != group) continue;
            bool found = false;
            for (int a = 0; a < st.assignmentCount && !found; ++a) {
                const Assignment& as = st.assignments[a];
                found = fieldText(as.subject) == subject && fieldText(as.level) == fieldText(grp.level(), 6) &&
                        fieldText(as.course) == fieldText(grp.course(), 4);
            }
            if (!found) row(ws, T, i, 8, "Profesor '*' no definido en asig. de profesores en línea nº %d", N);
        }
    }

    if (hasHalf(fieldText(l.hours)) || hasHalf(fieldText(l.sessions)) || hasHalf(connected)) st.params.halfHours = 1;

    if (connected.find('(') != std::string_view::npos) {
        const size_t close = connected.rfind(')');
        if (close == std::string_view::npos) row(ws, T, i, 2, "Cierre de paréntesis no encontrado en línea nº %d", N);
        else if (connected.rfind('(') + 1 == close) row(ws, T, i, 2, "Paréntesis sin contenido en línea nº %d", N);
    }
}

void checkAssignments(Workspace& ws) {
    if (!ws.validationEnabled || !ws.store.allocated()) return;
    TimetableStore& st = ws.store;
    const char* T = "ASIGPROF";
    addErrorRow(ws, "EN ASIGNATURAS DE PROFESORES", T, -1, -1);
    auto groupExists = [&](std::string_view level, std::string_view course) {
        for (int g = 0; g < st.groupCount; ++g)
            if (fieldText(st.groups[g].level(), 6) == level && fieldText(st.groups[g].course(), 4) == course) return true;
        return false;
    };
    for (int j = 0; j < st.assignmentCount; ++j) {
        Assignment& a = st.assignments[j];
        trimField(a.subject);
        trimField(a.level);
        trimField(a.course);
        const int N = j + 1;
        if (a.subject[0] == 0) row(ws, T, j, 0, "Sin asignatura en línea nº %d", N);
        if (a.level[0] == 0) row(ws, T, j, 1, "Sin nivel en línea nº %d", N);
        if (a.course[0] == 0) row(ws, T, j, 2, "Sin curso en línea nº %d", N);
        if (a.subject[0] != 0 && findSubjectName(st, fieldText(a.subject)) < 0)
            row(ws, T, j, 0, "No existe asignatura de línea nº %d", N);
        if (!groupExists(fieldText(a.level), fieldText(a.course))) row(ws, T, j, 1, "No existe Nivel/Curso de línea nº %d", N);
        int sum = 0;
        bool anyTeacher = false;
        for (int c = 0; c < 10; ++c) {
            sum += a.groupCounts[c];
            if (a.teachers[c][0] != 0) anyTeacher = true;
        }
        if (sum <= 0) row(ws, T, j, 0, "No se ha asignado ningún Nº de grupos en línea nº %d", N);
        if (!anyTeacher) row(ws, T, j, 0, "No se ha asignado ningún profesor en línea nº %d", N);
    }
    if (st.assignmentCount <= 0) return;

    // The lines with teacher '*' that each row supplies.
    std::vector<int> counted(static_cast<size_t>(st.assignmentCount), 0);
    for (int i = 0; i < st.lineCount; ++i) {
        const SubjectLine& l = st.lines[i];
        if (!l.inUse() || l.teacher[0] != '*') continue;
        bool done = false;
        for (int g = 0; g < st.groupCount && !done; ++g) {
            const Group& grp = st.groups[g];
            if (fieldText(grp.abbrev) != fieldText(l.group)) continue;
            for (int k = 0; k < st.assignmentCount; ++k) {
                const Assignment& a = st.assignments[k];
                if (fieldText(a.subject) == fieldText(l.subject) && fieldText(a.level) == fieldText(grp.level(), 6) &&
                    fieldText(a.course) == fieldText(grp.course(), 4)) {
                    ++counted[k];
                    done = true;
                    break;
                }
            }
        }
    }
    for (int k = 0; k < st.assignmentCount; ++k) {
        Assignment& a = st.assignments[k];
        int sum = 0;
        for (int c = 1; c <= 10; ++c) {
            char* t = a.teachers[c - 1];
            trimField(t, sizeof a.teachers[0]);
            const int n = a.groupCounts[c - 1];
            sum += n;
            if (n > 0 && t[0] == 0) row(ws, T, k, 0, "Sin profesor en columna %d, línea %d.", c, k + 1);
            if (n > 0 && t[0] != 0 &&
                findEntityByAbbrev(st.teachers, st.teacherCount, fieldText(t, sizeof a.teachers[0])) == -2)
                row(ws, T, k, 1, "Profesor desconocido en columna %d línea %d.", c, k + 1);
        }
        if (counted[k] != sum)
            row(ws, T, k, 0, "Suma de grupos en línea %d incorrecto (puestos: %d; en asignaturas:%d)", k + 1, sum, counted[k]);
    }
}

int checkEntities(Workspace& ws, std::string_view kind, int index) {
    if (!ws.validationEnabled || !ws.store.allocated()) return 0;
    std::string k(kind);
    for (char& c : k) c = upperCp1252(c);
    TimetableStore& st = ws.store;
    std::vector<EntityRecord>* table;
    int count;
    const char* T;
    const char* heading;
    bool groups = false;
    if (k == "GRUP") {
        table = &st.groups, count = st.groupCount, T = "GRUPOS", heading = "EN GRUPOS: ", groups = true;
    } else if (k == "PROF") {
        table = &st.teachers, count = st.teacherCount, T = "PROFES", heading = "EN PROFESORES: ";
    } else if (k == "AULA") {
        table = &st.rooms, count = st.roomCount, T = "AULAS", heading = "EN AULAS: ";
    } else {
        return 1;
    }
    ws.errorRowsWritten = false;
    addErrorRow(ws, heading, T, -1, -1);
    count = std::min<int>(count, static_cast<int>(table->size()));
    const int from = index < 0 ? 0 : index, to = index < 0 ? count : std::min(index + 1, count);
    const int inspected = st.params.days * st.params.hoursPerDay;
    for (int i = from; i < to; ++i) {
        EntityRecord& e = (*table)[i];
        const int N = i + 1;
        trimField(e.abbrev);
        if (e.abbrev[0] == 0) row(ws, T, i, -1, "Nº %d sin abreviatura", N);
        if (groups) {
            if (e.level()[0] == 0) row(ws, T, i, -1, "Nº %d sin nivel", N);
            if (e.course()[0] == 0) row(ws, T, i, -1, "Nº %d sin curso", N);
            if (e.groupLetter()[0] == 0) row(ws, T, i, -1, "Nº %d sin grupo", N);
        }
        if (findEntityByAbbrev(*table, count, fieldText(e.abbrev), i) >= 0) row(ws, T, i, -1, "Abreviatura repetida en Nº %d", N);
        for (int s = 0; s < inspected && s < static_cast<int>(e.availability.size()); ++s) {
            char& c = e.availability[static_cast<size_t>(s)];
            if (std::string_view(".pxzoad").find(c) == std::string_view::npos || c == 0) {
                c = '.';
                row(ws, T, i, -1, "Caracter incorrecto en el cuadro horario Nº %d", N);
            }
        }
    }
    return ws.errorRowsWritten ? 1 : 0;
}

}  // namespace sestavan
