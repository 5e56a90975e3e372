#include "dataentry/field_input.h"

#include <cstdio>

namespace sestavan {

namespace {

constexpr char kHalf = '\xBD';

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string trimmed(std::string_view v) {
    size_t b = 0, e = v.size();
    while (b < e && v[b] == ' ') ++b;
    while (e > b && v[e - 1] == ' ') --e;
    return std::string(v.substr(b, e - b));
}

bool validHours(const std::string& v) {
    for (size_t i = 0; i < v.size(); ++i)
        if (!isDigit(v[i]) && !(v[i] == kHalf && i + 1 == v.size())) return false;
    return true;
}

bool validSessions(const std::string& v) {
    for (size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (isDigit(c) || c == '(' || c == ')' || c == '.') continue;
        // The half hour belongs to the length just before it.
        if (c == kHalf && i > 0 && isDigit(v[i - 1])) continue;
        return false;
    }
    return true;
}

}  // namespace

FieldInput fieldInputOf(std::string_view field, bool numericColumn) {
    if (numericColumn) return FieldInput::Number;
    if (field == "NHORAS") return FieldInput::Hours;
    if (field == "SESI" || field == "SESICON") return FieldInput::Sessions;
    if (field == "NCON" || field == "NCONFLEX" || field == "NALUM" || field == "NIVELCON") return FieldInput::Digits;
    return FieldInput::Text;
}

std::string inputRefusal(FieldInput kind, std::string_view value, int width) {
    if (width > 0 && static_cast<int>(value.size()) > width) {
        char text[120];
        std::snprintf(text, sizeof text, "Este campo admite como m\xC3\xA1ximo %d caracteres.", width);
        return text;
    }
    const std::string v = trimmed(value);
    switch (kind) {
        case FieldInput::Text: return {};
        case FieldInput::Number: {
            size_t i = v.empty() || (v[0] != '-' && v[0] != '+') ? 0 : 1;
            bool point = false;
            for (; i < v.size(); ++i) {
                if (isDigit(v[i])) continue;
                if ((v[i] == '.' || v[i] == ',') && !point) {
                    point = true;
                    continue;
                }
                return "Este campo s\xC3\xB3lo admite un n\xC3\xBAmero, p. ej. 5.";
            }
            return {};
        }
        case FieldInput::Digits:
            for (char c : v)
                if (!isDigit(c)) return "Este campo s\xC3\xB3lo admite cifras, p. ej. 5.";
            return {};
        case FieldInput::Hours:
            if (validHours(v)) return {};
            return "N\xC2\xBA de horas no v\xC3\xA1lido: escriba las horas de la semana con cifras, p. ej. 4 o 2\xC2\xBD "
                   "(la tecla \" escribe \xC2\xBD).";
        case FieldInput::Sessions:
            if (validSessions(v)) return {};
            return "Sesiones no v\xC3\xA1lidas: una cifra por sesi\xC3\xB3n, p. ej. 1111 (cuatro sesiones de una hora), "
                   "22 (dos de dos horas) o 2\xC2\xBD (una de dos horas y media).";
    }
    return {};
}

std::string notationHint(std::string_view field) {
    if (field == "SESI")
        return "Sesiones: una cifra por sesi\xC3\xB3n, su duraci\xC3\xB3n en horas.\n"
               "1111 = cuatro sesiones de una hora\n"
               "22 = dos sesiones de dos horas\n"
               "2\xC2\xBD = una sesi\xC3\xB3n de dos horas y media (la tecla \" escribe \xC2\xBD)\n"
               "(11) = dos horas en un bloque que se coloca junto\n"
               "Deben sumar el N\xC2\xBA de horas.";
    if (field == "SESICON")
        return "Sesiones de la conexi\xC3\xB3n: cu\xC3\xA1les de las sesiones de la l\xC3\xADnea se dan a la vez que las "
               "de las otras l\xC3\xADneas de la conexi\xC3\xB3n.\n"
               "2 = su sesi\xC3\xB3n de dos horas\n"
               "11 = dos de sus sesiones de una hora\n"
               "1.1 = un punto deja un hueco en el orden de la conexi\xC3\xB3n";
    if (field == "NHORAS")
        return "Horas a la semana, p. ej. 4 o 2\xC2\xBD (la tecla \" escribe \xC2\xBD).\n"
               "Las sesiones deben sumar lo mismo.";
    if (field == "NCON")
        return "N\xC2\xBA de conexi\xC3\xB3n, de 1 a 999: las l\xC3\xADneas con el mismo n\xC3\xBAmero se dan a la vez, "
               "p. ej. 5.";
    if (field == "NCONFLEX")
        return "N\xC2\xBA de conexi\xC3\xB3n flexible, de 1 a 999, con su nivel en \xC2\xABNivel ConFlex\xC2\xBB, p. ej. 12.";
    if (field == "NIVELCON") return "Nivel dentro de la conexi\xC3\xB3n flexible, de 0 a 9, p. ej. 1.";
    if (field == "PREF")
        return "Preferencias: d\xC3\xAD" "a, marca y horas (desde,hasta).\n"
               "Lx(0,2) = el lunes, de la hora 0 a la 2, marca x (no disponible)\n"
               "Mp(3,4\xC2\xBD) = el martes, de 3 a 4\xC2\xBD, marca p\n"
               "x(5,6) = todos los d\xC3\xAD" "as, de 5 a 6, marca x\n"
               "2z(0,1) = dos d\xC3\xAD" "as cualesquiera, de 0 a 1, marca z\n"
               "D\xC3\xAD" "as: L M X J V S D. Marcas: . p x z a d o (x y z: no disponible).";
    return {};
}

}  // namespace sestavan
