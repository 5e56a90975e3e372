#include "dataentry/error_jump.h"

#include <cstdlib>

namespace sestavan {

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Code 8 covers the four connection fields; the message says which one is wrong.
std::string connectionField(std::string_view t) {
    if (has(t, "Profesor '*'")) return "PROF";
    if (has(t, "puntos") || has(t, "Sesiones de conexi") || has(t, "sesiones conectadas") || has(t, "Demasiadas horas") ||
        has(t, "mismo n\xBA"))
        return "SESICON";
    if (t.rfind("Hay nivel", 0) == 0) return "NCONFLEX";
    if (has(t, "ivel")) return "NIVELCON";
    if (has(t, "como conexi") || has(t, "flexible incorrecto")) return "NCONFLEX";
    return "NCON";
}

}  // namespace

std::string faultyField(std::string_view tabla, int item, std::string_view t) {
    if (tabla == "NOMASG") return item == 0 ? "ABREV" : item == 2 ? "POND" : "";
    if (tabla == "ASIG") {
        switch (item) {
            case 0: return "ASIG";
            case 1: return "GRUP";
            case 2: return has(t, "ntesis") ? "SESICON" : "PROF";
            case 3: return "AULA";
            case 4: return t.rfind("En sesiones", 0) == 0 ? "SESI" : "NHORAS";
            case 5: return has(t, "conectadas") ? "SESICON" : "SESI";
            case 6: return "TIPO";
            case 8: return connectionField(t);
            default: return "";
        }
    }
    if (tabla == "ASIGPROF") {
        // "... columna %d ..." names the teacher's column of the row.
        if (const size_t at = t.find("columna "); at != std::string_view::npos) {
            const int c = std::atoi(std::string(t.substr(at + 8, 3)).c_str());
            if (c >= 1 && c <= 10) return "PR" + std::to_string(c);
        }
        return item == 0 ? "ASIG" : item == 1 ? "NIVEL" : item == 2 ? "CURSO" : "";
    }
    return "";
}

}  // namespace sestavan
