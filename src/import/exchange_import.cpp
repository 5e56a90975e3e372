#include "import/exchange_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

#include "files/file_paths.h"
#include "output/exchange_folder.h"
#include "store/notations.h"
#include "store/text_encoding.h"
#include "tables/table_pages.h"

namespace sestavan {

namespace fs = std::filesystem;

std::optional<std::vector<ImportRow>>& ImportedTables::of(TableId id) {
    for (int i = 0; i < kTables; ++i)
        if (kIds[static_cast<size_t>(i)] == id) return rows[static_cast<size_t>(i)];
    return rows[0];
}

const std::optional<std::vector<ImportRow>>& ImportedTables::of(TableId id) const {
    return const_cast<ImportedTables*>(this)->of(id);
}

namespace {

const std::string kEmptyGrid(kCuad1Slots, '.');

// A source table of the folder, read whole into memory and never written.
struct Source {
    std::unique_ptr<DbfTable> table;
    bool present() const { return table != nullptr; }
    std::string value(int rec, std::string_view field) const {
        const int f = table->fieldIndex(field);
        return f < 0 ? std::string() : table->value(rec, f);
    }
    // The value padded with blanks to the field's width, as a dBASE key expression joins fields.
    std::string padded(int rec, std::string_view field) const {
        const int f = table->fieldIndex(field);
        if (f < 0) return {};
        std::string v = table->value(rec, f);
        const size_t width = static_cast<size_t>(table->fields()[static_cast<size_t>(f)].width);
        if (v.size() < width) v.append(width - v.size(), ' ');
        return v;
    }
    double number(int rec, std::string_view field) const {
        double v = 0;
        if (!DbfTable::parseNumber(value(rec, field), v) || !std::isfinite(v)) return 0;
        return v;
    }
    const std::vector<int>& rows() const { return table->naturalOrder(); }
};

// Opens a source table when its file is there (found whatever the case of its name). A missing file
// gives a table that is not present and no fault; a malformed one, or one without a field that is read,
// gives false and the reason. With a capacity, no more rows than it are held: the rest are only counted,
// so an oversized table is refused (by fits) without first taking its size in memory.
bool openSource(Source& s, const fs::path& folder, const char* fileName, std::initializer_list<const char*> required,
                std::string& error, int capacity = 0, std::vector<TagDef> tags = {}) {
    const fs::path path = findFileIgnoringCase(folder, fileName);
    if (path.empty()) return true;
    s.table = std::make_unique<DbfTable>(fileName, path, std::vector<FieldDef>{}, std::move(tags));
    s.table->setRecordLimit(capacity);
    if (!s.table->open(true)) {
        error = s.table->lastError();
        return false;
    }
    for (const char* f : required)
        if (s.table->fieldIndex(f) < 0) {
            error = w("La tabla ") + pathText(path) + w(" no tiene el campo ") + f + w(": no es una tabla de "
                                                                                          "intercambio válida.");
            return false;
        }
    return true;
}

// The exchange folder is missing. The windows say where it is chosen; the batch front end names it
// itself and has no menu to point to.
std::string missingExchangeFolder(const fs::path& folder, bool inTheWindows) {
    return w("No existe el directorio de intercambio ") + pathText(folder) +
           (inTheWindows ? w(" (se elige en Opciones / Carpeta de intercambio)") : std::string()) +
           w(". No se ha importado nada.");
}

// Whether a table opened with this capacity holds no more live rows than it.
bool fits(const Source& s, int capacity, std::string& error) {
    const int64_t rows = static_cast<int64_t>(s.table->liveCount()) + s.table->rowsLeftUnread();
    if (rows <= capacity) return true;
    error = w("La tabla ") + pathText(s.table->path()) + " tiene " + std::to_string(rows) + w(" filas y sólo caben ") +
            std::to_string(capacity) + w(". No se ha importado nada.");
    return false;
}

// An hours figure as the subject lines write it ("3", "2½").
std::string hoursText(double h) {
    const long count = std::clamp<long>(std::lround(h * 2), 0, 1998);
    return formatHalfHours(static_cast<int>(count));
}

std::string firstChars(const std::string& s, size_t n) { return s.substr(0, std::min(n, s.size())); }

// The base tables of the exchange folder: subject names, groups, teachers and rooms.
bool readBaseTables(const fs::path& folder, ImportedTables& out, Source& groupsOut, std::string& error) {
    Source names, teachers, rooms;
    if (!openSource(names, folder, "AsigNomt.DBF", {"NOMBRE", "COD", "CODLARGO"}, error, kSubjectNameCapacity))
        return false;
    if (!openSource(groupsOut, folder, "GRUPOST.DBF", {"ABREV", "TURNO", "NIVEL", "CURSO", "GRUPO"}, error,
                    kGroupCapacity))
        return false;
    if (!openSource(teachers, folder, "proft.DBF", {"ABREV", "NOMBRE", "DEPART"}, error, kTeacherCapacity)) return false;
    if (!openSource(rooms, folder, "AULAT.DBF", {"ABREV", "NOMBRE", "EDIFICIO"}, error, kRoomCapacity)) return false;

    if (names.present()) {
        if (!fits(names, kSubjectNameCapacity, error)) return false;
        auto& rows = out.of(TableId::NomAsg).emplace();
        int i = 0;
        for (int rec : names.rows()) {
            rows.push_back({{"N", std::to_string(i + 1)},
                            {"NOMBRE", names.value(rec, "NOMBRE")},
                            {"ABREV", names.value(rec, "COD")},
                            {"ABREV8", names.value(rec, "CODLARGO")},
                            {"COLORFONDO", std::to_string(defaultColour(i))},
                            {"COLORFUENT", "0"},
                            {"ESTILOFOND", "5"},
                            {"POND", "1"}});
            ++i;
        }
    }
    // Groups, teachers and rooms: the same fields by name, numbered 10, 20, 30, ..., with empty grids.
    const struct {
        const Source& source;
        TableId id;
        int capacity;
        std::vector<const char*> fields;
        ImportRow fixed;
    } entities[] = {
        {groupsOut, TableId::Grup, kGroupCapacity, {"ABREV", "TURNO", "NIVEL", "CURSO", "GRUPO"}, {{"MAXALUM", "0"}}},
        {teachers, TableId::Prof, kTeacherCapacity, {"ABREV", "NOMBRE", "DEPART"}, {{"MAXHDIA", "5"}, {"MINHDIA", "2"}}},
        {rooms, TableId::Aula, kRoomCapacity, {"ABREV", "NOMBRE", "EDIFICIO"}, {{"MAXALUM", "0"}}},
    };
    for (const auto& e : entities) {
        if (!e.source.present()) continue;
        if (!fits(e.source, e.capacity, error)) return false;
        auto& rows = out.of(e.id).emplace();
        int n = 10;
        for (int rec : e.source.rows()) {
            ImportRow r{{"N", std::to_string(n)}};
            for (const char* f : e.fields) r.emplace_back(f, e.source.value(rec, f));
            r.insert(r.end(), e.fixed.begin(), e.fixed.end());
            r.insert(r.end(), {{"CUAD1", kEmptyGrid}, {"CUAD2", kEmptyGrid}});
            rows.push_back(std::move(r));
            n += 10;
        }
    }
    return true;
}

bool readManagementLines(const fs::path& folder, ImportedTables& out, std::string& error) {
    Source lines;
    if (!openSource(lines, folder, "ASIGT.DBF", {"CASIG", "CPROF", "CGRUP", "CAULA", "HORAS", "SESIONES"}, error,
                    kSubjectLineCapacity))
        return false;
    if (!lines.present()) return true;
    if (!fits(lines, kSubjectLineCapacity, error)) return false;
    auto& rows = out.of(TableId::Asig).emplace();
    int n = 1;
    for (int rec : lines.rows())
        rows.push_back({{"N", std::to_string(n++)},
                        {"ASIG", lines.value(rec, "CASIG")},
                        {"PROF", lines.value(rec, "CPROF")},
                        {"GRUP", lines.value(rec, "CGRUP")},
                        {"AULA", lines.value(rec, "CAULA")},
                        {"NALUM", "0"},
                        {"NHORAS", hoursText(lines.number(rec, "HORAS"))},
                        {"SESI", firstChars(lines.value(rec, "SESIONES"), 14)}});
    return true;
}

// The session notation of a subject of h hours a week: single hours when there are no more of them than
// days, otherwise double hours with one single hour left over when the count is odd.
std::string sessionsFor(double h, int days) {
    const int t = static_cast<int>(std::clamp(h, 0.0, 1000.0));
    if (h <= days) return std::string(static_cast<size_t>(std::min(t, 14)), '1');
    std::string s(static_cast<size_t>(std::min(t / 2, 14)), '2');
    if (t % 2) s += '1';
    return s;
}

bool readGroupOrganiser(const fs::path& folder, int days, const Source& groups, ImportedTables& out,
                        std::string& error) {
    Source types, hours, conex;
    if (!openSource(types, folder, "TIPGRUP.DBF", {"TNCG", "TNC", "ASIG1"}, error)) return false;
    if (!types.present()) return true;
    if (!openSource(hours, folder, "ASIGCURT.DBF", {"NIVEL", "CURSO", "ASIG", "HORAS"}, error)) return false;
    if (!openSource(conex, folder, "CONEX.DBF", {"TNCCON", "NCON"}, error, 0, {TagDef{"TNCCON", {"TNCCON"}}}))
        return false;

    // The connections are numbered in key order, one number per distinct key, up to 999.
    std::vector<std::pair<std::string, int>> connectionOf;  // key, number
    if (conex.present()) {
        const DbfTable& t = *conex.table;
        std::string previous;
        int number = 0;
        bool first = true;
        for (int rec : t.tagOrder(t.tagIndex("TNCCON"))) {
            const std::string key = conex.value(rec, "TNCCON");
            if (first || key != previous) {
                if (number + 1 > 999) break;
                ++number;
            }
            first = false;
            previous = key;
            out.conexNumbers.emplace_back(rec, number);
        }
        out.conexPath = t.path();
        for (int rec : t.naturalOrder()) {
            int number = static_cast<int>(conex.number(rec, "NCON"));
            for (const auto& [r, n] : out.conexNumbers)
                if (r == rec) number = n;
            connectionOf.emplace_back(conex.value(rec, "TNCCON"), number);
        }
    }

    int triples = 0;
    while (triples < 20 && types.table->fieldIndex("ASIG" + std::to_string(triples + 1)) >= 0) ++triples;

    auto& rows = out.of(TableId::Asig).emplace();
    std::set<std::string> seen;
    int n = 0;
    for (int trec : types.rows()) {
        const std::string tncg = types.value(trec, "TNCG");
        const std::string tnc = types.padded(trec, "TNC");
        if (!groups.present()) break;
        for (int grec : groups.rows()) {
            std::string joined = groups.padded(grec, "TURNO") + groups.padded(grec, "NIVEL") +
                                 groups.padded(grec, "CURSO") + groups.padded(grec, "GRUPO");
            trimRight(joined);
            if (joined != tncg) continue;
            const std::string level = groups.value(grec, "NIVEL"), course = groups.value(grec, "CURSO");
            for (int i = 1; i <= triples; ++i) {
                const std::string k = std::to_string(i);
                const std::string subject = types.value(trec, "ASIG" + k);
                if (subject.empty()) continue;
                const std::string key = groups.value(grec, "TURNO") + '\x1f' + level + '\x1f' + course + '\x1f' +
                                        groups.value(grec, "GRUPO") + '\x1f' + subject + '\x1f' +
                                        types.value(trec, "DIV" + k);
                if (!seen.insert(key).second) continue;
                if (n >= kSubjectLineCapacity) {
                    error = w("Los grupos de ") + pathText(types.table->path()) + w(" dan más de ") +
                            std::to_string(kSubjectLineCapacity) + w(" líneas de asignaturas. No se ha importado nada.");
                    return false;
                }
                ImportRow r{{"N", std::to_string(n + 1)}, {"ASIG", subject}, {"PROF", ""}, {"AULA", ""},
                            {"GRUP", groups.value(grec, "ABREV")}, {"NALUM", "0"}};
                if (hours.present()) {
                    for (int hrec : hours.rows()) {
                        if (hours.value(hrec, "NIVEL") != level || hours.value(hrec, "CURSO") != course ||
                            hours.value(hrec, "ASIG") != subject)
                            continue;
                        const double h = hours.number(hrec, "HORAS");
                        const std::string sessions = sessionsFor(h, days);
                        r.emplace_back("NHORAS", hoursText(h));
                        r.emplace_back("SESI", sessions);
                        const std::string con = types.value(trec, "CON" + k);
                        if (!con.empty()) {
                            std::string wanted = tnc + con;
                            trimRight(wanted);
                            for (const auto& [connKey, number] : connectionOf)
                                if (connKey == wanted) {
                                    char text[8];
                                    std::snprintf(text, sizeof text, "%03d", std::clamp(number, 0, 999));
                                    r.emplace_back("NCON", text);
                                    r.emplace_back("SESICON", sessions);
                                    break;
                                }
                        }
                        break;
                    }
                }
                rows.push_back(std::move(r));
                ++n;
            }
        }
    }
    return true;
}

bool readImportDirectory(const fs::path& folder, ImportedTables& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = w("No existe el directorio ") + pathText(folder) + w(". No se ha importado nada.");
        return false;
    }
    const struct {
        TableId id;
        int capacity;
    } tables[] = {{TableId::NomAsg, kSubjectNameCapacity},
                  {TableId::Prof, kTeacherCapacity},
                  {TableId::Grup, kGroupCapacity},
                  {TableId::Aula, kRoomCapacity}};
    bool any = false;
    for (const auto& t : tables) {
        const WorkingTableDef& def = workingTableDef(t.id);
        Source s;
        // The import area holds tables of this program's own layout: at least their abbreviation.
        if (!openSource(s, folder, def.fileName, {"ABREV"}, error, t.capacity)) return false;
        if (!s.present()) continue;
        any = true;
        if (!fits(s, t.capacity, error)) return false;
        auto& rows = out.of(t.id).emplace();
        for (int rec : s.rows()) {
            ImportRow r;
            for (const FieldDef& f : def.fields)
                if (s.table->fieldIndex(f.name) >= 0) r.emplace_back(f.name, s.value(rec, f.name));
            rows.push_back(std::move(r));
        }
    }
    Source lines;
    if (!openSource(lines, folder, "ASIG.DBF", {"ASIG", "PROF", "GRUP", "AULA", "NHORAS", "SESI"}, error,
                    kSubjectLineCapacity)) return false;
    if (lines.present()) {
        any = true;
        if (!fits(lines, kSubjectLineCapacity, error)) return false;
        auto& rows = out.of(TableId::Asig).emplace();
        int n = 1;
        for (int rec : lines.rows()) {
            const std::string hoursField = lines.value(rec, "NHORAS");
            const int halves = halfHourCount(hoursField);
            rows.push_back({{"N", std::to_string(n++)},
                            {"ASIG", lines.value(rec, "ASIG")},
                            {"PROF", lines.value(rec, "PROF")},
                            {"GRUP", lines.value(rec, "GRUP")},
                            {"AULA", lines.value(rec, "AULA")},
                            {"NALUM", "0"},
                            {"NHORAS", halves >= 0 ? formatHalfHours(halves) : hoursText(lines.number(rec, "NHORAS"))},
                            {"SESI", firstChars(lines.value(rec, "SESI"), 14)}});
        }
    }
    if (!any) {
        error = w("No hay tablas que importar en el directorio ") + pathText(folder) + w(". No se ha importado nada.");
        return false;
    }
    out.recolourSubjectNames = true;
    return true;
}

}  // namespace

