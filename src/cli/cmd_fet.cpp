// sestavan-cli importar --desde fet ESCUELA.fet -o ESCUELA.DAT [--informe INFORME.txt]
//   [--horario ESCUELA_activities.xml]: a new data file from a FET school, with the migration report
//   (to the file given, else to standard output) and, with --horario, FET's timetable as ESCUELA.R01.
//   The error table of the imported data follows, as `check` prints it; 1 when it has faults, 2 when
//   the file is refused (nothing is written then).
// sestavan-cli exportar DATOS.DAT [SOLUCION.R01] --formato fet -o ESCUELA.fet [--sobre ORIGINAL.fet]: the
//   school as a FET file, with the solution's lessons as locked starting times and rooms; with --sobre,
//   the FET file the data were imported from, with the solution locked into its own activities.
#include <cstdio>
#include <filesystem>

#include "cli/commands.h"
#include "files/config_file.h"
#include "files/data_file.h"
#include "files/safe_write.h"
#include "files/solution_file.h"
#include "import/fet_mapping.h"
#include "import/fet_school.h"
#include "import/fet_timetable.h"
#include "output/fet_export.h"
#include "prepare/connection_keys.h"
#include "prepare/validation.h"
#include "store/text_encoding.h"

namespace sestavan::cli {

namespace fs = std::filesystem;

namespace {
int fail(const char* command, const std::string& cp1252) {
    std::fprintf(stderr, "sestavan-cli %s: %s\n", command, toUtf8(cp1252).c_str());
    return 2;
}
}  // namespace

int runFetImport(std::vector<std::string> args) {
    std::string out, reportPath, timetablePath;
    if (!takeOption(args, "-o", out) || out.empty()) return usageError("importar", "falta -o ESCUELA.DAT");
    takeOption(args, "--informe", reportPath);
    takeOption(args, "--horario", timetablePath);
    if (args.size() != 1) return usageError("importar", "se espera un archivo .fet");

    FetSchool school;
    std::string error;
    if (!readFetSchool(args[0], school, error)) return fail("importar", error);
    FetTimetable timetable;
    if (!timetablePath.empty() && !readFetTimetable(timetablePath, timetable, error)) return fail("importar", error);

    CliHost host;
    Workspace ws(host);
    if (!ws.store.allocateStore()) return fail("importar", "memoria insuficiente");
    Configuration config;
    config.setDefaults(ws.params().hoursPerDay);
    FetMapping mapping;
    mapping.report.source = fromUtf8(fs::path(args[0]).filename().string());
    if (!mapFetSchool(ws, school, mapping, error, &config.names)) return fail("importar", error);
    validateImportedData(ws);

    if (!timetablePath.empty() && !placeFetTimetable(ws, mapping, timetable, error)) return fail("importar", error);
    // The data, their configuration, the timetable and the report only make sense together: all are
    // written, or none.
    ws.dataPath = out;
    std::vector<FileToWrite> files{{out, encodeDataFile(ws.store)},
                                   {configurationPath(ws, ConfigurationMode::Data), encodeConfiguration(ws, config)}};
    if (!timetablePath.empty()) {
        files.push_back({fs::path(out).replace_extension(".R01"), encodeSolution(ws.store)});
        files.push_back({fs::path(out).replace_extension(".T01"), encodeFreeTexts(ws.store)});
    }
    const std::string report = toUtf8(mapping.report.text());
    if (!reportPath.empty()) files.push_back({reportPath, report});
    error = writeFilesTogether(files);
    if (!error.empty()) return fail("importar", error);
    if (reportPath.empty()) std::fputs(report.c_str(), stdout);
    for (const ErrorRow& r : ws.errorRows)
        std::printf("%s\t%s\t%d\t%d\n", toUtf8(r.texto).c_str(), toUtf8(r.tabla).c_str(), r.linea, r.item);
    return ws.errorRowsWritten ? 1 : 0;
}

int runFetExport(std::vector<std::string> args) {
    std::string out, original;
    if (!takeOption(args, "-o", out) || out.empty()) return usageError("exportar", "falta -o ESCUELA.fet");
    takeOption(args, "--sobre", original);
    if (args.empty() || args.size() > 2) return usageError("exportar", "se esperan un fichero de datos y una solución");
    CliHost host;
    Workspace ws(host);
    Configuration config;
    if (const int status = openDataOrTimetable(ws, config, args, "exportar", 2)) return status;
    std::string error;
    std::string xml;
    if (!original.empty()) {
        // The timetable locked into the FET file the data came from.
        std::string bytes;
        if (!readFileBytes(original, bytes, kFetMaxFileBytes + 1))
            return fail("exportar", w("No se puede leer el archivo ") + fromUtf8(original) + ".");
        xml = lockFetTimetable(bytes, ws, error);
    } else {
        xml = writeFetSchool(ws, config.names, error);
    }
    if (xml.empty()) return fail("exportar", error);
    if (!writeFileSafely(out, xml)) return fail("exportar", w("no se puede escribir ") + fromUtf8(out));
    return 0;
}

}  // namespace sestavan::cli
