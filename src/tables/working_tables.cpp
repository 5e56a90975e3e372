/*
 * Builds the field and tag layout of every working table once and hands it out by TableId, so a
 * table's position in buildDefs is its enum value. WorkingTables makes one DbfTable and one
 * DbfView per definition, a second view on the subject lines, and the weight-set table; no file is
 * touched until createWorkingTables or openDataTables runs. Both of those can swap a table for one
 * bound to a file whose name differs only in case, and then rebuild the views that refer to it.
 * The free functions at the end reach the tables through Workspace::tables, set by
 * attachWorkingTables, and do nothing while it is null.
 */
#include "tables/working_tables.h"

#include <algorithm>
#include <system_error>

#include "store/text_encoding.h"
#include "tables/table_pages.h"
#include "store/workspace.h"

namespace sestavan {

namespace {

using F = FieldDef;

// Each field becomes its own one-field tag, named after the field.
std::vector<TagDef> tagsOn(std::initializer_list<const char*> fields) {
    std::vector<TagDef> tags;
    for (const char* f : fields) tags.push_back({f, {f}});
    return tags;
}

// The layout shared by the eight session lists; each call returns a fresh vector, so every list
// gets its own copy.
std::vector<FieldDef> sessionListFields() {
    return {F::small("POSICION"), F::small("NUM"), F::text("ASIG", 4), F::text("PROF", 4), F::text("PROFR", 4),
            F::text("GRUP", 4), F::text("GRUPR", 4), F::text("AULA", 4), F::text("AULAR", 4), F::text("SESION", 3),
            F::text("TIPO", 1), F::text("CON", 3), F::text("CONFLEX", 3), F::text("NIVELCON", 2),
            F::text("DIAHORA", 15)};
}

// The push order must follow TableId exactly, because workingTableDef indexes this vector by the
// enum value: "Conex" is the seventh push (index 6), as TableId::Conex is 6. A new table needs its
// enum entry at the same position.
std::vector<WorkingTableDef> buildDefs() {
    std::vector<WorkingTableDef> d;
    d.push_back({"NomAsg", "nomasg.dbf",
                 {F::small("N"), F::text("ABREV", 4), F::text("ABREV8", 8), F::text("NOMBRE", 40), F::small("POND"),
                  F::text("COLORFUENT", 10), F::text("COLORFONDO", 10), F::small("ESTILOFOND")},
                 tagsOn({"N", "ABREV", "ABREV8", "NOMBRE"})});
    d.push_back({"Asig", "asig.dbf",
                 {F::small("N"), F::text("ASIG", 4), F::text("GRUP", 4), F::text("PROF", 4), F::text("AULA", 4),
                  F::text("NALUM", 4), F::text("NHORAS", 3), F::text("SESI", 28), F::text("TIPO", 1),
                  F::text("NCON", 3), F::text("SESICON", 28), F::text("NCONFLEX", 3), F::text("NIVELCON", 2),
                  F::text("EDIFICIO", 1), F::text("PREF", 80)},
                 tagsOn({"N", "ASIG", "GRUP", "PROF", "AULA", "NCON", "NCONFLEX", "EDIFICIO"})});
    // CUAD1 and CUAD2 are 200 characters each, matching kCuad1Slots: the first 200 week slots go
    // in CUAD1, the rest in CUAD2.
    d.push_back({"Prof", "prof.dbf",
                 {F::small("N"), F::text("NOMBRE", 40), F::text("ABREV", 4), F::small("MAXHDIA"), F::small("MINHDIA"),
                  F::text("DEPART", 40), F::text("PREF", 80), F::text("CUAD1", 200), F::text("CUAD2", 200)},
                 tagsOn({"N", "NOMBRE", "ABREV", "DEPART"})});
    {
        // Besides the single-field tags, groups get one compound tag TNCG over TURNO, NIVEL, CURSO
        // and GRUPO, in that order.
        auto tags = tagsOn({"N", "ABREV"});
        tags.push_back({"TNCG", {"TURNO", "NIVEL", "CURSO", "GRUPO"}});
        d.push_back({"Grup", "grup.dbf",
                     {F::small("N"), F::text("ABREV", 4), F::text("TURNO", 1), F::text("NIVEL", 5), F::text("CURSO", 3),
                      F::text("GRUPO", 1), F::small("MAXALUM"), F::text("PREF", 80), F::text("CUAD1", 200),
                      F::text("CUAD2", 200)},
                     tags});
    }
    d.push_back({"Aula", "aula.dbf",
                 {F::small("N"), F::text("ABREV", 4), F::text("NOMBRE", 40), F::small("MAXALUM"), F::text("EDIFICIO", 1),
                  F::text("PREF", 80), F::text("CUAD1", 200), F::text("CUAD2", 200)},
                 tagsOn({"N", "ABREV", "NOMBRE", "EDIFICIO"})});
    {
        // Four fixed fields, then ten pairs PR1/NGR1 through PR10/NGR10, giving 24 fields in all.
        std::vector<FieldDef> f = {F::small("N"), F::text("ASIG", 4), F::text("NIVEL", 5), F::text("CURSO", 3)};
        for (int i = 1; i <= 10; ++i) {
            f.push_back(F::text("PR" + std::to_string(i), 4));
            f.push_back(F::text("NGR" + std::to_string(i), 2));
        }
        d.push_back({"Asigprof", "asigprof.dbf", f, tagsOn({"N", "ASIG", "NIVEL", "CURSO"})});
    }
    d.push_back({"Conex", "conex.dbf",
                 {F::text("ABREV", 4), F::text("COLORFUENT", 10), F::text("COLORFONDO", 10), F::small("ESTILOFOND")},
                 tagsOn({"ABREV"})});
    // The error list has no tags, so it can only be walked in record order.
    d.push_back({"Errores", "errores.dbf",
                 {F::text("TEXTO", 100), F::text("TABLA", 20), F::small("LINEA"), F::small("ITEM")},
                 {}});
    d.push_back({"Soluc", "soluc.dbf",
                 {F::text("ASIG", 4), F::text("PROF", 4), F::text("CODGRUPO", 4), F::text("TURNO", 1), F::text("NIVEL", 5),
                  F::text("CURSO", 3), F::text("GRUPO", 1), F::text("AULA", 4), F::small("DIA"), F::real("HORA"),
                  F::real("SESIONES")},
                 tagsOn({"ASIG", "PROF"})});
    // The tag list puts NIVELCON before CONFLEX, unlike the field order; each tag is still on a
    // single field.
    const auto listTags = tagsOn({"POSICION", "NUM", "ASIG", "PROF", "PROFR", "GRUP", "GRUPR", "AULA", "AULAR", "SESION",
                                  "TIPO", "CON", "NIVELCON", "CONFLEX", "DIAHORA"});
    d.push_back({"SinColoc", "SinColoc.dbf", sessionListFields(), listTags});
    d.push_back({"Coloc", "Coloc.dbf", sessionListFields(), listTags});
    d.push_back({"Fijas", "Fijas.dbf", sessionListFields(), listTags});
    d.push_back({"Marcadas", "Marcadas.dbf", sessionListFields(), listTags});
    d.push_back({"Reasig", "Reasig.dbf", sessionListFields(), listTags});
    d.push_back({"noprohib", "noprohib.dbf", sessionListFields(), listTags});
    d.push_back({"noprefer", "noprefer.dbf", sessionListFields(), listTags});
    d.push_back({"noalter", "noalter.dbf", sessionListFields(), listTags});
    d.push_back({"Textocel", "textocel.dbf", {F::text("TEXTO", 25)}, tagsOn({"TEXTO"})});
    d.push_back({"Depart", "Depart.dbf", {F::text("DEP", 40)}, tagsOn({"DEP"})});
    // Unlike the others, this table's name is its file name.
    d.push_back({"inciden.dbf", "inciden.dbf", {F::integer("NASIG"), F::text("TEXTO", 200)}, tagsOn({"NASIG"})});
    return d;
}

// Built on the first call and kept for the program's life; C++ runs the initialiser only once,
// even if threads race for it.
const std::vector<WorkingTableDef>& defs() {
    static const std::vector<WorkingTableDef> d = buildDefs();
    return d;
}

// Each byte goes through unsigned char before std::tolower, since passing a negative char is
// undefined; strings of different length never match.
bool sameNameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Every entry of dir whose name equals one of the names, case ignored.
std::vector<std::filesystem::path> entriesNamed(const std::filesystem::path& dir, std::initializer_list<std::string> names) {
    // A missing or unreadable folder yields an empty list. An error partway through ends the walk
    // with the matches found so far.
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string n = it->path().filename().string();
        for (const auto& want : names)
            if (sameNameNoCase(n, want)) out.push_back(it->path());
    }
    return out;
}

// Replaces everything from the last dot: "nomasg.dbf" with ".mdx" gives "nomasg.mdx". With no dot,
// rfind gives npos, substr keeps the whole name, and ext is appended.
std::string withExtension(const char* fileName, const char* ext) {
    std::string s = fileName;
    const auto dot = s.rfind('.');
    return s.substr(0, dot) + ext;
}

// The five numbers go, in order, into HUECOS, PROHIB, PREFER, ALTER and PONDER of confgen.
struct WeightSet {
    const char* descrip;
    int huecos, prohib, prefer, alter, ponder;
};

// The weight sets a new installation offers: an even one, and one that favours each condition.
const WeightSet kDefaultWeightSets[] = {
    {"Equilibrada: todas las condiciones pesan lo mismo", 20, 20, 20, 20, 20},
    {"Pocos huecos en los horarios", 50, 20, 10, 10, 10},
    {"Respetar ante todo las prohibiciones", 15, 50, 15, 10, 10},
    {"Respetar las preferencias", 10, 20, 50, 10, 10},
    {"Alternancia de las asignaturas en la semana", 10, 20, 10, 50, 10},
    {"Dar peso a la ponderaci\xC3\xB3n de las asignaturas", 10, 20, 10, 10, 50},
};

}  // namespace

