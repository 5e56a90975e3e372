// The completion search on planted schools that the first stage leaves incomplete: it completes them
// without breaking a rule (checked here on the sessions themselves, not on the engine's grids), never moves a
// fixed session, repeats itself for a seed, stops cleanly, and its parallel form names a seed that one thread
// repeats.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "engine/completion_search.h"
#include "engine/conditions.h"
#include "engine/generation_run.h"
#include "engine/generation_stages.h"
#include "engine/session_rings.h"
#include "engine_fixture.h"
#include "hard_school.h"
#include "planted_check.h"
#include "rule_faults.h"
#include "store/notations.h"
#include "store/scripted_host.h"

namespace sestavan::test {
namespace {

// Answers No to every question: no counting checks, nothing saved.
class QuietHost : public ScriptedHost {
public:
    int message(const std::string& text, const std::string& title, MessageIcon icon, Buttons b) override {
        answers.push_front(answer::No);
        return ScriptedHost::message(text, title, icon, b);
    }
};

int unplaced(const TimetableStore& st) {
    int n = 0;
    for (int i = 0; i <= st.lastSessionIndex; ++i) n += st.sessions[static_cast<size_t>(i)].line >= 0 && st.sessions[static_cast<size_t>(i)].slot < 0;
    return n;
}

// A planted school after its first stage, with sessions left unplaced.
struct Started {
    QuietHost host;
    Workspace ws{host};
    GenerationOptions options;
    explicit Started(uint32_t school = 2, uint32_t seed = 1, int groups = 12, bool tightSharedRooms = false) {
        ws.store.allocateStore();
        hardschool::Shape shape;
        shape.groups = groups;
        shape.seed = school;
        shape.tightSharedRooms = tightSharedRooms;
        hardschool::build(ws.store, shape);
        GenerationRun run(ws, options, RunMode::PlaceAll, seed);
        run.runToEnd();
    }
};

std::vector<std::tuple<int, int, int>> placements(const TimetableStore& st) {
    std::vector<std::tuple<int, int, int>> v;
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        const Session& s = st.sessions[static_cast<size_t>(i)];
        v.emplace_back(s.slot, s.room2, s.teacher2);
    }
    return v;
}

TEST(CompletionSearch, CompletesWhatTheFirstStageLeftAndKeepsEveryRuleAndFixedSession) {
    Started s;
    const int before = unplaced(s.ws.store);
    ASSERT_GT(before, 0);
    ASSERT_EQ(testing::ruleFaults(s.ws.store), "");
    // Every thirtieth placed session is fixed by hand: it must stay where it is.
    std::map<int, int> fixed;
    for (int i = 0; i <= s.ws.store.lastSessionIndex; i += 30) {
        Session& m = s.ws.store.sessions[static_cast<size_t>(i)];
        if (m.line >= 0 && m.slot >= 0) {
            m.flags |= kSessionFixed;
            fixed[i] = m.slot;
        }
    }
    ASSERT_FALSE(fixed.empty());
    CompletionControl control;
    // With a time limit the gap-reducing pass goes on with pairs of moves until none helps.
    control.deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    const CompletionFigures f = completeTimetable(s.ws, s.options, 7, control);
    EXPECT_EQ(f.end, CompletionEnd::Complete);
    EXPECT_TRUE(f.complete);
    EXPECT_FALSE(f.stopped);
    EXPECT_EQ(f.unplacedBefore, before);
    EXPECT_EQ(f.unplacedAfter, 0);
    EXPECT_EQ(unplaced(s.ws.store), 0);
    EXPECT_GT(f.moves, 0);
    EXPECT_LE(f.gapsAfter, f.gapsBefore);
    EXPECT_EQ(testing::ruleFaults(s.ws.store), "");
    for (auto [i, slot] : fixed) EXPECT_EQ(s.ws.store.sessions[static_cast<size_t>(i)].slot, slot) << i;
}

// The hard schools are feasible by construction: ring by ring, the placement rules accept the timetable
// each was planted with, on the rings its data make (a first run that keeps the first arrangement of
// every flexible connection builds them). Shapes with busy shared rooms, three-hour option blocks and
// vocational groups whose modules run three to six hours in a row too.
// The completion search reads rings from an index instead of walking their members: on a school with
// connections, the once-a-day rule and the list of rings in the way read the same from both, for every
// session at every slot (and a session whose ring is not a closed list is read by walking).
TEST(CompletionSearch, TheIndexOfRingsReadsThemAsWalkingDoes) {
    Started s(3, 2, 18);
    TimetableStore& st = s.ws.store;
    GenerationContext ctx(s.ws, s.options, 1);
    ctx.indexSessions();
    ctx.indexRings();
    int connected = 0, refused = 0;
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        const Session& u = st.sessions[static_cast<size_t>(i)];
        if (u.line < 0) continue;
        ASSERT_TRUE(ctx.ringIndexed(i)) << i;
        connected += st.sessions[static_cast<size_t>(u.next)].next != i && u.next != i;
        for (int t = 0; t < static_cast<int>(st.params.weekSlots()); ++t) {
            const SameSubject walked = sameSubjectRule(st, i, t);
            ASSERT_EQ(sameSubjectRule(ctx, i, t), walked) << i << " " << t;
            refused += walked == SameSubject::Refuse;
        }
        // Within a scan on an unchanged timetable the answer worked out once per day is the same at every
        // slot of the day, asked in any order; a new scan after a change works it out again.
        ctx.openUnchangedScan();
        for (int t = static_cast<int>(st.params.weekSlots()); t-- > 0;)
            ASSERT_EQ(sameSubjectRule(ctx, i, t), sameSubjectRule(st, i, t)) << i << " " << t;
        ctx.closeUnchangedScan();
    }
    // A unit whose group gets the subject on a day once that day's session is taken out.
    int unit = -1, day = -1;
    const int perDay = st.params.slotsPerDay();
    for (int i = 0; i <= st.lastSessionIndex && unit < 0; ++i) {
        const Session& u = st.sessions[static_cast<size_t>(i)];
        if (u.line < 0 || u.slot < 0) continue;
        for (int t = 0; t < static_cast<int>(st.params.weekSlots()); t += perDay)
            if (t / perDay != u.slot / perDay && sameSubjectRule(st, i, t) == SameSubject::Refuse) {
                unit = i;
                day = t / perDay;
                break;
            }
    }
    ASSERT_GE(unit, 0);
    ctx.openUnchangedScan();
    EXPECT_EQ(sameSubjectRule(ctx, unit, day * perDay), SameSubject::Refuse);
    ctx.closeUnchangedScan();
    int holder = -1;
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        const Session& o = st.sessions[static_cast<size_t>(i)];
        if (i != unit && o.line >= 0 && o.slot >= 0 && o.slot / perDay == day && o.group == st.sessions[static_cast<size_t>(unit)].group &&
            o.subjectName == st.sessions[static_cast<size_t>(unit)].subjectName)
            holder = i;
    }
    ASSERT_GE(holder, 0);
    const int from = ringStart(st, holder);
    removeRing(st, holder, from);
    ASSERT_EQ(sameSubjectRule(st, unit, day * perDay), SameSubject::Pass);
    ctx.openUnchangedScan();
    EXPECT_EQ(sameSubjectRule(ctx, unit, day * perDay), SameSubject::Pass);
    ctx.closeUnchangedScan();
    placeRing(st, holder, from);
    EXPECT_GT(connected, 0);
    EXPECT_GT(refused, 0);
    // Displaced lists built session by session: a ring enters once, named by the same session.
    DisplacedList walked, indexed;
    walked.fill(-1);
    indexed.fill(-1);
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        if (st.sessions[static_cast<size_t>(i)].line < 0) continue;
        ASSERT_EQ(addDisplaced(ctx, indexed, i), addDisplaced(st, walked, i)) << i;
        ASSERT_EQ(indexed, walked) << i;
        if (displacedCount(walked) == kDisplacedEntries) {
            walked.fill(-1);
            indexed.fill(-1);
        }
    }
    // A list that does not close on itself is left out of the index.
    const int open = st.lastSessionIndex + 1;
    st.sessions[static_cast<size_t>(open)].next = 0;
    ctx.indexRings();
    EXPECT_FALSE(ctx.ringIndexed(open));
    EXPECT_TRUE(ctx.ringIndexed(0));
}

