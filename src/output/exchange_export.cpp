#include "output/exchange_export.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <stdlib.h>

#include "files/file_paths.h"
#include "files/safe_write.h"
#include "files/solution_file.h"
#include "output/exchange_folder.h"
#include "store/text_encoding.h"
#include "tables/dbf_layout.h"
#include "tables/working_tables.h"

namespace sestavan {

namespace fs = std::filesystem;

namespace {

// The management program's tables are small; a larger file is not one of them.
constexpr size_t kExchangeTableLimit = 256u * 1024 * 1024;

template <size_t N>
std::string textOf(const char (&field)[N]) {
    return std::string(fieldText(field, N));
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// One exchange table of the management program and where each of its written fields comes from.
struct ExchangeTable {
    const char* fileName;
    TableId source;
    std::vector<std::pair<const char*, const char*>> fields;  // exchange field, working-table field
};

const std::vector<ExchangeTable>& exchangeTables() {
    static const std::vector<ExchangeTable> t = {
        {"AsigNomt.DBF", TableId::NomAsg, {{"NOMBRE", "NOMBRE"}, {"COD", "ABREV"}, {"CODLARGO", "ABREV8"}}},
        {"GRUPOST.DBF",
         TableId::Grup,
         {{"ABREV", "ABREV"}, {"TURNO", "TURNO"}, {"NIVEL", "NIVEL"}, {"CURSO", "CURSO"}, {"GRUPO", "GRUPO"}}},
        {"proft.DBF", TableId::Prof, {{"ABREV", "ABREV"}, {"NOMBRE", "NOMBRE"}, {"DEPART", "DEPART"}}},
        {"AULAT.DBF", TableId::Aula, {{"ABREV", "ABREV"}, {"NOMBRE", "NOMBRE"}, {"EDIFICIO", "EDIFICIO"}}},
    };
    return t;
}

// Where a table goes in the target folder: over whatever has the same name in any case (so that a pipe
// or a folder of that name is seen, and refused, rather than passed by), or under its own name.
fs::path targetFor(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    const fs::path exact = folder / name;
    if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (equalsIgnoringCase(it->path().filename().string(), name)) return it->path();
    return exact;
}

// The date of the last change in a dBASE header: today.
void stampToday(std::string& header) {
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    header[1] = static_cast<char>(std::clamp(today.tm_year, 0, 255));  // years since 1900
    header[2] = static_cast<char>(today.tm_mon + 1);
    header[3] = static_cast<char>(today.tm_mday);
}

// A folder of the system's temporary space for the length of one export, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        if (ec) return;
        std::string pattern = (base / "sestavan-export-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The solution table of the store, as the bytes of its file.
bool solutionTableBytes(const TimetableStore& store, std::string& bytes, std::string& error) {
    const std::string failure = w("No se puede preparar la tabla Soluc.dbf.");
    ScratchFolder scratch;
    if (scratch.path().empty()) {
        error = failure;
        return false;
    }
    const WorkingTableDef& def = workingTableDef(TableId::Soluc);
    const fs::path path = scratch.path() / "Soluc.dbf";
    bool ok;
    {
        DbfTable table(def.name, path, def.fields, def.tags);
        ok = table.create();
        if (ok) {
            table.beginBulk();
            for (const SolutionRow& r : solutionRows(store)) {
                if (table.appendRecord({r.asig, r.prof, r.codgrupo, r.turno, r.nivel, r.curso, r.grupo, r.aula,
                                        std::to_string(r.dia), number(r.hora), number(r.sesiones)}) < 0) {
                    ok = false;
                    break;
                }
            }
            table.endBulk();
        }
        table.close();
    }
    // The scratch folder is this export's own business: a failure names the table, not where it was made.
    if (!ok || !readFileBytes(path, bytes, kExchangeTableLimit) || bytes.size() < 32) {
        error = failure;
        return false;
    }
    stampToday(bytes);
    return true;
}

// The solution table joins the other files of an export; a stale index of it is dropped once the new
// table is in place, since it no longer matches.
void dropStaleSolutionIndex(const fs::path& folder) {
    const fs::path mdx = findFileIgnoringCase(folder, "soluc.mdx");
    std::error_code ec;
    if (!mdx.empty() && fs::is_regular_file(fs::symlink_status(mdx, ec))) fs::remove(mdx, ec);
}

// Refuses another school's solution: exported, its empty timetable would replace the good one of the
// management program.
bool solutionFits(const Workspace& ws, std::string& error) {
    error = solutionMismatch(ws.store);
    if (error.empty()) return true;
    error += w(" No se ha exportado nada.");
    return false;
}

bool askOkCancel(Workspace& ws, const std::string& text) {
    return ws.ui().message(text, kTitleInformation, MessageIcon::Information, buttons::OkCancel) == answer::Ok;
}

void finish(Workspace& ws, bool ok, const std::string& error) {
    if (ok) ws.ui().message("Proceso terminado", kTitleInformation, MessageIcon::Information, buttons::Ok);
    else ws.ui().message(error, kTitleAttention, MessageIcon::Error, buttons::Ok);
}

}  // namespace

bool exchangeTableBytes(const fs::path& path, const std::vector<std::vector<std::pair<std::string, std::string>>>& rows,
                        std::string& out, std::string& error) {
    std::string bytes;
    if (!readFileBytes(path, bytes, kExchangeTableLimit)) {
        error = w("No se puede leer la tabla ") + pathText(path) + ".";
        return false;
    }
    DbfLayout layout;
    std::string why;
    if (!inspectDbfHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), bytes.size(), layout, why)) {
        error = w("La tabla ") + pathText(path) + w(" no es válida: ") + w(why) + ".";
        return false;
    }
    if (rows.size() > 0xFFFFFFF0u / static_cast<size_t>(std::max(1, layout.recordLength))) {
        error = w("Demasiadas filas para la tabla ") + pathText(path) + ".";
        return false;
    }
    out = bytes.substr(0, static_cast<size_t>(layout.headerLength));
    // Date of the last change, record count, and no production index: the old one no longer matches.
    stampToday(out);
    const auto count = static_cast<uint32_t>(rows.size());
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(4 + i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
    out[28] = 0;
    for (const auto& row : rows) {
        std::string record(static_cast<size_t>(layout.recordLength), ' ');
        for (const auto& [name, value] : row) {
            for (const DbfFieldLayout& f : layout.fields) {
                if (!equalsIgnoringCase(f.name, name)) continue;
                const std::string v = value.substr(0, static_cast<size_t>(f.width));
                const size_t at = static_cast<size_t>(f.offset);
                if (f.type == 'C') record.replace(at, v.size(), v);
                else if (f.type == 'N' || f.type == 'F') record.replace(at + static_cast<size_t>(f.width) - v.size(), v.size(), v);
                break;  // other kinds of field (dates, logicals) stay blank
            }
        }
        out += record;
    }
    out += '\x1A';
    return true;
}

bool rewriteExchangeTable(const fs::path& path, const std::vector<std::vector<std::pair<std::string, std::string>>>& rows,
                          std::string& error) {
    std::string out;
    if (!exchangeTableBytes(path, rows, out, error)) return false;
    error = writeFilesTogether({{path, std::move(out)}});
    return error.empty();
}

std::vector<SolutionRow> solutionRows(const TimetableStore& store) {
    std::vector<SolutionRow> rows;
    const int perDay = store.params.slotsPerDay();
    const int last = std::min(store.lastSessionIndex, static_cast<int>(store.sessions.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const Session& s = store.sessions[static_cast<size_t>(i)];
        // Filler units of a connection have no line; a session table never built holds only blank units.
        if (s.line < 0 || s.line >= store.lineCount || s.length == 0) continue;
        SolutionRow r;
        if (isReal(s.subjectName) && s.subjectName < static_cast<int>(store.subjectNames.size()))
            r.asig = textOf(store.subjectNames[static_cast<size_t>(s.subjectName)].abbrev);
        // The reassigned entity first, then the line's own, then the one chosen for a wildcard.
        const int teacher = isReal(s.teacherR) ? s.teacherR : isReal(s.teacher) ? s.teacher
                            : s.teacher == WILDCARD_ENTITY && isReal(s.teacher2) ? s.teacher2
                                                                                  : NO_ENTITY;
        if (isReal(teacher) && teacher < static_cast<int>(store.teachers.size()))
            r.prof = textOf(store.teachers[static_cast<size_t>(teacher)].abbrev);
        const int group = isReal(s.groupR) ? s.groupR : s.group;
        if (isReal(group) && group < static_cast<int>(store.groups.size())) {
            const Group& g = store.groups[static_cast<size_t>(group)];
            r.codgrupo = textOf(g.abbrev);
            r.turno = std::string(fieldText(g.shift(), 1));
            r.nivel = std::string(fieldText(g.level(), 5));
            r.curso = std::string(fieldText(g.course(), 3));
            r.grupo = std::string(fieldText(g.groupLetter(), 1));
        }
        const int room = isReal(s.roomR) ? s.roomR : isReal(s.room) ? s.room
                         : s.room == WILDCARD_ENTITY && isReal(s.room2) ? s.room2
                                                                         : NO_ENTITY;
        if (isReal(room) && room < static_cast<int>(store.rooms.size()))
            r.aula = textOf(store.rooms[static_cast<size_t>(room)].abbrev);
        if (s.slot >= 0 && perDay > 0) {
            r.dia = s.slot / perDay + 1;
            r.hora = (s.slot % perDay + 2) * 0.5;
        }
        r.sesiones = s.length * 0.5;
        rows.push_back(std::move(r));
    }
    return rows;
}

bool writeSolutionTable(const TimetableStore& store, const fs::path& folder, std::string& error) {
    std::vector<FileToWrite> files(1);
    files[0].target = targetFor(folder, "Soluc.dbf");
    if (!solutionTableBytes(store, files[0].bytes, error)) return false;
    error = writeFilesTogether(files);
    if (!error.empty()) return false;
    dropStaleSolutionIndex(folder);
    return true;
}

bool exportWorkingTables(Workspace& ws, const fs::path& target, std::string& error) {
    if (!solutionFits(ws, error)) return false;
    error = prepareFolder(target);
    if (!error.empty()) return false;
    // Every table is read first and all are written together, so a failure leaves the folder as it was.
    std::vector<FileToWrite> files;
    std::error_code ec;
    for (const char* name : {"nomasg.dbf", "prof.dbf", "grup.dbf", "aula.dbf", "asig.dbf", "nomasg.mdx", "prof.mdx",
                             "grup.mdx", "aula.mdx", "asig.mdx"}) {
        const fs::path from = findFileIgnoringCase(ws.workDir, name);
        if (from.empty()) continue;
        if (fs::equivalent(from.parent_path(), target, ec)) continue;
        FileToWrite& f = files.emplace_back();
        f.target = targetFor(target, from.filename().string());
        if (!readFileBytes(from, f.bytes, kExchangeTableLimit)) {
            error = w("No se puede leer la tabla de trabajo ") + from.filename().string() + ".";
            return false;
        }
    }
    // The solution table keeps the name of the working folder's own, as the other copies do.
    const fs::path ownSolution = findFileIgnoringCase(ws.workDir, "soluc.dbf");
    FileToWrite& solution = files.emplace_back();
    solution.target = targetFor(target, ownSolution.empty() ? "Soluc.dbf" : ownSolution.filename().string());
    if (!solutionTableBytes(ws.store, solution.bytes, error)) return false;
    error = writeFilesTogether(files);
    if (!error.empty()) return false;
    dropStaleSolutionIndex(target);
    return true;
}

bool exportExchangeTables(Workspace& ws, const fs::path& folder, std::string& error) {
    if (!solutionFits(ws, error)) return false;
    error = prepareFolder(folder);
    if (!error.empty()) return false;
    // Every table is made first and all are written together, so a failure leaves the folder as it was.
    std::vector<FileToWrite> files;
    for (const ExchangeTable& x : exchangeTables()) {
        const fs::path path = findFileIgnoringCase(folder, x.fileName);
        if (path.empty()) continue;  // the management program did not leave this table
        if (!ws.tables) {
            error = w("No hay tablas de trabajo abiertas.");
            return false;
        }
        // A table that cannot be replaced is reported before anything is read or written.
        error = targetProblem(path);
        if (!error.empty()) return false;
        DbfTable& source = ws.tables->table(x.source);
        std::vector<std::vector<std::pair<std::string, std::string>>> rows;
        for (int rec : source.naturalOrder()) {
            auto& row = rows.emplace_back();
            for (const auto& [to, from] : x.fields) {
                const int f = source.fieldIndex(from);
                if (f >= 0) row.emplace_back(to, source.value(rec, f));
            }
        }
        FileToWrite& out = files.emplace_back();
        out.target = path;
        if (!exchangeTableBytes(path, rows, out.bytes, error)) return false;
    }
    FileToWrite& solution = files.emplace_back();
    solution.target = targetFor(folder, "Soluc.dbf");
    if (!solutionTableBytes(ws.store, solution.bytes, error)) return false;
    error = writeFilesTogether(files);
    if (!error.empty()) return false;
    dropStaleSolutionIndex(folder);
    return true;
}

bool ExportToExportDirectory(Workspace& ws) {
    if (!askOkCancel(ws, w("En el directorio EXPORT (hijo del directorio del programa)\nSe grabarán los siguientes "
                           "archivos DBase:\nNomAsg - Nombres de asignaturas\nProf   - Profesores\nGrup   - "
                           "Grupos\nAula   - Aulas\nAsig   - Asignaturas\nSoluc  - Solución")))
        return false;
    std::string error;
    bool ok;
    {
        BusyScope busy(ws.ui(), std::string());
        ok = exportWorkingTables(ws, ws.workDir / "Export", error);
    }
    finish(ws, ok, error);
    return ok;
}

bool ExportToExchangeDirectory(Workspace& ws, const fs::path& exchangeFolder) {
    if (!askOkCancel(ws, w("En el directorio ") + pathText(exchangeFolder) +
                             w(" \nSe grabarán los siguientes archivos DBase:\nAsignomt - Nombres de asignaturas\nProft"
                               "   - Profesores\nGrupt   - Grupos\nAulat   - Aulas\nAsigt   - Asignaturas\nSoluc  - "
                               "Solución")))
        return false;
    std::string error;
    bool ok;
    {
        BusyScope busy(ws.ui(), std::string());
        ok = exportExchangeTables(ws, exchangeFolder, error);
    }
    finish(ws, ok, error);
    return ok;
}

}  // namespace sestavan
