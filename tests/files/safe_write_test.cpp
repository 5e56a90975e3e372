// Writers replace a file only once the new one is complete.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "files/data_file.h"
#include "files/safe_write.h"
#include "fixtures.h"
#include "store/text_encoding.h"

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

TEST(SafeWrite, AWriteProtectedFileIsRefusedAndLeftIntact) {
    TempDir dir;
    Fixture f;
    makeSmallSchool(f.st());
    writeAll(dir / "escuela.DAT", "protegido");
    std::filesystem::permissions(dir / "escuela.DAT", std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
    f.ws.dataModified = true;
    EXPECT_FALSE(writeDataFile(f.ws, dir / "escuela.DAT"));
    EXPECT_EQ(f.host.lastMessage(), "Imposible abrir archivo.");
    EXPECT_EQ(f.host.lastMessageId(), MessageId::CannotOpenFile);
    EXPECT_TRUE(f.ws.dataModified);
    EXPECT_EQ(readAll(dir / "escuela.DAT"), "protegido");
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

namespace {
// What writeFileSafely answers in a child process that has given up root for the user "nobody": 1 for
// success, 0 for failure, -1 when the child could not become that user.
int writeAsNobody(const std::filesystem::path& target, std::string_view bytes) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
        _exit(writeFileSafely(target, bytes) ? 1 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
    return WEXITSTATUS(status);
}
}  // namespace

// A normal user may rename over a file he cannot write when the folder is his to write in; the writer
// must not. Run in a child that gives up root, since the tests may run as root.
TEST(SafeWrite, ANormalUserCannotReplaceAFileHeMayNotWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    writeAll(dir / "ajeno.txt", "de root");
    std::filesystem::permissions(dir / "ajeno.txt", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                                        std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    EXPECT_EQ(writeAsNobody(dir / "ajeno.txt", "cambiado"), 0);
    EXPECT_EQ(readAll(dir / "ajeno.txt"), "de root");
}

TEST(SafeWrite, WithNoRoomForATemporaryNameTheTargetIsWrittenInPlace) {
    TempDir dir;
    // The longest name a folder takes leaves no room for the temporary suffix.
    const std::string name(255 - 4, 'n');
    const auto target = dir / (name + ".DAT");
    ASSERT_TRUE(writeFileSafely(target, "uno"));
    EXPECT_EQ(readAll(target), "uno");
    ASSERT_TRUE(writeFileSafely(target, "dos, m\xE1s largo"));
    EXPECT_EQ(readAll(target), "dos, m\xE1s largo");
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(SafeWrite, AFolderThatRefusesNewNamesStillTakesAWritableTarget) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    TempDir dir;
    writeAll(dir / "abierto.txt", "uno");
    std::filesystem::permissions(dir / "abierto.txt", std::filesystem::perms::all & ~std::filesystem::perms::owner_exec &
                                                          ~std::filesystem::perms::group_exec & ~std::filesystem::perms::others_exec);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                 std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);
    EXPECT_EQ(writeAsNobody(dir / "abierto.txt", "dos"), 1);
    EXPECT_EQ(readAll(dir / "abierto.txt"), "dos");
}

TEST(SafeWrite, OnlyRegularFilesAreReplaced) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "tubo").c_str(), 0666), 0);
    EXPECT_FALSE(writeFileSafely(dir / "tubo", "uno"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "tubo"));
}

