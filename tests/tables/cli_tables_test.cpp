// The batch commands that write the data tables of a data file and read them back.
#include <gtest/gtest.h>

#include "files/data_file.h"
#include "sample_school.h"
#include "store/scripted_host.h"
#include "table_fixture.h"

namespace sestavan {
namespace {

TEST(CliTables, ADataFileWrittenAsTablesAndReadBackIsTheSameData) {
    testing::TempDir dir;
    ScriptedHost host;
    Workspace ws(host);
    ASSERT_TRUE(ws.store.allocateStore());
    ws.store.params.days = 7;
    ws.store.params.hoursPerDay = 20;  // 280 slots: both availability fields are used
    testing::fillSampleSchool(ws.store);
    setField(ws.store.dataComment.data(), ws.store.dataComment.size(), "Curso 2026");
    ASSERT_TRUE(writeDataFile(ws, dir / "a.DAT"));

    int rc = 0;
    const std::string cli = SESTAVAN_CLI;
    const std::string out =
        testing::runCommand(cli + " tables " + (dir / "a.DAT").string() + " --dir " + (dir / "t").string() + " 2>&1", &rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("asig.dbf\t4\n"), std::string::npos) << out;
    EXPECT_NE(out.find("conex.dbf\t2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Depart.dbf\t3\n"), std::string::npos) << out;  // two departments and the empty one

    const std::string python = testing::dbfreadPython();
    if (!python.empty()) {
        const std::string script =
            "import dbfread,sys\n"
            "t=dbfread.DBF(sys.argv[1])\n"
            "r=list(t)[0]\n"
            "print(r['NOMBRE'], r['DEPART'], len(r['CUAD1']), len(r['CUAD2']), r['MAXHDIA'])\n";
        const std::string seen =
            testing::runCommand(python + " -c \"" + script + "\" " + (dir / "t" / "prof.dbf").string() + " 2>&1");
        EXPECT_EQ(seen, "Peña García, María Matemáticas 200 80 5\n");
    }

    const std::string back = testing::runCommand(cli + " from-tables " + (dir / "t").string() + " " +
                                                     (dir / "b.DAT").string() + " --like " + (dir / "a.DAT").string() +
                                                     " 2>&1",
                                                 &rc);
    ASSERT_EQ(rc, 0) << back;
    std::string a, b;
    {
        Workspace wa(host), wb(host);
        ASSERT_TRUE(wa.store.allocateStore());
        ASSERT_TRUE(wb.store.allocateStore());
        ASSERT_TRUE(readDataFile(wa, dir / "a.DAT"));
        ASSERT_TRUE(readDataFile(wb, dir / "b.DAT"));
        a = encodeDataFile(wa.store);
        b = encodeDataFile(wb.store);
    }
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "the data file read back from the tables differs";

    // A table damaged by another program is refused with a message, not read past its end.
    auto bytes = testing::readBytes(dir / "t" / "asig.dbf");
    bytes.resize(bytes.size() - 300);
    testing::writeBytes(dir / "t" / "asig.dbf", bytes);
    const std::string refused =
        testing::runCommand(cli + " from-tables " + (dir / "t").string() + " " + (dir / "c.DAT").string() + " 2>&1", &rc);
    // Without --like the week and the comment cannot come from the tables: said before anything else.
    EXPECT_EQ(refused.rfind("sestavan-cli from-tables: sin --like, la semana (5 d\xC3\xAD" "as de 6 horas), los cortes y el "
                            "comentario de los datos toman sus valores por omisi\xC3\xB3n\n", 0), 0u) << refused;
    EXPECT_NE(rc, 0);
    EXPECT_NE(refused.find("truncado"), std::string::npos) << refused;
    EXPECT_FALSE(std::filesystem::exists(dir / "c.DAT"));
}

// The working tables are deleted and written again: a folder holding other tables is refused unless
// the person insists.
TEST(CliTables, AFolderWithOtherTablesIsRefusedWithoutForce) {
    testing::TempDir dir;
    ScriptedHost host;
    Workspace ws(host);
    ASSERT_TRUE(ws.store.allocateStore());
    testing::fillSampleSchool(ws.store);
    ASSERT_TRUE(writeDataFile(ws, dir / "a.DAT"));
    const std::string cli = SESTAVAN_CLI;
    const std::string tables = cli + " tables " + (dir / "a.DAT").string() + " --dir " + (dir / "t").string();
    int rc = 0;
    std::string out = testing::runCommand(tables + " 2>&1", &rc);
    ASSERT_EQ(rc, 0) << out;
    out = testing::runCommand(tables + " 2>&1", &rc);  // its own tables are no obstacle
    ASSERT_EQ(rc, 0) << out;

    testing::writeBytes(dir / "t" / "ALUMNOS.DBF", std::vector<uint8_t>{1, 2, 3});
    const auto profBefore = testing::readBytes(dir / "t" / "prof.dbf");
    out = testing::runCommand(tables + " 2>&1", &rc);
    EXPECT_NE(rc, 0);
    EXPECT_NE(out.find("contiene tablas que no son de trabajo (ALUMNOS.DBF)"), std::string::npos) << out;
    EXPECT_EQ(testing::readBytes(dir / "t" / "ALUMNOS.DBF"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(testing::readBytes(dir / "t" / "prof.dbf"), profBefore);

    out = testing::runCommand(tables + " --force 2>&1", &rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_TRUE(std::filesystem::exists(dir / "t" / "ALUMNOS.DBF"));
}

TEST(CliTables, TheExampleSchoolsComeBackFromTheirTablesUnchanged) {
    const std::filesystem::path examples = std::filesystem::path(SESTAVAN_SOURCE_DIR) / "examples";
    int seen = 0;
    for (const char* name : {"instituto.DAT", "musica.DAT"}) {
        const auto src = examples / name;
        if (!std::filesystem::exists(src)) continue;
        SCOPED_TRACE(name);
        ++seen;
        testing::TempDir dir;
        const std::string cli = SESTAVAN_CLI;
        int rc = 0;
        std::string out = testing::runCommand(cli + " tables " + src.string() + " --dir " + (dir / "t").string() + " 2>&1", &rc);
        ASSERT_EQ(rc, 0) << out;
        out = testing::runCommand(cli + " from-tables " + (dir / "t").string() + " " + (dir / "b.DAT").string() +
                                      " --like " + src.string() + " 2>&1",
                                  &rc);
        ASSERT_EQ(rc, 0) << out;
        ScriptedHost host;
        Workspace wa(host), wb(host);
        ASSERT_TRUE(wa.store.allocateStore());
        ASSERT_TRUE(wb.store.allocateStore());
        ASSERT_TRUE(readDataFile(wa, src));
        ASSERT_TRUE(readDataFile(wb, dir / "b.DAT"));
        EXPECT_TRUE(encodeDataFile(wa.store) == encodeDataFile(wb.store));
    }
    if (seen == 0) GTEST_SKIP() << "no example schools";
}

}  // namespace
}  // namespace sestavan
