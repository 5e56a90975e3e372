#include "prepare/connection_keys.h"

#include <gtest/gtest.h>

#include <chrono>

#include "prepare/school_fixture.h"

namespace sestavan {
namespace {

using testing::School;

struct TwoTeachers : School {
    TwoTeachers() {
        subject("MAT");
        subject("LEN");
        group("1A");
        group("1B");
        teacher("P1");
        teacher("P2");
        room("A1");
        room("A2");
    }
    const ConnectionCell& cell(int c, int row, int col) { return *st.connectionCellAt(c, row, col); }
};

TEST(ConnectionKeys, ResolvesReferencesAndLengths) {
    School s;
    s.subject("MAT");
    s.group("1A", "ESO", "1");
    s.teacher("PA");
    s.teacher("QB");
    s.room("A1");
    s.assignment("MAT", "ESO", "1", {{"PA", 1}});
    s.line("MAT", "1A", "PA", "A1", "4", "2(1½1).");
    s.line("MAT", "1A", "*", "A*", "2", "2");
    s.line("XXX", "ZZ", "ZZ", "", "1", "1");
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    const LineKeys& k0 = s.st.lineKeys[0];
    EXPECT_EQ(k0.subjectNameIndex, 0);
    EXPECT_EQ(k0.groupIndex, 0);
    EXPECT_EQ(k0.teacherIndex, 0);
    EXPECT_EQ(k0.roomIndex, 0);
    EXPECT_EQ(k0.assignmentIndex, -1);
    const int8_t expected[] = {4, 40, 3, 2, 41, 46, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(k0.sessionLengths[i], expected[i]) << i;
    const LineKeys& k1 = s.st.lineKeys[1];
    EXPECT_EQ(k1.teacherIndex, WILDCARD_ENTITY);
    EXPECT_EQ(k1.roomIndex, WILDCARD_ENTITY);
    EXPECT_EQ(k1.assignmentIndex, 0);
    const LineKeys& k2 = s.st.lineKeys[2];
    EXPECT_EQ(k2.subjectNameIndex, NO_ENTITY);
    EXPECT_EQ(k2.groupIndex, NO_ENTITY);
    EXPECT_EQ(k2.teacherIndex, NO_ENTITY);
    EXPECT_EQ(k2.roomIndex, NO_ENTITY);
}

TEST(ConnectionKeys, SwitchedOffKeepsTheKeys) {
    TwoTeachers s;
    s.line("MAT", "1A", "P1", "A1", "2", "2");
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    setField(s.st.lines[0].teacher, "P2");
    s.ws.keysEnabled = false;
    EXPECT_EQ(buildConnectionKeys(s.ws), 1);
    EXPECT_EQ(s.st.lineKeys[0].teacherIndex, 0);
    s.ws.keysEnabled = true;
    EXPECT_EQ(buildConnectionKeys(s.ws), 1);
    EXPECT_EQ(s.st.lineKeys[0].teacherIndex, 1);
}

TEST(ConnectionKeys, PlainConnectionOfTwoHourSessions) {
    TwoTeachers s;
    s.line("MAT", "1A", "P1", "A1", "2", "2", 5, "2");
    s.line("LEN", "1B", "P2", "A2", "2", "2", 5, "2");
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    const Connection& c = s.st.connections[5];
    EXPECT_EQ(c.flexible, 0);
    EXPECT_EQ(c.rows, 2);
    EXPECT_EQ(c.cols, 30);
    EXPECT_EQ(connectionSize(s.ws, 5), 2);
    for (int r = 0; r < 2; ++r) {
        for (int col = 0; col < 2; ++col) {
            EXPECT_EQ(s.cell(5, r, col).line, r);
            EXPECT_EQ(s.cell(5, r, col).unitIndex, col);
            EXPECT_EQ(s.cell(5, r, col).hours, 2);
            EXPECT_EQ(s.cell(5, r, col).length, 2);
            EXPECT_EQ(s.cell(5, r, col).connOffset, 0);
        }
        EXPECT_EQ(s.cell(5, r, 0).blockId, s.cell(5, r, 1).blockId);
        EXPECT_NE(s.cell(5, r, 0).blockId, NO_ENTITY);
        EXPECT_EQ(s.cell(5, r, 2).line, -1);
    }
    EXPECT_EQ(s.cell(5, 2, 0).length, 1);
    EXPECT_EQ(s.cell(5, 2, 1).length, 1);
    EXPECT_EQ(s.cell(5, 2, 2).length, 255);
    EXPECT_EQ(s.st.connectionCellAt(5, 3, 0), nullptr);
}

TEST(ConnectionKeys, SingleHoursFormSeparateColumnBlocks) {
    TwoTeachers s;
    s.line("MAT", "1A", "P1", "A1", "2", "11", 5, "11");
    s.line("LEN", "1B", "P2", "A2", "2", "11", 5, "11");
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 2; ++col) {
            EXPECT_EQ(s.cell(5, r, col).unitIndex, 0);
            EXPECT_EQ(s.cell(5, r, col).hours, 1);
            EXPECT_EQ(s.cell(5, r, col).blockId, NO_ENTITY);
        }
    EXPECT_EQ(s.cell(5, 2, 0).length, 1);
    EXPECT_EQ(s.cell(5, 2, 1).length, 2);
}

TEST(ConnectionKeys, BracketGroupHoldsItsUnitsTogether) {
    TwoTeachers s;
    s.line("MAT", "1A", "P1", "A1", "2", "11", 5, "(11)");
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    EXPECT_EQ(s.cell(5, 0, 0).unitIndex, 0);
    EXPECT_EQ(s.cell(5, 0, 1).unitIndex, 1);
    EXPECT_EQ(s.cell(5, 0, 0).hours, 2);
    EXPECT_EQ(s.cell(5, 0, 1).hours, 2);
    EXPECT_EQ(s.cell(5, 0, 0).blockId, s.cell(5, 0, 1).blockId);
    EXPECT_EQ(s.cell(5, 1, 0).length, s.cell(5, 1, 1).length);  // one column block
}

TEST(ConnectionKeys, DotLeavesAColumnEmpty) {
    TwoTeachers s;
    s.line("MAT", "1A", "P1", "A1", "1", "1", 5, ".1");
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    EXPECT_EQ(s.cell(5, 0, 0).line, -1);
    EXPECT_EQ(s.cell(5, 0, 1).line, 0);
}

TEST(ConnectionKeys, FlexibleLevelsRunSideBySide) {
    TwoTeachers s;
    s.line("MAT", "1A", "P1", "A1", "2", "2", NO_ENTITY, "2", 9, 1);
    s.line("LEN", "1B", "P2", "A2", "2", "2", NO_ENTITY, "2", 9, 2);
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    const Connection& c = s.st.connections[9];
    EXPECT_EQ(c.flexible, 1);
    EXPECT_EQ(c.rows, 2);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(s.cell(9, r, 0).line, r);
        EXPECT_EQ(s.cell(9, r, 1).line, r);
    }
}

TEST(ConnectionKeys, FlexibleLinesOfOneLevelFollowEachOtherAndAvoidClashes) {
    TwoTeachers s;
    // Level 1 holds two lines of P1; level 2 a line of P1 as well: it cannot share a column with them.
    s.line("MAT", "1A", "P1", "A1", "1", "1", NO_ENTITY, "1", 9, 1);
    s.line("LEN", "1A", "P2", "A1", "1", "1", NO_ENTITY, "1", 9, 1);
    s.line("MAT", "1B", "P1", "A2", "1", "1", NO_ENTITY, "1", 9, 2);
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    EXPECT_EQ(s.cell(9, 0, 0).line, 0);
    EXPECT_EQ(s.cell(9, 0, 1).line, 1);
    EXPECT_EQ(clashesInColumn(s.ws, 9, 2, 0), 1);
    EXPECT_EQ(clashesInColumn(s.ws, 9, 2, 1), 0);
    EXPECT_EQ(s.cell(9, 1, 1).line, 2);
    EXPECT_EQ(s.cell(9, 1, 0).line, -1);
}

TEST(ConnectionKeys, LevelOutsideOneToNineGetsNoTable) {
    TwoTeachers s;
    s.line("MAT", "1A", "P1", "A1", "2", "2", NO_ENTITY, "2", 9, 10);
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    EXPECT_EQ(buildConnectionTable(s.ws, 9), 0);
    EXPECT_TRUE(s.st.connections[9].cells.empty());
    EXPECT_EQ(s.st.connectionCellAt(9, 0, 0), nullptr);
}

TEST(ConnectionKeys, HundredLinesInOneConnectionAreRefused) {
    TwoTeachers s;
    for (int i = 0; i < 100; ++i) s.line("MAT", "1A", "P1", "A1", "1", "1", 7, "1");
    EXPECT_EQ(buildConnectionKeys(s.ws), 0);
    ASSERT_EQ(s.host.messages.size(), 1u);
    EXPECT_EQ(toUtf8(s.host.lastMessage()), "Demasiadas asignaturas conectadas (mas de 100) en conexión 7");
    EXPECT_EQ(s.host.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(s.st.lineKeys[0].subjectNameIndex, NO_ENTITY);  // keys cleared

    TwoTeachers ok;
    for (int i = 0; i < 99; ++i) ok.line("MAT", "1A", "P1", "A1", "1", "1", 7, "1");
    EXPECT_EQ(buildConnectionKeys(ok.ws), 1);
    EXPECT_EQ(connectionSize(ok.ws, 7), 99);
}

TEST(ConnectionKeys, PermutationsAndFactorial) {
    const std::vector<std::vector<int>> expected = {{2, 1, 0}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(permutationByIndex(3, k), expected[k]) << k;
    EXPECT_EQ(permutationByIndex(1, 0), std::vector<int>{0});
    EXPECT_EQ(permutationByIndex(2, 0), (std::vector<int>{0, 1}));
    EXPECT_EQ(permutationByIndex(2, 1), (std::vector<int>{1, 0}));
    EXPECT_EQ(factorial(0), 1u);
    EXPECT_EQ(factorial(1), 1u);
    EXPECT_EQ(factorial(12), 479001600u);
    EXPECT_EQ(factorial(13), static_cast<uint32_t>(6227020800ULL));  // wraps
    // Every order of 20 lines is a permutation.
    auto p = permutationByIndex(20, 123456789);
    std::sort(p.begin(), p.end());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(p[i], i);
}

TEST(ConnectionKeys, TwentyClashingLinesInOneLevelFinish) {
    // Level 1 fills columns 0-19 with lines of P1; the twenty lines of level 2 are P1's too, so only
    // columns 20-29 are free of clashes and no order of them is complete. The build must end after a
    // bounded number of orders and accept the row with the sessions that found a place.
    TwoTeachers s;
    for (int i = 0; i < 20; ++i) s.line("MAT", "1A", "P1", "A1", "1", "1", NO_ENTITY, "1", 3, 1);
    for (int i = 0; i < 20; ++i) s.line("LEN", "1B", "P1", "A2", "1", "1", NO_ENTITY, "1", 3, 2);
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    const Connection& c = s.st.connections[3];
    EXPECT_EQ(c.rows, 2);
    int laid = 0;
    for (int col = 0; col < c.cols; ++col) {
        EXPECT_EQ(s.cell(3, 0, col).line >= 0, col < 20) << col;
        if (s.cell(3, 1, col).line >= 0) {
            ++laid;
            EXPECT_GE(col, 20);
        }
    }
    EXPECT_EQ(laid, 10);
}

TEST(ConnectionKeys, AnotherCombinationShiftsLaterRows) {
    TwoTeachers s;
    // Level 1: a one-hour line and a one-hour line of different teachers; level 2: one one-hour line.
    s.line("MAT", "1A", "P1", "A1", "1", "1", NO_ENTITY, "1", 9, 1);
    s.line("LEN", "1A", "P1", "A1", "1", "1", NO_ENTITY, "1", 9, 1);
    s.line("MAT", "1B", "P2", "A2", "1", "1", NO_ENTITY, "1", 9, 2);
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    ASSERT_EQ(s.cell(9, 1, 0).line, 2);
    EXPECT_EQ(anotherCombination(s.ws, 9), 1);
    EXPECT_EQ(s.cell(9, 1, 0).line, -1);
    EXPECT_EQ(s.cell(9, 1, 1).line, 2);
    EXPECT_EQ(s.cell(9, 0, 0).line, 0);  // row 0 never moves
    // Both columns of row 1 visited: the enumeration is exhausted and starts again.
    EXPECT_EQ(anotherCombination(s.ws, 9), 0);
    EXPECT_EQ(s.cell(9, 1, 0).line, 2);
    EXPECT_EQ(anotherCombination(s.ws, 9), 1);
    // Plain connections have no other arrangement.
    s.line("MAT", "1A", "P2", "A2", "1", "1", 4, "1");
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    EXPECT_EQ(anotherCombination(s.ws, 4), 0);
}

TEST(ConnectionKeys, AnotherCombinationKeepsBlocksWhole) {
    TwoTeachers s;
    s.line("MAT", "1A", "P1", "A1", "3", "111", NO_ENTITY, "111", 9, 1);  // columns 0, 1, 2
    s.line("LEN", "1B", "P2", "A2", "2", "2", NO_ENTITY, "2", 9, 2);      // a block in columns 0-1
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    ASSERT_EQ(s.cell(9, 1, 0).unitIndex, 0);
    ASSERT_EQ(s.cell(9, 1, 1).unitIndex, 1);
    // One rotation would cut the block across the edge of the movable columns; two put it in 1-2.
    EXPECT_EQ(anotherCombination(s.ws, 9), 1);
    EXPECT_EQ(s.cell(9, 1, 0).line, -1);
    EXPECT_EQ(s.cell(9, 1, 1).unitIndex, 0);
    EXPECT_EQ(s.cell(9, 1, 2).unitIndex, 1);
    // The summary marks follow: the block's two columns share a mark, column 0 has its own.
    EXPECT_NE(s.cell(9, 2, 0).length, s.cell(9, 2, 1).length);
    EXPECT_EQ(s.cell(9, 2, 1).length, s.cell(9, 2, 2).length);
    EXPECT_EQ(anotherCombination(s.ws, 9), 0);
    EXPECT_EQ(s.cell(9, 1, 0).unitIndex, 0);  // back to the first arrangement
}

TEST(ConnectionKeys, PlainConnectionInsideFlexibleKeepsItsLinesTogether) {
    TwoTeachers s;
    s.teacher("P3");
    s.line("MAT", "1A", "P1", "A1", "1", "1", 7, "1", 9, 1);         // A
    s.line("LEN", "1A", "P2", "A1", "1", "1", NO_ENTITY, "1", 9, 1);  // C
    s.line("LEN", "1B", "P3", "A2", "1", "1", NO_ENTITY, "1", 9, 2);  // D
    s.line("MAT", "1B", "P2", "A2", "1", "1", 7, "1", 9, 2);          // B, with A in plain connection 7
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    // D first would take column 0, leaving B no column beside A; the next order puts B there.
    EXPECT_EQ(s.cell(9, 0, 0).line, 0);
    EXPECT_EQ(s.cell(9, 0, 1).line, 1);
    EXPECT_EQ(s.cell(9, 1, 0).line, 3);
    EXPECT_EQ(s.cell(9, 1, 1).line, 2);
    // Row 1 is bound to row 0 through connection 7, and row 0 never moves.
    EXPECT_EQ(anotherCombination(s.ws, 9), 0);
    EXPECT_EQ(s.cell(9, 1, 0).line, 3);
}

}  // namespace
}  // namespace sestavan
