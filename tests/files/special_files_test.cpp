// A named pipe, a device or a socket given as a file is refused at once, as a file that cannot be read.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "files/comments_file.h"
#include "files/config_file.h"
#include "files/data_file.h"
#include "files/solution_file.h"
#include "fixtures.h"
#include "tables/dbf_table.h"

using namespace sestavan;
using namespace sestavan::testing;

namespace {

// A reader that waits on a pipe would hang the test; the alarm turns that into a failure.
struct HangGuard {
    HangGuard() { ::alarm(20); }
    ~HangGuard() { ::alarm(0); }
};

// The three kinds of file that are not regular, made in (or found beside) the test's folder.
struct SpecialFiles {
    TempDir dir;
    std::vector<std::filesystem::path> paths;
    int socketFd = -1;
    SpecialFiles(const std::string& name) {
        const auto pipe = dir / ("tubo" + name);
        EXPECT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
        paths.push_back(pipe);
        paths.push_back("/dev/zero");
        const auto sock = dir / ("enchufe" + name);
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
        EXPECT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        paths.push_back(sock);
    }
    ~SpecialFiles() { ::close(socketFd); }
};

}  // namespace

TEST(SpecialFiles, DataAndSolutionReadersRefuseThemAsUnreadable) {
    HangGuard guard;
    SpecialFiles files(".DAT");
    for (const auto& path : files.paths) {
        SCOPED_TRACE(path.string());
        Fixture f;
        makeSmallSchool(f.st());
        EXPECT_FALSE(readDataFile(f.ws, path));
        EXPECT_EQ(f.host.lastMessage(), "Imposible abrir archivo.");
        EXPECT_EQ(f.st().lineCount, 5);  // the store is not touched

        EXPECT_FALSE(readSolution(f.ws, path));
        EXPECT_EQ(f.host.lastMessage(), "Imposible abrir archivo");
        EXPECT_EQ(f.host.lastMessageId(), MessageId::CannotOpenFile);
    }
}

TEST(SpecialFiles, ConfigurationAndCommentReadersDoNotWaitOnThem) {
    HangGuard guard;
    SpecialFiles files(".CFG");
    for (const auto& path : files.paths) {
        SCOPED_TRACE(path.string());
        Fixture f;
        Configuration c;
        readConfigurationFile(f.ws, c, path, ConfigurationMode::Data);
        EXPECT_TRUE(f.host.messages.empty());
    }
    // The comments file is found beside the data file by name, so the pipe takes that name.
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "escuela.KOM").c_str(), 0666), 0);
    Fixture f;
    makeSmallSchool(f.st());
    f.ws.dataPath = dir / "escuela.DAT";
    EXPECT_EQ(readEntityComment(f.ws, EntityKind::Teacher, 0), kCommentNoRecord);
    EXPECT_EQ(f.host.lastMessage(), "Imposible abrir archivo de comentarios");
}

TEST(SpecialFiles, ADbaseTableThatIsNotARegularFileIsNotOpened) {
    HangGuard guard;
    SpecialFiles files(".dbf");
    for (const auto& path : files.paths) {
        SCOPED_TRACE(path.string());
        DbfTable t("Prof", path, {});
        EXPECT_FALSE(t.open(true));
        EXPECT_FALSE(t.open());
        EXPECT_EQ(t.lastError().rfind("No se puede leer la tabla Prof", 0), 0u) << t.lastError();
    }
}
