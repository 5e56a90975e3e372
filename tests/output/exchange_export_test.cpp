// The export for the school-management program: the rows of the solution table, the two commands, the
// exchange folder setting, and the example school's Soluc.dbf read back by an independent dBASE reader.
#include "output/exchange_export.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <map>

#include "files/file_paths.h"
#include "output/exchange_folder.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "tables/sample_school.h"
#include "tables/table_fixture.h"
#include "tables/table_pages.h"

namespace sestavan {
namespace {

namespace fs = std::filesystem;
using F = FieldDef;

class ExchangeExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ws.store.allocateStore());
        ASSERT_TRUE(wt.createWorkingTables()) << wt.lastError();
        attachWorkingTables(ws, wt);
        ws.workDir = dir / "work";
        testing::fillSampleSchool(ws.store);
        ws.store.params.dataPresent = 1;
        ws.validationEnabled = false;
        for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines})
            ASSERT_TRUE(fillTable(ws, p));
    }
    // A unit of line 0 (MAT, 1A, PGM, A1) at a slot.
    Session& unit(int i, int slot, int length) {
        Session& s = ws.store.sessions[static_cast<size_t>(i)];
        s = Session{};
        s.line = 0;
        s.subjectName = 0;
        s.group = 0;
        s.teacher = 0;
        s.room = 0;
        s.slot = slot;
        s.length = static_cast<uint8_t>(length);
        ws.store.lastSessionIndex = std::max(ws.store.lastSessionIndex, i);
        return s;
    }

    testing::TempDir dir;
    ScriptedHost host;
    Workspace ws{host};
    WorkingTables wt{dir / "work"};
};

TEST_F(ExchangeExportTest, RowsGiveDayHourAndLengthOfEveryUnitAndItsEntities) {
    Parameters& p = ws.store.params;
    p.days = 5;
    p.hoursPerDay = 5;
    const struct {
        int halfHours;
        std::vector<int> slots;
        int length;
        std::vector<std::pair<int, double>> want;  // DIA, HORA
        double sesiones;
    } cases[] = {
        // Half hours: slot 13 is day 2, half-hour index 3.
        {1, {13}, 1, {{2, 2.5}}, 0.5},
        // A block of two hours at the start of Tuesday, in hours and in half hours.
        {0, {10, 12}, 2, {{2, 1}, {2, 2}}, 1},
        {1, {10, 11, 12, 13}, 1, {{2, 1}, {2, 1.5}, {2, 2}, {2, 2.5}}, 0.5},
        // Not placed.
        {0, {-1}, 2, {{0, 0}}, 1},
    };
    for (const auto& c : cases) {
        p.halfHours = c.halfHours;
        ws.store.clearSessions(false);
        for (size_t i = 0; i < c.slots.size(); ++i) unit(static_cast<int>(i), c.slots[i], c.length);
        const auto rows = solutionRows(ws.store);
        ASSERT_EQ(rows.size(), c.want.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].dia, c.want[i].first) << i;
            EXPECT_DOUBLE_EQ(rows[i].hora, c.want[i].second) << i;
            EXPECT_DOUBLE_EQ(rows[i].sesiones, c.sesiones);
        }
    }

    ws.store.clearSessions(false);
    // A session table never built exports nothing (its first unit is blank).
    EXPECT_TRUE(solutionRows(ws.store).empty());
    unit(0, 0, 2);
    Session& wildcard = unit(1, 2, 2);
    wildcard.teacher = WILDCARD_ENTITY;
    wildcard.teacher2 = 1;
    wildcard.room = WILDCARD_ENTITY;
    wildcard.room2 = 1;
    Session& moved = unit(2, 4, 2);
    moved.teacherR = 2;
    moved.groupR = 1;
    Session& filler = unit(3, 6, 0);
    filler.line = -1;
    const auto rows = solutionRows(ws.store);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].asig, "MAT");
    EXPECT_EQ(rows[0].prof, "PGM");
    EXPECT_EQ(rows[0].codgrupo, "1A");
    EXPECT_EQ(rows[0].turno, "M");
    EXPECT_EQ(rows[0].nivel, "ESO");
    EXPECT_EQ(rows[0].curso, "1");
    EXPECT_EQ(rows[0].grupo, "A");
    EXPECT_EQ(rows[0].aula, "A1");
    // The teacher and room chosen for a wildcard, and the reassigned teacher and group.
    EXPECT_EQ(rows[1].prof, "LRJ");
    EXPECT_EQ(rows[1].aula, "LAB");
    EXPECT_EQ(rows[2].prof, "ANA");
    EXPECT_EQ(rows[2].codgrupo, "2BT");
    EXPECT_EQ(rows[2].nivel, "BACH");
}

