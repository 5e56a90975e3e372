#include <gtest/gtest.h>

#include "store/occupancy_grid.h"
#include "store/text_encoding.h"

using namespace sestavan;

namespace {
// One group, two teachers and one room on a 5 x 6 week; sessions are built by hand.
struct GridTest : ::testing::Test {
    TimetableStore s;
    void SetUp() override {
        ASSERT_TRUE(s.allocateStore());
        s.groupCount = s.roomCount = 1;
        s.teacherCount = 2;
        for (auto* e : {&s.groups[0], &s.teachers[0], &s.teachers[1], &s.rooms[0]}) s.allocateGrids(*e);
    }
    // A block of n one-hour units for group 0, the given teacher and room 0, as sessions first..first+n-1.
    void block(int first, int n, int teacher = 0) {
        for (int k = 0; k < n; ++k) {
            Session& x = s.sessions[first + k];
            x = Session{};
            x.line = 0;
            x.group = 0;
            x.teacher = teacher;
            x.room = 0;
            x.length = 2;
            x.hours = static_cast<int16_t>(n);
            x.unitIndex = static_cast<int16_t>(k);
            x.next = first + (k + 1) % n;
        }
        s.lastSessionIndex = std::max(s.lastSessionIndex, first + n - 1);
    }
    int32_t* g() { return s.groups[0].occupancy.data(); }
    int32_t* t(int i = 0) { return s.teachers[i].occupancy.data(); }
    int32_t* r() { return s.rooms[0].occupancy.data(); }
};
}  // namespace

TEST_F(GridTest, TwoHourBlockFillsFourSlots) {
    block(0, 2);
    placeRing(s, 0, 8);
    for (int32_t* grid : {g(), t(), r()}) {
        EXPECT_EQ(grid[8], 0);
        EXPECT_EQ(grid[9], 0);
        EXPECT_EQ(grid[10], 1);
        EXPECT_EQ(grid[11], 1);
        EXPECT_EQ(grid[12], -1);
    }
    EXPECT_EQ(s.sessions[0].slot, 8);
    EXPECT_EQ(s.sessions[1].slot, 10);
    EXPECT_EQ(s.params.solutionDirty, 1);
}

TEST_F(GridTest, BlockAtTheDaysLastHourNeverSpillsIntoTheNextDay) {
    block(0, 2);
    placeRing(s, 0, 10);
    EXPECT_EQ(g()[10], 0);
    EXPECT_EQ(g()[11], 0);
    EXPECT_EQ(g()[12], -1);  // the next day is untouched
    EXPECT_EQ(t()[13], -1);
    EXPECT_EQ(s.sessions[0].slot, 10);
    EXPECT_EQ(s.sessions[1].slot, 12);  // the unit still gets its slot
}

TEST_F(GridTest, RefusedHeadFreesWhatItWrote) {
    block(0, 2);
    block(2, 1, 1);
    t(0)[10] = 99;  // another session holds the teacher's second half hour
    s.sessions[2].teacher = 0;
    placeRing(s, 0, 9);  // head covers 9..10: 9 is written, 10 clashes
    EXPECT_EQ(t()[10], 99);
    EXPECT_EQ(g()[9], -1);
    EXPECT_EQ(t()[9], -2);
    EXPECT_EQ(r()[9], -2);
    EXPECT_EQ(s.sessions[0].slot, -1);
    EXPECT_EQ(s.sessions[1].slot, -1);
    EXPECT_EQ(g()[11], -1);  // the second unit was never entered
}

TEST_F(GridTest, NonHeadUnitLeavesOccupiedCellsToTheirOwners) {
    block(0, 2);
    t()[10] = 99;
    placeRing(s, 0, 8);
    EXPECT_EQ(t()[10], 99);
    EXPECT_EQ(t()[11], 1);
    EXPECT_EQ(g()[10], 1);
    EXPECT_EQ(s.sessions[1].slot, 10);
}

TEST_F(GridTest, RemovedCellsReadFreedAndArePlaceableAgain) {
    block(0, 1);
    placeRing(s, 0, 4);
    EXPECT_EQ(removeRing(s, 0, 0), 4);  // any slot of the day
    EXPECT_EQ(t()[4], -2);
    EXPECT_EQ(r()[4], -2);
    EXPECT_EQ(g()[4], -1);
    EXPECT_EQ(s.sessions[0].slot, -1);
    placeRing(s, 0, 4);
    EXPECT_EQ(t()[4], 0);
    // A ring not in the grids on that day: nothing found, only the slot cleared.
    EXPECT_EQ(removeRing(s, 0, 20), -1);
    EXPECT_EQ(s.sessions[0].slot, -1);
    EXPECT_EQ(t()[4], 0);
}

TEST_F(GridTest, GroupCellFreedAgainIsNotFree) {
    block(0, 1);
    g()[4] = -2;
    EXPECT_EQ(placeUnit(s, s.sessions[0], 0, 4, true), 0);
    EXPECT_EQ(placeUnit(s, s.sessions[0], 5, 4, true), 0);  // past the last session: refused without effect
}

TEST_F(GridTest, ReassignedAndChosenEntitiesTakeTheGrid) {
    block(0, 1);
    s.sessions[0].teacher = WILDCARD_ENTITY;
    s.sessions[0].teacher2 = 1;
    placeRing(s, 0, 0);
    EXPECT_EQ(t(1)[0], 0);
    EXPECT_EQ(t(0)[0], -1);
    removeRing(s, 0, 0);
    EXPECT_EQ(t(1)[0], -2);
    s.sessions[0].teacherR = 0;
    placeRing(s, 0, 2);
    EXPECT_EQ(t(0)[2], 0);
    EXPECT_EQ(t(1)[2], -1);
}

TEST_F(GridTest, MoveListRemovesThenPlacesInReverseOrder) {
    block(0, 1);
    block(1, 1, 1);
    placeRing(s, 0, 0);
    ChangeRecord alt;
    alt.entries[0] = {0, 2, 0};   // move session 0 from slot 0 to 2
    alt.entries[1] = {1, 0, -1};  // session 1 was unplaced: only placed
    alt.count = 2;
    applyMoveList(s, alt);
    EXPECT_EQ(s.sessions[0].slot, 2);
    EXPECT_EQ(s.sessions[1].slot, 0);
    EXPECT_EQ(g()[0], 1);
    EXPECT_EQ(g()[2], 0);
}

TEST_F(GridTest, GapsWithAndWithoutCuts) {
    block(0, 1);
    block(1, 1);
    placeRing(s, 0, 0);
    placeRing(s, 1, 8);
    EXPECT_EQ(countGaps(s, s.teachers, 0).gaps, 6);
    s.params.cuts[0] = 3;  // a break after hour 3 ends the first block at slot 5
    EXPECT_EQ(countGaps(s, s.teachers, 0).gaps, 0);
    s.teachers[0].availability[8] = 'x';
    setField(s.teachers[0].preferences, "@p01");  // codes of every kind count here, 'p' on slot 0
    GapCount c = countGaps(s, s.teachers, 0);
    EXPECT_EQ(c.forbidden, 1);
    EXPECT_EQ(c.marked, 2);
}
