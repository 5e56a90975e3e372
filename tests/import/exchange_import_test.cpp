// The three imports: the other programs' tables are written here with the table engine as those programs
// leave them, imported, and the store loaded from the working tables is compared with what they held.
#include "import/exchange_import.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "dataentry/page_checks.h"
#include "files/data_file.h"
#include "files/file_paths.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "tables/sample_school.h"
#include "tables/table_fixture.h"
#include "tables/table_pages.h"

namespace sestavan {
namespace {

namespace fs = std::filesystem;
using F = FieldDef;
using Rows = std::vector<std::vector<std::string>>;

void makeTable(const fs::path& path, std::vector<FieldDef> fields, const Rows& rows) {
    fs::create_directories(path.parent_path());
    DbfTable t("fuente", path, std::move(fields));
    ASSERT_TRUE(t.create()) << t.lastError();
    for (const auto& r : rows) ASSERT_GE(t.appendRecord(r), 0) << t.lastError();
    t.close();
}

std::string text(const char* f, size_t n) { return std::string(fieldText(f, n)); }

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ws.store.allocateStore());
        ASSERT_TRUE(wt.createWorkingTables()) << wt.lastError();
        attachWorkingTables(ws, wt);
        connectPageChecks(ws, wt);
        ws.workDir = dir / "work";
        ws.lastDirectory = dir.path();
        // Data open before the import: the sample school, saved under its own name.
        testing::fillSampleSchool(ws.store);
        ws.store.params.dataPresent = 1;
        ws.dataPath = dir / "previa.DAT";
        ws.validationEnabled = false;
        for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines})
            ASSERT_TRUE(fillTable(ws, p));
        ws.validationEnabled = true;
        windows.openDataWindow = [this](bool fromTables) {
            opened = fromTables ? 1 : 2;
            ASSERT_TRUE(loadStoreFromTables(ws));
        };
        windows.closeChildWindows = [this] { ++closed; };
    }

    // The base tables of the exchange folder: two subject names, two groups, two teachers, one room.
    void writeBaseTables(const fs::path& x) {
        makeTable(x / "AsigNomt.DBF", {F::text("COD", 4), F::text("NOMBRE", 40), F::text("CODLARGO", 8), F::text("CURSOS", 20)},
                  {{"MAT", w("Matemáticas"), "MATEMAT", "ESO"}, {"ING", w("Inglés"), "INGLES", ""}});
        // The exchange programs write their names in their own case.
        makeTable(x / "grupost.dbf", {F::text("ABREV", 4), F::text("TURNO", 1), F::text("NIVEL", 5), F::text("CURSO", 3),
                                      F::text("GRUPO", 1), F::small("ALUMNOS")},
                  {{"1A", "M", "ESO", "1", "A", "28"}, {"1B", "M", "ESO", "1", "B", "27"}});
        makeTable(x / "PROFT.DBF", {F::text("ABREV", 4), F::text("NOMBRE", 40), F::text("DEPART", 40)},
                  {{"PGM", w("Peña García, María"), w("Matemáticas")}, {"JLR", "Juan L. R.", "Idiomas"}});
        makeTable(x / "AULAT.DBF", {F::text("ABREV", 4), F::text("NOMBRE", 40), F::text("EDIFICIO", 1)},
                  {{"A1", "Aula 1", "P"}});
    }

    const SubjectLine& line(int i) const { return ws.store.lines[static_cast<size_t>(i)]; }

    testing::TempDir dir;
    ScriptedHost host;
    Workspace ws{host};
    WorkingTables wt{dir / "work"};
    ImportWindows windows;
    int opened = 0, closed = 0;
};

