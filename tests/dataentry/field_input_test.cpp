// What a typed value may be, field by field, and where an error row sends the cursor.
#include <gtest/gtest.h>

#include "dataentry/error_jump.h"
#include "dataentry/field_input.h"
#include "store/text_encoding.h"

using namespace sestavan;

TEST(FieldInput, EveryBeginningOfAValidValueIsTakenAndTheRestRefused) {
    struct Case {
        const char* field;
        bool numeric;
        int width;
        const char* value;  // UTF-8
        bool taken;
    };
    const Case cases[] = {
        {"NALUM", false, 4, "25", true},        {"NALUM", false, 4, "2x", false},
        {"NHORAS", false, 3, "3\xC2\xBD", true}, {"NHORAS", false, 3, "\xC2\xBD", true},
        {"NHORAS", false, 3, "3h", false},      {"NHORAS", false, 3, "\xC2\xBD" "3", false},
        {"SESI", false, 28, "2(11).", true},    {"SESI", false, 28, "2\xC2\xBD" "1", true},
        {"SESI", false, 28, "\xC2\xBD", false}, {"SESI", false, 28, "1a", false},
        {"NCON", false, 3, "005", true},        {"NCON", false, 3, "5a", false},
        {"ABREV", false, 4, "HIST", true},      {"ABREV", false, 4, "HISTO", false},
        {"POND", true, 0, "-3", true},          {"POND", true, 0, "k", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        const std::string why = inputRefusal(fieldInputOf(c.field, c.numeric), w(c.value), c.width);
        EXPECT_EQ(why.empty(), c.taken) << why;
    }
    // A refused notation says what it should look like.
    EXPECT_NE(inputRefusal(FieldInput::Sessions, "x", 28).find("1111"), std::string::npos);
    // Every notation is explained with an example.
    for (const char* f : {"SESI", "SESICON", "NHORAS", "NCON", "NCONFLEX", "NIVELCON", "PREF"}) {
        const std::string hint = notationHint(f);
        EXPECT_TRUE(hint.find("p. ej.") != std::string::npos || hint.find(" = ") != std::string::npos) << f;
    }
    EXPECT_TRUE(notationHint("NOMBRE").empty());
}

TEST(ErrorJump, EachCodeAndMessageNamesItsField) {
    struct Case {
        const char* tabla;
        int item;
        const char* text;  // UTF-8
        const char* field;
    };
    const Case cases[] = {
        {"ASIG", 0, "Asignatura desconocida en línea nº 1", "ASIG"},
        {"ASIG", 1, "Grupo desconocido en línea nº 1", "GRUP"},
        {"ASIG", 2, "Profesor desconocido en línea nº 1", "PROF"},
        {"ASIG", 2, "Cierre de paréntesis no encontrado en línea nº 1", "SESICON"},
        {"ASIG", 3, "Aula desconocida en línea nº 1", "AULA"},
        {"ASIG", 4, "Nº de horas incorrecto en línea nº 1", "NHORAS"},
        {"ASIG", 4, "En sesiones. Antes del '½' debe haber un número (0,1,2..)", "SESI"},
        {"ASIG", 5, "Total de sesiones diferente de nº de horas. Línea nº 1", "SESI"},
        {"ASIG", 5, "Total de sesiones conectadas diferente de nº de horas (y profesor *). Línea nº 1", "SESICON"},
        {"ASIG", 6, "Tipo incorrecto (' ' o 'G' o 'B') en línea nº 1", "TIPO"},
        {"ASIG", 8, "Nº de conexión incorrecto (nº con<1 o nº con>999) en línea nº 1", "NCON"},
        {"ASIG", 8, "Nº de conexión flexible incorrecto (nº con<1 o nº con>999) en línea nº 1", "NCONFLEX"},
        {"ASIG", 8, "Nº de conexión flexible sin nivel en línea nº 1", "NIVELCON"},
        {"ASIG", 8, "Hay nivel de conexión sin nº de conexión flexible en línea nº 1", "NCONFLEX"},
        {"ASIG", 8, "Dos asig. conectadas en conex. flexible deben tener el mismo nº de sesiones. Línea nº 1", "SESICON"},
        {"ASIG", 8, "Dos asignaturas del mismo nivel conectadas en conexión flexible 3 en línea nº 1", "NIVELCON"},
        {"ASIG", 8, "Hay nº de conexión y no hay sesiones conectadas en línea nº 1", "SESICON"},
        {"ASIG", 8, "Profesor '*' no definido en asig. de profesores en línea nº 1", "PROF"},
        {"NOMASG", 2, "Ponderación errónea en línea nº 1 (entre 1 y 5)", "POND"},
        {"ASIGPROF", 0, "Sin profesor en columna 7, línea 2.", "PR7"},
        {"ASIGPROF", 1, "No existe Nivel/Curso de línea nº 2", "NIVEL"},
        {"PROFES", -1, "Nº 1 sin nombre", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(faultyField(c.tabla, c.item, w(c.text)), c.field);
    }
}
