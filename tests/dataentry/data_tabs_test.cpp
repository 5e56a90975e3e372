// The core of the entity, connection and line tabs: repeated abbreviations are pointed out, entities
// take the order of a key, a teacher's assignment places are listed, connection numbers are tidied and
// a connection's arrangement is drawn from its cell table.
#include <gtest/gtest.h>

#include "dataentry/connection_view.h"
#include "dataentry/entity_forms.h"
#include "dataentry/page_checks.h"
#include "prepare/connection_keys.h"
#include "store/scripted_host.h"
#include "support/school_builder.h"
#include "support/temp_folder.h"
#include "tables/table_pages.h"

using namespace sestavan;

namespace {

struct DataTabsTest : ::testing::Test {
    test::TempFolder folder{"sestavan-tabs"};
    ScriptedHost host;
    Workspace ws{host};
    TimetableStore& st = ws.store;
    WorkingTables wt{folder.path()};

    void SetUp() override {
        ASSERT_TRUE(st.allocateStore());
        for (const char* s : {"MAT", "LEN"}) {
            const int i = test::addSubjectName(st, s, s, 1);
            st.subjectNames[static_cast<size_t>(i)].backColour = 0x112233 * (i + 1);
        }
        for (const char* t : {"CIR", "ANA", "BEA"}) test::addEntityRecord(st, st.teachers, st.teacherCount, t, true);
        for (const char* g : {"1A", "1B"}) {
            const int i = test::addEntityRecord(st, st.groups, st.groupCount, g, true);
            test::setGroupFields(st.groups[static_cast<size_t>(i)], "ESO", "1", g + 1);
        }
        test::addSubjectLine(st, "MAT", "1A", "ANA", "", "2", "11");
        test::addSubjectLine(st, "LEN", "1B", "BEA", "", "2", "2");
        test::addSubjectLine(st, "MAT", "1B", "*", "", "3", "111");
        st.lines[0].connection = 5;
        st.lines[1].connection = 5;
        setField(st.lines[0].connectedSessions, "11");
        setField(st.lines[1].connectedSessions, "2");
        test::addAssignmentRow(st, "MAT", "ESO", "1", {{"CIR", 2}});
        for (auto& e : st.teachers) std::fill(e.availability.begin(), e.availability.end(), '.');
        for (auto& e : st.groups) std::fill(e.availability.begin(), e.availability.end(), '.');
        ASSERT_TRUE(wt.createWorkingTables());
        attachWorkingTables(ws, wt);
        connectPageChecks(ws, wt);
        for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines, Page::Assignments})
            ASSERT_TRUE(fillTable(ws, p));
        ASSERT_EQ(buildConnectionKeys(ws), 1);
    }
};

TEST_F(DataTabsTest, ARepeatedAbbreviationWarnsAndStaysAsTyped) {
    DbfTable& t = wt.table(TableId::Prof);
    EXPECT_EQ(countValue(t, "ABREV", "ANA"), 1);
    EXPECT_FALSE(warnDuplicate(ws, TableId::Prof, "ABREV", "ANA"));
    t.setValue(0, t.fieldIndex("ABREV"), "ANA");
    host.messages.clear();
    EXPECT_TRUE(warnDuplicate(ws, TableId::Prof, "ABREV", "ANA "));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Este profesor ya existe.");
    EXPECT_EQ(countValue(t, "ABREV", "ANA"), 2);
    EXPECT_FALSE(warnDuplicate(ws, TableId::Prof, "ABREV", ""));
}

TEST_F(DataTabsTest, EntitiesTakeTheOrderOfTheChosenKeyUnlessASolutionIsOpen) {
    ASSERT_TRUE(reorderEntities(ws, Page::Teachers, "ABREV"));
    EXPECT_EQ(fieldText(st.teachers[0].abbrev), "ANA");
    EXPECT_EQ(fieldText(st.teachers[1].abbrev), "BEA");
    EXPECT_EQ(fieldText(st.teachers[2].abbrev), "CIR");
    // The lines follow their teachers to their new places.
    EXPECT_EQ(st.lineKeys[0].teacherIndex, 0);
    EXPECT_EQ(st.lineKeys[1].teacherIndex, 1);
    DbfView& v = wt.view(TableId::Prof);
    v.first();
    EXPECT_EQ(v.text("ABREV"), "ANA");

    st.params.solutionLoaded = 1;
    host.messages.clear();
    EXPECT_FALSE(reorderEntities(ws, Page::Teachers, "N"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(fieldText(st.teachers[0].abbrev), "ANA");
}

TEST_F(DataTabsTest, ATeachersAssignmentPlacesListTheirHours) {
    const auto lines = teacherAssignments(ws, "CIR");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "2 grupos de MAT niv ESO cur 1 (6.0 h)");
    EXPECT_TRUE(teacherAssignments(ws, "ANA").empty());
}

TEST_F(DataTabsTest, ConnectionNumbersAreWrittenWithThreeDigits) {
    DbfTable& t = wt.table(TableId::Asig);
    const int f = t.fieldIndex("NCON");
    t.setValue(0, f, "5");
    t.setValue(1, f, "12");
    t.setValue(2, f, "0");
    formatConnectionNumbers(t);
    EXPECT_EQ(t.value(0, f), "005");
    EXPECT_EQ(t.value(1, f), "012");
    EXPECT_EQ(t.value(2, f), "0");
}

TEST_F(DataTabsTest, TheDistributionDrawsOneRowPerMemberUnderTheBlocks) {
    const Connection& c = st.connections[5];
    ASSERT_EQ(c.rows, 2);
    const Distribution d = connectionDistribution(st, 5);
    ASSERT_EQ(d.rows, 3);
    ASSERT_GT(d.columns, 0);
    for (int r = 1; r < d.rows; ++r) {
        const int line = c.cells[static_cast<size_t>((r - 1) * c.cols)].line >= 0 ? c.cells[static_cast<size_t>((r - 1) * c.cols)].line : -1;
        int coloured = 0;
        for (int col = 0; col < d.columns; ++col) coloured += d.at(r, col).colour != 0xFFFFFF;
        EXPECT_GT(coloured, 0) << "row " << r;
        if (line >= 0) {
            const int s = line == 0 ? 0 : 1;
            EXPECT_EQ(d.at(r, 0).colour, st.subjectNames[static_cast<size_t>(s)].backColour);
        }
    }
    // The blocks' row: every used column is white or black, never grey.
    for (int col = 0; col < d.columns; ++col)
        EXPECT_TRUE(d.at(0, col).colour == 0xFFFFFF || d.at(0, col).colour == 0) << col;
    // LEN's one session of two units is one bar.
    bool joined = false;
    for (int r = 1; r < d.rows; ++r)
        for (int col = 0; col < d.columns; ++col) joined |= d.at(r, col).joinsNext;
    EXPECT_TRUE(joined);
    EXPECT_EQ(connectionDistribution(st, 6).rows, 0);
}

}  // namespace