bool readImportSource(ImportSource source, const fs::path& folder, int days, ImportedTables& out, std::string& error) {
    out = ImportedTables{};
    if (source == ImportSource::ImportDirectory) return readImportDirectory(folder, out, error);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = missingExchangeFolder(folder, false);
        return false;
    }
    Source groups;
    if (!readBaseTables(folder, out, groups, error)) return false;
    if (source == ImportSource::ManagementProgram) {
        if (!readManagementLines(folder, out, error)) return false;
    } else {
        if (!readGroupOrganiser(folder, days, groups, out, error)) return false;
    }
    bool any = false;
    for (const auto& r : out.rows) any = any || r.has_value();
    if (!any) {
        error = w("No hay tablas que importar en el directorio de intercambio ") + pathText(folder) +
                w(". No se ha importado nada.");
        return false;
    }
    return true;
}

bool writeImportedTables(Workspace& ws, const ImportedTables& in, std::string& error) {
    if (!ws.tables) {
        error = w("No hay tablas de trabajo abiertas.");
        return false;
    }
    WorkingTables& wt = *ws.tables;
    wt.bulkLoading = true;
    bool ok = true;
    for (TableId id : ImportedTables::kIds) {
        const auto& rows = in.of(id);
        if (!rows) continue;
        DbfTable& t = wt.table(id);
        if (!t.emptyTable()) {
            error = t.lastError();
            ok = false;
            break;
        }
        t.beginBulk();
        for (const ImportRow& row : *rows) {
            std::vector<std::string> values(t.fields().size());
            for (const auto& [field, value] : row) {
                const int f = t.fieldIndex(field);
                if (f >= 0) values[static_cast<size_t>(f)] = value;
            }
            if (t.appendRecord(std::move(values)) < 0) {
                error = t.lastError();
                ok = false;
                break;
            }
        }
        t.endBulk();
        if (!ok) break;
    }
    if (ok && in.recolourSubjectNames) {
        DbfTable& t = wt.table(TableId::NomAsg);
        const int back = t.fieldIndex("COLORFONDO"), font = t.fieldIndex("COLORFUENT"), style = t.fieldIndex("ESTILOFOND");
        const std::vector<int> order = t.naturalOrder();
        int number = 1;
        t.beginBulk();
        for (int rec : order) {
            std::vector<std::string> values = t.values(rec);
            values[static_cast<size_t>(back)] = std::to_string(defaultColour(number++));
            values[static_cast<size_t>(font)] = "0";
            values[static_cast<size_t>(style)] = "5";
            t.updateRecord(rec, std::move(values));
        }
        t.endBulk();
    }
    wt.bulkLoading = false;
    // The group organiser's connections keep the numbers the import gave them.
    if (ok && !in.conexPath.empty() && !in.conexNumbers.empty()) {
        DbfTable conex("CONEX", in.conexPath, {});
        if (conex.open()) {
            const int f = conex.fieldIndex("NCON");
            conex.beginBulk();
            for (const auto& [rec, number] : in.conexNumbers)
                if (f >= 0 && rec < conex.recordSlots()) conex.setValue(rec, f, std::to_string(number));
            conex.endBulk();
        }
    }
    return ok;
}