TEST_F(ImportTest, ManagementProgramTablesBecomeTheNewData) {
    const fs::path x = dir / "intercambio";
    writeBaseTables(x);
    makeTable(x / "AsigT.dbf", {F::text("CASIG", 4), F::text("CPROF", 4), F::text("CGRUP", 4), F::text("CAULA", 4),
                                F::real("HORAS"), F::text("SESIONES", 20)},
              {{"MAT", "PGM", "1A", "A1", "4", "22"}, {"ING", "JLR", "1B", "", "3", "1111111111111111"}});
    ASSERT_TRUE(importData(ws, ImportSource::ManagementProgram, x, windows)) << host.lastMessage();

    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, importConfirmation(ImportSource::ManagementProgram, x));
    EXPECT_NE(host.messages[0].text.find(pathText(x)), std::string::npos);
    EXPECT_EQ(host.messages[0].text.find("QTEMP"), std::string::npos);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ws.dataPath, dir / "anonimo.dat");
    EXPECT_TRUE(ws.dataModified);
    EXPECT_EQ(host.statusLog.front(), "Importando datos");

    const TimetableStore& s = ws.store;
    ASSERT_EQ(s.subjectNameCount, 2);
    EXPECT_EQ(text(s.subjectNames[0].abbrev, 5), "MAT");
    EXPECT_EQ(text(s.subjectNames[0].name, 41), w("Matemáticas"));
    EXPECT_EQ(text(s.subjectNames[1].longAbbrev, 9), "INGLES");
    EXPECT_EQ(s.subjectNames[0].backColour, defaultColour(0));
    EXPECT_EQ(s.subjectNames[1].backColour, defaultColour(1));
    EXPECT_EQ(s.subjectNames[0].backStyle, 5);
    EXPECT_EQ(s.subjectNames[0].weight, 1);
    ASSERT_EQ(s.groupCount, 2);
    EXPECT_EQ(text(s.groups[1].abbrev, 5), "1B");
    EXPECT_EQ(text(s.groups[1].level(), 5), "ESO");
    EXPECT_EQ(text(s.groups[1].groupLetter(), 1), "B");
    ASSERT_EQ(s.teacherCount, 2);
    EXPECT_EQ(text(s.teachers[0].text2, 41), w("Matemáticas"));
    EXPECT_EQ(s.teachers[0].maxHoursPerDay(), 5);
    EXPECT_EQ(s.teachers[0].minHoursPerDay(), 2);
    ASSERT_EQ(s.roomCount, 1);
    EXPECT_EQ(text(s.rooms[0].building(), 41), "P");
    ASSERT_EQ(s.lineCount, 2);
    EXPECT_EQ(text(line(0).subject, 5), "MAT");
    EXPECT_EQ(text(line(0).teacher, 5), "PGM");
    EXPECT_EQ(text(line(0).room, 5), "A1");
    EXPECT_EQ(text(line(0).hours, 4), "4");
    EXPECT_EQ(text(line(0).sessions, 29), "22");
    // Only the first 14 characters of the session notation are taken.
    EXPECT_EQ(text(line(1).sessions, 29), "11111111111111");
    EXPECT_EQ(s.params.halfHours, 0);
    EXPECT_EQ(s.params.solutionLoaded, 0);
}

TEST_F(ImportTest, GroupOrganiserBuildsTheLinesOfEachGroupType) {
    const fs::path x = dir / "intercambio";
    writeBaseTables(x);
    std::vector<FieldDef> typeFields = {F::text("TNCG", 10), F::text("TNC", 9)};
    for (int i = 1; i <= 20; ++i) {
        typeFields.push_back(F::text("ASIG" + std::to_string(i), 4));
        typeFields.push_back(F::text("CON" + std::to_string(i), 2));
        typeFields.push_back(F::text("DIV" + std::to_string(i), 1));
    }
    auto typeRow = [](std::string tncg, std::vector<std::array<std::string, 3>> triples) {
        std::vector<std::string> r = {tncg, "MESO  1"};
        for (const auto& t : triples) r.insert(r.end(), t.begin(), t.end());
        return r;
    };
    // Keys join fixed-width fields as dBASE does: shift, level (5) and year (3) give "MESO  1  ".
    // Group 1A takes mathematics, English in a connection and French in one that does not exist; a second
    // row repeats mathematics for 1A (one line only) and adds biology split into two divisions.
    makeTable(x / "TIPGRUP.DBF", typeFields,
              {typeRow("MESO  1  A", {{"MAT", "", ""}, {"ING", "O1", ""}, {"FRA", "O9", ""}}),
               typeRow("MESO  1  A", {{"MAT", "", ""}, {"BIO", "", "1"}, {"BIO", "", "2"}}),
               typeRow("MESO  1  B", {{"MAT", "", ""}})});
    makeTable(x / "ASIGCURT.DBF", {F::text("NIVEL", 5), F::text("CURSO", 3), F::text("ASIG", 4), F::real("HORAS")},
              {{"ESO", "1", "MAT", "7"}, {"ESO", "1", "ING", "3"}, {"ESO", "1", "BIO", "8"}, {"BACH", "1", "FRA", "2"}});
    makeTable(x / "Conex.dbf", {F::text("TNCCON", 11), F::small("NCON")},
              {{"MESO  1  O2", "0"}, {"MESO  1  O1", "0"}, {"MESO  1  O1", "0"}, {"MESO  2  O1", "0"}});

    ASSERT_TRUE(importData(ws, ImportSource::GroupOrganiser, x, windows)) << host.lastMessage();
    const TimetableStore& s = ws.store;
    ASSERT_EQ(s.lineCount, 6);
    const struct {
        const char *subject, *group, *hours, *sessions;
        int connection;
        const char* connected;
    } want[] = {{"MAT", "1A", "7", "2221", NO_ENTITY, ""}, {"ING", "1A", "3", "111", 1, "111"},
                {"FRA", "1A", "", "", NO_ENTITY, ""},     {"BIO", "1A", "8", "2222", NO_ENTITY, ""},
                {"BIO", "1A", "8", "2222", NO_ENTITY, ""}, {"MAT", "1B", "7", "2221", NO_ENTITY, ""}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text(line(i).subject, 5), want[i].subject);
        EXPECT_EQ(text(line(i).group, 5), want[i].group);
        EXPECT_EQ(text(line(i).teacher, 5), "");
        EXPECT_EQ(text(line(i).hours, 4), want[i].hours);
        EXPECT_EQ(text(line(i).sessions, 29), want[i].sessions);
        EXPECT_EQ(line(i).connection, want[i].connection);
        EXPECT_EQ(text(line(i).connectedSessions, 29), want[i].connected);
    }
    // The connections are numbered in key order and the numbers are written back for the organiser.
    DbfTable conex("CONEX", x / "Conex.dbf", {});
    ASSERT_TRUE(conex.open(true));
    std::vector<std::string> numbers;
    for (int r : conex.naturalOrder()) numbers.push_back(conex.value(r, conex.fieldIndex("NCON")));
    EXPECT_EQ(numbers, (std::vector<std::string>{"2", "1", "1", "3"}));
}