// Index is the enum value; valid ids run from 0 to kWorkingTableCount - 1.
const WorkingTableDef& workingTableDef(TableId id) { return defs()[static_cast<size_t>(id)]; }

// Same as the working "Asig" except TIPOCON replaces NCONFLEX, so its tags have no NCONFLEX
// either.
const WorkingTableDef& importAsigDef() {
    static const WorkingTableDef d = {
        "Asig", "asig.dbf",
        {F::small("N"), F::text("ASIG", 4), F::text("GRUP", 4), F::text("PROF", 4), F::text("AULA", 4),
         F::text("NALUM", 4), F::text("NHORAS", 3), F::text("SESI", 28), F::text("TIPO", 1), F::text("NCON", 3),
         F::text("SESICON", 28), F::text("TIPOCON", 1), F::text("NIVELCON", 2), F::text("EDIFICIO", 1),
         F::text("PREF", 80)},
        tagsOn({"N", "ASIG", "GRUP", "PROF", "AULA", "NCON", "EDIFICIO"})};
    return d;
}

// No tags; the upper-case ".DBF" is only the default name, since openWeightSets looks the file up
// with case ignored.
const WorkingTableDef& weightSetsDef() {
    static const WorkingTableDef d = {"confgen", "confgen.DBF",
                                      {F::text("DESCRIP", 200), F::small("HUECOS"), F::small("PROHIB"),
                                       F::small("PREFER"), F::small("ALTER"), F::small("PONDER")},
                                      {}};
    return d;
}

