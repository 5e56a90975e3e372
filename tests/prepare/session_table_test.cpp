#include "prepare/session_table.h"

#include <gtest/gtest.h>

#include "prepare/connection_keys.h"
#include "prepare/school_fixture.h"

namespace sestavan {
namespace {

using testing::School;

struct Small : School {
    Small(int days = 5, int hours = 6) : School(days, hours) {
        subject("MAT", 2);
        subject("LEN", 3);
        group("1A");
        group("1B");
        teacher("P1");
        teacher("P2");
        room("A1");
        setField(st.rooms[0].building(), 41, "B-norte");
        st.params.askChecks = 0;
    }
    bool build() { return buildLineOrder(ws) == 1 && buildSessions(ws) == 1; }
    const Session& s(int i) { return st.sessions[i]; }
    // Indices of the sessions of a line.
    std::vector<int> of(int line) {
        std::vector<int> out;
        for (int i = 0; i <= st.lastSessionIndex; ++i)
            if (st.sessions[i].line == line) out.push_back(i);
        return out;
    }
};

TEST(SessionTable, HardestLineGetsTheHighestIndices) {
    Small s;
    s.line("MAT", "1A", "P1", "A1", "3", "3");  // longest session 3 hours
    s.line("LEN", "1A", "P2", "A1", "1", "1");
    s.line("MAT", "1B", "P1", "", "2", "2");
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.st.lastSessionIndex, 5);
    EXPECT_EQ(s.of(1), (std::vector<int>{0}));
    EXPECT_EQ(s.of(2), (std::vector<int>{1, 2}));
    EXPECT_EQ(s.of(0), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(s.st.params.solutionLoaded, 1);
    EXPECT_TRUE(s.ws.prep.lineOrder.empty());
}

TEST(SessionTable, DifficultyBaseFollowsTheShareOfAllowedSlots) {
    // 4 slots of hours in sessions 1 1 (shape 20): with 8, 3 and 40 allowed slots the base is 5, 26.67
    // and 0.2 (the week here has 60 slots, so 40 means forbidding 20).
    const struct {
        int allowed;
        float base;
    } cases[] = {{8, 5.0f}, {3, 80.0f / 3.0f}, {40, 0.2f}};
    for (const auto& c : cases) {
        Small s;
        s.line("MAT", "1A", "P1", "", "2", "11");
        auto& grid = s.st.teachers[0].availability;
        for (int i = c.allowed; i < s.st.params.weekSlots(); ++i) grid[i] = 'x';
        ASSERT_EQ(buildLineOrder(s.ws), 1);
        ASSERT_EQ(s.ws.prep.lineOrder.size(), 1u);
        EXPECT_EQ(s.ws.prep.lineOrder[0].allowedSlots, c.allowed);
        EXPECT_FLOAT_EQ(shapeDifficulty(s.ws, 0), 20.0f);
        EXPECT_NEAR(s.ws.prep.lineOrder[0].difficulty, c.base + 20.0f, 1e-4) << c.allowed;
    }
}

TEST(SessionTable, OwnBlocksAreRingsWithSharedBlockNumbers) {
    Small s;
    s.line("MAT", "1A", "P1", "A1", "3", "21");
    ASSERT_TRUE(s.build());
    ASSERT_EQ(s.st.lastSessionIndex, 2);
    EXPECT_EQ(s.s(0).next, 1);
    EXPECT_EQ(s.s(1).next, 0);
    EXPECT_EQ(s.s(2).next, 2);
    EXPECT_EQ(s.s(0).hours, 2);
    EXPECT_EQ(s.s(1).unitIndex, 1);
    EXPECT_EQ(s.s(0).blockId, s.s(1).blockId);
    EXPECT_NE(s.s(0).blockId, NO_ENTITY);
    EXPECT_EQ(s.s(2).blockId, NO_ENTITY);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.s(i).connCol, i);
        EXPECT_EQ(s.s(i).connRow, 0);
        EXPECT_EQ(s.s(i).length, 2);
        EXPECT_EQ(s.s(i).slot, -1);
        EXPECT_EQ(s.s(i).teacher, 0);
        EXPECT_EQ(s.s(i).building, 'B');  // from the room
        EXPECT_EQ(s.s(i).teacher2, NO_ENTITY);
    }
}

TEST(SessionTable, HalfHourSessionMakesThreeUnits) {
    Small s;
    s.line("MAT", "1A", "P1", "A1", "1½", "1½");
    s.st.params.halfHours = 1;
    ASSERT_TRUE(s.build());
    ASSERT_EQ(s.st.lastSessionIndex, 2);
    EXPECT_EQ(s.s(0).next, 2);
    EXPECT_EQ(s.s(2).next, 1);
    EXPECT_EQ(s.s(1).next, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.s(i).length, 1);
        EXPECT_EQ(s.s(i).hours, 3);
        EXPECT_EQ(s.s(i).unitIndex, i);
    }
}

