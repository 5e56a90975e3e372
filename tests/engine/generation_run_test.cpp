/*
 * Drives GenerationRun over small fixture schools and checks what each run leaves: every session
 * placed and a save prompted, identical slots for an identical seed, a failure banner and unplaced
 * count when a ring cannot be placed, a stop that waits for generar, rings given up over a time
 * limit, and a session table prepared from the lines. Most tests clear buildSessionTable so the
 * run uses the rings the fixture set up. Progress is watched through callbacks set on
 * ctx.onDisplay.
 */
#include <gtest/gtest.h>

#include "engine/generation_run.h"
#include "engine/session_rings.h"
#include "engine_fixture.h"

namespace sestavan::test {
namespace {

// Three classes of a small school: every group has four subjects of 1, 2 and 3 hours.
void smallSchool(School& s) {
    const char* groups[] = {"1A", "1B", "2A"};
    const char* subjects[] = {"MAT", "LEN", "ING", "FIS"};
    for (const char* g : groups) s.group(g);
    for (int t = 0; t < 6; ++t) s.teacher("T" + std::to_string(t));
    for (const char* sub : subjects) s.subject(sub);
    // The counter is taken modulo 6 over the twelve lines, so each of the six teachers gets two
    // lines.
    int teacher = 0;
    for (const char* g : groups)
        for (int k = 0; k < 4; ++k) {
            const std::string sessions = k == 0 ? "111" : k == 1 ? "11" : "2";
            const int l = s.line(subjects[k], g, "T" + std::to_string(teacher++ % 6), "", sessions);
            // The third subject's line gets one ring made with a second argument of 2. Every other
            // line gets one ring per character of its session string.
            if (k == 2) s.ring(l, 2);
            else
                for (size_t i = 0; i < sessions.size(); ++i) s.ring(l);
        }
}

// Reads slots from index 0 through lastSessionIndex inclusive, so two runs can be compared slot by
// slot.
std::vector<int> slots(School& s) {
    std::vector<int> out;
    for (int i = 0; i <= s.store().lastSessionIndex; ++i) out.push_back(s.session(i).slot);
    return out;
}

TEST(GenerationRun, PlacesEverySessionAndAsksToSave) {
    School s;
    smallSchool(s);
    GenerationRun run(s.ws, s.options, mode::PlaceAll, 7);
    // Cleared so the run starts from the rings smallSchool built. The last test keeps the default
    // instead.
    run.buildSessionTable = false;
    int saves = 0;
    // Counts the calls, which must be exactly one, and clears solutionDirty so the check below
    // sees it reset.
    run.saveSolution = [&] {
        ++saves;
        s.params().solutionDirty = 0;  // as the solution writer does
        return true;
    };
    EXPECT_TRUE(run.runToEnd());
    EXPECT_EQ(unplacedSessions(s.store()), 0);
    EXPECT_EQ(run.ctx.display.unplaced, 0);
    EXPECT_EQ(run.ctx.display.banner, " \n* * *   F I N   * * * ");
    EXPECT_EQ(s.host.lastMessage(), w("Salvar solución?"));
    EXPECT_EQ(s.host.messages.back().title, kTitleConfirm);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(s.params().solutionDirty, 0);
    EXPECT_FALSE(run.isOpen());
    // No two sessions share a group's slot.
    for (int g = 0; g < s.store().groupCount; ++g) {
        int held = 0;
        for (int i = 0; i < s.params().weekSlots(); ++i)
            if (s.groupCells(g)[i] >= 0) ++held;
        EXPECT_EQ(held, 2 * (3 + 2 + 2 + 1));  // 8 hours a week per group
    }
}

TEST(GenerationRun, SameSeedSameTimetable) {
    School a, b;
    smallSchool(a);
    smallSchool(b);
    // Two schools built the same way and run with seed 1234 must give equal slot lists, so a run
    // is reproducible from its seed.
    GenerationRun ra(a.ws, a.options, mode::PlaceAll, 1234), rb(b.ws, b.options, mode::PlaceAll, 1234);
    ra.buildSessionTable = rb.buildSessionTable = false;
    ASSERT_TRUE(ra.runToEnd());
    ASSERT_TRUE(rb.runToEnd());
    EXPECT_EQ(slots(a), slots(b));
}

TEST(GenerationRun, AFailedRingIsShownResumedFromAndItsTwinSkipped) {
    School s(1, 6);  // one day: the group can have the subject once
    s.group("1A");
    s.teacher("T1");
    s.subject("MAT");
    const int l = s.line("MAT", "1A", "T1", "", "111");
    s.ring(l);
    s.ring(l);
    s.ring(l);
    GenerationRun run(s.ws, s.options, mode::PlaceAll, 3);
    run.buildSessionTable = false;
    std::vector<std::string> banners;
    // Stores a banner only when it differs from the last one, so a banner held over several
    // displays counts once.
    run.ctx.onDisplay = [&] {
        if (banners.empty() || banners.back() != run.ctx.display.banner) banners.push_back(run.ctx.display.banner);
    };
    EXPECT_TRUE(run.runToEnd());
    // Session 2 is placed, session 1 fails and session 0, its twin, is left unplaced without a
    // try.
    EXPECT_GE(s.session(2).slot, 0);
    EXPECT_EQ(s.session(1).slot, -1);
    EXPECT_EQ(s.session(0).slot, -1);
    int failures = 0;
    for (const std::string& b : banners)
        if (b.rfind("*\n* NO PUEDO COLOCAR *\n* MAT", 0) == 0) ++failures;
    EXPECT_EQ(failures, 1);  // the twin right after the failed ring is not tried again
    EXPECT_EQ(run.ctx.display.unplaced, 2);
}

TEST(GenerationRun, StopEndsTheSearchWithoutResumingAndGenerarGoesOnBelow) {
    School s;
    smallSchool(s);
    GenerationRun run(s.ws, s.options, mode::PlaceAll, 5);
    run.buildSessionTable = false;
    // Two steps of nextRingBelow down from lastSessionIndex.
    const int targetRing = nextRingBelow(s.store(), nextRingBelow(s.store(), s.store().lastSessionIndex)) ;
    bool pressed = false;
    run.ctx.onDisplay = [&] {
        // Presses stop once, the first time the display shows the index one above targetRing while
        // stop is visible.
        if (!pressed && run.ctx.display.current == targetRing + 1 && run.ctx.display.pararVisible) {
            pressed = true;
            run.parar();
        }
    };
    // A stopped run makes runToEnd return false.
    EXPECT_FALSE(run.runToEnd());
    EXPECT_TRUE(pressed);
    EXPECT_EQ(s.session(targetRing).slot, -1);
    EXPECT_TRUE(run.ctx.stopRequested);
    run.timerTick();  // a stopped run does not resume by itself
    EXPECT_FALSE(run.ended());
    EXPECT_EQ(s.session(targetRing).slot, -1);
    EXPECT_NE(run.ctx.display.banner.find("NO PUEDO COLOCAR"), std::string::npos);
    EXPECT_TRUE(run.ctx.display.generarVisible);
    // generar carries on below the interrupted ring to the end, and the target still stays
    // unplaced.
    run.generar();
    EXPECT_TRUE(run.ended());
    EXPECT_EQ(s.session(targetRing).slot, -1);
    EXPECT_LE(unplacedSessions(s.store()), 2);  // the interrupted ring, and a twin right after it
}

TEST(GenerationRun, ARingOverTheTimeLimitIsGivenUpAndTheRunGoesOn) {
    School s;
    smallSchool(s);
    s.options.maxMinutesPerSession = 1;
    GenerationRun run(s.ws, s.options, mode::PlaceAll, 5);
    run.buildSessionTable = false;
    run.ctx.secondsPerMinute = 0;  // every search is over its time at once
    run.ctx.pumpInterval = std::chrono::milliseconds(0);
    run.ctx.pumpEvery = 1;
    int failures = 0;
    run.ctx.onDisplay = [&] {
        if (run.ctx.display.banner.find("NO PUEDO COLOCAR") != std::string::npos) ++failures;
    };
    EXPECT_TRUE(run.runToEnd());
    // A ring is given up once its search has tried a few candidates; rings placed at once stay placed.
    EXPECT_GT(failures, 0);
    // At least one session is unplaced, but not all lastSessionIndex + 1 of them.
    EXPECT_GT(unplacedSessions(s.store()), 0);
    EXPECT_LT(unplacedSessions(s.store()), s.store().lastSessionIndex + 1);
}

TEST(GenerationRun, PreparesTheSessionTableFromTheLines) {
    School s;
    smallSchool(s);
    // Emptying the session table leaves the run to build it from the lines.
    s.store().lastSessionIndex = 0;
    s.store().clearSessions(true);
    s.host.answers = {answer::No};  // no counting checks
    GenerationRun run(s.ws, s.options, mode::PlaceAll, 11);
    const bool ended = run.runToEnd();
    // If the run does not end, the host's last message is shown.
    ASSERT_TRUE(ended) << s.host.lastMessage();
    EXPECT_GT(s.store().lastSessionIndex, 0);
    EXPECT_EQ(unplacedSessions(s.store()), 0);
    EXPECT_TRUE(s.ws.keysEnabled);
    EXPECT_TRUE(s.ws.solutionInStep);
}

}  // namespace
}  // namespace sestavan::test