TEST(CompletionSearch, ThePlacementRulesAcceptEveryPlantedTimetable) {
    struct Case {
        int groups, hoursPerDay;
        uint32_t seed;
        bool tightSharedRooms;
        int blockHours;
        int vocational = 0;
        int optionLines = 6, teacherLoad = 0;
    };
    // The last two: options taken across groups by up to eight lines at once, teachers at 22 lessons.
    for (const Case c : {Case{12, 6, 1, false, 2}, Case{12, 7, 2, false, 2}, Case{24, 6, 3, true, 2},
                         Case{24, 7, 1, false, 3}, Case{18, 6, 2, true, 3}, Case{18, 6, 4, false, 2, 4},
                         Case{18, 7, 5, true, 3, 3}, Case{24, 6, 6, false, 2, 0, 8, 22},
                         Case{18, 6, 7, true, 3, 2, 8, 22}}) {
        QuietHost host;
        Workspace ws{host};
        ws.store.allocateStore();
        hardschool::Shape shape;
        shape.groups = c.groups;
        shape.hoursPerDay = c.hoursPerDay;
        shape.seed = c.seed;
        shape.tightSharedRooms = c.tightSharedRooms;
        shape.blockHours = c.blockHours;
        shape.vocationalGroups = c.vocational;
        shape.optionLinesMax = c.optionLines;
        shape.teacherLoad = c.teacherLoad;
        const hardschool::Made made = hardschool::build(ws.store, shape);
        if (c.teacherLoad > 0) {
            EXPECT_LE(made.teacherHours, made.teachers * c.teacherLoad);
        }
        if (c.vocational > 0) {
            EXPECT_GE(made.longBlocks, 5 * c.vocational);
        }
        GenerationOptions options;
        GenerationRun run(ws, options, RunMode::PlaceAll, c.seed);
        run.ctx.anotherCombination = nullptr;
        run.runToEnd();
        // The run built every hour's session (a school the checks refuse has none to judge).
        int real = 0;
        for (int i = 0; i <= ws.store.lastSessionIndex; ++i) real += ws.store.sessions[static_cast<size_t>(i)].line >= 0;
        EXPECT_EQ(real, made.hours) << c.groups << " groups, seed " << c.seed;
        EXPECT_EQ(testing::plantedFaults(ws, options, made.plantedSlots), "")
            << c.groups << " groups, " << c.hoursPerDay << " hours, seed " << c.seed;
    }
}