std::filesystem::path databasePath(std::string_view database, const std::filesystem::path& workDir) {
    if (sameNameNoCase(std::string(database), "Zemtra")) return workDir;
    return {};
}

// Each view holds a reference to its table, so it is made after the table, and must be remade
// whenever the table object is replaced.
WorkingTables::WorkingTables(std::filesystem::path workDir) : workDir_(std::move(workDir)) {
    for (int i = 0; i < kWorkingTableCount; ++i) {
        const auto& d = workingTableDef(static_cast<TableId>(i));
        tables_[static_cast<size_t>(i)] = std::make_unique<DbfTable>(d.name, workDir_ / d.fileName, d.fields, d.tags);
        tables_[static_cast<size_t>(i)]->setRecordLimit(tableCapacity(static_cast<TableId>(i)));
        views_[static_cast<size_t>(i)] = std::make_unique<DbfView>(*tables_[static_cast<size_t>(i)]);
    }
    // The second view on the subject lines, beside views_ for Asig.
    lineView_ = std::make_unique<DbfView>(table(TableId::Asig));
    const auto& c = weightSetsDef();
    weightSets_ = std::make_unique<DbfTable>(c.name, workDir_ / c.fileName, c.fields, c.tags);
    weightSetView_ = std::make_unique<DbfView>(*weightSets_);
}

