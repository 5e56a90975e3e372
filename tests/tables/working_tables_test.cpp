#include "tables/working_tables.h"

#include <gtest/gtest.h>

#include "dataentry/page_checks.h"
#include "tables/error_table.h"
#include "tables/table_pages.h"
#include "sample_school.h"
#include "store/scripted_host.h"
#include "table_fixture.h"

namespace sestavan {
namespace {

using testing::TempDir;

class WorkingTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ws.store.allocateStore());
        ASSERT_TRUE(wt.createWorkingTables()) << wt.lastError();
        attachWorkingTables(ws, wt);
    }
    void fillAll() {
        for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines,
                       Page::Assignments, Page::Connections})
            ASSERT_TRUE(fillTable(ws, p));
    }
    void readAll() {
        for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines,
                       Page::Assignments})
            ASSERT_TRUE(readTable(ws, p));
    }
    // The row of a table whose field has the value.
    int findRow(TableId id, const char* field, const std::string& value) {
        DbfTable& t = wt.table(id);
        for (int r = 0; r < t.recordSlots(); ++r)
            if (!t.isDeleted(r) && t.value(r, t.fieldIndex(field)) == value) return r;
        return -1;
    }
    std::string value(TableId id, int rec, const char* field) {
        DbfTable& t = wt.table(id);
        return t.value(rec, t.fieldIndex(field));
    }

    TempDir dir;
    ScriptedHost host;
    Workspace ws{host};
    WorkingTables wt{dir.path()};
};

TEST_F(WorkingTablesTest, EveryTableIsCreatedEmptyWithItsFieldsAndTheImportAreaIsPrepared) {
    for (int i = 0; i < kWorkingTableCount; ++i) {
        const auto& def = workingTableDef(static_cast<TableId>(i));
        DbfTable t(def.name, dir / def.fileName, {});
        ASSERT_TRUE(t.open(true)) << def.fileName << ": " << t.lastError();
        EXPECT_EQ(t.liveCount(), 0) << def.fileName;
        ASSERT_EQ(t.fields().size(), def.fields.size()) << def.fileName;
        for (size_t f = 0; f < def.fields.size(); ++f) {
            EXPECT_EQ(t.fields()[f].name, def.fields[f].name) << def.fileName;
            EXPECT_EQ(t.fields()[f].width, wt.table(static_cast<TableId>(i)).fields()[f].width) << def.fileName;
        }
    }
    EXPECT_EQ(wt.table(TableId::Asig).fields()[7].width, 28);  // SESI
    for (const char* n : {"nomasg.dbf", "prof.dbf", "grup.dbf", "aula.dbf", "asig.dbf"})
        EXPECT_TRUE(std::filesystem::exists(dir / "Import" / n)) << n;
    DbfTable importAsig("Asig", dir / "Import" / "asig.dbf", {});
    ASSERT_TRUE(importAsig.open(true));
    EXPECT_GE(importAsig.fieldIndex("TIPOCON"), 0);
    EXPECT_LT(importAsig.fieldIndex("NCONFLEX"), 0);
    EXPECT_EQ(databasePath("ZEMTRA", dir.path()), dir.path());
    EXPECT_TRUE(databasePath("Otra", dir.path()).empty());
}