// Laboratories, gyms and the court free only a little beyond the hours they are used: the last rings get
// in only when the rings holding their rooms, or their own subject's other sessions, make way, or by a
// chain of moves that ends with every ring it moved placed.
TEST(CompletionSearch, CompletesASchoolWhoseSharedRoomsAreBusyNearlyAllWeek) {
    Started s(2, 2, 24, true);
    ASSERT_GT(unplaced(s.ws.store), 0);
    CompletionControl control;
    const CompletionFigures f = completeTimetable(s.ws, s.options, 2, control);
    // Some of the last rings go in by chains of moves, and the chains keep every rule too.
    EXPECT_GT(f.chains, 0);
    EXPECT_TRUE(f.complete);
    EXPECT_EQ(unplaced(s.ws.store), 0);
    EXPECT_EQ(testing::ruleFaults(s.ws.store), "");
}

TEST(CompletionSearch, TheSameSeedGivesTheSameTimetable) {
    Started a, b;
    CompletionControl control;
    const CompletionFigures fa = completeTimetable(a.ws, a.options, 11, control);
    const CompletionFigures fb = completeTimetable(b.ws, b.options, 11, control);
    EXPECT_EQ(fa.moves, fb.moves);
    EXPECT_EQ(fa.evictions, fb.evictions);
    EXPECT_EQ(fa.chains, fb.chains);
    EXPECT_GT(fa.chains, 0);
    EXPECT_EQ(placements(a.ws.store), placements(b.ws.store));
}

