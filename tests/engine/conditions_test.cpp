#include <gtest/gtest.h>

#include "engine/conditions.h"
#include "engine_fixture.h"

namespace sestavan::test {
namespace {

TEST(Conditions, SameSubjectOncePerDayExceptBetweenTwoBSessions) {
    School s;
    const int g = s.group("1A");
    s.teacher("T1");
    s.teacher("T2");
    s.subject("MAT");
    const int l1 = s.line("MAT", "1A", "T1", "", "111");
    const int lb = s.line("MAT", "1A", "T2", "", "11", 'B');
    const int lg = s.line("MAT", "1A", "T2", "", "1", 'G');
    const int a = s.ring(l1), b = s.ring(l1), b1 = s.ring(lb), b2 = s.ring(lb), gs = s.ring(lg);
    placeRing(s.store(), a, 0);  // Monday, first hour
    EXPECT_EQ(sameSubjectRule(s.store(), b, 4), SameSubject::Refuse);   // Monday again
    EXPECT_EQ(sameSubjectRule(s.store(), b, 12), SameSubject::Pass);    // Tuesday
    EXPECT_EQ(sameSubjectRule(s.store(), gs, 4), SameSubject::Pass);    // 'G' is not checked
    removeRing(s.store(), a, 0);
    placeRing(s.store(), b1, 0);
    EXPECT_EQ(sameSubjectRule(s.store(), b2, 4), SameSubject::Pass);    // two 'B' sessions share the day
    EXPECT_EQ(sameSubjectRule(s.store(), b, 4), SameSubject::Refuse);   // a plain one does not
    // A unit with no grid at all is accepted without the other checks.
    s.session(b).group = NO_ENTITY;
    s.session(b).teacher = NO_ENTITY;
    EXPECT_EQ(sameSubjectRule(s.store(), b, 4), SameSubject::NoGrid);
    (void)g;
}

TEST(Conditions, DayRulesKeepBlocksInsideTheDayAndBetweenCuts) {
    School s(5, 6);
    s.group("1A");
    s.subject("MAT");
    const int l2 = s.line("MAT", "1A", "", "", "2");
    const int l4 = s.line("MAT", "1A", "", "", "4");
    const int two = s.store().blockHead(s.ring(l2, 2));
    const int four = s.store().blockHead(s.ring(l4, 4));
    const Parameters& p = s.params();
    EXPECT_TRUE(dayRules(p, s.session(two), 8));
    EXPECT_FALSE(dayRules(p, s.session(two), 10));  // would run past the day's end
    s.params().cuts[0] = 3;                        // a break after hour 3 (slot 6)
    EXPECT_FALSE(dayRules(p, s.session(two), 4));   // hours 3-4 straddle the break
    EXPECT_TRUE(dayRules(p, s.session(two), 6));
    EXPECT_TRUE(dayRules(p, s.session(four), 4));   // longer than both 6-slot segments: may straddle
    // The second unit of a block is tested from the block's start, with the rest of the block.
    EXPECT_TRUE(dayRules(p, s.session(two + 1), 6));
}

TEST(Conditions, TeacherDailyMaximumCountsTheFreedLoad) {
    School s;
    s.group("1A");
    s.group("1B");
    const int t = s.teacher("T1", 4);
    s.subject("MAT");
    s.subject("FIS");
    const int busy = s.line("FIS", "1B", "T1", "", "111");
    const int l = s.line("MAT", "1A", "T1", "", "2");
    for (int h = 0; h < 3; ++h) placeRing(s.store(), s.ring(busy), 2 * h);  // 6 slots on Monday
    const int block = s.store().blockHead(s.ring(l, 2));
    EXPECT_FALSE(teacherDayMaximum(s.store(), s.session(block), 6, 0));
    EXPECT_TRUE(teacherDayMaximum(s.store(), s.session(block), 6, 2));
    EXPECT_TRUE(teacherDayMaximum(s.store(), s.session(block), 12, 0));  // Tuesday is empty
    s.session(block).hourType = 'G';
    EXPECT_TRUE(teacherDayMaximum(s.store(), s.session(block), 6, 0));
    (void)t;
}

// Within a scan of an unchanged timetable the day's load is read once; a scan opened after the timetable
// changed reads it again.
TEST(Conditions, TeacherDailyMaximumReadsTheDayAgainInEachScan) {
    TeacherWithDayMaximum f(5, 6, 2, "11");
    School& s = f.s;
    const int first = s.ring(f.busy), second = s.ring(f.busy), u = f.lesson;
    placeRing(s.store(), first, 0);
    auto ctx = s.context();
    ctx->openUnchangedScan();
    EXPECT_TRUE(teacherDayMaximum(*ctx, s.session(u), 4, 0));
    EXPECT_TRUE(teacherDayMaximum(*ctx, s.session(u), 6, 0));
    ctx->closeUnchangedScan();
    placeRing(s.store(), second, 2);  // Monday now holds the teacher's two hours
    ctx->openUnchangedScan();
    EXPECT_FALSE(teacherDayMaximum(*ctx, s.session(u), 4, 0));
    EXPECT_TRUE(teacherDayMaximum(*ctx, s.session(u), 4, 2));
    EXPECT_TRUE(teacherDayMaximum(*ctx, s.session(u), 12, 0));  // Tuesday is another day
    ctx->closeUnchangedScan();
    EXPECT_FALSE(teacherDayMaximum(*ctx, s.session(u), 4, 0));  // and outside a scan
}

TEST(Conditions, AlternationKeepsDaysBetweenSessions) {
    for (int days : {5, 6}) {
        School s(days, 6);
        s.group("1A");
        s.teacher("T1");
        s.subject("MAT");
        const int l = s.line("MAT", "1A", "T1", "", "111");
        const int a = s.ring(l), b = s.ring(l), c = s.ring(l);
        const int h2 = s.params().slotsPerDay();
        placeRing(s.store(), a, 0 * h2);  // Monday
        // Tuesday next to Monday: with 5 days (5 - 3 = 3 - 1) two days in a row are allowed, with 6 not.
        EXPECT_EQ(alternationTest(s.store(), s.session(b), 1 * h2, 1), days == 5) << days;
        EXPECT_TRUE(alternationTest(s.store(), s.session(b), 1 * h2, 0));
        placeRing(s.store(), b, 1 * h2);
        // Wednesday would make three days in a row.
        EXPECT_FALSE(alternationTest(s.store(), s.session(c), 2 * h2, 1)) << days;
        EXPECT_TRUE(alternationTest(s.store(), s.session(c), 3 * h2, 1)) << days;
    }
}

TEST(Conditions, WeightingLimitsTheDaysLoadAndPlacesHeavySubjects) {
    School s(5, 6);
    const int g = s.group("1A");
    s.teacher("T1");
    s.subject("MAT", 5);
    s.subject("EF", 1);
    const int heavy = s.line("MAT", "1A", "T1", "", "1");
    const int light = s.line("EF", "1A", "T1", "", "1");
    const int h = s.ring(heavy), li = s.ring(light);
    auto ctx = s.context();
    ctx->groupWeightFactor.assign(1, 1);
    // 12 usable slots x factor 1 = 12 < 2 x 5 + the day's load once 2 units of weight 1 are there.
    for (int i = 0; i < 6; ++i) s.groupCells(g)[i] = li;
    EXPECT_FALSE(weightingTest(*ctx, s.session(h), 6, 1));
    EXPECT_TRUE(weightingTest(*ctx, s.session(h), 6, 0));
    EXPECT_TRUE(weightingTest(*ctx, s.session(h), 12, 1));
    for (int i = 0; i < 6; ++i) s.groupCells(g)[i] = -1;
    ctx->groupWeightFactor[0] = 3;  // limit = 12 x 3 / 5 = 7
    ctx->options.heavySubjects = 'F';
    EXPECT_FALSE(weightingTest(*ctx, s.session(h), 0, 1));   // heavy early, asked late
    ctx->options.heavySubjects = 'P';
    EXPECT_TRUE(weightingTest(*ctx, s.session(h), 0, 1));
    EXPECT_FALSE(weightingTest(*ctx, s.session(li), 2, 1));  // a light subject early, asked late
    ctx->groupWeightFactor[0] = 2;                           // factor 2 passes every test
    EXPECT_TRUE(weightingTest(*ctx, s.session(li), 2, 1));
}

TEST(Conditions, ContiguityRefusesALoneBlockBetweenCutsAndGapsAtLevel100) {
    School s(5, 6);
    s.group("1A");
    s.group("1B");
    const int t = s.teacher("T1");
    s.subject("MAT");
    s.subject("FIS");
    const int other = s.line("FIS", "1B", "T1", "", "1");
    const int l = s.line("MAT", "1A", "T1", "", "1");
    const int o = s.ring(other);
    const int u = s.ring(l);
    auto ctx = s.context();
    ctx->options.contiguityFrom = 2;
    placeRing(s.store(), o, 0);  // Monday, first hour
    s.params().cuts[0] = 3;      // break after hour 3
    // Alone after the break while the teacher teaches before it.
    EXPECT_FALSE(contiguityTest(*ctx, s.session(u), 8, 2));
    EXPECT_TRUE(contiguityTest(*ctx, s.session(u), 2, 2));   // next to the first hour
    EXPECT_TRUE(contiguityTest(*ctx, s.session(u), 14, 2));  // a day the teacher is free
    s.params().cuts[0] = 0;
    // One free hour between: a gap.
    EXPECT_FALSE(contiguityTest(*ctx, s.session(u), 4, 100));
    EXPECT_TRUE(contiguityTest(*ctx, s.session(u), 2, 100));
    EXPECT_TRUE(contiguityTest(*ctx, s.session(u), 4, 0));
    (void)t;
}

TEST(Conditions, ContiguityWithHalfHoursCompletesTheGroupsHour) {
    School s(5, 6, 1);
    const int g = s.group("1A");
    s.teacher("T1");
    s.subject("MAT");
    const int l = s.line("MAT", "1A", "T1", "", "0\xBD");
    const int half = s.ring(l);
    auto ctx = s.context();
    ctx->options.contiguityFrom = 1;
    s.groupCells(g)[2] = 99;  // the group has the first half of hour 2
    EXPECT_TRUE(contiguityTest(*ctx, s.session(half), 3, 1));   // completes it
    EXPECT_FALSE(contiguityTest(*ctx, s.session(half), 5, 1));  // leaves a half hour open
    s.groupCells(g)[2] = -1;
}

TEST(Conditions, AvailabilityReadsLineGroupTeacherAndRoomMarks) {
    School s;
    const int g = s.group("1A");
    const int t = s.teacher("T1");
    s.room("R1");
    s.subject("MAT");
    const int l = s.line("MAT", "1A", "T1", "R1", "1");
    const int u = s.ring(l);
    auto ctx = s.context();
    EntityRecord& teacher = s.store().teachers[static_cast<size_t>(t)];
    EntityRecord& group = s.store().groups[static_cast<size_t>(g)];
    teacher.availability[0] = 'p';
    teacher.availability[2] = 'x';
    teacher.availability[4] = 'z';
    s.linePreferences(l, "Lp(4,5)");  // 'p' of the line: slots 8, 9
    EXPECT_EQ(availabilityTest(*ctx, s.session(u), 0, 1), 0);  // teacher 'p' with preferences on
    EXPECT_EQ(availabilityTest(*ctx, s.session(u), 0, 0), 1);
    EXPECT_EQ(availabilityTest(*ctx, s.session(u), 8, 1), 1);  // the line's 'p' does not refuse
    EXPECT_EQ(availabilityTest(*ctx, s.session(u), 2, 0), 0);  // 'x' prohibited
    ctx->options.prohibitions = 0;
    EXPECT_EQ(availabilityTest(*ctx, s.session(u), 2, 0), 1);  // prohibitions off: only 'z' counts
    EXPECT_EQ(availabilityTest(*ctx, s.session(u), 4, 0), 0);
    ctx->options.prohibitions = 1;
    group.availability[2] = 'o';
    EXPECT_EQ(availabilityTest(*ctx, s.session(u), 2, 1), 2);  // the group's 'o' wins over the teacher's 'x'
    // A teacher's code written over the grid: every kind, straight.
    s.entityPreferences(teacher, "Mx(0,1)");
    EXPECT_EQ(availabilityTest(*ctx, s.session(u), 12, 0), 0);
}

// While the data is settled a verdict is worked out once per session and slot, yet it follows the room
// chosen for a wildcard unit, and an entity with floating codes is read against the timetable each time.
TEST(Conditions, KeptAvailabilityFollowsTheChosenRoomAndTheTimetable) {
    School s(2, 2);
    s.group("1A");
    const int t = s.teacher("T1");
    const int r1 = s.room("R1"), r2 = s.room("R2");
    s.subject("MAT");
    const int u = s.ring(s.line("MAT", "1A", "T1", "R1", "1"));
    s.store().rooms[static_cast<size_t>(r1)].availability[0] = 'x';
    auto ctx = s.context();
    ctx->settleData();
    Session& m = s.session(u);
    m.room = WILDCARD_ENTITY;
    for (const auto& [room, verdict] : {std::pair{r1, 0}, {r2, 1}, {r1, 0}}) {
        m.room2 = room;
        EXPECT_EQ(availabilityTest(*ctx, m, 0, 0), verdict) << room;
    }
    // The teacher wants one day without lessons at the first hour: day 2 is asked for while day 1 is free.
    EntityRecord& teacher = s.store().teachers[static_cast<size_t>(t)];
    s.entityPreferences(teacher, "1x(0,1)");
    ctx->forgetCachedGrids();
    const int secondDay = s.params().slotsPerDay();
    EXPECT_EQ(availabilityTest(*ctx, m, secondDay, 0), 1);
    teacher.occupancy[0] = u;
    EXPECT_EQ(availabilityTest(*ctx, m, secondDay, 0), 0);
}

TEST(Conditions, FloatingCodesAskForFreeDays) {
    School s(5, 6);
    const int t = s.teacher("T1");
    EntityRecord& e = s.store().teachers[static_cast<size_t>(t)];
    s.entityPreferences(e, "2x(1\xBD,2\xBD)");  // on two days, slots 3 and 4 free
    const Parameters& p = s.params();
    EXPECT_TRUE(keepsFreeDays(p, e.occupancy.data(), e.preferences, 3, 'x'));
    for (int d = 0; d < 3; ++d) e.occupancy[static_cast<size_t>(d * 12 + 3)] = 7;  // Mon-Wed taken
    EXPECT_TRUE(keepsFreeDays(p, e.occupancy.data(), e.preferences, 0, 'x'));        // Thu, Fri free
    EXPECT_FALSE(keepsFreeDays(p, e.occupancy.data(), e.preferences, 3 * 12 + 4, 'x'));  // Thursday asked for
    EXPECT_TRUE(keepsFreeDays(p, e.occupancy.data(), e.preferences, 3 * 12 + 4, 'z'));   // below the threshold
}

TEST(Conditions, OverallValueWeighsFailuresCrosswise) {
    GenerationOptions o;
    WeightSet w;
    w.gaps = 50, w.prohibitions = 20, w.preferences = 10, w.alternation = 50, w.weighting = 5;
    o.useWeights(w);
    EXPECT_FLOAT_EQ(overallValue(o, 3, 1, 2, 0, 1), 195.0f);
}

TEST(Conditions, AlternativeFiguresCountTheTimetable) {
    School s;
    s.group("1A");
    const int t = s.teacher("T1");
    s.subject("MAT");
    const int l = s.line("MAT", "1A", "T1", "", "11");
    const int a = s.ring(l), b = s.ring(l);
    s.store().teachers[static_cast<size_t>(t)].availability[4] = 'p';
    placeRing(s.store(), a, 0);
    placeRing(s.store(), b, 4);
    auto ctx = s.context();
    ctx->options.alternationFrom = 1;
    ctx->options.gapWeight = 50;
    ctx->options.preferenceWeight = 10;
    const auto f = alternativeFigures(*ctx);
    EXPECT_EQ(f[0], 2);  // one free hour between them
    EXPECT_EQ(f[1], 1);  // one unit on a 'p' slot
    EXPECT_EQ(f[2], 0);
    EXPECT_EQ(f[4], 0);  // same day: not an alternation failure (the same-subject rule is elsewhere)
    EXPECT_FLOAT_EQ(f[5], 50 * 2 + 10 * 1);
}

}  // namespace
}  // namespace sestavan::test