TEST_F(WorkingTablesTest, RecreatingClearsOldTablesButKeepsTheImportAreaAndTheWeightSets) {
    // Rows left from an earlier run, an old cell table, a stale copy under another case of a name.
    wt.table(TableId::Prof).appendRecord({"10", "X"});
    testing::writeBytes(dir / "celda.dbf", {1, 2, 3});
    testing::writeBytes(dir / "NOMASG.DBF", {1, 2, 3});
    DbfTable importAsig("Asig", dir / "Import" / "asig.dbf", importAsigDef().fields);
    ASSERT_TRUE(importAsig.create());
    importAsig.appendRecord({"1", "MAT"});
    importAsig.close();
    ASSERT_EQ(wt.weightSets().liveCount(), 6);
    wt.weightSets().setValue(0, 1, "77");
    wt.weightSets().close();

    WorkingTables again(dir.path());
    ASSERT_TRUE(again.createWorkingTables()) << again.lastError();
    EXPECT_EQ(again.table(TableId::Prof).liveCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "celda.dbf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "NOMASG.DBF"));
    ASSERT_TRUE(importAsig.open(true));
    EXPECT_EQ(importAsig.liveCount(), 1);  // it has TIPOCON: left as it is
    EXPECT_EQ(again.weightSets().value(0, 1), "77");

    // An import-area table without TIPOCON is recreated with it.
    DbfTable old("Asig", dir / "Import" / "asig.dbf", {FieldDef::text("ASIG", 4)});
    ASSERT_TRUE(old.create());
    old.close();
    WorkingTables third(dir.path());
    ASSERT_TRUE(third.createWorkingTables());
    ASSERT_TRUE(importAsig.open(true));
    EXPECT_GE(importAsig.fieldIndex("TIPOCON"), 0);
}

TEST_F(WorkingTablesTest, WeightSetsComeWithSensibleDefaults) {
    DbfTable& c = wt.weightSets();
    ASSERT_TRUE(c.isOpen());
    EXPECT_TRUE(std::filesystem::exists(dir / "confgen.DBF"));
    ASSERT_EQ(c.liveCount(), 6);
    for (const char* f : {"DESCRIP", "HUECOS", "PROHIB", "PREFER", "ALTER", "PONDER"}) EXPECT_GE(c.fieldIndex(f), 0);
    for (int r = 0; r < c.recordSlots(); ++r) {
        EXPECT_FALSE(c.value(r, 0).empty());
        for (int f = 1; f <= 5; ++f) {
            const long long v = DbfTable::parseInteger(c.value(r, f));
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 100);
        }
    }
}

TEST_F(WorkingTablesTest, EveryPageFilledAndReadBackEqualsTheStore) {
    testing::fillSampleSchool(ws.store);
    fillAll();
    const TimetableStore orig = ws.store;
    ws.store.releaseGrids();
    ws.store.clearData();
    readAll();
    const TimetableStore& s = ws.store;

    ASSERT_EQ(s.subjectNameCount, orig.subjectNameCount);
    for (int i = 0; i < s.subjectNameCount; ++i) {
        const auto &a = s.subjectNames[i], &b = orig.subjectNames[i];
        EXPECT_EQ(std::memcmp(&a.name, &b.name, sizeof a.name), 0);
        EXPECT_EQ(std::memcmp(&a.abbrev, &b.abbrev, sizeof a.abbrev), 0);
        EXPECT_EQ(std::memcmp(&a.longAbbrev, &b.longAbbrev, sizeof a.longAbbrev), 0);
        EXPECT_EQ(a.weight, b.weight);
        EXPECT_EQ(a.backColour, b.backColour);
        EXPECT_EQ(a.backStyle, b.backStyle);
        EXPECT_EQ(a.fontColour, b.fontColour);
    }
    auto sameEntities = [](const std::vector<EntityRecord>& x, const std::vector<EntityRecord>& y, int n) {
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(x[i].number, y[i].number);
            EXPECT_EQ(std::memcmp(x[i].text, y[i].text, sizeof x[i].text), 0);
            EXPECT_EQ(std::memcmp(x[i].abbrev, y[i].abbrev, sizeof x[i].abbrev), 0);
            EXPECT_EQ(x[i].limits, y[i].limits);
            EXPECT_EQ(std::memcmp(x[i].text2, y[i].text2, sizeof x[i].text2), 0);
            EXPECT_EQ(std::memcmp(x[i].preferences, y[i].preferences, sizeof x[i].preferences), 0);
            EXPECT_EQ(x[i].availability, y[i].availability);
            EXPECT_EQ(x[i].occupancy.size(), y[i].occupancy.size());
        }
    };
    ASSERT_EQ(s.teacherCount, orig.teacherCount);
    ASSERT_EQ(s.groupCount, orig.groupCount);
    ASSERT_EQ(s.roomCount, orig.roomCount);
    sameEntities(s.teachers, orig.teachers, s.teacherCount);
    sameEntities(s.groups, orig.groups, s.groupCount);
    sameEntities(s.rooms, orig.rooms, s.roomCount);
    ASSERT_EQ(s.lineCount, orig.lineCount);
    for (int i = 0; i < s.lineCount; ++i) {
        SCOPED_TRACE(i);
        const auto &a = s.lines[i], &b = orig.lines[i];
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    }
    ASSERT_EQ(s.assignmentCount, orig.assignmentCount);
    for (int i = 0; i < s.assignmentCount; ++i) {
        const auto &a = s.assignments[i], &b = orig.assignments[i];
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    }
    // The connections page lists the connections in use, with their colours.
    DbfTable& conex = wt.table(TableId::Conex);
    ASSERT_EQ(conex.liveCount(), 2);
    EXPECT_EQ(value(TableId::Conex, 0, "ABREV"), "005");
    EXPECT_EQ(value(TableId::Conex, 0, "COLORFONDO"), std::to_string(0x123456));
    EXPECT_EQ(value(TableId::Conex, 1, "ABREV"), "012");
    // Typed texts as the tables show them.
    EXPECT_EQ(value(TableId::Asig, 2, "NCONFLEX"), "012");
    EXPECT_EQ(value(TableId::Asig, 2, "NIVELCON"), "2");
    EXPECT_EQ(value(TableId::Asig, 1, "NALUM"), "");
    EXPECT_EQ(value(TableId::Prof, 0, "PREF"), "Lx(0,2)2p(1,3)");
    EXPECT_EQ(value(TableId::Asigprof, 0, "NGR4"), "-2");
    EXPECT_EQ(value(TableId::Asigprof, 0, "NGR2"), "");
}