TEST(CompletionSearch, AStopLeavesAValidPartialTimetable) {
    // Stopped at the first progress, and at once by a time limit already past. The school leaves enough
    // sessions to the completion (twenty) that its first gain cannot be the last.
    for (int way = 0; way < 2; ++way) {
        Started s(2, 1, 24);
        const int before = unplaced(s.ws.store);
        std::atomic<bool> stop{false};
        CompletionControl control;
        control.stop = &stop;
        if (way == 0) control.onProgress = [&](int) { stop = true; };
        else control.deadline = std::chrono::steady_clock::now();
        const CompletionFigures f = completeTimetable(s.ws, s.options, 3, control);
        EXPECT_TRUE(f.stopped) << way;
        EXPECT_EQ(f.end, way == 0 ? CompletionEnd::Stopped : CompletionEnd::TimeLimit) << way;
        EXPECT_FALSE(f.complete) << way;
        EXPECT_LE(f.unplacedAfter, before) << way;
        EXPECT_EQ(f.unplacedAfter, unplaced(s.ws.store)) << way;
        EXPECT_EQ(testing::ruleFaults(s.ws.store), "") << way;
    }
}

TEST(CompletionSearch, TheWinningSeedOfTwoThreadsIsRepeatedByOne) {
    QuietHost host;
    Workspace ws(host);
    ws.store.allocateStore();
    hardschool::Shape shape;
    shape.groups = 12;
    shape.seed = 3;
    hardschool::build(ws.store, shape);
    Workspace fresh = ws;  // the data before any stage
    GenerationOptions options;
    auto start = [](Workspace& w, GenerationOptions& o, uint32_t seed, int) {
        return runStage(w, o, RunMode::PlaceAll, seed, nullptr).ended;
    };
    auto quiet = []() -> std::unique_ptr<Host> { return std::make_unique<QuietHost>(); };
    CompletionControl control;
    const CompletionFigures par = completeInParallel(ws, options, 21, 2, control, start, quiet);
    ASSERT_TRUE(par.complete);
    // The thread that lost was stopped by the win: nothing stopped the run itself.
    EXPECT_EQ(par.end, CompletionEnd::Complete);
    EXPECT_FALSE(par.stopped);
    EXPECT_EQ(par.threads, 2);
    EXPECT_EQ(par.seed, completionThreadSeed(21, par.thread));
    EXPECT_EQ(ws.host, &host);
    EXPECT_EQ(testing::ruleFaults(ws.store), "");

    // One thread with the winning seed: the first stage and the completion on the calling thread.
    QuietHost host1;
    Workspace one = fresh;
    one.host = &host1;
    GenerationOptions options1;
    ASSERT_TRUE(runStage(one, options1, RunMode::PlaceAll, par.seed, nullptr).ended);
    const CompletionFigures single = completeTimetable(one, options1, par.seed, control);
    EXPECT_TRUE(single.complete);
    EXPECT_EQ(single.moves, par.moves);
    EXPECT_EQ(placements(one.store), placements(ws.store));
}

// One group, a day of two hours and three rings of one hour (the second taught by secondTeacher): one
// ring is always left unplaced.
void overfullDay(School& s, const char* secondTeacher) {
    s.group("1A");
    for (const char* t : {"T1", "T2", "T3"}) s.teacher(t);
    for (const char* r : {"A1", "A2", "A3"}) s.room(r);
    for (const char* subj : {"MAT", "LEN", "HIS"}) s.subject(subj);
    s.ring(s.line("MAT", "1A", "T1", "A1", "1"));
    s.ring(s.line("LEN", "1A", secondTeacher, "A2", "1"));
    s.ring(s.line("HIS", "1A", "T3", "A3", "1"));
}