namespace {
// Every name in a folder, temporary files included.
std::vector<std::string> folderEntries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

// A set of files is written whole or not at all: one target that cannot be replaced stops every other
// one, before anything is written, with a Spanish reason that names it.
TEST(WriteTogether, AnyHostileTargetLeavesEveryFileAsItWas) {
    namespace fs = std::filesystem;
    const std::string longName(300, 'n');
    const struct {
        const char* name;
        std::function<fs::path(const fs::path&)> make;  // builds the hostile target in the folder
        const char* reason;                             // part of the message
    } cases[] = {
        {"named pipe", [](const fs::path& d) { ::mkfifo((d / "tubo").c_str(), 0666); return d / "tubo"; },
         "no es un archivo normal"},
        {"symlink loop", [](const fs::path& d) {
             fs::create_symlink(d / "b", d / "a");
             fs::create_symlink(d / "a", d / "b");
             return d / "a";
         }, "bucle de enlaces"},
        {"inside a symlink loop", [](const fs::path& d) {
             fs::create_symlink(d / "b", d / "a");
             fs::create_symlink(d / "a", d / "b");
             return d / "a" / "x.html";
         }, "bucle de enlaces"},
        {"link to nowhere", [](const fs::path& d) { fs::create_symlink(d / "nada" / "x", d / "roto"); return d / "roto"; },
         "no lleva a ning"},
        {"long name", [&](const fs::path& d) { return d / longName; }, "demasiado largo"},
        {"write-protected file", [](const fs::path& d) {
             writeAll(d / "protegido.dbf", "viejo");
             fs::permissions(d / "protegido.dbf", fs::perms::owner_read | fs::perms::group_read);
             return d / "protegido.dbf";
         }, "protegido contra escritura"},
        {"folder in the way", [](const fs::path& d) { fs::create_directory(d / "carpeta"); return d / "carpeta"; },
         "es una carpeta"},
        {"through a file", [](const fs::path& d) { writeAll(d / "f", "x"); return d / "f" / "x.html"; },
         "no es una carpeta"},
        {"missing folder", [](const fs::path& d) { return d / "falta" / "x.html"; }, "No existe la carpeta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeAll(dir / "bueno.dbf", "viejo");
        const fs::path hostile = c.make(dir.path());
        const auto before = folderEntries(dir.path());
        const std::string problem = targetProblem(hostile);
        EXPECT_NE(problem.find(fromUtf8(c.reason)), std::string::npos) << toUtf8(problem);
        // The good file comes first: it must not be replaced either.
        const std::string error = writeFilesTogether({{dir / "bueno.dbf", "nuevo"}, {hostile, "nuevo"}});
        EXPECT_EQ(error, problem);
        EXPECT_EQ(readAll(dir / "bueno.dbf"), "viejo");
        EXPECT_EQ(folderEntries(dir.path()), before);
    }
}

TEST(WriteTogether, ReplacesAllOrNothingAndKeepsNoTemporaryFile) {
    TempDir dir;
    HookReset reset;
    writeAll(dir / "a.dbf", "viejo a");
    writeAll(dir / "b.dbf", "viejo b");
    // A failure once every file is complete (a crash stood in by the hook) changes nothing.
    int calls = 0;
    beforeReplaceHook = [&](const std::filesystem::path&) { return ++calls < 2; };
    EXPECT_NE(writeFilesTogether({{dir / "a.dbf", "nuevo a"}, {dir / "b.dbf", "nuevo b"}, {dir / "c.dbf", "nuevo c"}}), "");
    EXPECT_EQ(readAll(dir / "a.dbf"), "viejo a");
    EXPECT_EQ(readAll(dir / "b.dbf"), "viejo b");
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"a.dbf", "b.dbf"}));

    beforeReplaceHook = nullptr;
    EXPECT_EQ(writeFilesTogether({{dir / "a.dbf", "nuevo a"}, {dir / "b.dbf", "nuevo b"}, {dir / "c.dbf", "nuevo c"}}), "");
    EXPECT_EQ(readAll(dir / "a.dbf"), "nuevo a");
    EXPECT_EQ(readAll(dir / "b.dbf"), "nuevo b");
    EXPECT_EQ(readAll(dir / "c.dbf"), "nuevo c");
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"a.dbf", "b.dbf", "c.dbf"}));
}

TEST(WriteTogether, PrepareFolderCreatesOrExplainsWithoutThrowing) {
    namespace fs = std::filesystem;
    TempDir dir;
    EXPECT_EQ(prepareFolder(dir / "nueva" / "sub"), "");
    EXPECT_TRUE(fs::is_directory(dir / "nueva" / "sub"));
    writeAll(dir / "f", "x");
    fs::create_symlink(dir / "l2", dir / "l1");
    fs::create_symlink(dir / "l1", dir / "l2");
    const struct {
        fs::path folder;
        const char* reason;
    } cases[] = {
        {dir / "f", "no es una carpeta"},
        {dir / "f" / "sub", "no es una carpeta"},
        {dir / "l1", "bucle de enlaces"},
        {dir / "l1" / "sub", "bucle de enlaces"},
        {dir / std::string(300, 'x'), "demasiado largo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string().substr(0, 80));
        const std::string problem = prepareFolder(c.folder);
        EXPECT_NE(problem.find(fromUtf8(c.reason)), std::string::npos) << toUtf8(problem);
    }
}