TEST_F(WorkingTablesTest, TypedSubjectLinesAreReadAsTheStoreExpects) {
    ws.store.lineCount = 0;
    DbfTable& t = wt.table(TableId::Asig);
    // N, ASIG, ..., NCON, SESICON, NCONFLEX, NIVELCON
    struct Row {
        const char *subject, *ncon, *nconflex, *level;
    } rows[] = {{"MAT", "5", "", ""}, {"", "7", "", ""}, {"LEN", "0", "-5", "0"}, {"ING", "012", " 7", "10"},
                {"FIS", "abc", "", "9"}};
    for (const auto& r : rows) {
        std::vector<std::string> v(t.fields().size());
        v[1] = r.subject;
        v[9] = r.ncon;
        v[11] = r.nconflex;
        v[12] = r.level;
        t.appendRecord(v);
    }
    ASSERT_TRUE(readTable(ws, Page::SubjectLines));
    const TimetableStore& s = ws.store;
    ASSERT_EQ(s.lineCount, 4);  // the row without ASIG is left out and the next takes its place
    EXPECT_STREQ(s.lines[1].subject, "LEN");
    EXPECT_EQ(s.lines[0].connection, 5);
    EXPECT_EQ(value(TableId::Asig, 0, "NCON"), "005");  // rewritten in its three-digit form
    EXPECT_EQ(s.lines[1].connection, NO_ENTITY);
    EXPECT_EQ(value(TableId::Asig, 2, "NCON"), "0");  // left as typed (a field of three cannot hold 1000)
    EXPECT_EQ(value(TableId::Asig, 2, "NCONFLEX"), "-5");
    EXPECT_EQ(s.lines[1].flexConnection, NO_ENTITY);
    EXPECT_EQ(s.lines[1].flexLevel, NO_ENTITY);
    EXPECT_EQ(s.lines[2].connection, 12);
    EXPECT_EQ(s.lines[2].flexConnection, 7);
    EXPECT_EQ(value(TableId::Asig, 3, "NCONFLEX"), "007");
    EXPECT_EQ(s.lines[2].flexLevel, NO_ENTITY);
    EXPECT_EQ(s.lines[3].connection, NO_ENTITY);
    EXPECT_EQ(s.lines[3].flexLevel, 9);
}