bool loadStoreFromTables(Workspace& ws) {
    for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines,
                   Page::Assignments, Page::Connections})
        if (!readTable(ws, p)) return false;
    readConnectionColours(ws);
    ws.store.params.dataPresent = 1;
    return true;
}

void resetStoreForImport(Workspace& ws) {
    emptyForNewData(ws);
    ws.dataModified = true;
}

std::string importConfirmation(ImportSource source, const fs::path& folder) {
    const std::string head = w("Se cargarán los datos existentes en los archivos DBase\ndel directorio ");
    switch (source) {
        case ImportSource::ImportDirectory:
            return head + w("IMPORT (hijo del directorio del programa)\nSe usarán los siguientes archivos:\nNomAsg - "
                            "Nombres de asignaturas\nProf   - Profesores\nGrup   - Grupos\nAula   - Aulas\nAsig   - "
                            "Asignaturas\nLa integridad de los datos es responsabilidad del usuario.");
        case ImportSource::ManagementProgram:
            return head + pathText(folder) +
                   w("\nSe usarán los siguientes archivos:\nAsignomt - Nombres de asignaturas\nProft   - "
                     "Profesores\nGrupost   - Grupos\nAulat   - Aulas\nAsigt   - Asignaturas\nLa integridad de los "
                     "datos es responsabilidad del usuario.");
        case ImportSource::GroupOrganiser:
            return head + pathText(folder) +
                   w("\nSe usarán los siguientes archivos:\nAsignomt - Nombres de asignaturas\nProft   - "
                     "Profesores\nGrupost   - Grupos\nAulat   - Aulas\nAsigcurt   - Asignaturas en cada "
                     "curso\nTipgrup   - Asignaturas de cada grupo\nConex   - Conexiones\n");
    }
    return head;
}