WorkingTables::~WorkingTables() = default;

// Any failure returns at once: later tables stay closed and the weight sets are not opened.
bool WorkingTables::createWorkingTables() {
    error_.clear();
    std::error_code ec;
    std::filesystem::create_directories(workDir_, ec);
    for (int i = 0; i < kWorkingTableCount; ++i) {
        const auto& d = workingTableDef(static_cast<TableId>(i));
        DbfTable& t = table(static_cast<TableId>(i));
        // Closed first, because its files are deleted and recreated next.
        t.close();
        // An old copy of the table under another case of its name would shadow the new one for readers
        // that ignore case.
        for (const auto& p : entriesNamed(workDir_, {d.fileName, withExtension(d.fileName, ".mdx")}))
            std::filesystem::remove(p, ec);
        // create works on the table's current path, which may be a case variant bound by an
        // earlier openDataTables.
        if (!t.create()) {
            error_ = t.lastError();
            return false;
        }
    }
    // The cell tables are only removed; none is recreated.
    for (const auto& p : entriesNamed(workDir_, {"celda.dbf", "celda.mdx"})) std::filesystem::remove(p, ec);

    // The import area keeps copies of the five data tables.
    const auto importDir = workDir_ / "Import";
    std::filesystem::create_directories(importDir, ec);
    // Only the copy to Import happens here. A file already in Import under any case of its name is
    // kept as it is, so earlier import copies are never overwritten. Copy errors are ignored.
    for (const auto& p : entriesNamed(workDir_, {"nomasg.dbf", "prof.dbf", "grup.dbf", "aula.dbf", "asig.dbf",
                                                 "nomasg.mdx", "prof.mdx", "grup.mdx", "aula.mdx", "asig.mdx"})) {
        const std::string name = p.filename().string();
        if (!entriesNamed(importDir, {name}).empty()) continue;
        std::filesystem::copy_file(p, importDir / name, ec);
    }
    // Its subject lines need the field TIPOCON; an older or unreadable table is recreated empty.
    const auto& ia = importAsigDef();
    // An existing file is reused under whatever case it has; otherwise the default name is used.
    auto found = entriesNamed(importDir, {"asig.dbf"});
    const auto importAsigPath = found.empty() ? importDir / ia.fileName : found.front();
    {
        // The block ends both table objects before the weight sets are opened.
        DbfTable importAsig(ia.name, importAsigPath, ia.fields, ia.tags);
        importAsig.setRecordLimit(kSubjectLineCapacity);
        // A file that will not open or lacks TIPOCON is recreated empty through a second table on
        // the same path, so its rows are lost.
        if (!importAsig.open(true) || importAsig.fieldIndex("TIPOCON") < 0) {
            importAsig.close();
            DbfTable fresh(ia.name, importAsigPath, ia.fields, ia.tags);
            if (!fresh.create()) {
                error_ = fresh.lastError();
                return false;
            }
        }
    }
    // The result is the weight sets' result; error_ holds their message on failure.
    return openWeightSets();
}