// Three lessons of one group in a week of two hours: one can never be placed. A search that can be
// stopped goes on until its time limit (or its stop), on one thread or two, and says so; one that nothing
// could stop ends on the stall instead of running forever. Every way leaves two lessons placed, no rule
// broken; before each shake, Kempe chains swap the two placed lessons' hours, and leave no more waiting.
// On two threads the second starts afresh from a new first stage, and what is kept is still valid.
TEST(CompletionSearch, NeverGivesUpWhileItCanBeStoppedAndTellsWhyItEnded) {
    struct Case {
        const char* name;
        int threads;
        bool deadline, giveUp;
        CompletionEnd end;
    };
    for (const Case c : {Case{"time limit", 1, true, false, CompletionEnd::TimeLimit},
                         Case{"time limit, two threads", 2, true, false, CompletionEnd::TimeLimit},
                         Case{"nothing to stop it", 1, false, false, CompletionEnd::Stalled},
                         Case{"asked to give up", 1, true, true, CompletionEnd::Stalled}}) {
        School s(1, 2);
        overfullDay(s, "T2");
        CompletionControl control;
        control.giveUpOnStall = c.giveUp;
        // A short wait for a fresh start, so that even a slow machine sees some within the time limit.
        control.freshStartSteps = 1000;
        // Long enough for many stalls on this school; the test only waits for it when the search goes on.
        if (c.deadline) control.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.giveUp ? 20000 : 1500);
        CompletionFigures f;
        if (c.threads == 1) {
            f = completeTimetable(s.ws, s.options, 4, control);
        } else {
            auto start = [](Workspace&, GenerationOptions&, uint32_t, int) { return true; };
            auto quiet = []() -> std::unique_ptr<Host> { return std::make_unique<QuietHost>(); };
            f = completeInParallel(s.ws, s.options, 4, c.threads, control, start, quiet);
        }
        EXPECT_EQ(completionEndName(f.end), std::string(completionEndName(c.end))) << c.name;
        EXPECT_FALSE(f.complete) << c.name;
        EXPECT_EQ(f.stopped, c.end == CompletionEnd::TimeLimit) << c.name;
        EXPECT_GT(f.kempeChains, 0) << c.name;
        // The second thread's best stops improving at once here, so it starts afresh again and again.
        EXPECT_EQ(f.freshStarts > 0, c.threads > 1) << c.name;
        EXPECT_EQ(f.unplacedAfter, 1) << c.name;
        EXPECT_EQ(unplaced(s.store()), 1) << c.name;
        EXPECT_EQ(testing::ruleFaults(s.store()), "") << c.name;
    }
}

// Two threads share their best timetable: one whose teacher T1 is away all week (in its own copy of the
// data) cannot place two of the three rings, and takes the other thread's timetable, which leaves one
// unplaced, when its own returns stop paying. Three rings for two hours, so neither can complete.
TEST(CompletionSearch, AThreadTakesAnotherThreadsBetterTimetable) {
    School s(1, 2);
    overfullDay(s, "T1");
    CompletionControl control;
    control.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    auto start = [](Workspace& w, GenerationOptions&, uint32_t, int thread) {
        if (thread == 1)
            for (char& c : w.store.teachers[0].availability) c = 'x';
        return true;
    };
    auto quiet = []() -> std::unique_ptr<Host> { return std::make_unique<QuietHost>(); };
    const CompletionFigures f = completeInParallel(s.ws, s.options, 4, 2, control, start, quiet);
    EXPECT_GE(f.adopted, 1);
    EXPECT_EQ(f.unplacedAfter, 1);
    EXPECT_EQ(unplaced(s.store()), 1);
    EXPECT_EQ(testing::ruleFaults(s.store()), "");
}

// The second thread starts afresh when its best stops improving; stopped in the first stage of a later
// round, it keeps its earlier round's timetable, with the figures that tell it (the first thread here
// cannot start, so the second thread's timetable is the one kept).
TEST(CompletionSearch, AThreadStoppedInAFreshFirstStageKeepsItsEarlierRound) {
    School s(1, 2);
    overfullDay(s, "T2");
    CompletionControl control;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
    control.deadline = deadline;
    control.freshStartSteps = 1000;
    std::atomic<int> starts{0};
    auto start = [&](Workspace&, GenerationOptions&, uint32_t, int thread) {
        if (thread == 0) return false;
        if (starts.fetch_add(1) > 0)
            while (std::chrono::steady_clock::now() < deadline + std::chrono::milliseconds(200))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    };
    auto quiet = []() -> std::unique_ptr<Host> { return std::make_unique<QuietHost>(); };
    const CompletionFigures f = completeInParallel(s.ws, s.options, 4, 2, control, start, quiet);
    EXPECT_EQ(starts.load(), 2);
    EXPECT_EQ(f.freshStarts, 1);
    EXPECT_EQ(f.thread, 1);
    EXPECT_EQ(f.unplacedAfter, 1);
    EXPECT_EQ(unplaced(s.store()), 1);
    EXPECT_EQ(testing::ruleFaults(s.store()), "");
}