fs::path importFolder(const Workspace& ws, ImportSource source, const fs::path& exchangeFolder) {
    return source == ImportSource::ImportDirectory ? ws.workDir / "Import" : exchangeFolder;
}

bool importData(Workspace& ws, ImportSource source, const fs::path& folder, const ImportWindows& windows) {
    if (windows.askSaveData && !windows.askSaveData()) return false;
    if (ws.ui().message(importConfirmation(source, folder), kTitleInformation, MessageIcon::Information,
                        buttons::OkCancel) != answer::Ok)
        return false;

    const std::string status = source == ImportSource::ImportDirectory ? "Cargando archivos DBase" : "Importando datos";
    ImportedTables imported;
    std::string error;
    bool read;
    {
        BusyScope busy(ws.ui(), status);
        read = readImportSource(source, folder, ws.params().days, imported, error);
        // In the windows the folder is a setting: say where it is chosen.
        std::error_code ec;
        if (!read && source != ImportSource::ImportDirectory && !fs::is_directory(folder, ec))
            error = missingExchangeFolder(folder, true);
    }
    // Nothing has changed yet: the data open until now stay as they were, under their own name.
    if (!read) {
        ws.ui().message(error, kTitleAttention, MessageIcon::Error, buttons::Ok);
        return false;
    }

    {
        const ChecksPaused quiet(ws);
        if (windows.closeChildWindows) windows.closeChildWindows();
    }
    ws.dataPath = ws.lastDirectory / "anonimo.dat";
    if (ws.solutionPath.has_filename()) ws.solutionPath = ws.solutionPath.parent_path();
    resetStoreForImport(ws);
    if (windows.updateCaption) windows.updateCaption();

    bool written;
    {
        BusyScope busy(ws.ui(), status);
        written = writeImportedTables(ws, imported, error);
    }
    if (!written) ws.ui().message(error, kTitleAttention, MessageIcon::Error, buttons::Ok);
    if (windows.openDataWindow) windows.openDataWindow(true);
    if (windows.enableSolutionCommands) windows.enableSolutionCommands(false);
    return written;
}

}  // namespace sestavan