TEST_F(ImportTest, ImportFolderTablesAreTakenInTheProgramsOwnLayout) {
    const fs::path imp = dir / "work" / "Import";
    auto own = [&](TableId id, const Rows& rows) {
        const WorkingTableDef& d = workingTableDef(id);
        makeTable(imp / d.fileName, d.fields, rows);
    };
    // The working tables were prepared with copies of the old data: replace them.
    own(TableId::NomAsg, {{"1", "FIS", "FISICA", w("Física"), "2", "0", "0", "4"}, {"2", "QUI", "QUIMICA", w("Química")}});
    own(TableId::Prof, {{"10", "Ana", "ANA", "4", "1", "Ciencias"}});
    own(TableId::Grup, {{"10", "2A", "M", "ESO", "2", "A", "30"}});
    fs::remove(imp / "aula.dbf");
    const WorkingTableDef& ia = importAsigDef();
    makeTable(imp / "ASIG.DBF", ia.fields, {{"7", "FIS", "2A", "ANA", "", "", w("2½"), "2111111111111111", "", "", "", "T"}});

    ASSERT_TRUE(importData(ws, ImportSource::ImportDirectory, importFolder(ws, ImportSource::ImportDirectory, {}), windows))
        << host.lastMessage();
    EXPECT_EQ(host.statusLog.front(), "Cargando archivos DBase");
    const TimetableStore& s = ws.store;
    ASSERT_EQ(s.subjectNameCount, 2);
    EXPECT_EQ(text(s.subjectNames[1].name, 41), w("Química"));
    // Colours are given again counting rows from 1.
    EXPECT_EQ(s.subjectNames[0].backColour, defaultColour(1));
    EXPECT_EQ(s.subjectNames[1].backColour, defaultColour(2));
    EXPECT_EQ(s.subjectNames[0].backStyle, 5);
    EXPECT_EQ(s.subjectNames[0].weight, 2);
    ASSERT_EQ(s.teacherCount, 1);
    EXPECT_EQ(s.teachers[0].maxHoursPerDay(), 4);
    ASSERT_EQ(s.groupCount, 1);
    // No rooms table: the working table keeps the rooms it had.
    EXPECT_EQ(s.roomCount, 2);
    ASSERT_EQ(s.lineCount, 1);
    EXPECT_EQ(text(line(0).hours, 4), w("2½"));
    EXPECT_EQ(text(line(0).sessions, 29), "21111111111111");
    EXPECT_EQ(text(line(0).teacher, 5), "ANA");
}