namespace sestavan::test {
namespace {

TEST(Conditions, ATeacherChangesBuildingOnlyAtACut) {
    School s(5, 6);
    s.group("1A");
    s.group("1B");
    s.teacher("T1");
    s.subject("MAT");
    s.subject("FIS");
    const int la = s.line("FIS", "1B", "T1", "", "1");
    const int lb = s.line("MAT", "1A", "T1", "", "1");
    s.store().lines[static_cast<size_t>(la)].building = 'A';
    s.store().lines[static_cast<size_t>(lb)].building = 'B';
    const int a = s.ring(la), b = s.ring(lb);
    s.session(a).building = 'A';
    s.session(b).building = 'B';
    placeRing(s.store(), a, 0);  // building A in the first hour
    auto ctx = s.context();
    DisplacedList d;
    d.fill(-1);
    EXPECT_TRUE(buildingRule(*ctx, b, 4, d));
    EXPECT_EQ(d[0], a);  // the same stretch of the day: the other building's ring must go
    d.fill(-1);
    s.params().cuts[0] = 1;  // a break after the first hour
    EXPECT_TRUE(buildingRule(*ctx, b, 4, d));
    EXPECT_EQ(d[0], -1);
    s.params().cuts[0] = 0;
    s.session(a).flags |= kSessionFixed;
    EXPECT_FALSE(buildingRule(*ctx, b, 4, d));  // a fixed session is never moved for it
    ctx->options.buildingChangeAtCutsOnly = 0;
    EXPECT_TRUE(buildingRule(*ctx, b, 4, d));
}

}  // namespace
}  // namespace sestavan::test