TEST_F(WorkingTablesTest, AvailabilityFieldsSplitAtTwoHundredSlots) {
    struct Case {
        int days, hours;
    } cases[] = {{5, 6}, {7, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days * c.hours * 2);
        ws.store.releaseGrids();
        ws.store.clearData();
        ws.store.params.days = c.days;
        ws.store.params.hoursPerDay = c.hours;
        const int week = ws.store.params.weekSlots();
        EntityRecord& t = ws.store.teachers[0];
        ws.store.teacherCount = 1;
        setField(t.abbrev, "P");
        ws.store.allocateGrids(t);
        for (int i = 0; i < week; ++i) t.availability[i] = ".pxz"[i % 4];
        const std::vector<char> grid = t.availability;
        ASSERT_TRUE(fillTable(ws, Page::Teachers));
        const std::string cuad1 = value(TableId::Prof, 0, "CUAD1"), cuad2 = value(TableId::Prof, 0, "CUAD2");
        EXPECT_EQ(cuad1.size(), static_cast<size_t>(std::min(week, 200)));
        EXPECT_EQ(cuad2.size(), static_cast<size_t>(std::max(week - 200, 0)));
        t.availability.assign(week, '?');
        ASSERT_TRUE(readTable(ws, Page::Teachers));
        EXPECT_EQ(t.availability, grid);
    }
    // An empty CUAD1 gives zero bytes, not free slots; the day limits pack into one number.
    ws.store.params.days = 5;
    ws.store.params.hoursPerDay = 6;
    ws.store.releaseGrids();
    DbfTable& prof = wt.table(TableId::Prof);
    ASSERT_TRUE(prof.emptyTable());
    prof.appendRecord({"10", "Nuevo", "NV", "6", "2"});
    ASSERT_TRUE(readTable(ws, Page::Teachers));
    const EntityRecord& t = ws.store.teachers[0];
    EXPECT_EQ(t.limits, 518);
    ASSERT_EQ(t.availability.size(), 60u);
    EXPECT_EQ(std::count(t.availability.begin(), t.availability.end(), '\0'), 60);
    EXPECT_EQ(t.occupancy, std::vector<int32_t>(60, -1));
}

TEST_F(WorkingTablesTest, ATableLongerThanTheCapacityIsCutThereAndTheCutReported) {
    DbfTable& t = wt.table(TableId::Asigprof);
    t.beginBulk();
    for (int i = 0; i < kAssignmentCapacity + 3; ++i) t.appendRecord({std::to_string(i + 1), "MAT", "ESO", "1", "P", "1"});
    t.endBulk();
    ws.store.assignments[kAssignmentCapacity].subject[0] = 'Z';  // a spare record past the capacity
    ASSERT_TRUE(readTable(ws, Page::Assignments));
    EXPECT_EQ(ws.store.assignmentCount, kAssignmentCapacity);
    EXPECT_EQ(ws.store.assignments[kAssignmentCapacity].subject[0], 'Z');
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, kTitleAttention);
    EXPECT_NE(host.messages[0].text.find("503 filas y solo caben 500"), std::string::npos) << host.lastMessage();

    DbfTable& names = wt.table(TableId::NomAsg);
    for (int i = 0; i < kSubjectNameCapacity + 1; ++i) names.appendRecord({"", "S" + std::to_string(i)});
    ASSERT_TRUE(readTable(ws, Page::SubjectNames));
    EXPECT_EQ(ws.store.subjectNameCount, kSubjectNameCapacity);
    EXPECT_EQ(host.messages.size(), 2u);
}

