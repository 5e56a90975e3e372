#include <gtest/gtest.h>

#include "engine/alternatives.h"
#include "engine/candidate_slots.h"
#include "engine/conditions.h"
#include "engine/placement_search.h"
#include "engine/recombination.h"
#include "engine/session_description.h"
#include "engine/session_rings.h"
#include "engine/teacher_choice.h"
#include "engine_fixture.h"

namespace sestavan::test {
namespace {

// One day of three hours, one group: X and Y hold hours 1 and 2; Z may not take hour 3.
struct FullDay {
    School s{1, 3};
    int x, y, z;
    FullDay() {
        s.group("1A");
        s.teacher("TX");
        s.teacher("TY");
        s.teacher("TZ");
        s.subject("X");
        s.subject("Y");
        s.subject("Z");
        const int lx = s.line("X", "1A", "TX", "", "1");
        const int ly = s.line("Y", "1A", "TY", "", "1");
        const int lz = s.line("Z", "1A", "TZ", "", "1");
        s.linePreferences(lz, "z(2,3)");
        x = s.ring(lx);
        y = s.ring(ly);
        z = s.ring(lz);
        placeRing(s.store(), x, 0);
        placeRing(s.store(), y, 2);
    }
};

TEST(PlacementSearch, PowerOneNeverDisplacesAndPowerTwoMovesTheDisplacedRingElsewhere) {
    FullDay f;
    f.s.options.power = 1;
    auto ctx = f.s.context();
    EXPECT_FALSE(placeRingBySearch(*ctx, f.z, -1));
    EXPECT_EQ(f.s.session(f.z).slot, -1);
    EXPECT_EQ(f.s.session(f.x).slot, 0);
    EXPECT_EQ(f.s.session(f.y).slot, 2);
    EXPECT_EQ(ctx->runState, run::Stopped);

    ctx->runState = run::Running;
    f.s.options.power = 2;
    EXPECT_TRUE(placeRingBySearch(*ctx, f.z, -1));
    const int zs = f.s.session(f.z).slot;
    ASSERT_TRUE(zs == 0 || zs == 2);
    // The ring that gave up its slot went to the only other one, never back.
    const int moved = zs == 0 ? f.x : f.y;
    EXPECT_EQ(f.s.session(moved).slot, 4);
    EXPECT_EQ(f.s.groupCells(0)[zs], f.z);
    EXPECT_EQ(f.s.groupCells(0)[4], moved);
    EXPECT_EQ(f.s.session(f.z).flags & kSessionTransient, 0);
}

TEST(PlacementSearch, AFixedSessionInTheWayRefusesTheSlotAtEveryPower) {
    FullDay f;
    f.s.session(f.x).flags |= kSessionFixed;
    f.s.session(f.y).flags |= kSessionFixed;
    auto ctx = f.s.context();
    DisplacedList d;
    d.fill(-1);
    EXPECT_EQ(checkUnitAt(*ctx, f.z, 0, d, 0).refusal, Refusal::FixedInWay);
    for (int power = 1; power <= 6; ++power) {
        f.s.options.power = power;
        ctx->runState = run::Running;
        EXPECT_FALSE(placeRingBySearch(*ctx, f.z, -1)) << power;
        EXPECT_EQ(f.s.session(f.x).slot, 0);
        EXPECT_EQ(f.s.session(f.y).slot, 2);
    }
}

// A teacher at the day's maximum takes another lesson that day only in place of one of their own sessions
// there: the session it displaces frees its load on that day, one on another day frees none.
TEST(PlacementSearch, ATeachersFullDayTakesALessonOnlyInPlaceOfOneOfTheirSessions) {
    TeacherWithDayMaximum f(2, 4, 2, "111");  // 8 slots a day
    School& s = f.s;
    const int mon1 = s.ring(f.busy), mon2 = s.ring(f.busy), tue = s.ring(f.busy), u = f.lesson;
    placeRing(s.store(), mon1, 0);  // Monday hours 1 and 2: the teacher's maximum
    placeRing(s.store(), mon2, 2);
    placeRing(s.store(), tue, 8);   // Tuesday hour 1
    auto ctx = s.context();
    struct Case {
        int slot;
        Refusal refusal;
        int displaced;
    };
    for (const Case& c : {Case{4, Refusal::TeacherMaximum, 0},  // Monday hour 3: one hour too many
                          Case{2, Refusal::None, 1},            // in place of Monday's second session
                          Case{10, Refusal::None, 0}}) {        // Tuesday hour 2: room to spare
        DisplacedList d;
        d.fill(-1);
        const UnitCheck r = checkUnitAt(*ctx, u, c.slot, d, 0);
        EXPECT_EQ(r.refusal, c.refusal) << c.slot;
        if (r.allowed()) {
            EXPECT_EQ(r.displacedRings, c.displaced) << c.slot;
        }
    }
    // Tuesday's session displaced by some other unit of the same ring frees nothing on Monday.
    DisplacedList d;
    d.fill(-1);
    d[0] = tue;
    EXPECT_EQ(checkUnitAt(*ctx, u, 4, d, 0).refusal, Refusal::TeacherMaximum);
}

TEST(PlacementSearch, CandidatesStartOnTheTeachersLightestDayWithAskedSlotsAndEndWithProhibitedOnes) {
    School s(3, 4);  // 8 slots a day
    s.group("1A");
    s.group("1B");
    const int t = s.teacher("T1");
    s.subject("MAT");
    s.subject("FIS");
    const int other = s.line("FIS", "1B", "T1", "", "1");
    const int l = s.line("MAT", "1A", "T1", "", "1");
    placeRing(s.store(), s.ring(other), 0);  // Monday is the teacher's busy day
    const int u = s.ring(l);
    EntityRecord& teacher = s.store().teachers[static_cast<size_t>(t)];
    s.entityPreferences(teacher, "o(2,3)");  // hour 3 of every day asked for
    teacher.availability[8 + 0] = 'z';       // Tuesday hour 1 never
    teacher.availability[16 + 2] = 'x';      // Wednesday hour 2 prohibited
    auto ctx = s.context();
    std::vector<int> list;
    const int n = candidateSlots(*ctx, u, list);
    ASSERT_GT(n, 0);
    EXPECT_EQ(list[0], 8 + 4);  // Tuesday's hour 3 first
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(list[static_cast<size_t>(i)] % 2, 0);
        EXPECT_NE(list[static_cast<size_t>(i)], 8);  // 'z' is never offered
    }
    EXPECT_EQ(list[static_cast<size_t>(n)], -1);
    // Tuesday's three slots, then Wednesday's four with 'x' last, then Monday's.
    EXPECT_EQ(n, 3 + 4 + 4);
    EXPECT_EQ(list[3], 16 + 4);
    EXPECT_EQ(list[6], 16 + 2);
    EXPECT_EQ(list[7], 0 + 4);
}

TEST(PlacementSearch, ConditionsAreRelaxedPreferencesFirstAfterTheDepthGrows) {
    School s(1, 2);
    s.group("1A");
    s.teacher("T1");
    s.subject("MAT");
    const int l = s.line("MAT", "1A", "T1", "", "1");
    s.linePreferences(l, "z(0,2)");  // nowhere to go
    const int u = s.ring(l);
    s.options.power = 2;
    s.options.weightingFrom = 1;
    s.options.preferencesFrom = 1;
    auto ctx = s.context();
    std::vector<std::string> seen;
    ctx->onDisplay = [&] {
        const GenerationDisplay& d = ctx->display;
        if (!d.power.empty()) seen.push_back(d.power + d.weighting + d.preferences);
    };
    EXPECT_FALSE(searchWithRelaxation(*ctx, u, -1));
    const std::vector<std::string> expected = {"1SS", "2SS", "1SN", "2SN", "1NS", "2NS", "1NN", "2NN"};
    EXPECT_EQ(seen, expected);
}

TEST(PlacementSearch, WildcardRoomTakesAFreeMatchingRoom) {
    School s(1, 2);
    s.group("1A");
    s.group("1B");
    s.teacher("T1");
    s.teacher("T2");
    s.room("R1");
    s.room("R2");
    s.room("S1");
    s.subject("MAT");
    s.subject("FIS");
    const int busy = s.line("FIS", "1B", "T2", "R1", "1");
    const int l = s.line("MAT", "1A", "T1", "R*", "1");
    placeRing(s.store(), s.ring(busy), 0);
    const int u = s.ring(l);
    EXPECT_EQ(s.session(u).room, WILDCARD_ENTITY);
    auto ctx = s.context();
    EXPECT_TRUE(placeRingBySearch(*ctx, u, -1));
    EXPECT_EQ(s.session(u).room2, s.session(u).slot == 0 ? 1 : 0);
    EXPECT_EQ(s.roomCells(s.session(u).room2)[s.session(u).slot], u);
}

TEST(PlacementSearch, WildcardTeacherInTheSearchTakesTheFirstTeacherWithGroupsLeftAndWritesOneIncident) {
    School s(2, 2);
    s.group("1A");
    s.teacher("T1");
    s.teacher("T2");
    s.subject("MAT");
    const int row = s.assignment("MAT", {{"T1", 0}, {"T2", 1}});
    const int l = s.line("MAT", "1A", "*", "", "11");
    s.useAssignment(l, row);
    const int a = s.ring(l), b = s.ring(l);
    auto ctx = s.context();
    ctx->placingMode = 0;  // moving: no choice per line beforehand, the search chooses
    EXPECT_TRUE(placeRingBySearch(*ctx, a, -1));
    EXPECT_EQ(s.session(a).teacher2, 1);
    EXPECT_EQ(s.store().assignments[0].placedCounts[1], 1);
    EXPECT_TRUE(placeRingBySearch(*ctx, b, -1));
    EXPECT_EQ(s.session(b).teacher2, 1);  // the line keeps its teacher
    ASSERT_EQ(ctx->incidents.size(), 1u);
    EXPECT_EQ(ctx->incidents[0].line, l);
    EXPECT_NE(ctx->incidents[0].text.find("Compruebe en la soluci\xF3n si el profesor de la asignatura MAT"),
              std::string::npos);
}

TEST(PlacementSearch, TeacherChoiceIsUndoneWhenTheLineDoesNotFitAndTheNextTeacherIsTried) {
    School s(1, 2);
    s.group("1A");
    s.group("1B");
    const int t1 = s.teacher("T1");
    s.teacher("T2");
    s.subject("MAT");
    s.subject("FIS");
    const int row = s.assignment("MAT", {{"T1", 1}, {"T2", 1}});
    const int busy = s.line("FIS", "1B", "T1", "", "11");
    const int l = s.line("MAT", "1A", "*", "", "1");
    s.useAssignment(l, row);
    for (int h = 0; h < 2; ++h) {
        const int r = s.ring(busy);
        placeRing(s.store(), r, 2 * h);
        s.session(r).flags |= kSessionFixed;  // T1 is busy all day
    }
    const int u = s.ring(l);
    auto ctx = s.context();
    std::vector<TeacherIncrement> made;
    ASSERT_EQ(chooseTeacher(*ctx, u, 0, &made), 1);
    EXPECT_EQ(s.session(u).teacher2, t1);
    EXPECT_EQ(s.store().assignments[0].placedCounts[0], 1);
    s.store().assignments[0].placedCounts[0] = 0;
    s.session(u).teacher2 = NO_ENTITY;

    EXPECT_TRUE(placeRingBySearch(*ctx, u, -1));
    EXPECT_EQ(s.session(u).teacher2, 1);
    EXPECT_EQ(s.store().assignments[0].placedCounts[0], 0);  // the first choice was undone
    EXPECT_EQ(s.store().assignments[0].placedCounts[1], 1);
    // With one teacher per row there is no third choice.
    EXPECT_EQ(chooseTeacher(*ctx, u, 2), 0);
}

TEST(PlacementSearch, AdvancedGenerationRecordsEachArrangementOnceAndAppliesTheBest) {
    School s(1, 2);
    s.group("1A");
    const int t = s.teacher("T1");
    s.subject("MAT");
    const int l = s.line("MAT", "1A", "T1", "", "1");
    const int u = s.ring(l);
    s.store().teachers[static_cast<size_t>(t)].availability[0] = 'p';  // the first hour is not preferred
    s.options.advancedGeneration = 1;
    s.options.power = 1;
    auto ctx = s.context();
    EXPECT_TRUE(placeRingBySearch(*ctx, u, -1));
    EXPECT_EQ(s.ws.changeLog.alternativeCount, 2);
    EXPECT_LE(s.ws.changeLog.record(0).figures[5], s.ws.changeLog.record(1).figures[5]);
    EXPECT_EQ(s.session(u).slot, 2);  // the better one: no 'p'
    EXPECT_EQ(s.teacherCells(t)[2], u);

    // The same arrangement found again is not recorded twice.
    removeRing(s.store(), u, 2);
    const int root = ctx->newNodeArray(-1);
    ctx->node(root).entries[0] = SearchEntry{u, -1, 2, -1};
    placeRing(s.store(), u, 2);
    recordAlternative(*ctx, root);
    EXPECT_EQ(s.ws.changeLog.alternativeCount, 2);
    ctx->releaseNodeArray(root);

    // Shown to the person, the chosen one is applied.
    removeRing(s.store(), u, 2);
    s.options.chooseAlternatives = 1;
    ctx->showAlternatives = [] { return 1; };
    EXPECT_TRUE(placeRingBySearch(*ctx, u, -1));
    EXPECT_EQ(s.session(u).slot, 0);
}

TEST(PlacementSearch, SessionDescriptionWritesEachFieldInItsColumn) {
    School s;
    s.group("1A");
    s.teacher("PGR");
    s.room("A12");
    s.subject("MAT");
    const int l = s.line("MAT", "1A", "PGR", "A12", "2", 'B');
    const int head = s.store().blockHead(s.ring(l, 2));
    s.session(head).connection = 12;
    EXPECT_EQ(sessionDescription(s.store(), head), "MAT  1A   PGR  A12  2.0  B  12 ");
    EXPECT_EQ(sessionDescription(s.store(), head + 1).substr(20, 3), "1.0");
    s.session(head).line = -1;
    EXPECT_EQ(sessionDescription(s.store(), head), "");
}

TEST(PlacementSearch, RingsAreVisitedOnceFromTheTopDown) {
    School s;
    s.group("1A");
    s.subject("MAT");
    const int l = s.line("MAT", "1A", "", "", "21");
    const int top2 = s.ring(l, 2);  // indices 0, 1
    const int single = s.ring(l);   // index 2
    EXPECT_EQ(nextRingBelow(s.store(), single), top2);
    EXPECT_EQ(nextRingBelow(s.store(), top2), -1);
    EXPECT_TRUE(sameRing(s.store(), single, single));
    EXPECT_FALSE(sameRing(s.store(), top2, single));
}

}  // namespace
}  // namespace sestavan::test

