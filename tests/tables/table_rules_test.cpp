#include "dataentry/table_rules.h"

#include <gtest/gtest.h>

#include "tables/table_pages.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "table_fixture.h"

namespace sestavan {
namespace {

class TableRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ws.store.allocateStore());
        ASSERT_TRUE(wt.createWorkingTables()) << wt.lastError();
        attachWorkingTables(ws, wt);
        installTableRules(ws, wt, [this] { ++refreshes; });
    }
    testing::TempDir dir;
    ScriptedHost host;
    Workspace ws{host};
    WorkingTables wt{dir.path()};
    int refreshes = 0;
};

TEST_F(TableRulesTest, ANewTeacherGroupOrRoomIsNumberedAndPostedAtOnce) {
    ws.params().maxHoursPerTeacherDay = 6;
    ws.params().minHoursPerTeacherDay = 1;
    DbfView& prof = wt.view(TableId::Prof);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(prof.append());
    ASSERT_TRUE(prof.append());
    EXPECT_EQ(prof.state(), DbfView::State::Browse);
    EXPECT_EQ(wt.table(TableId::Prof).liveCount(), 4);
    EXPECT_EQ(prof.text("N"), "40");
    EXPECT_EQ(prof.text("ABREV"), "40");
    EXPECT_EQ(prof.text("MAXHDIA"), "6");
    EXPECT_EQ(prof.text("MINHDIA"), "1");
    EXPECT_EQ(prof.text("CUAD1"), std::string(200, '.'));
    EXPECT_EQ(prof.text("CUAD2"), std::string(200, '.'));
    EXPECT_EQ(refreshes, 4);

    DbfView& grup = wt.view(TableId::Grup);
    ASSERT_TRUE(grup.append());
    EXPECT_EQ(grup.text("N"), "10");
    EXPECT_EQ(grup.text("MAXALUM"), "0");

    // While a loader fills the table the row is left for it to post.
    wt.bulkLoading = true;
    DbfView& aula = wt.view(TableId::Aula);
    ASSERT_TRUE(aula.append());
    EXPECT_EQ(aula.state(), DbfView::State::Insert);
    EXPECT_EQ(wt.table(TableId::Aula).liveCount(), 0);
    aula.setText("ABREV", "A1");
    ASSERT_TRUE(aula.post());
    EXPECT_EQ(wt.table(TableId::Aula).liveCount(), 1);
}

TEST_F(TableRulesTest, NewSubjectNamesAndLinesTakeTheCurrentNumber) {
    wt.currentNumber = 25;
    DbfView& names = wt.view(TableId::NomAsg);
    ASSERT_TRUE(names.append());
    EXPECT_EQ(names.text("N"), "25");
    EXPECT_EQ(names.text("POND"), "1");
    EXPECT_EQ(names.text("COLORFONDO"), std::to_string(0xFF6060));  // palette entry 25 mod 23 = 2
    EXPECT_EQ(names.text("ESTILOFOND"), "4");
    EXPECT_EQ(names.text("COLORFUENT"), std::to_string(0xFFFFFF));  // white reads on that dark blue
    EXPECT_EQ(names.state(), DbfView::State::Insert);  // the person fills it in
    names.cancel();

    DbfView& lines = wt.view(TableId::Asig);
    ASSERT_TRUE(lines.append());
    EXPECT_EQ(lines.text("N"), "25");
}

TEST_F(TableRulesTest, FullTablesRefuseNewRowsAndGoToTheFirstRow) {
    DbfTable& prof = wt.table(TableId::Prof);
    prof.beginBulk();
    for (int i = 0; i < kTeacherCapacity; ++i) prof.appendRecord({std::to_string(i), "", std::to_string(i)});
    prof.endBulk();
    DbfView& v = wt.view(TableId::Prof);
    v.last();
    EXPECT_FALSE(v.append());
    EXPECT_EQ(v.state(), DbfView::State::Browse);
    EXPECT_EQ(v.position(), 0);
    EXPECT_EQ(prof.liveCount(), kTeacherCapacity);

    DbfTable& names = wt.table(TableId::NomAsg);
    for (int i = 0; i < kSubjectNameCapacity; ++i) names.appendRecord({std::to_string(i)});
    EXPECT_FALSE(wt.view(TableId::NomAsg).append());
    EXPECT_EQ(names.liveCount(), kSubjectNameCapacity);
    EXPECT_TRUE(host.messages.empty());  // refused silently
}

TEST_F(TableRulesTest, ATeacherNamedInASubjectLineCannotBeDeleted) {
    DbfView& prof = wt.view(TableId::Prof);
    wt.table(TableId::Prof).appendRecord({"10", "Con clases", "PGM"});
    wt.table(TableId::Prof).appendRecord({"20", "Sin abreviatura", ""});
    const int line = wt.table(TableId::Asig).appendRecord({"1", "MAT", "1A", "PGM"});
    prof.setTag("N");
    prof.first();
    EXPECT_FALSE(prof.remove());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, w("Este profesor tiene asignaturas.\nDeben ser borradas antes de efectuar esta operación."));
    EXPECT_EQ(host.messages[0].title, kTitleAttention);
    EXPECT_EQ(wt.table(TableId::Prof).liveCount(), 2);

    ASSERT_TRUE(wt.table(TableId::Asig).deleteRecord(line));
    EXPECT_TRUE(prof.remove());
    EXPECT_EQ(prof.text("ABREV"), "");
    EXPECT_TRUE(prof.remove());  // an empty abbreviation can always go
    EXPECT_EQ(wt.table(TableId::Prof).liveCount(), 0);

    wt.table(TableId::Grup).appendRecord({"1", "1A"});
    wt.table(TableId::Asig).appendRecord({"1", "MAT", "1A"});
    wt.view(TableId::Grup).first();
    EXPECT_FALSE(wt.view(TableId::Grup).remove());
    EXPECT_EQ(host.lastMessage(), w("Este grupo tiene asignaturas.\nDeben ser borradas antes de efectuar esta operación."));

    // With a solution open nothing of the structure goes.
    ws.params().solutionLoaded = 1;
    wt.table(TableId::Aula).appendRecord({"1", ""});
    wt.view(TableId::Aula).first();
    EXPECT_FALSE(wt.view(TableId::Aula).remove());
    EXPECT_EQ(host.lastMessage(), w("No se puede borrar mientras haya una solución abierta"));
    EXPECT_EQ(host.messages.back().icon, MessageIcon::Warning);
}

TEST_F(TableRulesTest, ALineAddedUnderAnEntityOrConnectionBelongsToIt) {
    wt.table(TableId::Prof).appendRecord({"10", "", "PGM"});
    wt.table(TableId::Conex).appendRecord({"005"});
    wt.table(TableId::Conex).appendRecord({"012"});
    ws.store.connections[12].flexible = 1;
    DbfView& lines = wt.lineView();

    lines.setMasterLink(&wt.view(TableId::Prof), "ABREV", "PROF");
    wt.view(TableId::Prof).first();
    ASSERT_TRUE(lines.append());
    EXPECT_EQ(lines.text("PROF"), "PGM");
    lines.cancel();

    lines.setMasterLink(&wt.view(TableId::Conex), "ABREV", "NCON");
    wt.view(TableId::Conex).first();
    ASSERT_TRUE(lines.append());
    EXPECT_EQ(lines.text("NCON"), "005");
    lines.cancel();
    wt.view(TableId::Conex).next();
    ASSERT_TRUE(lines.append());
    EXPECT_EQ(lines.text("NCONFLEX"), "012");
}

}  // namespace
}  // namespace sestavan