TEST(SessionTable, ConnectionRingsHoldFillersAndSkipCoveredSessions) {
    Small s;
    s.line("MAT", "1A", "P1", "A1", "2", "2", 4, "2");    // every session connected
    s.line("LEN", "1B", "P2", "", "2", "11", 4, ".1");   // one of two connected, after a gap
    ASSERT_TRUE(s.build());
    // One ring for the column block 0-1 (two rows by two columns), then line 1's own unit.
    ASSERT_EQ(s.st.lastSessionIndex, 4);
    std::vector<int> connected;
    for (int i = 0; i <= 4; ++i)
        if (s.s(i).connection == 4 || s.s(i).line < 0) connected.push_back(i);
    ASSERT_EQ(connected.size(), 4u);
    const int k = connected.front();
    EXPECT_EQ(connected, (std::vector<int>{k, k + 1, k + 2, k + 3}));
    // Column 0: line 0 first unit, a filler; column 1: line 0 second unit, line 1.
    EXPECT_EQ(s.s(k).line, 0);
    EXPECT_EQ(s.s(k + 1).line, -1);
    EXPECT_EQ(s.s(k + 1).connRow, 1);
    EXPECT_EQ(s.s(k + 1).connCol, 0);
    EXPECT_EQ(s.s(k + 1).teacher, NO_ENTITY);
    EXPECT_EQ(s.s(k + 1).flexConnection, NO_ENTITY);
    EXPECT_EQ(s.s(k + 2).line, 0);
    EXPECT_EQ(s.s(k + 2).unitIndex, 1);
    EXPECT_EQ(s.s(k + 3).line, 1);
    EXPECT_EQ(s.s(k + 3).connOffset, 1);
    EXPECT_EQ(s.s(k + 3).connCol, 1);
    EXPECT_EQ(s.s(k).next, k + 3);
    EXPECT_EQ(s.s(k + 3).next, k + 2);
    EXPECT_EQ(s.s(k + 1).next, k);
    EXPECT_EQ(s.st.blockHead(k + 3), k);
    EXPECT_EQ(s.of(0).size(), 2u);  // line 0 has no own units
    const int own = k == 0 ? 4 : 0;
    EXPECT_EQ(s.s(own).line, 1);
    EXPECT_EQ(s.s(own).connection, NO_ENTITY);
    EXPECT_EQ(s.s(own).next, own);
}

TEST(SessionTable, GroupWeightFactor) {
    Small s;
    s.line("MAT", "1A", "P1", "", "2", "2", 3, "2");  // weight 2, 4 slots
    s.line("LEN", "1A", "P2", "", "2", "2", 3, "2");  // same connection: not counted again
    s.line("LEN", "1A", "P2", "", "1", "1");          // weight 3, 2 slots
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    EXPECT_EQ(groupWeightFactor(s.ws, 0, 0), 1);
    EXPECT_EQ(groupWeightFactor(s.ws, 0, 7), (2 * 4 + 3 * 2) / 7 + 1);
    EXPECT_EQ(groupWeightFactor(s.ws, 1, 4), 1);
}

TEST(SessionTable, ShapeDifficultyOfHalfHoursAndBrackets) {
    Small s;
    s.line("MAT", "1A", "P1", "", "2", "11", 5, "(11)");
    s.line("MAT", "1B", "P1", "", "1½", "1½");
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    // Sessions 1 1: e = 2 x 5 x 2 + 0.4 -> 20; the bracket walk counts 5 -> 5 x 10 x 20.
    EXPECT_FLOAT_EQ(shapeDifficulty(s.ws, 0), 1000.0f);
    // One session of 3 slots: e = 3 x 5 x 2 + 0.2 -> 30, odd -> 300.
    EXPECT_FLOAT_EQ(shapeDifficulty(s.ws, 1), 300.0f);
}

TEST(SessionTable, TooManyUnitsAreRefusedBeforeAnythingIsBuilt) {
    // 2000 lines of one nine-hour session: counting a line's sessions gives 2000, but 18000 units are
    // needed. Nothing may be written past the table.
    Small s(5, 10);
    for (int i = 0; i < 2000; ++i) s.line("MAT", "1A", "P1", "", "9", "9");
    ASSERT_EQ(buildLineOrder(s.ws), 1);
    s.st.sessions[0].line = 77;
    s.st.lastSessionIndex = 3;
    EXPECT_EQ(countSessionsToBuild(s.ws), 18000);
    EXPECT_EQ(buildSessions(s.ws), 0);
    EXPECT_EQ(s.host.lastMessage(), "MEMORIA INSUFICIENTE EN APILA");
    EXPECT_EQ(s.st.sessions[0].line, 77);
    EXPECT_EQ(s.st.lastSessionIndex, 3);
}

TEST(SessionTable, RefusedChecksLeaveTheOldSessions) {
    Small s;
    s.line("XXX", "1A", "P1", "", "1", "1");
    s.st.sessions[0].line = 55;
    EXPECT_EQ(buildLineOrder(s.ws), 0);
    EXPECT_EQ(s.st.sessions[0].line, 55);
    EXPECT_TRUE(s.ws.prep.lineOrder.empty());
    EXPECT_TRUE(s.ws.prep.classHoursGroups.empty());
}

}  // namespace
}  // namespace sestavan
