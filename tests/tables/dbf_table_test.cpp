#include "tables/dbf_table.h"

#include <gtest/gtest.h>

#include "tables/dbf_view.h"
#include "store/text_encoding.h"
#include "table_fixture.h"

namespace sestavan {
namespace {

using testing::TempDir;

std::vector<FieldDef> groupFields() {
    return {FieldDef::small("N"), FieldDef::text("ABREV", 4), FieldDef::text("TURNO", 1), FieldDef::text("NIVEL", 5),
            FieldDef::text("CURSO", 3), FieldDef::text("GRUPO", 1), FieldDef::real("HORA")};
}
std::vector<TagDef> groupTags() {
    return {{"N", {"N"}}, {"ABREV", {"ABREV"}}, {"TNCG", {"TURNO", "NIVEL", "CURSO", "GRUPO"}}};
}

TEST(DbfTable, RecordsSurviveReopeningWithTextsAsWindows1252Bytes) {
    TempDir dir;
    {
        DbfTable t("Grup", dir / "grup.dbf", groupFields(), groupTags());
        ASSERT_TRUE(t.create()) << t.lastError();
        EXPECT_EQ(t.appendRecord({"10", w("1ºÑ"), "M", "ESO", "1", "A", "2.5"}), 0);
        EXPECT_EQ(t.appendRecord({"20", "TOOLONG", "T", "BACH", "2", "B", ""}), 1);
        EXPECT_EQ(t.appendRecord({"30", "DEL", "M", "ESO", "1", "B", "1"}), 2);
        ASSERT_TRUE(t.deleteRecord(2));
    }
    DbfTable t("Grup", dir / "grup.dbf", {}, groupTags());
    ASSERT_TRUE(t.open()) << t.lastError();
    ASSERT_EQ(t.fields().size(), 7u);
    EXPECT_EQ(t.fields()[1].width, 4);
    EXPECT_EQ(t.fields()[0].type, FieldType::SmallInt);
    EXPECT_EQ(t.fields()[6].type, FieldType::Float);
    ASSERT_EQ(t.recordSlots(), 3);
    EXPECT_EQ(t.liveCount(), 2);
    EXPECT_TRUE(t.isDeleted(2));
    EXPECT_EQ(t.value(0, 1), w("1ºÑ"));
    EXPECT_EQ(t.value(1, 1), "TOOL");  // cut at the field's width
    EXPECT_EQ(t.value(0, 6), "2.5000");
    EXPECT_EQ(t.value(1, 6), "");  // a blank number stays blank
    EXPECT_EQ(t.value(1, 0), "20");
}

TEST(DbfTable, TagsOrderByKeyAndTheExpressionTag) {
    TempDir dir;
    DbfTable t("Grup", dir / "grup.dbf", groupFields(), groupTags());
    ASSERT_TRUE(t.create());
    t.appendRecord({"100", "b", "T", "ESO", "1", "A"});
    t.appendRecord({"20", "B", "M", "ESO", "2", "A"});
    t.appendRecord({"3", "a", "M", "ESO", "1", "B"});
    t.appendRecord({"", "A", "M", "BACH", "1", "A"});
    DbfView v(t);
    auto order = [&](const char* tag) {
        v.setTag(tag);
        std::string s;
        for (int i = 0; i < v.rowCount(); ++i) s += t.value(v.recordAt(i), 1) + " ";
        return s;
    };
    EXPECT_EQ(order("N"), "A a B b ");         // a blank number first, then numerically
    EXPECT_EQ(order("ABREV"), "A B a b ");     // case-sensitive: capitals before small letters
    EXPECT_EQ(order("TNCG"), "A a B b ");      // M BACH 1 A < M ESO 1 B < M ESO 2 A < T ...
    EXPECT_EQ(order(""), "b B a A ");          // file order
    EXPECT_FALSE(v.setTag("NOMBRE"));

    v.setTag("ABREV");
    ASSERT_TRUE(v.findKey({"a"}));
    EXPECT_EQ(v.text("N"), "3");
    v.first();
    EXPECT_FALSE(v.findKey({"c"}));
    EXPECT_EQ(v.text("ABREV"), "A");  // not found: the view stays where it was
    v.setTag("TNCG");
    ASSERT_TRUE(v.findKey({"M", "ESO", "2"}));  // a key may leave out trailing fields
    EXPECT_EQ(v.text("ABREV"), "B");
}

TEST(DbfTable, ViewsEditPostDeleteAndFollowTheirMaster) {
    TempDir dir;
    DbfTable prof("Prof", dir / "prof.dbf", {FieldDef::text("ABREV", 4)}, {{"ABREV", {"ABREV"}}});
    DbfTable asig("Asig", dir / "asig.dbf", {FieldDef::text("ASIG", 4), FieldDef::text("PROF", 4)});
    ASSERT_TRUE(prof.create());
    ASSERT_TRUE(asig.create());
    for (const char* p : {"P1", "P2"}) prof.appendRecord({p});
    asig.appendRecord({"MAT", "P1"});
    asig.appendRecord({"LEN", "P2"});
    asig.appendRecord({"FIS", "P1"});

    DbfView teachers(prof), lines(asig);
    teachers.setTag("ABREV");
    lines.setMasterLink(&teachers, "ABREV", "PROF");
    teachers.first();
    EXPECT_EQ(lines.rowCount(), 2);
    teachers.next();
    EXPECT_EQ(lines.rowCount(), 1);
    // A new detail row gets its master's key from the table's rules and then shows under it.
    lines.onNewRecord = [&](DbfView& v) { return v.setText("PROF", teachers.text("ABREV")); };
    ASSERT_TRUE(lines.append());
    lines.setText("ASIG", "QUI");
    ASSERT_TRUE(lines.post());
    EXPECT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(asig.value(3, 1), "P2");

    DbfView all(asig);
    all.setFilter({{"ASIG", FieldCondition::Op::StartsWith, "f", false}});
    ASSERT_EQ(all.rowCount(), 1);
    EXPECT_EQ(all.text("ASIG"), "FIS");
    all.setFilter({});
    all.moveTo(1);
    all.setText("ASIG", "LIT");  // editing starts by itself and moving posts it
    all.next();
    EXPECT_EQ(asig.value(1, 0), "LIT");
    all.cancel();
    all.moveTo(1);
    ASSERT_TRUE(all.remove());
    EXPECT_EQ(all.text("ASIG"), "FIS");  // the next row takes the deleted row's place
    all.beforeDelete = [](DbfView&) { return false; };
    EXPECT_FALSE(all.remove());
    EXPECT_EQ(all.rowCount(), 3);

    // An edit left pending while the table is emptied is dropped, not written over another record.
    all.first();
    all.setText("ASIG", "OLD");
    ASSERT_TRUE(asig.emptyTable());
    asig.appendRecord({"NEW", "P1"});
    EXPECT_FALSE(all.post());
    EXPECT_EQ(asig.value(0, 0), "NEW");
    asig.emptyTable();
    for (const char* a : {"MAT", "LIT", "FIS", "QUI"}) asig.appendRecord({a, "P1"});
    asig.deleteRecord(1);

    // Every change is already in the file.
    DbfTable again("Asig", dir / "asig.dbf", {});
    ASSERT_TRUE(again.open(true));
    EXPECT_EQ(again.liveCount(), 3);
    EXPECT_EQ(again.value(3, 0), "QUI");
}

TEST(DbfTable, AnIndependentReaderSeesFieldsWidthsAndTexts) {
    const std::string python = testing::dbfreadPython();
    if (python.empty()) GTEST_SKIP() << "python3-dbfread is not installed";
    TempDir dir;
    {
        DbfTable t("Prof", dir / "prof.dbf",
                   {FieldDef::small("N"), FieldDef::text("NOMBRE", 40), FieldDef::integer("NASIG"), FieldDef::real("HORA")});
        ASSERT_TRUE(t.create());
        t.appendRecord({"10", w("Peña Muñoz, José"), "123456", "9.5"});
        t.appendRecord({"-3", "", "", ""});
    }
    const std::string script =
        "import dbfread,sys\n"
        "t=dbfread.DBF(sys.argv[1],char_decode_errors='strict')\n"
        "print(t.encoding)\n"
        "print(' '.join('%s:%s:%d:%d'%(f.name,f.type,f.length,f.decimal_count) for f in t.fields))\n"
        "for r in t: print('|'.join(repr(v) for v in r.values()))\n";
    const std::string out =
        testing::runCommand(python + " -c \"" + script + "\" " + (dir / "prof.dbf").string() + " 2>&1");
    EXPECT_EQ(out,
              "cp1252\n"
              "N:N:6:0 NOMBRE:C:40:0 NASIG:N:11:0 HORA:N:20:4\n"
              "10|'Peña Muñoz, José'|123456|9.5\n"
              "-3|''|None|None\n");
}

// A header of one character field "A" of width 4 and the given number of records.
std::vector<unsigned char> tinyTable(int records, int present) {
    std::vector<unsigned char> b(32 + 32 + 1, 0);
    b[0] = 0x03;
    b[4] = static_cast<unsigned char>(records);
    b[8] = 65;
    b[10] = 5;
    b[32] = 'A';
    b[32 + 11] = 'C';
    b[32 + 16] = 4;
    b[64] = 0x0D;
    for (int i = 0; i < present; ++i)
        for (char c : std::string(" abcd")) b.push_back(static_cast<unsigned char>(c));
    return b;
}

TEST(DbfTable, MalformedOrTruncatedFilesAreRefusedWithAMessage) {
    TempDir dir;
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* expected;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "demasiado corto"});
    cases.push_back({"truncated", tinyTable(3, 2), "truncado"});
    {
        auto b = tinyTable(1, 1);
        b[8] = 0xFF, b[9] = 0x7F;
        cases.push_back({"header beyond the file", b, "cabecera"});
    }
    {
        auto b = tinyTable(1, 1);
        b[32 + 16] = 0;
        cases.push_back({"zero width", b, "anchura cero"});
    }
    {
        auto b = tinyTable(1, 1);
        b[32 + 16] = 200;
        cases.push_back({"field wider than the record", b, "longitud de registro"});
    }
    {
        auto b = tinyTable(1, 1);
        b[0] = 0x04;
        cases.push_back({"dBASE 7", b, "dBASE 7"});
    }
    {
        auto b = tinyTable(0, 0);
        b[32] = 0x0D;
        cases.push_back({"no fields", b, "no tiene campos"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::writeBytes(dir / "x.dbf", c.bytes);
        DbfTable t("X", dir / "x.dbf", {});
        EXPECT_FALSE(t.open());
        EXPECT_NE(toUtf8(t.lastError()).find(c.expected), std::string::npos) << toUtf8(t.lastError());
        EXPECT_EQ(t.recordSlots(), 0);
    }
    testing::writeBytes(dir / "x.dbf", tinyTable(2, 2));
    DbfTable ok("X", dir / "x.dbf", {});
    ASSERT_TRUE(ok.open()) << ok.lastError();
    EXPECT_EQ(ok.value(1, 0), "abcd");
}

}  // namespace
}  // namespace sestavan
