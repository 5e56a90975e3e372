// sestavan-cli exportar DATOS.DAT [SOLUCION.R01] --formato colvara2002|colvara2001 --dir DIR: the data
// and the timetable as the school-management program reads them. colvara2002 fills the program's own
// exchange tables found in DIR and writes Soluc.dbf there; colvara2001 copies the data working tables
// into DIR with Soluc.dbf beside them.
// sestavan-cli importar --desde colvara2002|brivolo|import --dir DIR -o NUEVOS.DAT: a new data file from
// the tables of DIR, read through the working tables and their checks; the error table is printed as
// `check` prints it and the exit status is 1 when it has faults.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cli/commands.h"
#include "cli/output.h"
#include "dataentry/page_checks.h"
#include "files/data_file.h"
#include "files/solution_file.h"
#include "import/exchange_import.h"
#include "output/exchange_export.h"
#include "prepare/connection_keys.h"
#include "store/text_encoding.h"
#include "tables/table_pages.h"
#include "tables/working_tables.h"

namespace sestavan::cli {

// FET files (cmd_fet.cpp).
int runFetImport(std::vector<std::string> args);
int runFetExport(std::vector<std::string> args);

namespace {

namespace fs = std::filesystem;

int fail(const char* command, const std::string& cp1252) {
    std::fprintf(stderr, "sestavan-cli %s: %s\n", command, toUtf8(cp1252).c_str());
    return 2;
}

// The program's own message ("Imposible abrir archivo.") says what went wrong; this line says with which
// file. The working tables of a batch command live in a folder of its own that the user never sees, so
// their faults are told without its name.
int fileFault(const char* command, const char* what, const std::string& path) {
    std::fprintf(stderr, "sestavan-cli %s: %s %s\n", command, what, path.c_str());
    return 2;
}
constexpr const char* kWorkingTablesFault = "no se pueden preparar las tablas de trabajo";

int runExport(std::vector<std::string> args) {
    std::string format, dir;
    if (!takeOption(args, "--formato", format)) return usageError("exportar", "falta --formato colvara2002|colvara2001|fet");
    if (format == "fet") return runFetExport(args);
    if (!takeOption(args, "--dir", dir) || dir.empty()) return usageError("exportar", "falta --dir DIRECTORIO");
    if (format != "colvara2002" && format != "colvara2001")
        return usageError("exportar", "el formato es colvara2002 o colvara2001");
    if (args.empty() || args.size() > 2) return usageError("exportar", "se esperan un fichero de datos y una solución");
    CliHost host;
    Workspace ws(host);
    if (!ws.store.allocateStore()) return fail("exportar", "memoria insuficiente");
    ScratchDir work;
    if (work.path().empty()) return fail("exportar", w("no se puede crear un directorio de trabajo"));
    WorkingTables tables(work.path());
    if (!tables.createWorkingTables()) return fail("exportar", kWorkingTablesFault);
    attachWorkingTables(ws, tables);
    ws.workDir = work.path();
    ws.validationEnabled = false;
    if (!readDataFile(ws, args[0])) return fileFault("exportar", "no se puede leer el archivo de datos", args[0]);
    if (args.size() == 2 && !readSolution(ws, args[1]))
        return fileFault("exportar", "no se puede leer la soluci\xC3\xB3n", args[1]);
    buildConnectionKeys(ws);
    for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines,
                   Page::Assignments, Page::Connections})
        if (!fillTable(ws, p)) return fail("exportar", kWorkingTablesFault);
    std::string error;
    const bool ok = format == "colvara2002" ? exportExchangeTables(ws, dir, error) : exportWorkingTables(ws, dir, error);
    if (!ok) return fail("exportar", error);
    const size_t rows = solutionRows(ws.store).size();
    printResult(textf("%zu\n", rows), counted(static_cast<long>(rows), "fila de horario escrita", "filas de horario escritas") +
                                          " en Soluc.dbf de " + dir + "\n");
    return 0;
}

int runImport(std::vector<std::string> args) {
    std::string from, dir, out;
    if (!takeOption(args, "--desde", from)) return usageError("importar", "falta --desde colvara2002|brivolo|import|fet");
    if (from == "fet") return runFetImport(args);
    if (!takeOption(args, "--dir", dir) || dir.empty()) return usageError("importar", "falta --dir DIRECTORIO");
    if (!takeOption(args, "-o", out) || out.empty()) return usageError("importar", "falta -o NUEVOS.DAT");
    if (!args.empty()) return usageError("importar", "argumento de sobra: " + args.front());
    ImportSource source;
    if (from == "colvara2002") source = ImportSource::ManagementProgram;
    else if (from == "brivolo") source = ImportSource::GroupOrganiser;
    else if (from == "import") source = ImportSource::ImportDirectory;
    else return usageError("importar", "el origen es colvara2002, brivolo o import");

    CliHost host;
    Workspace ws(host);
    if (!ws.store.allocateStore()) return fail("importar", "memoria insuficiente");
    ImportedTables imported;
    std::string error;
    if (!readImportSource(source, dir, ws.params().days, imported, error)) return fail("importar", error);

    ScratchDir work;
    if (work.path().empty()) return fail("importar", w("no se puede crear un directorio de trabajo"));
    WorkingTables tables(work.path());
    if (!tables.createWorkingTables()) return fail("importar", kWorkingTablesFault);
    attachWorkingTables(ws, tables);
    connectPageChecks(ws, tables);
    ws.workDir = work.path();
    resetStoreForImport(ws);
    if (!writeImportedTables(ws, imported, error)) return fail("importar", kWorkingTablesFault);
    if (!loadStoreFromTables(ws)) return fail("importar", kWorkingTablesFault);
    if (!writeDataFile(ws, out)) return fileFault("importar", "no se puede escribir", out);
    for (const ErrorRow& r : ws.errorRows)
        std::printf("%s\t%s\t%d\t%d\n", toUtf8(r.texto).c_str(), toUtf8(r.tabla).c_str(), r.linea, r.item);
    return ws.errorRowsWritten ? 1 : 0;
}

Registration regExport{Command{"exportar", "DATOS.DAT [SOLUCION.R01] --formato colvara2002|colvara2001 --dir DIRECTORIO | --formato fet -o ESCUELA.fet",
                               "escribe los datos y el horario como tablas dBASE para el programa de gesti\xC3\xB3n "
                               "(Soluc.dbf y las tablas de intercambio o las copias de las tablas de trabajo), "
                               "o como archivo de FET con el horario en horas fijas",
                               [](const std::vector<std::string>& a) { return runExport(a); }}};
Registration regImport{Command{"importar", "--desde colvara2002|brivolo|import --dir DIRECTORIO -o NUEVOS.DAT | --desde fet ESCUELA.fet -o ESCUELA.DAT [--informe INFORME.txt] [--horario ESCUELA_activities.xml]",
                               "crea un fichero de datos con las tablas dBASE de otro programa, o con una escuela "
                               "de FET y su informe, y muestra la tabla de errores; 1 si tiene errores",
                               [](const std::vector<std::string>& a) { return runImport(a); }}};

}  // namespace

}  // namespace sestavan::cli
