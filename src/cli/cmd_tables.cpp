// sestavan-cli tables DATA.DAT --dir DIR: the data working tables of a data file, written into DIR so
// that any dBASE reader can inspect them.
// sestavan-cli from-tables DIR OUT.DAT [--like DATA.DAT]: the data tables of DIR read back into a data
// file; the week's parameters and the comment come from --like (defaults without it).
#include <cstdio>
#include <filesystem>

#include "cli/commands.h"
#include "files/data_file.h"
#include "tables/table_pages.h"
#include "tables/working_tables.h"
#include "prepare/connection_keys.h"
#include "store/text_encoding.h"

namespace sestavan::cli {

namespace {

constexpr Page kDataPages[] = {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines,
                               Page::Assignments, Page::Connections};

int runTables(std::vector<std::string> args) {
    std::string dir;
    if (!takeOption(args, "--dir", dir) || dir.empty()) return usageError("tables", "falta --dir DIRECTORIO");
    if (args.size() != 1) return usageError("tables", "se espera un fichero de datos");
    CliHost host;
    Workspace ws(host);
    if (!ws.store.allocateStore()) {
        std::fprintf(stderr, "sestavan-cli tables: memoria insuficiente\n");
        return 1;
    }
    WorkingTables tables(dir);
    if (!tables.createWorkingTables()) {
        std::fprintf(stderr, "sestavan-cli tables: %s\n", toUtf8(tables.lastError()).c_str());
        return 1;
    }
    attachWorkingTables(ws, tables);
    ws.workDir = dir;
    ws.validationEnabled = false;
    if (!readDataFile(ws, args[0])) return 1;
    // The connections page lists the connections that have member lines.
    buildConnectionKeys(ws);
    for (Page p : kDataPages)
        if (!fillTable(ws, p)) return 1;
    for (TableId id : {TableId::NomAsg, TableId::Prof, TableId::Grup, TableId::Aula, TableId::Asig, TableId::Asigprof,
                       TableId::Conex, TableId::Depart})
        std::printf("%s\t%d\n", tables.table(id).path().filename().string().c_str(), tables.table(id).liveCount());
    return 0;
}

int runFromTables(std::vector<std::string> args) {
    std::string like;
    const bool haveLike = takeOption(args, "--like", like);
    if (args.size() != 2) return usageError("from-tables", "se esperan un directorio y un fichero de datos");
    CliHost host;
    Workspace ws(host);
    if (!ws.store.allocateStore()) {
        std::fprintf(stderr, "sestavan-cli from-tables: memoria insuficiente\n");
        return 1;
    }
    if (haveLike && !readDataFile(ws, like)) return 1;
    WorkingTables tables(args[0]);
    if (!tables.openDataTables()) {
        std::fprintf(stderr, "sestavan-cli from-tables: %s\n", toUtf8(tables.lastError()).c_str());
        return 1;
    }
    ws.tables = &tables;
    ws.workDir = args[0];
    ws.validationEnabled = false;
    for (Page p : kDataPages)
        if (!readTable(ws, p)) return 1;
    readConnectionColours(ws);
    ws.store.params.dataPresent = 1;
    if (!writeDataFile(ws, args[1])) return 1;
    std::printf("%s: %d asignaturas, %d profesores, %d grupos, %d aulas, %d l\xC3\xADneas, %d asig. de profesores\n",
                args[1].c_str(), ws.store.subjectNameCount, ws.store.teacherCount, ws.store.groupCount,
                ws.store.roomCount, ws.store.lineCount, ws.store.assignmentCount);
    return 0;
}

Registration regTables{Command{"tables", "DATOS.DAT --dir DIRECTORIO",
                               "escribe las tablas de trabajo dBASE de un fichero de datos en DIRECTORIO",
                               [](const std::vector<std::string>& a) { return runTables(a); }}};
Registration regFromTables{Command{"from-tables", "DIRECTORIO SALIDA.DAT [--like DATOS.DAT]",
                                   "lee las tablas de trabajo de DIRECTORIO y escribe un fichero de datos "
                                   "(semana y comentario de --like)",
                                   [](const std::vector<std::string>& a) { return runFromTables(a); }}};

}  // namespace

}  // namespace sestavan::cli