TEST_F(ExchangeExportTest, ExchangeTablesPresentAreRefilledWithTheListedFieldsOnly) {
    const fs::path x = dir / "intercambio";
    fs::create_directories(x);
    {
        DbfTable names("n", x / "asignomt.dbf", {F::text("COD", 4), F::text("NOMBRE", 40), F::text("CODLARGO", 8),
                                                 F::text("CURSOS", 20), F::text("FECHA", 8)});
        ASSERT_TRUE(names.create());
        names.appendRecord({"OLD", "Vieja", "VIEJA", "1 2 3", "20240101"});
        DbfTable groups("g", x / "GRUPOST.DBF", {F::text("ABREV", 4), F::text("TURNO", 1), F::text("NIVEL", 5),
                                                 F::text("CURSO", 3), F::text("GRUPO", 1), F::small("ALUMNOS")});
        ASSERT_TRUE(groups.create());
    }
    // The management program's table has a date field, a kind this program's tables never hold.
    auto bytes = testing::readBytes(x / "asignomt.dbf");
    const size_t fechaType = 32 + 32 * 4 + 11;
    ASSERT_EQ(bytes[fechaType], 'C');
    bytes[fechaType] = 'D';
    testing::writeBytes(x / "asignomt.dbf", bytes);
    unit(0, 3, 2);
    host.answers = {answer::Ok};
    ASSERT_TRUE(ExportToExchangeDirectory(ws, x)) << toUtf8(host.lastMessage());
    ASSERT_EQ(host.messages.size(), 2u);
    // The question names the chosen folder.
    EXPECT_EQ(host.messages[0].text.rfind(w("En el directorio ") + pathText(x) + " \n", 0), 0u);
    EXPECT_EQ(host.messages[0].title, kTitleInformation);
    EXPECT_EQ(host.messages[1].text, "Proceso terminado");

    DbfTable names("n", x / "asignomt.dbf", {});
    ASSERT_TRUE(names.open(true));
    ASSERT_EQ(names.liveCount(), 3);
    EXPECT_EQ(names.value(0, names.fieldIndex("COD")), "MAT");
    EXPECT_EQ(names.value(1, names.fieldIndex("NOMBRE")), w("Lengua castellana"));
    EXPECT_EQ(names.value(2, names.fieldIndex("CODLARGO")), w("INGLÉS"));
    EXPECT_EQ(names.value(0, names.fieldIndex("CURSOS")), "");
    EXPECT_EQ(names.value(0, names.fieldIndex("FECHA")), "");
    // The table keeps its own layout: the date field is still a date field.
    EXPECT_EQ(testing::readBytes(x / "asignomt.dbf")[fechaType], 'D');
    if (const std::string python = testing::dbfreadPython(); !python.empty()) {
        EXPECT_EQ(testing::runCommand(python + " -c \"import dbfread,sys\nprint([(r['COD'],r['FECHA']) for r in "
                                                "dbfread.DBF(sys.argv[1])])\" " + (x / "asignomt.dbf").string()),
                  "[('MAT', None), ('LEN', None), ('ING', None)]\n");
    }
    DbfTable groups("g", x / "GRUPOST.DBF", {});
    ASSERT_TRUE(groups.open(true));
    ASSERT_EQ(groups.liveCount(), 2);
    EXPECT_EQ(groups.value(1, groups.fieldIndex("NIVEL")), "BACH");
    EXPECT_EQ(groups.value(1, groups.fieldIndex("ALUMNOS")), "");
    // Tables the management program did not leave are not made up.
    EXPECT_TRUE(findFileIgnoringCase(x, "AULAT.DBF").empty());
    EXPECT_TRUE(findFileIgnoringCase(x, "proft.dbf").empty());
    DbfTable soluc("s", findFileIgnoringCase(x, "soluc.dbf"), {});
    ASSERT_TRUE(soluc.open(true));
    EXPECT_EQ(soluc.liveCount(), 1);

    // Cancel writes nothing.
    fs::remove_all(x);
    host.messages.clear();
    host.answers = {answer::Cancel};
    EXPECT_FALSE(ExportToExchangeDirectory(ws, x));
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_FALSE(fs::exists(x));
}