// Whatever is wrong with the source, the data open before stay exactly as they were.
TEST_F(ImportTest, ABadSourceIsRefusedAndThePreviousDataStay) {
    const fs::path x = dir / "intercambio";
    const struct {
        const char* name;
        std::function<void()> prepare;
        const char* wanted;  // part of the message
    } cases[] = {
        {"no folder", [] {}, "No existe el directorio de intercambio"},
        {"empty folder", [&] { fs::create_directories(x); }, "No hay tablas que importar"},
        {"malformed", [&] {
             writeBaseTables(x);
             testing::writeBytes(x / "grupost.dbf", {0x03, 0x7c, 0x01, 0x01, 0xff, 0xff, 0xff, 0x7f, 0x21, 0x00});
         }, "no es v"},
        {"field missing", [&] {
             writeBaseTables(x);
             makeTable(x / "ASIGT.DBF", {F::text("CASIG", 4), F::text("CPROF", 4)}, {{"MAT", "PGM"}});
         }, "no tiene el campo CGRUP"},
        {"too many rows", [&] {
             Rows rows;
             for (int i = 0; i <= kTeacherCapacity; ++i) rows.push_back({"T" + std::to_string(i), "x", ""});
             makeTable(x / "proft.DBF", {F::text("ABREV", 4), F::text("NOMBRE", 40), F::text("DEPART", 40)}, rows);
         }, "sólo caben 400"},
    };
    const std::string before = encodeDataFile(ws.store);
    const auto tableBytes = testing::readBytes(wt.table(TableId::Prof).path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(x);
        c.prepare();
        host.messages.clear();
        ASSERT_FALSE(importData(ws, ImportSource::ManagementProgram, x, windows));
        ASSERT_EQ(host.messages.size(), 2u);
        EXPECT_EQ(host.messages[1].title, kTitleAttention);
        EXPECT_NE(host.messages[1].text.find(w(c.wanted)), std::string::npos) << toUtf8(host.messages[1].text);
        EXPECT_EQ(encodeDataFile(ws.store), before);
        EXPECT_EQ(ws.dataPath, dir / "previa.DAT");
        EXPECT_EQ(testing::readBytes(wt.table(TableId::Prof).path()), tableBytes);
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(closed, 0);
    }
    // A confirmation refused changes nothing either.
    fs::remove_all(x);
    writeBaseTables(x);
    host.messages.clear();
    host.answers = {answer::Cancel};
    EXPECT_FALSE(importData(ws, ImportSource::GroupOrganiser, x, windows));
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(encodeDataFile(ws.store), before);
    EXPECT_EQ(opened, 0);
}

// A line whose teacher is still to be chosen needs an assignment row; the subject lines make it, and
// the assignment table read after them keeps it.
TEST_F(ImportTest, ALineWithATeacherToBeChosenKeepsItsAssignmentRow) {
    const fs::path x = dir / "intercambio";
    writeBaseTables(x);
    makeTable(x / "ASIGT.DBF", {F::text("CASIG", 4), F::text("CPROF", 4), F::text("CGRUP", 4), F::text("CAULA", 4),
                                F::real("HORAS"), F::text("SESIONES", 20)},
              {{"MAT", "*", "1A", "A1", "4", "22"}, {"ING", "*", "1B", "", "2", "11"}, {"MAT", "*", "1B", "", "4", "22"}});
    ASSERT_TRUE(importData(ws, ImportSource::ManagementProgram, x, windows)) << host.lastMessage();
    const TimetableStore& s = ws.store;
    ASSERT_EQ(s.assignmentCount, 2);  // MAT and ING of ESO 1, one row each
    EXPECT_EQ(text(s.assignments[0].subject, 5), "MAT");
    EXPECT_EQ(text(s.assignments[0].level, 6), "ESO");
    EXPECT_EQ(text(s.assignments[0].course, 4), "1");
    EXPECT_EQ(text(s.assignments[1].subject, 5), "ING");
    EXPECT_EQ(wt.table(TableId::Asigprof).liveCount(), 2);
    for (const ErrorRow& r : ws.errorRows)
        EXPECT_EQ(r.texto.find("asig. de profesores"), std::string::npos) << toUtf8(r.texto);
    // Read once more (the data window leaving its tabs), nothing is lost or doubled.
    ASSERT_TRUE(loadStoreFromTables(ws));
    EXPECT_EQ(ws.store.assignmentCount, 2);
    EXPECT_EQ(wt.table(TableId::Asigprof).liveCount(), 2);
}

