#include "engine/generation_stages.h"

#include <gtest/gtest.h>

#include "prepare/school_fixture.h"
#include "prepare/session_table.h"
#include "store/occupancy_grid.h"

namespace sestavan {
namespace {

// One day of two hours for group 1A: MAT with P1, and LEN with P2, who can only come in the first hour.
// MAT already stands in the first hour, so LEN fits only by displacing it.
struct Blocked : testing::School {
    GenerationOptions options;
    int mat = -1, len = -1;
    Blocked() : School(1, 2) {
        st.params.askChecks = 0;
        subject("MAT");
        subject("LEN");
        group("1A");
        teacher("P1");
        teacher("P2");
        for (int i = 0; i < st.teacherCount; ++i) st.teachers[static_cast<size_t>(i)].setDayLimits(2, 0);
        line("MAT", "1A", "P1", "", "1", "1");
        line("LEN", "1A", "P2", "", "1", "1");
        st.teachers[1].availability[2] = st.teachers[1].availability[3] = 'z';
        EXPECT_EQ(buildLineOrder(ws), 1);
        EXPECT_EQ(buildSessions(ws), 1);
        ws.solutionVersion = 'F';
        for (int i = 0; i <= st.lastSessionIndex; ++i) (st.sessions[static_cast<size_t>(i)].line == 0 ? mat : len) = i;
        placeRing(st, mat, 0);
    }
};

TEST(GenerationStages, PowerRisesUntilEverySessionIsPlaced) {
    Blocked b;
    b.options.power = 0;  // the first finishing run has power 1: nothing may be displaced
    const auto stages = placeUntilPlaced(b.ws, b.options, 3, nullptr);
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0].mode, RunMode::PlaceUnplaced);
    EXPECT_EQ(stages[0].power, 1);
    EXPECT_TRUE(stages[0].ended);
    EXPECT_EQ(stages[0].unplacedBefore, 1);
    EXPECT_EQ(stages[0].unplacedAfter, 1);
    EXPECT_EQ(stages[1].power, 2);
    EXPECT_EQ(stages[1].unplacedAfter, 0);
    EXPECT_EQ(b.st.sessions[static_cast<size_t>(b.len)].slot, 0);
    EXPECT_EQ(b.st.sessions[static_cast<size_t>(b.mat)].slot, 2);
}

TEST(GenerationStages, StopsWhenTheHighestPowerPlacesNothingMore) {
    Blocked b;
    b.st.sessions[static_cast<size_t>(b.mat)].flags = kSessionFixed;  // MAT may not be displaced
    b.options.power = 3;
    const auto stages = placeUntilPlaced(b.ws, b.options, 3, nullptr);
    ASSERT_EQ(stages.size(), 3u);  // powers 4, 5 and 6
    EXPECT_EQ(stages.back().power, 6);
    EXPECT_EQ(stages.back().unplacedAfter, 1);
    EXPECT_EQ(b.st.sessions[static_cast<size_t>(b.mat)].slot, 0);
}

TEST(GenerationStages, NothingToDoWhenEverythingIsPlaced) {
    Blocked b;
    placeRing(b.st, b.len, 2);
    b.st.teachers[1].availability[2] = b.st.teachers[1].availability[3] = '.';
    EXPECT_TRUE(placeUntilPlaced(b.ws, b.options, 3, nullptr).empty());
}

}  // namespace
}  // namespace sestavan
