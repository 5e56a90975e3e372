/*
 * Checks when BackupClock writes a backup on idle ticks, with time in seconds and a 10-minute
 * interval counted from the last backup. Fake writers record each path and clear the workspace
 * flags as real writers do, so the tests can show that a backup leaves the flags and paths as they
 * were.
 */
#include <gtest/gtest.h>

#include "app/backup_clock.h"
#include "store/scripted_host.h"

using namespace sestavan;

namespace {

struct BackupClockTest : ::testing::Test {
    ScriptedHost host;
    Workspace ws{host};
    BackupClock clock;
    BackupTarget target;
    std::vector<std::string> written;

    void SetUp() override {
        ASSERT_TRUE(ws.store.allocateStore());
        target.directory = "/escuela";
        target.name = "RESPALDO";
        // 10 minutes is 600 seconds, so starting at 1000 the first backup is due at the first tick
        // after 1600.
        target.intervalMinutes = 10;
        // Like the real writers, these clear the modified flags.
        target.writeData = [this](Workspace& w, const std::filesystem::path& p) {
            written.push_back(p.string());
            w.dataModified = false;
            return true;
        };
        target.writeSolution = [this](Workspace& w, const std::filesystem::path& p) {
            written.push_back(p.string());
            w.params().solutionDirty = 0;
            return true;
        };
        // Sets the last backup to 1000 seconds.
        clock.start(1000);
    }
};

TEST_F(BackupClockTest, WritesAtTheFirstTickPastTheInterval) {
    ws.params().dataPresent = 1;
    EXPECT_FALSE(clock.onIdle(ws, 1000, target));  // same second: nothing at all
    EXPECT_FALSE(clock.onIdle(ws, 1600, target));  // exactly 600 seconds is not more than the interval
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(clock.onIdle(ws, 1601, target));
    EXPECT_EQ(written, std::vector<std::string>{"/escuela/RESPALDO.DAT"});
    EXPECT_EQ(clock.lastBackup(), 1601);
    // The interval restarts at 1601, so one second later nothing is due.
    EXPECT_FALSE(clock.onIdle(ws, 1602, target));
}

// With no data, the tick at 2000 is recorded but nothing is written and the last backup stays
// 1000; at 2001, 1001 seconds have passed, which is more than 600.
TEST_F(BackupClockTest, WithoutDataTheIntervalKeepsRunningFromTheLastBackup) {
    EXPECT_FALSE(clock.onIdle(ws, 2000, target));
    EXPECT_EQ(clock.lastTick(), 2000);
    EXPECT_EQ(clock.lastBackup(), 1000);
    ws.params().dataPresent = 1;
    EXPECT_TRUE(clock.onIdle(ws, 2001, target));  // long overdue: written at the next tick
}

TEST_F(BackupClockTest, SolutionBackedUpWhenLoadedAndNothingCountsAsSaved) {
    ws.params().dataPresent = 1;
    ws.params().solutionLoaded = 1;
    ws.params().solutionDirty = 1;
    ws.dataModified = true;
    ws.dataPath = "/datos/CENTRO.DAT";
    ws.solutionPath = "/datos/CENTRO.R03";
    ASSERT_TRUE(clock.onIdle(ws, 1000 + 601, target));
    // The backup names come from the target, not from the loaded files: the solution goes to
    // ".R00" although the loaded one is ".R03".
    EXPECT_EQ(written, (std::vector<std::string>{"/escuela/RESPALDO.DAT", "/escuela/RESPALDO.R00"}));
    // The backup is not the user's save: the prompts of closing must still come.
    EXPECT_TRUE(ws.dataModified);
    EXPECT_EQ(ws.params().solutionDirty, 1);
    EXPECT_EQ(ws.dataPath, "/datos/CENTRO.DAT");
    EXPECT_EQ(ws.solutionPath, "/datos/CENTRO.R03");
}

}  // namespace
