// "Archivo / Importar / Desde FET...": a new data set from a FET school, with its migration report. The
// file is read and mapped on the side first, so a file that is refused leaves the data open until then
// as they were; only then is the save question asked and the store replaced.
#pragma once

#include <filesystem>
#include <string>

#include "import/exchange_import.h"
#include "store/day_hour_names.h"

namespace sestavan {

// Imports file into ws. names takes the days' and hours' names. On success report holds the migration
// report (Windows-1252) and the data window has been opened on the new data. False when the file was
// refused (the reason shown), or the person kept the data open.
bool importFetFile(Workspace& ws, const std::filesystem::path& file, const ImportWindows& windows, DayHourNames* names,
                   std::string& report);

// "Exportar a FET...": the data (and the solution, when one is loaded) written as file. Messages through
// the Host; false when nothing was written.
bool exportFetFile(Workspace& ws, const DayHourNames& names, const std::filesystem::path& file);

}  // namespace sestavan
