/*
 * Tests the repair run modes on small schools. RepairSchool builds data through the School
 * helpers, and number() turns it into a numbered session table of version 'F'. Each test then
 * places rings by hand with placeRing, sets flags, the edited session or displaced lines, and
 * calls run(), which drives a GenerationRun to its end and records the banners it shows. Checks
 * afterwards read session slots, the occupancy grids, the host's messages and gridFaults, so
 * number() must come before any placing or running.
 */
#include "engine/repair_modes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/generation_run.h"
#include "prepare/school_fixture.h"
#include "prepare/session_table.h"
#include "repair/grid_check.h"
#include "store/occupancy_grid.h"

namespace sestavan {
namespace {

using testing::School;

struct RepairSchool : School {
    GenerationOptions options;
    std::vector<std::string> banners;

    RepairSchool(int days = 5, int hours = 6) : School(days, hours) { st.params.askChecks = 0; }

    // Day limits are set before the line order and sessions are built. An ASSERT failing here
    // returns only from number(), so the test still goes on, and further failures follow from the
    // half-built table.
    void number() {
        // Teachers may teach a whole day.
        for (int i = 0; i < st.teacherCount; ++i) st.teachers[static_cast<size_t>(i)].setDayLimits(st.params.hoursPerDay, 0);
        ASSERT_EQ(buildLineOrder(ws), 1);
        ASSERT_EQ(buildSessions(ws), 1);
        ws.solutionVersion = 'F';
    }
    const Session& s(int i) const { return st.sessions[static_cast<size_t>(i)]; }
    // The ring heads of a line's own blocks, lowest index first.
    std::vector<int> rings(int line) const {
        std::vector<int> out;
        for (int i = 0; i <= st.lastSessionIndex; ++i)
            if (s(i).line == line && st.blockHead(i) == i) out.push_back(i);
        return out;
    }
    // Counts sessions, not rings: a two-hour block counts as two, so a fresh "111" line gives 3
    // and a "2" line gives 2.
    int unplaced(int line) const {
        int n = 0;
        for (int i = 0; i <= st.lastSessionIndex; ++i) n += s(i).line == line && s(i).slot < 0;
        return n;
    }
    // Runs a mode to its end without a window, keeping every banner shown.
    bool run(RunMode m, uint32_t seed = 9) {
        GenerationRun r(ws, options, m, seed);
        r.ctx.onDisplay = [&] {
            if (banners.empty() || banners.back() != r.ctx.display.banner) banners.push_back(r.ctx.display.banner);
        };
        const bool ended = r.runToEnd();
        return ended;
    }
    // rfind at position 0 matches only at the start, so this is a prefix test.
    bool bannerShown(const std::string& prefix) const {
        for (const std::string& b : banners)
            if (b.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Writes mark at each given availability index. Each hour covers two indices, so {2, 3} is the
    // second hour of the first day.
    void allFree(EntityRecord& e, char mark, std::initializer_list<int> slots) {
        for (int i : slots) e.availability[static_cast<size_t>(i)] = mark;
    }
};

// Three groups with one teacher each: MAT 3 single hours, LEN a two-hour block.
struct ThreeGroups : RepairSchool {
    // The MAT lines give three single-hour sessions each, and LEN gives one two-hour block of two
    // sessions.
    ThreeGroups() {
        subject("MAT");
        subject("LEN");
        for (const char* g : {"1A", "1B", "1C"}) group(g);
        for (const char* t : {"P1", "P2", "P3"}) teacher(t);
        line("MAT", "1A", "P1", "", "3", "111");
        line("MAT", "1B", "P2", "", "3", "111");
        line("LEN", "1C", "P3", "", "2", "2");
        number();
    }
};

// Reads which session group 1A holds at slot 20. The index can differ from the ring that was
// placed there, so tests look it up here and do not keep the old index.
int mat0(const RepairSchool& t) { return t.st.groups[0].occupancy[20]; }

TEST(RepairModes, PlaceUnplacedPlacesTheRestAndKeepsWhatWasPlaced) {
    ThreeGroups t;
    // The second MAT ring is placed and fixed, which leaves two MAT rings of 1A unplaced for the
    // run.
    const int kept = t.rings(0)[1];
    placeRing(t.st, kept, 20);
    t.st.sessions[static_cast<size_t>(kept)].flags = kSessionFixed;
    ASSERT_TRUE(t.run(mode::PlaceUnplaced));
    for (int l = 0; l < 3; ++l) EXPECT_EQ(t.unplaced(l), 0) << l;
    // The fixed lesson stays (on the first of its line's identical sessions).
    EXPECT_EQ(t.s(mat0(t)).slot, 20);
    EXPECT_TRUE(t.s(mat0(t)).fixed());
    EXPECT_TRUE(t.bannerShown("*\n * *   R E G E N E R A N D O   * *\n* MAT"));
    EXPECT_EQ(t.host.lastMessage(), w("Salvar solución?"));
    EXPECT_EQ(testing::gridFaults(t.st), "");
}

TEST(RepairModes, PlaceEditedPlacesOnlyTheEditedLinesSession) {
    ThreeGroups t;
    const std::vector<int> mat = t.rings(0);
    placeRing(t.st, mat[0], 0);
    placeRing(t.st, mat[2], 14);
    // Only one MAT ring (mat[1]) is unplaced. The other lines stay untouched: 1B keeps 3 unplaced
    // sessions, and LEN's block keeps 2.
    t.ws.editedSession = mat[0];  // placed: its line's unplaced session is placed instead
    ASSERT_TRUE(t.run(mode::PlaceEdited));
    EXPECT_EQ(t.unplaced(0), 0);
    // The two lessons placed before stay where they were.
    for (int slot : {0, 14}) {
        const int held = t.st.groups[0].occupancy[static_cast<size_t>(slot)];
        ASSERT_GE(held, 0);
        EXPECT_EQ(t.s(held).line, 0);
        EXPECT_EQ(t.s(held).slot, slot);
    }
    EXPECT_EQ(t.unplaced(1), 3);
    EXPECT_EQ(t.unplaced(2), 2);
    // No save question outside placing all or the unplaced sessions.
    EXPECT_TRUE(t.host.messages.empty()) << toUtf8(t.host.lastMessage());
}

TEST(RepairModes, EditedSessionMessages) {
    const struct {
        RunMode mode;
        int edited;  // -1 none, 0 a placed session of a fully placed line, 1 an unplaced session
        const char* text;
    } cases[] = {
        {mode::PlaceEdited, -1, "No hay sesión editada"},
        {mode::MoveEdited, -1, "No hay sesión editada"},
        {mode::PlaceEdited, 0, "La sesión editada ya está colocada"},
        {mode::MoveEdited, 1, "La sesión editada no está colocada"},
    };
    // In every case the run refuses with one warning. It leaves LEN at slot 4 and all 3 MAT
    // sessions of 1A unplaced.
    for (const auto& c : cases) {
        ThreeGroups t;
        const int lenRing = t.rings(2)[0];
        placeRing(t.st, lenRing, 4);
        // An edited value of 0 picks the placed LEN ring, and 1 picks the first MAT ring, which is
        // still unplaced.
        t.ws.editedSession = c.edited < 0 ? -1 : c.edited == 0 ? lenRing : t.rings(0)[0];
        EXPECT_FALSE(t.run(c.mode)) << runModeName(c.mode);
        ASSERT_EQ(t.host.messages.size(), 1u) << runModeName(c.mode);
        EXPECT_EQ(t.host.messages[0].text, w(c.text));
        EXPECT_EQ(t.host.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(t.s(lenRing).slot, 4);
        EXPECT_EQ(t.unplaced(0), 3);
    }
}

TEST(RepairModes, PlaceDisplacedPlacesOnlyTheDisplacedLines) {
    ThreeGroups t;
    t.ws.displacedLines[0] = 2;
    t.ws.displacedLines[7] = 0;
    ASSERT_TRUE(t.run(mode::PlaceDisplaced));
    EXPECT_EQ(t.unplaced(0), 0);
    EXPECT_EQ(t.unplaced(2), 0);
    EXPECT_EQ(t.unplaced(1), 3);
    EXPECT_TRUE(t.host.messages.empty());
    EXPECT_EQ(testing::gridFaults(t.st), "");
}

TEST(RepairModes, MoveMarkedMovesEveryMarkedRingAndNothingElse) {
    ThreeGroups t;
    const std::vector<int> mat = t.rings(0);
    placeRing(t.st, mat[0], 0);
    placeRing(t.st, mat[1], 12);
    placeRing(t.st, mat[2], 24);
    // Only mat[1] is marked. It must land on some other slot and keep its mark, while mat[0] and
    // mat[2] keep slots 0 and 24.
    t.st.sessions[static_cast<size_t>(mat[1])].flags = kSessionMarked;
    ASSERT_TRUE(t.run(mode::MoveMarked));
    EXPECT_EQ(t.s(mat[0]).slot, 0);
    EXPECT_EQ(t.s(mat[2]).slot, 24);
    EXPECT_GE(t.s(mat[1]).slot, 0);
    EXPECT_NE(t.s(mat[1]).slot, 12);
    EXPECT_TRUE(t.s(mat[1]).marked());
    EXPECT_EQ(testing::gridFaults(t.st), "");
}

TEST(RepairModes, MoveMarkedWithNothingMarkedEndsAtOnce) {
    ThreeGroups t;
    placeRing(t.st, t.rings(0)[0], 0);
    ASSERT_TRUE(t.run(mode::MoveMarked));
    EXPECT_EQ(t.s(t.rings(0)[0]).slot, 0);
    EXPECT_TRUE(t.bannerShown(" \n* * *   F I N   * * * "));
    EXPECT_FALSE(t.bannerShown("*\n * *   R E G E N E R A N D O"));
}

TEST(RepairModes, AfterARingThatCannotMoveTheRunGoesOnBelowIt) {
    RepairSchool t(1, 3);  // one day of three hours
    t.subject("MAT");
    t.subject("LEN");
    t.group("1A");
    t.group("1B");
    t.teacher("P1");
    t.teacher("P2");
    t.line("MAT", "1A", "P1", "", "1", "1");
    t.line("LEN", "1B", "P2", "", "1", "1");
    t.allFree(t.st.teachers[0], 'z', {2, 3, 4, 5});  // MAT can only stand in the first hour
    t.number();
    const int mat = t.rings(0)[0], len = t.rings(1)[0];
    // The check that MAT's ring has the higher index backs the claim that the harder line comes
    // first, so the run meets the ring that cannot move before LEN.
    ASSERT_GT(mat, len);  // the harder line is handled first
    placeRing(t.st, mat, 0);
    // Both rings can share slot 0 because they have different groups and teachers.
    placeRing(t.st, len, 0);
    t.st.sessions[static_cast<size_t>(mat)].flags = kSessionMarked;
    t.st.sessions[static_cast<size_t>(len)].flags = kSessionMarked;
    ASSERT_TRUE(t.run(mode::MoveMarked));
    EXPECT_TRUE(t.bannerShown("*\n* NO PUEDO MOVER *\n* MAT"));
    EXPECT_EQ(t.s(mat).slot, 0);
    EXPECT_GT(t.s(len).slot, 0);
    EXPECT_TRUE(t.bannerShown(" \n* * *   F I N   * * * "));
}

TEST(RepairModes, RingThatCannotMoveStaysWithItsChosenRoom) {
    RepairSchool t(1, 2);  // one day of two hours
    t.subject("MAT");
    t.group("1A");
    t.teacher("P1");
    t.room("A1");
    t.room("A2");
    t.line("MAT", "1A", "P1", "A*", "1", "1");
    t.allFree(t.st.teachers[0], 'z', {2, 3});  // the second hour is never possible
    t.number();
    ASSERT_EQ(t.st.lastSessionIndex, 0);
    ASSERT_EQ(t.s(0).room, WILDCARD_ENTITY);
    // room2 = 1 chooses A2 for the wildcard "A*". The run fails, yet the ring keeps A2 and room
    // 1's grid still holds session 0.
    t.st.sessions[0].room2 = 1;
    placeRing(t.st, 0, 0);
    t.ws.editedSession = 0;
    EXPECT_FALSE(t.run(mode::MoveEdited));
    EXPECT_TRUE(t.bannerShown("*\n* NO PUEDO MOVER *\n* MAT"));
    EXPECT_EQ(t.s(0).slot, 0);
    EXPECT_EQ(t.s(0).room2, 1);
    EXPECT_EQ(t.st.rooms[1].occupancy[0], 0);
    EXPECT_EQ(testing::gridFaults(t.st), "");
}

TEST(RepairModes, MoveFailingMovesAGapButLeavesWantedSlots) {
    RepairSchool t;
    t.subject("MAT");
    t.subject("LEN");
    t.group("1A");
    t.group("1B");
    t.teacher("P1");
    t.teacher("P2");
    t.line("MAT", "1A", "P1", "", "2", "11");
    t.line("LEN", "1B", "P2", "", "2", "11");
    // P1's Monday hours 0 and 3 are wanted ('o'): its gap stays. P2 has the same gap and no wishes.
    t.allFree(t.st.teachers[0], 'o', {0, 1, 6, 7});
    t.number();
    const std::vector<int> mat = t.rings(0), len = t.rings(1);
    // MAT and LEN stand in slots 0 and 6, the first and fourth hours of Monday, which leaves each
    // teacher a two-hour gap. After the run MAT keeps both slots, the gap count reaches 0 and LEN
    // stays fully placed.
    placeRing(t.st, mat[0], 0);
    placeRing(t.st, mat[1], 6);
    placeRing(t.st, len[0], 0);
    placeRing(t.st, len[1], 6);
    ASSERT_EQ(countGaps(t.st, t.st.teachers, 1).gaps, 4);
    ASSERT_EQ(t.options.contiguityFrom, 0);  // contiguity switched off in the window
    ASSERT_TRUE(t.run(mode::MoveFailing));
    EXPECT_EQ(t.s(mat[0]).slot, 0);
    EXPECT_EQ(t.s(mat[1]).slot, 6);
    EXPECT_EQ(countGaps(t.st, t.st.teachers, 1).gaps, 0);
    EXPECT_EQ(t.unplaced(1), 0);
    EXPECT_EQ(testing::gridFaults(t.st), "");
}

TEST(RepairModes, NoSolutionClosesTheWindow) {
    ThreeGroups t;
    // Without a loaded solution the run ends at once with a message and returns false.
    t.st.params.solutionLoaded = 0;
    EXPECT_FALSE(t.run(mode::PlaceUnplaced));
    EXPECT_EQ(t.host.lastMessage(), w("No hay solución en memoria."));
}

}  // namespace
}  // namespace sestavan
