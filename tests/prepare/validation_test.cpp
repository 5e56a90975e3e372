#include "prepare/validation.h"

#include <gtest/gtest.h>

#include <functional>

#include "prepare/connection_keys.h"
#include "prepare/school_fixture.h"

namespace sestavan {
namespace {

using testing::School;

struct Base : School {
    Base() {
        subject("MAT");
        subject("LEN");
        group("1A", "ESO", "1");
        group("1B", "ESO", "2");
        teacher("P1");
        teacher("P2");
        room("A1");
        room("A2");
    }
    // Fault rows (headings left out), as "ITEM|text" in UTF-8.
    std::vector<std::string> faults() const {
        std::vector<std::string> out;
        for (const ErrorRow& r : ws.errorRows)
            if (r.linea >= 0) out.push_back(std::to_string(r.item) + "|" + toUtf8(r.texto));
        return out;
    }
    std::vector<std::string> lineFaults() {
        ws.errorRows.clear();
        buildConnectionKeys(ws);
        checkSubjectLines(ws);
        return faults();
    }
};

using Faults = std::vector<std::string>;

TEST(Validation, SubjectNames) {
    Base s;
    s.subject("MAT", 3);   // repeated
    s.subject("   ", 0);   // blank abbreviation, weight out of range
    s.st.subjectNames[1].weight = 6;
    checkSubjectNames(s.ws);
    ASSERT_EQ(s.ws.errorRows.size(), 6u);
    EXPECT_EQ(s.ws.errorRows[0].texto, "EN NOMBRES DE ASIGNATURAS");
    EXPECT_EQ(s.ws.errorRows[0].tabla, "NOMASG");
    EXPECT_EQ(s.ws.errorRows[0].linea, -1);
    EXPECT_EQ(s.faults(), (Faults{"0|Abreviatura repetida en línea nº 1",
                                  "2|Ponderación errónea en línea nº 2 (entre 1 y 5)",
                                  "0|Abreviatura repetida en línea nº 3", "0|Sin abreviatura en línea nº 4",
                                  "2|Ponderación errónea en línea nº 4 (entre 1 y 5)"}));
    // Windows-1252 bytes: í = 0xED, º = 0xBA.
    EXPECT_EQ(s.ws.errorRows[4].texto, "Sin abreviatura en l\xEDnea n\xBA 4");
    EXPECT_EQ(s.st.subjectNames[3].abbrev[0], 0);  // trailing blanks removed
}

TEST(Validation, SubjectLineFieldFaults) {
    struct Case {
        const char* what;
        std::function<void(Base&)> make;
        Faults expected;
    };
    const Case cases[] = {
        {"clean", [](Base& s) { s.line("MAT", "1A", "P1", "A1", "2½", "2½"); }, {}},
        {"unknowns",
         [](Base& s) { s.line("XX", "9Z", "Q9", "B9", "1", "1"); },
         {"0|Asignatura desconocida en línea nº 1", "1|Grupo desconocido en línea nº 1",
          "2|Profesor desconocido en línea nº 1", "3|Aula desconocida en línea nº 1"}},
        {"pattern teacher",
         [](Base& s) { s.line("MAT", "1A", "P*", "A*", "1", "1"); },
         {"2|Profesor indeterminado (prohibido 'P*' p.ej.) en línea nº 1"}},
        {"star teacher without group",
         [](Base& s) { s.line("MAT", "", "*", "", "1", "1"); },
         {"2|Profesor indeterminado y sin grupo en línea nº 1"}},
        {"pattern group",
         [](Base& s) { s.line("MAT", "1*", "P1", "", "1", "1"); },
         {"2|Grupo indeterminado (prohibido 'G*' p.ej.) en línea nº 1"}},
        {"hours",
         [](Base& s) { s.line("MAT", "1A", "P1", "", "a", ""); },
         {"4|Nº de horas incorrecto en línea nº 1", "5|Total de sesiones diferente de nº de horas. Línea nº 1"}},
        {"too many hours",
         [](Base& s) { s.line("MAT", "1A", "P1", "", "31", "9999"); },
         {"4|Nº de horas incorrecto en línea nº 1", "5|Total de sesiones diferente de nº de horas. Línea nº 1"}},
        {"half first",
         [](Base& s) { s.line("MAT", "1A", "P1", "", "2½", "½2"); },
         {"4|En sesiones. Antes del '½' debe haber un número (0,1,2..)"}},
        {"half twice",
         [](Base& s) { s.line("MAT", "1A", "P1", "", "2", "1½½"); },
         {"4|En sesiones. Antes del '½' debe haber un número (0,1,2..)"}},
        {"fifteen sessions",
         [](Base& s) { s.line("MAT", "1A", "P1", "", "15", "111111111111111"); },
         {"5|Demasiadas sesiones (más de 14) en línea nº 1"}},
        {"type",
         [](Base& s) { s.st.lines[s.line("MAT", "1A", "P1", "", "1", "1")].hourType = 'X'; },
         {"6|Tipo incorrecto (' ' o 'G' o 'B') en línea nº 1"}},
        {"connection 0", [](Base& s) { s.line("MAT", "1A", "P1", "", "1", "1", 0, "1"); },
         {"8|Nº de conexión incorrecto (nº con<1 o nº con>999) en línea nº 1"}},
        {"connection 1000", [](Base& s) { s.line("MAT", "1A", "P1", "", "1", "1", 1000, "1"); },
         {"8|Nº de conexión incorrecto (nº con<1 o nº con>999) en línea nº 1"}},
        {"flexible 0 and level 10",
         [](Base& s) { s.line("MAT", "1A", "P1", "", "1", "1", NO_ENTITY, "1", 0, 10); },
         {"8|Nº de conexión flexible incorrecto (nº con<1 o nº con>999) en línea nº 1",
          "8|Nivel de conexión incorrecto (nivel<1 o nivel>5) en línea nº 1"}},
        {"level without flexible",
         [](Base& s) { s.line("MAT", "1A", "P1", "", "1", "1", NO_ENTITY, "", NO_ENTITY, 2); },
         {"8|Hay nivel de conexión sin nº de conexión flexible en línea nº 1"}},
        {"flexible without level",
         [](Base& s) { s.line("MAT", "1A", "P1", "", "1", "1", NO_ENTITY, "1", 4, NO_ENTITY); },
         {"8|Nº de conexión flexible sin nivel en línea nº 1"}},
        {"dots in flexible",
         [](Base& s) { s.line("MAT", "1A", "P1", "", "1", "1", NO_ENTITY, ".1", 4, 1); },
         {"8|No se puede poner puntos en conexión flexible - línea nº 1"}},
        {"no connected sessions", [](Base& s) { s.line("MAT", "1A", "P1", "", "1", "1", 3, ""); },
         {"8|Hay nº de conexión y no hay sesiones conectadas en línea nº 1"}},
        {"connected without number",
         [](Base& s) { s.line("MAT", "1A", "P1", "", "1", "1", NO_ENTITY, "1"); },
         {"8|Hay sesiones conectadas y no hay nº de conexión en línea nº 1"}},
        {"connected 2 of 22", [](Base& s) { s.line("MAT", "1A", "P1", "", "4", "22", 3, "2"); }, {}},
        {"connected 22 of 22", [](Base& s) { s.line("MAT", "1A", "P1", "", "4", "22", 3, "22"); }, {}},
        {"connected 3 of 22", [](Base& s) { s.line("MAT", "1A", "P1", "", "4", "22", 3, "3"); },
         {"8|Sesiones de conexión incorrectas en línea nº 1"}},
        {"connected 222 of 22", [](Base& s) { s.line("MAT", "1A", "P1", "", "4", "22", 3, "222"); },
         {"8|Sesiones de conexión incorrectas en línea nº 1"}},
        {"connected halves", [](Base& s) { s.line("MAT", "1A", "P1", "", "3", "1½1½", 3, "1½"); }, {}},
        {"only dots", [](Base& s) { s.line("MAT", "1A", "P1", "", "4", "22", 3, "..."); },
         {"8|Sesiones de conexión incorrectas en línea nº 1"}},
        {"open bracket", [](Base& s) { s.line("MAT", "1A", "P1", "", "2", "11", 3, "(11"); },
         {"2|Cierre de paréntesis no encontrado en línea nº 1"}},
        {"empty brackets", [](Base& s) { s.line("MAT", "1A", "P1", "", "2", "11", 3, "11()"); },
         {"2|Paréntesis sin contenido en línea nº 1"}},
        {"star teacher with too few connected",
         [](Base& s) {
             s.assignment("MAT", "ESO", "1", {{"P1", 1}});
             s.line("MAT", "1A", "*", "", "4", "22", 3, "2");
         },
         {"5|Total de sesiones conectadas diferente de nº de horas (y profesor *). Línea nº 1"}},
        {"star teacher without assignment row",
         [](Base& s) {
             s.group("1A", "ESO", "3");  // a second group with the same abbreviation
             s.line("MAT", "1A", "*", "", "1", "1");
         },
         {"8|Profesor '*' no definido en asig. de profesores en línea nº 1",
          "8|Profesor '*' no definido en asig. de profesores en línea nº 1"}},
    };
    for (const Case& c : cases) {
        Base s;
        c.make(s);
        EXPECT_EQ(s.lineFaults(), c.expected) << c.what;
    }
}

TEST(Validation, FlexibleConnectionRules) {
    struct Case {
        const char* what;
        std::function<void(Base&)> make;
        Faults expected;
    };
    const Case cases[] = {
        {"two levels",
         [](Base& s) {
             s.line("MAT", "1A", "P1", "", "2", "2", NO_ENTITY, "2", 5, 1);
             s.line("LEN", "1B", "P2", "", "2", "2", NO_ENTITY, "2", 5, 2);
         },
         {}},
        {"level longer than the week",
         [](Base& s) {
             for (int i = 0; i < 4; ++i) s.line("MAT", "1A", "P1", "", "9", "9", NO_ENTITY, "9", 5, 1);
         },
         {"8|Demasiadas horas en el nivel 1 de la conexión flexible 5 en línea nº 4"}},
        {"plain connection inside and outside",
         [](Base& s) {
             s.line("MAT", "1A", "P1", "", "2", "2", 7, "2", 5, 1);
             s.line("LEN", "1B", "P2", "", "2", "2", 7, "2");
         },
         {"8|Conex. normal 7 usada dentro y fuera de conex. flexible 5. Línea nº 1",
          "8|Conexión normal 7 usada dentro y fuera de conexión flexible 5 en línea nº 1"}},
        {"same level in one plain connection",
         [](Base& s) {
             s.line("MAT", "1A", "P1", "", "2", "2", 7, "2", 5, 1);
             s.line("LEN", "1B", "P2", "", "2", "2", 7, "2", 5, 1);
         },
         {"8|Dos asignaturas del mismo nivel conectadas en conexión flexible 5 en línea nº 1",
          "8|Dos asignaturas del mismo nivel conectadas en conexión flexible 5 en línea nº 2"}},
        {"different sessions in one plain connection",
         [](Base& s) {
             s.line("MAT", "1A", "P1", "", "2", "2", 7, "2", 5, 1);
             s.line("LEN", "1B", "P2", "", "2", "11", 7, "1", 5, 2);  // token totals 4 and 2
         },
         {"8|Dos asig. conectadas en conex. flexible deben tener el mismo nº de sesiones. Línea nº 1",
          "8|Dos asig. conectadas en conex. flexible deben tener el mismo nº de sesiones. Línea nº 2"}},
        {"number used both ways",
         [](Base& s) {
             s.line("MAT", "1A", "P1", "", "2", "2", 5, "2");
             s.line("LEN", "1B", "P2", "", "2", "2", NO_ENTITY, "2", 5, 1);
         },
         {"8|Conexión 5 usada como conexión normal y como conexión flexible en línea nº 2"}},
        {"plain number that is a flexible one",
         [](Base& s) {
             s.line("MAT", "1A", "P1", "", "2", "2", 6, "2", 5, 1);
             s.line("LEN", "1B", "P2", "", "2", "2", 7, "2", 6, 1);
         },
         {"8|Número 6 se ha usado en conexión normal y en conexión flexible en línea nº 1",
          "8|Conexión 6 usada como conexión normal y como conexión flexible en línea nº 2"}},
        // Neither would get a place in the connection's table: their lessons would vanish.
        {"every line at level 0",
         [](Base& s) {
             s.line("MAT", "1A", "P1", "", "2", "2", NO_ENTITY, "2", 5, 0);
             s.line("LEN", "1B", "P2", "", "2", "2", NO_ENTITY, "2", 5, 0);
             s.line("LEN", "1A", "P2", "", "1", "1", NO_ENTITY, "1", 8, 0);  // another connection, with level 1
             s.line("MAT", "1B", "P1", "", "1", "1", NO_ENTITY, "1", 8, 1);
         },
         {"8|Conexión flexible 5 con todas sus líneas en el nivel 0 en línea nº 1",
          "8|Conexión flexible 5 con todas sus líneas en el nivel 0 en línea nº 2"}},
        {"twenty-one lines on one level",
         [](Base& s) {
             for (int i = 0; i < 21; ++i) s.line("MAT", "1A", "P1", "", "1", "1", NO_ENTITY, "1", 5, 1);
             s.line("LEN", "1B", "P2", "", "1", "1", NO_ENTITY, "1", 5, 2);
         },
         {"8|Más de 20 líneas en el nivel 1 de la conexión flexible 5 en línea nº 21"}},
    };
    for (const Case& c : cases) {
        Base s;
        c.make(s);
        EXPECT_EQ(s.lineFaults(), c.expected) << c.what;
    }
}

TEST(Validation, LineTidyingAndCount) {
    Base s;
    s.line("MAT", "1A", "P1  ", "A1 ", "1½", "1½");
    s.line("MAT", "1A", "P1", "", "1", "1");
    s.line("", "", "", "", "", "");  // a gap
    s.line("MAT", "1B", "P2", "", "1", "1");
    s.line("", "", "", "", "", "");  // empty lines at the end lower the count
    s.line("", "", "", "", "", "");
    std::memcpy(s.st.lines[1].sessions, "1\0xyz", 5);
    s.st.params.halfHours = 0;
    EXPECT_EQ(s.lineFaults(), Faults{});
    EXPECT_EQ(s.st.lineCount, 4);
    EXPECT_STREQ(s.st.lines[0].teacher, "P1");
    EXPECT_STREQ(s.st.lines[0].room, "A1");
    EXPECT_EQ(s.st.lines[1].sessions[2], 0);  // characters after the text zeroed
    EXPECT_EQ(s.st.params.halfHours, 1);
    EXPECT_EQ(s.ws.errorRows.front().texto, "EN ASIGNATURAS");
}

TEST(Validation, Assignments) {
    Base s;
    s.teacher("P3");
    s.assignment("MAT", "ESO", "1", {{"P1", 1}, {"", 1}, {"ZZ", 1}});
    s.assignment("", "", "", {});
    s.assignment("XX", "BAC", "9", {{"P2", 0}});
    s.line("MAT", "1A", "*", "", "1", "1");
    checkAssignments(s.ws);
    EXPECT_EQ(s.ws.errorRows[0].texto, "EN ASIGNATURAS DE PROFESORES");
    EXPECT_EQ(s.faults(), (Faults{
                              "0|Sin asignatura en línea nº 2",
                              "1|Sin nivel en línea nº 2",
                              "2|Sin curso en línea nº 2",
                              "1|No existe Nivel/Curso de línea nº 2",
                              "0|No se ha asignado ningún Nº de grupos en línea nº 2",
                              "0|No se ha asignado ningún profesor en línea nº 2",
                              "0|No existe asignatura de línea nº 3",
                              "1|No existe Nivel/Curso de línea nº 3",
                              "0|No se ha asignado ningún Nº de grupos en línea nº 3",
                              "0|Sin profesor en columna 2, línea 1.",
                              "1|Profesor desconocido en columna 3 línea 1.",
                              "0|Suma de grupos en línea 1 incorrecto (puestos: 3; en asignaturas:1)",
                          }));
    for (const ErrorRow& r : s.ws.errorRows) EXPECT_EQ(r.tabla, "ASIGPROF");
}

TEST(Validation, Entities) {
    Base s;
    s.group("", "", "", "");
    s.teacher("P1");
    s.st.teachers[0].availability[0] = 'q';
    s.st.teachers[0].availability[40] = 'q';  // second half of the grid: not inspected
    EXPECT_EQ(checkEntities(s.ws, "grup", -1), 1);
    EXPECT_EQ(s.ws.errorRows[0].texto, "EN GRUPOS: ");
    EXPECT_EQ(s.faults(), (Faults{"-1|Nº 3 sin abreviatura", "-1|Nº 3 sin nivel", "-1|Nº 3 sin curso",
                                  "-1|Nº 3 sin grupo"}));
    s.ws.errorRows.clear();
    EXPECT_EQ(checkEntities(s.ws, "Prof", -1), 1);
    EXPECT_EQ(s.faults(), (Faults{"-1|Abreviatura repetida en Nº 1", "-1|Caracter incorrecto en el cuadro horario Nº 1",
                                  "-1|Abreviatura repetida en Nº 3"}));
    EXPECT_EQ(s.st.teachers[0].availability[0], '.');
    EXPECT_EQ(s.st.teachers[0].availability[40], 'q');
    EXPECT_EQ(s.ws.errorRows[1].tabla, "PROFES");
    s.ws.errorRows.clear();
    EXPECT_EQ(checkEntities(s.ws, "Aula", 1), 0);
    EXPECT_EQ(s.ws.errorRows.size(), 1u);
    EXPECT_EQ(s.ws.errorRows[0].texto, "EN AULAS: ");
    s.ws.errorRows.clear();
    EXPECT_EQ(checkEntities(s.ws, "Alumnos", -1), 1);
    EXPECT_TRUE(s.ws.errorRows.empty());
}

TEST(Validation, SwitchedOffWritesNothing) {
    Base s;
    s.line("XX", "1A", "P1", "", "1", "1");
    s.group("", "", "", "");
    s.ws.validationEnabled = false;
    checkSubjectNames(s.ws);
    checkSubjectLines(s.ws);
    checkAssignments(s.ws);
    EXPECT_EQ(checkEntities(s.ws, "Grup", -1), 0);
    EXPECT_TRUE(s.ws.errorRows.empty());
    EXPECT_FALSE(s.ws.errorRowsWritten);
}

}  // namespace
}  // namespace sestavan