TEST_F(ExchangeExportTest, ExportFolderGetsCopiesOfTheDataTablesAndTheSolutionTable) {
    unit(0, 3, 2);
    ASSERT_TRUE(ExportToExportDirectory(ws));
    EXPECT_EQ(host.messages[0].text.rfind(w("En el directorio EXPORT (hijo del directorio del programa)\nSe grabarán"), 0), 0u);
    const fs::path out = ws.workDir / "Export";
    for (const char* name : {"nomasg.dbf", "prof.dbf", "grup.dbf", "aula.dbf", "asig.dbf"})
        EXPECT_EQ(testing::readBytes(out / name), testing::readBytes(ws.workDir / name)) << name;
    // Exporting again replaces the first export.
    unit(1, 4, 2);
    ASSERT_TRUE(ExportToExportDirectory(ws));
    DbfTable soluc("s", findFileIgnoringCase(out, "soluc.dbf"), {});
    ASSERT_TRUE(soluc.open(true));
    EXPECT_EQ(soluc.liveCount(), 2);
    EXPECT_EQ(soluc.tags().size(), 0u);  // opened without tags; the table itself names ASIG and PROF
}

std::string toText(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every name in a folder with its bytes (pipes and links by their kind), to see that nothing changed.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const auto kind = fs::symlink_status(e.path()).type();
        out[e.path().filename().string()] =
            kind == fs::file_type::regular ? std::to_string(std::hash<std::string>{}(toText(testing::readBytes(e.path()))))
                                           : "kind " + std::to_string(static_cast<int>(kind));
    }
    return out;
}

// The management program reads the tables together: one that cannot be written leaves every table as
// it was, and the solution table is a table like the others (never deleted and made again whatever it is).
TEST_F(ExchangeExportTest, ATargetThatCannotBeWrittenLeavesTheWholeFolderAsItWas) {
    const fs::path x = dir / "intercambio";
    const struct {
        const char* name;
        std::function<void()> spoil;
        const char* reason;
    } cases[] = {
        {"write-protected teachers", [&] { fs::permissions(findFileIgnoringCase(x, "proft.dbf"), fs::perms::owner_read); },
         "protegido contra escritura"},
        {"solution table a pipe", [&] { ::mkfifo((x / "Soluc.dbf").c_str(), 0666); }, "no es un archivo normal"},
        {"solution table a link loop", [&] {
             fs::create_symlink(x / "otro", x / "Soluc.dbf");
             fs::create_symlink(x / "Soluc.dbf", x / "otro");
         }, "bucle de enlaces"},
        {"solution table write-protected", [&] {
             testing::writeBytes(x / "SOLUC.DBF", {'v', 'i', 'e', 'j', 'o'});
             fs::permissions(x / "SOLUC.DBF", fs::perms::owner_read);
         }, "protegido contra escritura"},
        {"solution table a folder", [&] { fs::create_directory(x / "soluc.dbf"); }, "es una carpeta"},
    };
    unit(0, 3, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(x);
        fs::create_directories(x);
        for (const char* name : {"asignomt.dbf", "PROFT.DBF", "grupost.dbf"}) {
            DbfTable t("t", x / name, {F::text("ABREV", 4), F::text("COD", 4), F::text("NOMBRE", 40)});
            ASSERT_TRUE(t.create());
            t.appendRecord({"OLD", "OLD", "Viejo"});
        }
        c.spoil();
        const auto before = snapshot(x);
        std::string error;
        EXPECT_FALSE(exportExchangeTables(ws, x, error));
        EXPECT_NE(error.find(w(c.reason)), std::string::npos) << toUtf8(error);
        EXPECT_EQ(snapshot(x), before);
        // The export folder of the old programs takes the same care of its solution table.
        if (std::string(c.name).rfind("solution", 0) == 0) {
            EXPECT_FALSE(exportWorkingTables(ws, x, error));
            EXPECT_NE(error.find(w(c.reason)), std::string::npos) << toUtf8(error);
            EXPECT_EQ(snapshot(x), before);
        }
    }
}

