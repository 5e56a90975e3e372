// sestavan-cli tables DATA.DAT --dir DIR: the data working tables of a data file, written into DIR so
// that any dBASE reader can inspect them.
// sestavan-cli from-tables DIR OUT.DAT [--like DATA.DAT]: the data tables of DIR read back into a data
// file; the week's parameters and the comment come from --like (defaults without it).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>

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

// The .dbf files of a folder that are not working tables (names compared without regard to case).
std::vector<std::string> foreignTables(const std::filesystem::path& dir) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::set<std::string> own{lower(weightSetsDef().fileName), lower(importAsigDef().fileName), "celda.dbf"};
    for (int i = 0; i < kWorkingTableCount; ++i) own.insert(lower(workingTableDef(static_cast<TableId>(i)).fileName));
    std::vector<std::string> foreign;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (lower(e.path().extension().string()) == ".dbf" && !own.count(lower(name))) foreign.push_back(name);
    }
    std::sort(foreign.begin(), foreign.end());
    return foreign;
}

int runTables(std::vector<std::string> args) {
    std::string dir;
    if (!takeOption(args, "--dir", dir) || dir.empty()) return usageError("tables", "falta --dir DIRECTORIO");
    const bool force = takeFlag(args, "--force");
    if (args.size() != 1) return usageError("tables", "se espera un fichero de datos");
    // The working tables are deleted and written again; a folder that holds another program's tables
    // (the school-management program's, say) is most likely not meant for them.
    if (const auto foreign = foreignTables(dir); !foreign.empty() && !force) {
        std::string list;
        for (const auto& n : foreign) list += (list.empty() ? "" : ", ") + n;
        std::fprintf(stderr,
                     "sestavan-cli tables: %s contiene tablas que no son de trabajo (%s); no se escribe nada "
                     "(--force para escribir igualmente)\n",
                     dir.c_str(), list.c_str());
        return 1;
    }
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
    if (!haveLike)
        std::fprintf(stderr,
                     "sestavan-cli from-tables: sin --like, la semana (%d d\xC3\xAD" "as de %d horas), los cortes y el "
                     "comentario de los datos toman sus valores por omisi\xC3\xB3n\n",
                     ws.store.params.days, ws.store.params.hoursPerDay);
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

Registration regTables{Command{"tables", "DATOS.DAT --dir DIRECTORIO [--force]",
                               "escribe las tablas de trabajo dBASE de un fichero de datos en DIRECTORIO "
                               "(--force: aunque tenga otras tablas .dbf)",
                               [](const std::vector<std::string>& a) { return runTables(a); }}};
Registration regFromTables{Command{"from-tables", "DIRECTORIO SALIDA.DAT [--like DATOS.DAT]",
                                   "lee las tablas de trabajo de DIRECTORIO y escribe un fichero de datos "
                                   "(semana y comentario de --like)",
                                   [](const std::vector<std::string>& a) { return runFromTables(a); }}};

}  // namespace

}  // namespace sestavan::cli