// A connection of one line in each of 42 groups meets 21 rings at either hour, more than one list of
// rings in the way holds: all of them make way at once, and they go to the other hour (not after the
// search has shaken the timetable until fewer are in the way).
TEST(CompletionSearch, ARingWithMoreRingsInItsWayThanOneListHoldsIsPlaced) {
    const int groups = 42;
    School s(1, 2);
    s.subject("OPT");
    s.subject("MAT");
    std::vector<int> connection;
    for (int g = 0; g < groups; ++g) {
        const std::string n = std::to_string(g);
        s.group("G" + n);
        s.teacher("C" + n);
        s.teacher("S" + n);
    }
    for (int g = 0; g < groups; ++g) connection.push_back(s.ring(s.line("OPT", "G" + std::to_string(g), "C" + std::to_string(g), "", "1")));
    // One ring: the lowest member points to the highest, every other to the one below.
    for (int g = 0; g < groups; ++g) s.session(connection[static_cast<size_t>(g)]).next = connection[static_cast<size_t>(g == 0 ? groups - 1 : g - 1)];
    for (int g = 0; g < groups; ++g)
        placeRing(s.store(), s.ring(s.line("MAT", "G" + std::to_string(g), "S" + std::to_string(g), "", "1")), (g % 2) * s.unit());
    ASSERT_EQ(unplaced(s.store()), groups);
    CompletionControl control;
    control.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const CompletionFigures f = completeTimetable(s.ws, s.options, 1, control);
    EXPECT_TRUE(f.complete);
    EXPECT_EQ(f.restarts, 0);
    EXPECT_EQ(f.kicks, 0);
    EXPECT_EQ(unplaced(s.store()), 0);
    EXPECT_EQ(testing::ruleFaults(s.store()), "");
}

// A group has mathematics in two lines, once a day: the second line's teacher is there only on the first
// day, which the first line holds, so the first line moves to the other day and makes way at once.
TEST(CompletionSearch, AnotherLineOfTheSameSubjectMakesWayOnItsDay) {
    School s(2, 1);
    s.group("1A");
    s.teacher("T1");
    const int t2 = s.teacher("T2");
    s.subject("MAT");
    const int first = s.ring(s.line("MAT", "1A", "T1", "", "1"));
    s.ring(s.line("MAT", "1A", "T2", "", "1"));
    const int perDay = s.params().slotsPerDay();
    for (int i = perDay; i < 2 * perDay; ++i) s.store().teachers[static_cast<size_t>(t2)].availability[static_cast<size_t>(i)] = 'x';
    placeRing(s.store(), first, 0);
    CompletionControl control;
    control.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const CompletionFigures f = completeTimetable(s.ws, s.options, 1, control);
    EXPECT_TRUE(f.complete);
    EXPECT_EQ(f.restarts, 0);
    EXPECT_EQ(s.session(first).slot, perDay);
    EXPECT_EQ(testing::ruleFaults(s.store()), "");
}