TEST_F(ExchangeExportTest, TheSolutionTableIsDatedTodayAndAnotherSchoolsSolutionIsRefused) {
    const fs::path x = dir / "intercambio";
    unit(0, 3, 2);
    std::string error;
    ASSERT_TRUE(exportExchangeTables(ws, x, error)) << toUtf8(error);
    const auto bytes = testing::readBytes(x / "Soluc.dbf");
    ASSERT_GT(bytes.size(), 4u);
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    EXPECT_EQ(bytes[1], today.tm_year);
    EXPECT_EQ(bytes[2], today.tm_mon + 1);
    EXPECT_EQ(bytes[3], today.tm_mday);

    // Read against other data, the sessions lose their lines: exported, the empty timetable would
    // replace the management program's good one.
    for (int i = 0; i < 3; ++i) unit(i, 3 + 2 * i, 2).line = -1;
    unit(3, 12, 2);
    const auto before = snapshot(x);
    EXPECT_FALSE(exportExchangeTables(ws, x, error));
    EXPECT_NE(error.find("no corresponde a los datos (3 de 4 sesiones"), std::string::npos) << toUtf8(error);
    EXPECT_FALSE(exportWorkingTables(ws, x, error));
    EXPECT_EQ(snapshot(x), before);
    host.answers = {answer::Ok};
    host.messages.clear();
    EXPECT_FALSE(ExportToExchangeDirectory(ws, x));
    EXPECT_NE(host.lastMessage().find("no corresponde"), std::string::npos);
    EXPECT_EQ(snapshot(x), before);
}

TEST(ExchangeFolder, DefaultsBesideTheWorkingFolderAndIsKeptInItsSettingsFile) {
    testing::TempDir dir;
    EXPECT_EQ(readExchangeFolder(dir.path()), dir / "intercambio");
    {
        std::ofstream(dir / "sestavan.ini") << "otra=1\r\nintercambio=\n";
    }
    EXPECT_EQ(readExchangeFolder(dir.path()), dir / "intercambio");
    ASSERT_TRUE(writeExchangeFolder(dir.path(), "/srv/gestion/tablas"));
    EXPECT_EQ(readExchangeFolder(dir.path()), fs::path("/srv/gestion/tablas"));
    ASSERT_TRUE(writeExchangeFolder(dir.path(), "relativa"));
    EXPECT_EQ(readExchangeFolder(dir.path()), dir / "relativa");
    // The file found whatever its case keeps its other lines.
    std::ifstream in(dir / "sestavan.ini");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "otra=1\nintercambio=relativa\n");
    EXPECT_FALSE(fs::exists(dir / kExchangeSettingsFile));
}

// The example school's timetable as the management program reads it, through an independent reader.
TEST(ExchangeExportCommand, ExampleSchoolSolutionTableReadsBack) {
    const std::string python = testing::dbfreadPython();
    if (python.empty()) GTEST_SKIP() << "python3-dbfread is not installed";
    testing::TempDir dir;
    const std::string cli = SESTAVAN_CLI;
    const std::string data = std::string(SESTAVAN_SOURCE_DIR) + "/examples/instituto.DAT";
    const std::string sol = (dir / "inst.R01").string();
    int rc = 0;
    testing::runCommand(cli + " generate " + data + " -o " + sol + " --seed 7 2>/dev/null", &rc);
    ASSERT_EQ(WEXITSTATUS(rc), 0);
    const fs::path out = dir / "salida";
    for (int pass = 0; pass < 2; ++pass) {
        const std::string n = testing::runCommand(cli + " --json exportar " + data + " " + sol +
                                                      " --formato colvara2001 --dir " + out.string() + " 2>/dev/null",
                                                  &rc);
        ASSERT_EQ(WEXITSTATUS(rc), 0);
        EXPECT_EQ(n, "739\n");
    }
    const std::string summary = testing::runCommand(
        python + " -c \"import dbfread,sys\n"
                 "t=dbfread.DBF(sys.argv[1],char_decode_errors='strict')\n"
                 "rows=list(t)\n"
                 "print(t.field_names)\n"
                 "print(len(rows), all(1<=r['DIA']<=5 for r in rows), all(r['HORA']>=1 and r['HORA']*2==int(r['HORA']*2) for r in rows),"
                 " set(r['SESIONES'] for r in rows), sum(1 for r in rows if r['PROF']=='' ), type(rows[0]['DIA']).__name__)\" " +
        (out / "soluc.dbf").string());
    EXPECT_EQ(summary,
              "['ASIG', 'PROF', 'CODGRUPO', 'TURNO', 'NIVEL', 'CURSO', 'GRUPO', 'AULA', 'DIA', 'HORA', 'SESIONES']\n"
              "739 True True {1.0} 0 int\n");
    for (const char* name : {"nomasg.dbf", "prof.dbf", "grup.dbf", "aula.dbf", "asig.dbf"})
        EXPECT_FALSE(findFileIgnoringCase(out, name).empty()) << name;
}

}  // namespace
}  // namespace sestavan