namespace sestavan::test {
namespace {

TEST(PlacementSearch, RecombinationOnlyForFlexibleConnectionsWhilePlacingEverythingAndAtMostSixTimes) {
    School s;
    s.group("2A");
    s.teacher("T1");
    s.subject("PSI");
    const int l = s.line("PSI", "2A", "T1", "", "1");
    const int u = s.ring(l);
    auto ctx = s.context();
    int calls = 0;
    ctx->anotherCombination = [&](int) {
        ++calls;
        return 1;  // an arrangement that names the same sessions in the same places
    };
    EXPECT_FALSE(recombineFlexible(*ctx, u));  // no flexible connection
    Connection& c = s.store().connections[5];
    c.rows = 1;
    c.cols = 4;
    c.flexible = 1;
    c.cells.assign(static_cast<size_t>(c.rows + 1) * c.cols + 1, ConnectionCell{});
    c.cells[static_cast<size_t>(c.rows) * c.cols].length = 1;  // the summary row's block mark
    s.session(u).flexConnection = 5;
    ctx->mode = RunMode::PlaceUnplaced;
    EXPECT_FALSE(recombineFlexible(*ctx, u));
    EXPECT_EQ(calls, 0);
    ctx->mode = RunMode::PlaceAll;
    EXPECT_FALSE(recombineFlexible(*ctx, u));
    EXPECT_EQ(calls, kRecombineAttempts);
    EXPECT_EQ(s.session(u).line, l);  // the table named the session where it was: nothing moved
    EXPECT_EQ(s.session(u).next, u);
}

}  // namespace
}  // namespace sestavan::test
