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
#include <tuple>

#include "engine/completion_search.h"
#include "engine/generation_run.h"
#include "engine/generation_stages.h"
#include "hard_school.h"
#include "repair/grid_check.h"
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

// The rules a finished timetable must keep, read from the sessions: no group, teacher or room twice at one
// hour (the lines of one ring share their group), rings whole (every member placed, or none), no teacher on
// a prohibited hour, a subject at most once a day for a group.
std::string ruleFaults(const TimetableStore& st) {
    std::string faults = testing::gridFaults(st);
    const Parameters& p = st.params;
    const int h2 = p.slotsPerDay();
    std::map<std::tuple<int, int, int>, int> subjectDay;  // (group, subject, day) -> ring
    auto ringOf = [&](int s) {
        int lowest = s, q = s;
        for (int guard = 0; guard <= st.lastSessionIndex; ++guard) {
            q = st.sessions[static_cast<size_t>(q)].next;
            if (q == s || q < 0 || q > st.lastSessionIndex) break;
            lowest = std::min(lowest, q);
        }
        return lowest;
    };
    for (int i = 0; i <= st.lastSessionIndex; ++i) {
        const Session& s = st.sessions[static_cast<size_t>(i)];
        if (s.line < 0) continue;
        // Rings whole: every real member of a ring placed when one is.
        int q = s.next;
        for (int guard = 0; guard <= st.lastSessionIndex && q != i && q >= 0; ++guard) {
            const Session& m = st.sessions[static_cast<size_t>(q)];
            if (m.line >= 0 && (m.slot < 0) != (s.slot < 0)) faults += "ring split at " + std::to_string(i) + "\n";
            q = m.next;
        }
        if (s.slot < 0) continue;
        const int t = isReal(s.teacherR) ? s.teacherR : isReal(s.teacher) ? s.teacher : s.teacher2;
        if (isReal(t))
            for (int k = s.slot; k < s.slot + s.length; ++k)
                if (st.teachers[static_cast<size_t>(t)].availability[static_cast<size_t>(k)] == 'x')
                    faults += "teacher on a prohibited hour: session " + std::to_string(i) + "\n";
        auto [it, fresh] = subjectDay.emplace(std::make_tuple(s.group, s.subjectName, s.slot / h2), ringOf(i));
        if (!fresh && it->second != ringOf(i) && s.hourType != 'B')
            faults += "subject twice a day: session " + std::to_string(i) + "\n";
    }
    return faults;
}

// A planted school after its first stage, with sessions left unplaced.
struct Started {
    QuietHost host;
    Workspace ws{host};
    GenerationOptions options;
    explicit Started(uint32_t school = 2, uint32_t seed = 1) {
        ws.store.allocateStore();
        hardschool::Shape shape;
        shape.groups = 12;
        shape.seed = school;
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
    ASSERT_EQ(ruleFaults(s.ws.store), "");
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
    const CompletionFigures f = completeTimetable(s.ws, s.options, 7, control);
    EXPECT_TRUE(f.complete);
    EXPECT_FALSE(f.stopped);
    EXPECT_EQ(f.unplacedBefore, before);
    EXPECT_EQ(f.unplacedAfter, 0);
    EXPECT_EQ(unplaced(s.ws.store), 0);
    EXPECT_GT(f.moves, 0);
    EXPECT_LE(f.gapsAfter, f.gapsBefore);
    EXPECT_EQ(ruleFaults(s.ws.store), "");
    for (auto [i, slot] : fixed) EXPECT_EQ(s.ws.store.sessions[static_cast<size_t>(i)].slot, slot) << i;
}

TEST(CompletionSearch, TheSameSeedGivesTheSameTimetable) {
    Started a, b;
    CompletionControl control;
    const CompletionFigures fa = completeTimetable(a.ws, a.options, 11, control);
    const CompletionFigures fb = completeTimetable(b.ws, b.options, 11, control);
    EXPECT_EQ(fa.moves, fb.moves);
    EXPECT_EQ(fa.evictions, fb.evictions);
    EXPECT_EQ(placements(a.ws.store), placements(b.ws.store));
}

TEST(CompletionSearch, AStopLeavesAValidPartialTimetable) {
    // Stopped at the first progress, and at once by a time limit already past.
    for (int way = 0; way < 2; ++way) {
        Started s;
        const int before = unplaced(s.ws.store);
        std::atomic<bool> stop{false};
        CompletionControl control;
        control.stop = &stop;
        if (way == 0) control.onProgress = [&](int) { stop = true; };
        else control.deadline = std::chrono::steady_clock::now();
        const CompletionFigures f = completeTimetable(s.ws, s.options, 3, control);
        EXPECT_TRUE(f.stopped) << way;
        EXPECT_FALSE(f.complete) << way;
        EXPECT_LE(f.unplacedAfter, before) << way;
        EXPECT_EQ(f.unplacedAfter, unplaced(s.ws.store)) << way;
        EXPECT_EQ(ruleFaults(s.ws.store), "") << way;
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
    EXPECT_EQ(par.threads, 2);
    EXPECT_EQ(par.seed, completionThreadSeed(21, par.thread));
    EXPECT_EQ(ws.host, &host);
    EXPECT_EQ(ruleFaults(ws.store), "");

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

}  // namespace
}  // namespace sestavan::test
