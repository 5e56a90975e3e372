#include "output/fet_export.h"

#include "store/text_encoding.h"

namespace sestavan {

std::string writeFetSchool(Workspace& ws, const DayHourNames& names, std::string& error) {
    (void)ws;
    (void)names;
    error = w("Exportar a FET no está disponible todavía.");
    return std::string();
}

}  // namespace sestavan
