// Writers replace a file only once the new one is complete.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/data_file.h"
#include "files/safe_write.h"
#include "fixtures.h"

using namespace sestavan;
using namespace sestavan::testing;

namespace {
struct HookReset {
    ~HookReset() { beforeReplaceHook = nullptr; }
};
}  // namespace

TEST(SafeWrite, AWriterKilledBeforeTheRenameLeavesThePreviousFile) {
    TempDir dir;
    Fixture f;
    makeSmallSchool(f.st());
    ASSERT_TRUE(writeDataFile(f.ws, dir / "escuela.DAT"));
    const std::string before = readAll(dir / "escuela.DAT");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The process dies the moment the new file is complete, before it replaces the old one.
        beforeReplaceHook = [](const std::filesystem::path&) -> bool { _exit(0); };
        f.st().lineCount = 1;
        writeDataFile(f.ws, dir / "escuela.DAT");
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readAll(dir / "escuela.DAT"), before);

    Fixture g;
    EXPECT_TRUE(readDataFile(g.ws, dir / "escuela.DAT"));
    EXPECT_EQ(g.st().lineCount, 5);
}

TEST(SafeWrite, AnAbandonedWriteLeavesNoTemporaryFileAndReportsIt) {
    TempDir dir;
    HookReset reset;
    Fixture f;
    makeSmallSchool(f.st());
    ASSERT_TRUE(writeDataFile(f.ws, dir / "escuela.DAT"));
    const std::string before = readAll(dir / "escuela.DAT");
    std::filesystem::path seen;
    beforeReplaceHook = [&](const std::filesystem::path& t) {
        seen = t;
        EXPECT_EQ(t.parent_path(), dir.path());  // beside the target, so the rename stays on one disk
        return false;
    };
    f.ws.dataModified = true;
    f.st().lineCount = 1;
    EXPECT_FALSE(writeDataFile(f.ws, dir / "escuela.DAT"));
    EXPECT_EQ(f.host.lastMessage(), "Imposible abrir archivo.");
    EXPECT_TRUE(f.ws.dataModified);
    EXPECT_FALSE(seen.empty());
    EXPECT_FALSE(std::filesystem::exists(seen));
    EXPECT_EQ(readAll(dir / "escuela.DAT"), before);
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(SafeWrite, KeepsThePermissionsOfTheFileItReplaces) {
    TempDir dir;
    ASSERT_TRUE(writeFileSafely(dir / "a.txt", "uno"));
    std::filesystem::permissions(dir / "a.txt", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                                    std::filesystem::perms::group_read);
    ASSERT_TRUE(writeFileSafely(dir / "a.txt", "dos"));
    EXPECT_EQ(readAll(dir / "a.txt"), "dos");
    EXPECT_EQ(std::filesystem::status(dir / "a.txt").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
}