// A table of two million rows is refused for its size without being held in memory first: the import
// runs here under an address-space limit far below what holding it would take.
TEST_F(ImportTest, AnOversizedTableIsRefusedWithoutBeingReadWhole) {
    const fs::path x = dir / "intercambio";
    writeBaseTables(x);
    const fs::path teachers = x / "PROFT.DBF";
    auto bytes = testing::readBytes(teachers);
    const uint32_t rows = 2000000;
    const size_t header = bytes[8] | (bytes[9] << 8), record = bytes[10] | (bytes[11] << 8);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<unsigned char>((rows >> (8 * i)) & 0xFF);
    bytes.resize(header);
    testing::writeBytes(teachers, bytes);
    // The rows are blanks in a sparse file: live, and taking no room on the disk.
    std::filesystem::resize_file(teachers, header + record * rows + 1);
    {
        std::fstream f(teachers, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(header + record * rows));
        f.put('\x1A');
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (160u << 20);
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_AS, &r);
        ImportedTables imported;
        std::string error;
        const bool ok = readImportSource(ImportSource::ManagementProgram, x, 5, imported, error);
        _exit(!ok && error.find(w("tiene 2000000 filas y sólo caben 400")) != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the import did not survive the limit";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ImportCommand, WritesTheDataFileAndPrintsTheErrorTable) {
    testing::TempDir dir;
    const fs::path x = dir / "intercambio";
    makeTable(x / "AsigNomt.DBF", {F::text("COD", 4), F::text("NOMBRE", 40), F::text("CODLARGO", 8)},
              {{"MAT", w("Matemáticas"), "MATEMAT"}});
    makeTable(x / "GRUPOST.DBF", {F::text("ABREV", 4), F::text("TURNO", 1), F::text("NIVEL", 5), F::text("CURSO", 3),
                                  F::text("GRUPO", 1)},
              {{"1A", "M", "ESO", "1", "A"}});
    makeTable(x / "PROFT.DBF", {F::text("ABREV", 4), F::text("NOMBRE", 40), F::text("DEPART", 40)}, {{"PGM", "P", ""}});
    const std::vector<FieldDef> lineFields = {F::text("CASIG", 4), F::text("CPROF", 4), F::text("CGRUP", 4),
                                              F::text("CAULA", 4), F::real("HORAS"), F::text("SESIONES", 20)};
    makeTable(x / "ASIGT.DBF", lineFields, {{"MAT", "PGM", "1A", "", "2", "11"}});
    const std::string cli = SESTAVAN_CLI;
    int rc = 0;
    std::string out = testing::runCommand(cli + " importar --desde colvara2002 --dir " + x.string() + " -o " +
                                              (dir / "NUEVOS.DAT").string() + " 2>/dev/null",
                                          &rc);
    EXPECT_EQ(WEXITSTATUS(rc), 0) << out;
    // Only the headings of the error table: no fault.
    EXPECT_EQ(out.find("\t0\t"), std::string::npos) << out;
    EXPECT_NE(out.find("EN ASIGNATURAS\tASIG\t-1\t-1\n"), std::string::npos) << out;
    ScriptedHost host;
    Workspace ws(host);
    ASSERT_TRUE(ws.store.allocateStore());
    ASSERT_TRUE(readDataFile(ws, dir / "NUEVOS.DAT"));
    EXPECT_EQ(ws.store.lineCount, 1);
    EXPECT_EQ(ws.store.teacherCount, 1);

    // A line naming a teacher the tables do not have is reported as the check command reports it.
    makeTable(x / "ASIGT.DBF", lineFields, {{"MAT", "XYZ", "1A", "", "2", "11"}});
    out = testing::runCommand(cli + " importar --desde colvara2002 --dir " + x.string() + " -o " +
                                  (dir / "NUEVOS.DAT").string() + " 2>/dev/null",
                              &rc);
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    EXPECT_NE(out.find("\tASIG\t0\t"), std::string::npos) << out;

    // A malformed source writes nothing.
    fs::remove(dir / "NUEVOS.DAT");
    testing::writeBytes(x / "ASIGT.DBF", {1, 2, 3});
    testing::runCommand(cli + " importar --desde colvara2002 --dir " + x.string() + " -o " +
                            (dir / "NUEVOS.DAT").string() + " 2>/dev/null",
                        &rc);
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    EXPECT_FALSE(fs::exists(dir / "NUEVOS.DAT"));
}

}  // namespace
}  // namespace sestavan