// A table written by another program may hold far more rows than the store takes: reading stops at the
// page's capacity, and the rows left in the file still count in the report.
TEST_F(WorkingTablesTest, ATableFromAnotherProgramIsReadOnlyUpToItsPagesCapacity) {
    const int rows = 4 * kTeacherCapacity;
    {
        const auto& d = workingTableDef(TableId::Prof);
        DbfTable other(d.name, dir / d.fileName, d.fields, d.tags);
        ASSERT_TRUE(other.create());
        other.beginBulk();
        for (int i = 0; i < rows; ++i) {
            const int rec = other.appendRecord({std::to_string(10 * (i + 1)), "Profesor", "P" + std::to_string(i)});
            if (i % 2 == 1) other.deleteRecord(rec);  // deleted rows among them take no place in the store
        }
        other.endBulk();
    }
    ASSERT_TRUE(wt.openDataTables()) << wt.lastError();
    DbfTable& prof = wt.table(TableId::Prof);
    EXPECT_EQ(prof.liveCount(), kTeacherCapacity);
    EXPECT_LE(prof.recordSlots(), 2 * kTeacherCapacity);
    EXPECT_EQ(prof.rowsLeftUnread(), rows / 2 - kTeacherCapacity);
    // Rows past those read cannot be overwritten through the rows held.
    EXPECT_EQ(prof.appendRecord({"1", "Nuevo", "NV"}), -1);

    ASSERT_TRUE(readTable(ws, Page::Teachers));
    EXPECT_EQ(ws.store.teacherCount, kTeacherCapacity);
    EXPECT_EQ(fieldText(ws.store.teachers[kTeacherCapacity - 1].abbrev), "P" + std::to_string(2 * kTeacherCapacity - 2));
    ASSERT_FALSE(host.messages.empty());
    EXPECT_NE(host.messages[0].text.find("800 filas y solo caben 400"), std::string::npos) << host.messages[0].text;

    // Filled again from the store, the table is whole and may be changed.
    ASSERT_TRUE(fillTable(ws, Page::Teachers));
    EXPECT_EQ(prof.rowsLeftUnread(), 0);
    EXPECT_GE(prof.appendRecord({"1", "Nuevo", "NV"}), 0);
}

TEST_F(WorkingTablesTest, ErrorRowsArePostedToTheirTableAtOnce) {
    addErrorRow(ws, "EN ASIGNATURAS", "ASIG", -1, -1);
    EXPECT_FALSE(ws.errorRowsWritten);
    addErrorRow(ws, w("Asignatura desconocida en línea nº 3"), "ASIG", 2, 0);
    EXPECT_TRUE(ws.errorRowsWritten);
    {
        DbfTable file("Errores", dir / "errores.dbf", {});
        ASSERT_TRUE(file.open(true));
        ASSERT_EQ(file.liveCount(), 2);
        EXPECT_EQ(file.value(1, 0), w("Asignatura desconocida en línea nº 3"));
        EXPECT_EQ(file.value(1, 1), "ASIG");
        EXPECT_EQ(file.value(1, 2), "2");
        EXPECT_EQ(file.value(0, 3), "-1");
    }
    clearErrorTable(ws);
    EXPECT_FALSE(ws.errorRowsWritten);
    EXPECT_TRUE(ws.errorRows.empty());
    DbfTable file("Errores", dir / "errores.dbf", {});
    ASSERT_TRUE(file.open(true));
    EXPECT_EQ(file.liveCount(), 0);
}

TEST_F(WorkingTablesTest, DepartmentsCellTextsAndIncidentsAreListedOnce) {
    ASSERT_TRUE(ws.onDepartmentRead);
    for (const char* d : {"Lengua", "Matemáticas", "Lengua"}) ws.onDepartmentRead(w(d));
    EXPECT_EQ(wt.table(TableId::Depart).liveCount(), 2);
    EXPECT_EQ(findRow(TableId::Depart, "DEP", w("Matemáticas")), 1);
    addCellText(ws, "Guardia");
    addCellText(ws, "Guardia");
    EXPECT_EQ(wt.table(TableId::Textocel).liveCount(), 1);

    EXPECT_FALSE(hasIncident(ws, 7));
    addIncident(ws, 7, "Compruebe");
    EXPECT_TRUE(hasIncident(ws, 7));
    clearIncidents(ws);
    EXPECT_FALSE(hasIncident(ws, 7));
}

