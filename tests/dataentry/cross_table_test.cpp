// The cross table on a small school: cells follow the lines, lines are created, edited, moved, cut and
// pasted through the cells, and the several lines of one cell come round one after another.
#include <gtest/gtest.h>

#include "dataentry/cross_table.h"
#include "store/scripted_host.h"
#include "support/school_builder.h"

using namespace sestavan;

namespace {

struct CrossTableTest : ::testing::Test {
    ScriptedHost host;
    Workspace ws{host};
    TimetableStore& st = ws.store;

    void SetUp() override {
        ASSERT_TRUE(st.allocateStore());
        for (const char* s : {"MAT", "LEN", "ING"}) test::addSubjectName(st, s, s, 1);
        for (const char* t : {"ANA", "BEA", "CIR"}) test::addEntityRecord(st, st.teachers, st.teacherCount, t, true);
        for (const char* g : {"1A", "1B"}) test::addEntityRecord(st, st.groups, st.groupCount, g, true);
        test::addSubjectLine(st, "MAT", "1A", "ANA", "A1", "4", "1111");  // 0
        test::addSubjectLine(st, "LEN", "1A", "ANA", "A1", "3", "111");   // 1: same cell as 0
        test::addSubjectLine(st, "ING", "1B", "BEA", "A2", "2", "11");    // 2
        test::addSubjectLine(st, "ING", "9Z", "BEA", "A2", "2", "11");    // 3: unknown group
    }
    std::string text(const SubjectLine& l) {
        return std::string(fieldText(l.subject)) + "/" + std::string(fieldText(l.group)) + "/" +
               std::string(fieldText(l.teacher)) + "/" + std::string(fieldText(l.room));
    }
};

TEST_F(CrossTableTest, CellsShowTheThirdItemOfTheLaterLineInEveryOrientation) {
    CrossTable ct(ws);
    ASSERT_EQ(ct.rows(), 3);
    ASSERT_EQ(ct.columns(), 2);
    EXPECT_EQ(ct.rowHeading(1), "ANA");
    EXPECT_EQ(ct.columnHeading(2), "1B");
    EXPECT_EQ(ct.cellText(1, 1), "LEN");  // the later of two lines
    EXPECT_EQ(ct.cellText(2, 2), "ING");
    EXPECT_EQ(ct.cellText(3, 1), "");
    EXPECT_TRUE(ct.hasMoreLines(1, 1));
    EXPECT_FALSE(ct.hasMoreLines(2, 2));

    // The same kind on both axes is refused.
    EXPECT_FALSE(ct.setColumnKind(CrossAxis::Teachers));
    EXPECT_EQ(ct.columnKind(), CrossAxis::Groups);

    ASSERT_TRUE(ct.setColumnKind(CrossAxis::Subjects));
    EXPECT_EQ(ct.cellText(1, 1), "1A");  // ANA x MAT shows the group
    ASSERT_TRUE(ct.setRowKind(CrossAxis::Groups));
    EXPECT_EQ(ct.thirdKind(), CrossAxis::Teachers);
    EXPECT_EQ(ct.cellText(2, 3), "BEA");  // 1B x ING; the line of group 9Z is nowhere
    int shown = 0;
    for (int r = 1; r <= ct.rows(); ++r)
        for (int c = 1; c <= ct.columns(); ++c) shown += ct.lineAt(r, c) >= 0;
    EXPECT_EQ(shown, 3);
}

TEST_F(CrossTableTest, OtherLineVisitsEveryJoiningLineThenAnEmptyCell) {
    CrossTable ct(ws);
    EXPECT_EQ(ct.lineAt(1, 1), 1);
    ct.otherLine(1, 1);
    EXPECT_EQ(ct.lineAt(1, 1), 0);
    ct.otherLine(1, 1);
    EXPECT_EQ(ct.lineAt(1, 1), -1);
    EXPECT_TRUE(ct.hasMoreLines(1, 1));  // one joins but none is shown
    ct.otherLine(1, 1);
    EXPECT_EQ(ct.lineAt(1, 1), 1);
    ct.newLine(1, 1);
    EXPECT_EQ(ct.lineAt(1, 1), -1);
    EXPECT_EQ(st.lines[1].inUse(), true);  // still in the store
}

TEST_F(CrossTableTest, FillingAnEmptyCellCreatesTheLineWithThePanelsFields) {
    CrossTable ct(ws);
    // CIR x 1B is empty: its panel names only the two entities.
    CrossLineFields f = ct.panel(3, 2);
    EXPECT_EQ(f.teacher, "CIR");
    EXPECT_EQ(f.group, "1B");
    EXPECT_EQ(f.subject, "");
    EXPECT_FALSE(ct.applyPanel(3, 2, f));  // nothing chosen yet
    EXPECT_EQ(st.lineCount, 4);

    ct.chooseThird(3, 2, "MAT");
    f.room = "A3";
    f.hours = "3";
    f.sessions = "111";
    f.connection = "7";
    f.flexLevel = "12";  // past the levels: none
    ws.dataModified = false;
    ASSERT_TRUE(ct.applyPanel(3, 2, f));
    const int line = ct.lineAt(3, 2);
    ASSERT_EQ(line, 4);
    EXPECT_EQ(st.lineCount, 5);
    EXPECT_TRUE(ws.dataModified);
    const SubjectLine& l = st.lines[static_cast<size_t>(line)];
    EXPECT_EQ(text(l), "MAT/1B/CIR/A3");
    EXPECT_EQ(fieldText(l.hours), "3");
    EXPECT_EQ(fieldText(l.sessions), "111");
    EXPECT_EQ(l.connection, 7);
    EXPECT_EQ(l.flexLevel, NO_ENTITY);
    EXPECT_EQ(ct.cellText(3, 2), "MAT");

    // On a cell holding a line the lookup changes the line's subject, and the panel edits it.
    ct.chooseThird(3, 2, "ING");
    f = ct.panel(3, 2);
    EXPECT_EQ(f.subject, "ING");
    f.connection = "0";
    ASSERT_TRUE(ct.applyPanel(3, 2, f));
    EXPECT_EQ(st.lines[static_cast<size_t>(line)].connection, NO_ENTITY);
    EXPECT_EQ(ct.lineAt(3, 2), line);  // no second line was made
}

TEST_F(CrossTableTest, DraggingCuttingAndPastingMoveLinesBetweenCells) {
    CrossTable ct(ws);
    // ANA's MAT/LEN cell: drag the shown line (LEN) to BEA in the same group.
    ASSERT_TRUE(ct.moveLine(1, 1, 2, 1));
    EXPECT_EQ(ct.lineAt(1, 1), 0);  // ANA's other line comes forward
    const int moved = ct.lineAt(2, 1);
    ASSERT_GE(moved, 0);
    EXPECT_EQ(text(st.lines[static_cast<size_t>(moved)]), "LEN/1A/BEA/A1");
    EXPECT_FALSE(ct.moveLine(2, 1, 2, 1));

    ASSERT_TRUE(ct.cut(2, 2));  // BEA's ING for 1B
    EXPECT_EQ(ct.lineAt(2, 2), -1);
    EXPECT_FALSE(st.lines[2].inUse());
    ASSERT_TRUE(ct.paste(3, 1));  // to CIR for 1A
    EXPECT_EQ(text(st.lines[static_cast<size_t>(ct.lineAt(3, 1))]), "ING/1A/CIR/A2");
    ASSERT_TRUE(ct.paste(3, 2));  // the clipboard keeps it for a second paste
    EXPECT_EQ(ct.cellText(3, 2), "ING");

    ASSERT_TRUE(ct.remove(3, 2));
    EXPECT_EQ(ct.lineAt(3, 2), -1);
    EXPECT_FALSE(ct.copy(3, 2));
}

TEST_F(CrossTableTest, NoLineIsCreatedWhenEveryRecordIsInUse) {
    for (int i = st.lineCount; i < kSubjectLineCapacity; ++i) test::addSubjectLine(st, "MAT", "9Z", "ANA", "", "1", "1");
    CrossTable ct(ws);
    ct.chooseThird(3, 2, "MAT");
    EXPECT_FALSE(ct.applyPanel(3, 2, ct.panel(3, 2)));
    EXPECT_EQ(st.lineCount, kSubjectLineCapacity);
    // A move frees its own record first, so it still finds room.
    EXPECT_TRUE(ct.moveLine(1, 1, 3, 2));
    EXPECT_EQ(ct.lineAt(3, 2), 1);
}

}  // namespace