// error_ is not cleared here, so a caller on its own sees an earlier message only when this fails.
bool WorkingTables::openWeightSets() {
    std::error_code ec;
    auto found = entriesNamed(workDir_, {weightSetsDef().fileName});
    if (!found.empty()) {
        const auto& c = weightSetsDef();
        // A file found under another case gets a new table object, and the view must be rebuilt
        // because it would still refer to the old one.
        if (found.front() != weightSets_->path()) {
            weightSets_ = std::make_unique<DbfTable>(c.name, found.front(), c.fields, c.tags);
            weightSetView_ = std::make_unique<DbfView>(*weightSets_);
        }
        if (!weightSets_->open()) {
            error_ = weightSets_->lastError();
            return false;
        }
        weightSetView_->first();
        return true;
    }
    // No file: created at the default path and filled with the six default sets. Each default set
    // sums to 100, e.g. 50+20+10+10+10.
    if (!weightSets_->create()) {
        error_ = weightSets_->lastError();
        return false;
    }
    weightSets_->beginBulk();
    for (const auto& s : kDefaultWeightSets)
        weightSets_->appendRecord({fromUtf8(s.descrip), std::to_string(s.huecos), std::to_string(s.prohib),
                                   std::to_string(s.prefer), std::to_string(s.alter), std::to_string(s.ponder)});
    weightSets_->endBulk();
    weightSetView_->first();
    return true;
}

// Only the seven data tables, NomAsg through Conex, are opened; the lists and other tables are
// left as they are. The first failure returns, and tables opened before it stay open.
bool WorkingTables::openDataTables() {
    error_.clear();
    for (TableId id : {TableId::NomAsg, TableId::Asig, TableId::Prof, TableId::Grup, TableId::Aula, TableId::Asigprof,
                       TableId::Conex}) {
        DbfTable& t = table(id);
        // Another program may have written the name in another case.
        auto found = entriesNamed(workDir_, {workingTableDef(id).fileName});
        if (!found.empty() && found.front() != t.path()) {
            const auto& d = workingTableDef(id);
            tables_[static_cast<size_t>(id)] = std::make_unique<DbfTable>(d.name, found.front(), d.fields, d.tags);
            tables_[static_cast<size_t>(id)]->setRecordLimit(tableCapacity(id));
            views_[static_cast<size_t>(id)] = std::make_unique<DbfView>(*tables_[static_cast<size_t>(id)]);
            // lineView_ also refers to the Asig table, so it is rebuilt along with that table's
            // main view.
            if (id == TableId::Asig) lineView_ = std::make_unique<DbfView>(table(TableId::Asig));
        }
        if (!table(id).open()) {
            error_ = table(id).lastError();
            return false;
        }
    }
    return true;
}

// The callback keeps a reference to ws, so ws must outlive every read that may call it.
void attachWorkingTables(Workspace& ws, WorkingTables& tables) {
    ws.tables = &tables;
    ws.onDepartmentRead = [&ws](std::string_view department) { addDepartment(ws, department); };
}

namespace {
// Appends a one-field row unless a row with that text exists (looked up by the table's key).
void addUnique(DbfView& v, std::string_view field, std::string_view text) {
    // A closed table is skipped without a message.
    if (!v.table().isOpen()) return;
    // Leaves the view ordered by this field.
    v.setTag(field);
    // The lookup and the stored row use the same normalised text, so a second call with the same
    // text finds the first row and adds nothing.
    const std::string value = v.table().normalise(v.table().fieldIndex(field), text);
    if (v.findKey({value})) return;
    v.append();
    v.setText(field, value);
    v.post();
}
}  // namespace

void addDepartment(Workspace& ws, std::string_view department) {
    if (ws.tables) addUnique(ws.tables->view(TableId::Depart), "DEP", department);
}

void addCellText(Workspace& ws, std::string_view text) {
    if (ws.tables) addUnique(ws.tables->view(TableId::Textocel), "TEXTO", text);
}

void clearIncidents(Workspace& ws) {
    if (ws.tables) ws.tables->table(TableId::Inciden).emptyTable();
}

bool hasIncident(Workspace& ws, int line) {
    if (!ws.tables) return false;
    DbfView& v = ws.tables->view(TableId::Inciden);
    v.setTag("NASIG");
    return v.findKey({std::to_string(line)});
}

// Nothing here checks for an existing row of that line; hasIncident is the separate check.
void addIncident(Workspace& ws, int line, std::string_view text) {
    if (!ws.tables || !ws.tables->table(TableId::Inciden).isOpen()) return;
    DbfView& v = ws.tables->view(TableId::Inciden);
    v.append();
    v.setInt("NASIG", line);
    v.setText("TEXTO", text);
    v.post();
}

}  // namespace sestavan