TEST_F(WorkingTablesTest, AnIndependentReaderOpensEveryTableWithItsFieldsAndRows) {
    const std::string python = testing::dbfreadPython();
    if (python.empty()) GTEST_SKIP() << "python3-dbfread is not installed";
    testing::fillSampleSchool(ws.store);
    fillAll();
    std::string expected;
    for (int i = 0; i < kWorkingTableCount; ++i) {
        const auto& def = workingTableDef(static_cast<TableId>(i));
        const DbfTable& t = wt.table(static_cast<TableId>(i));
        expected += std::string(def.fileName) + " " + std::to_string(t.liveCount());
        for (const auto& f : def.fields) {
            expected += " " + f.name + ":" + (f.isNumeric() ? "N" : "C") + ":" + std::to_string(t.fields()[t.fieldIndex(f.name)].width);
        }
        expected += "\n";
    }
    std::string files;
    for (int i = 0; i < kWorkingTableCount; ++i) files += " " + (dir / workingTableDef(static_cast<TableId>(i)).fileName).string();
    const std::string script =
        "import dbfread,sys,os\n"
        "for p in sys.argv[1:]:\n"
        "  t=dbfread.DBF(p,char_decode_errors='strict')\n"
        "  rows=list(t)\n"
        "  print(os.path.basename(p),len(rows),' '.join('%s:%s:%d'%(f.name,f.type,f.length) for f in t.fields))\n";
    const std::string seen = testing::runCommand(python + " -c \"" + script + "\"" + files + " 2>&1");
    EXPECT_EQ(seen, expected);
    const std::string names = testing::runCommand(
        python + " -c \"import dbfread,sys\nprint([r['NOMBRE'] for r in dbfread.DBF(sys.argv[1])])\" " + (dir / "nomasg.dbf").string());
    EXPECT_EQ(names, "['Matemáticas', 'Lengua castellana', 'Inglés']\n");
}

TEST_F(WorkingTablesTest, TheCommentPageKeepsAtMostItsCapacity) {
    readCommentPage(ws, std::string(1300, 'c'));
    EXPECT_EQ(fieldText(ws.store.dataComment.data(), ws.store.dataComment.size()), std::string(1190, 'c'));
    readCommentPage(ws, "corto");
    EXPECT_STREQ(ws.store.dataComment.data(), "corto");
}

TEST_F(WorkingTablesTest, ReadingAPageRunsItsChecksIntoTheErrorTable) {
    connectPageChecks(ws, wt);
    DbfTable& names = wt.table(TableId::NomAsg);
    names.appendRecord({"1", "MAT", "", "", "1"});
    names.appendRecord({"2", "MAT", "", "", "9"});
    ASSERT_TRUE(readTable(ws, Page::SubjectNames));
    EXPECT_TRUE(ws.errorRowsWritten);
    DbfTable file("Errores", dir / "errores.dbf", {});
    ASSERT_TRUE(file.open(true));
    ASSERT_GE(file.liveCount(), 3);  // the heading, the repeated abbreviation, the weight
    EXPECT_EQ(file.value(0, 0), "EN NOMBRES DE ASIGNATURAS");
    EXPECT_EQ(file.value(1, 1), "NOMASG");

    // While the refills run with the checks off, reading writes nothing.
    clearErrorTable(ws);
    ws.validationEnabled = false;
    ASSERT_TRUE(readTable(ws, Page::SubjectNames));
    EXPECT_TRUE(ws.errorRows.empty());
}

}  // namespace
}  // namespace sestavan