// Two lab lines and one lab: the second line's teacher is free only at the hour the first line holds the
// lab, so the first must move out of the lab to its other hour. Lab lines with one session and with a
// block of two, and a lab free at the start or not; the fixed lesson of the second teacher stays put.
TEST(CompletionSearch, MovesARingOutOfAFullSharedRoomToMakeRoom) {
    for (int units = 1; units <= 2; ++units) {
        School s(1, 2 * units);
        s.group("1A");
        s.group("1B");
        s.group("1C");
        s.teacher("T1");
        s.teacher("T2");
        s.room("L1");
        s.room("A1");
        for (const char* subj : {"FIS", "BIO", "TUT"}) s.subject(subj);
        const std::string block = units == 1 ? "1" : "2";
        const int first = s.ring(s.line("FIS", "1A", "T1", "L*", block), units);
        const int second = s.ring(s.line("BIO", "1B", "T2", "L*", block), units);
        const int fixedRing = s.ring(s.line("TUT", "1C", "T2", "A1", block), units);
        // The first line holds the lab at the start of the day; the second teacher's other hours are fixed.
        for (int i = first - units + 1; i <= first; ++i) s.session(i).room2 = 0;
        placeRing(s.store(), first, 0);
        placeRing(s.store(), fixedRing, units * s.unit());
        for (int i = fixedRing - units + 1; i <= fixedRing; ++i) s.session(i).flags |= kSessionFixed;
        ASSERT_EQ(s.session(first).room, WILDCARD_ENTITY);
        ASSERT_GE(s.roomCells(0)[0], 0);  // the lab is full
        const int fixedSlot = s.session(fixedRing).slot;

        CompletionControl control;
        control.clearRooms = true;
        const CompletionFigures f = completeTimetable(s.ws, s.options, 5, control);
        EXPECT_TRUE(f.complete) << units;
        EXPECT_GE(f.evictions, 1) << units;
        EXPECT_EQ(unplaced(s.store()), 0) << units;
        EXPECT_EQ(ringStart(s.store(), second), 0) << units;
        EXPECT_EQ(ringStart(s.store(), first), units * s.unit()) << units;
        EXPECT_EQ(s.session(second).room2, 0) << units;
        EXPECT_EQ(s.session(first).room2, 0) << units;
        EXPECT_EQ(s.session(fixedRing).slot, fixedSlot) << units;
        EXPECT_EQ(testing::ruleFaults(s.store()), "") << units;
    }
}

// Three lessons of one group in a day of three hours, each in its own room: HIS's room is open only at the
// last hour, LEN's at the last two, MAT's all day. The only timetable puts MAT first: where the search
// weighs what other rings need, a lesson that can go anywhere takes the hour the others cannot use, so
// every such seed places the three with nobody moved. The threads of a parallel run go both ways.
TEST(CompletionSearch, AFreeSlotNobodyElseNeedsGoesFirst) {
    for (uint32_t seed = 1; seed <= 6; ++seed)
        EXPECT_NE(weighsNeed(completionThreadSeed(seed, 1)), weighsNeed(completionThreadSeed(seed, 0))) << seed;
    for (uint32_t seed = 2; seed <= 16; seed += 2) {
        ASSERT_TRUE(weighsNeed(seed));
        School s(1, 3);
        s.group("1A");
        for (const char* t : {"T1", "T2", "T3"}) s.teacher(t);
        for (const char* subj : {"MAT", "LEN", "HIS"}) s.subject(subj);
        s.room("A1");
        const int len = s.room("A2"), his = s.room("A3");
        for (int c = 0; c < 2 * s.unit(); ++c) s.store().rooms[static_cast<size_t>(his)].availability[static_cast<size_t>(c)] = 'x';
        for (int c = 0; c < s.unit(); ++c) s.store().rooms[static_cast<size_t>(len)].availability[static_cast<size_t>(c)] = 'x';
        const int m = s.ring(s.line("MAT", "1A", "T1", "A1", "1"));
        const int l = s.ring(s.line("LEN", "1A", "T2", "A2", "1"));
        const int h = s.ring(s.line("HIS", "1A", "T3", "A3", "1"));
        CompletionControl control;
        control.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const CompletionFigures f = completeTimetable(s.ws, s.options, seed, control);
        EXPECT_TRUE(f.complete) << seed;
        EXPECT_EQ(f.evictions, 0) << seed;
        EXPECT_EQ(s.session(m).slot, 0) << seed;
        EXPECT_EQ(s.session(l).slot, s.unit()) << seed;
        EXPECT_EQ(s.session(h).slot, 2 * s.unit()) << seed;
        EXPECT_EQ(testing::ruleFaults(s.store()), "") << seed;
    }
}

}  // namespace
}  // namespace sestavan::test
