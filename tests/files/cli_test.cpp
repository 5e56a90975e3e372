// The batch commands info, resave and resave-solution.
#include <gtest/gtest.h>

#include <cstdio>

#include "files/data_file.h"
#include "files/solution_file.h"
#include "fixtures.h"

using namespace sestavan;
using namespace sestavan::testing;

namespace {

int run(const std::string& args, std::string& out) {
    const std::string cmd = std::string(SESTAVAN_CLI) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    out.clear();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string q(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// As run, with standard error in the output.
int runWithErrors(const std::string& args, std::string& out) { return run(args + " 2>&1 #", out); }

void writeSchool(const TempDir& dir, bool withSolution) {
    Fixture f;
    makeSmallSchool(f.st());
    ASSERT_TRUE(writeDataFile(f.ws, dir / "escuela.DAT"));
    if (!withSolution) return;
    Session* s = f.st().sessions.data();
    for (int i = 0; i < 3; ++i) {
        s[i].line = i;
        s[i].subjectName = 0;
        s[i].group = 0;
        s[i].teacher = 0;
        s[i].room = 0;
        s[i].length = 2;
        s[i].next = i;
        s[i].slot = i == 2 ? -1 : 4 * i;
    }
    s[0].flags = kSessionFixed;
    s[1].flags = kSessionMarked;
    f.st().lastSessionIndex = 3;
    s[3].line = -1;
    s[3].next = 3;
    ASSERT_TRUE(writeSolution(f.ws, dir / "escuela.R01"));
}

}  // namespace

TEST(Cli, InfoSummarisesDataAndSolution) {
    TempDir dir;
    writeSchool(dir, true);
    std::string out;
    ASSERT_EQ(run("info " + q(dir / "escuela.DAT"), out), 0);
    EXPECT_NE(out.find("\"days\": 5, \"hoursPerDay\": 6, \"cuts\": [3, 0, 0, 0, 0, 0]"), std::string::npos) << out;
    EXPECT_NE(out.find("\"subjectNames\": 3, \"groups\": 2, \"teachers\": 3, \"rooms\": 2, \"subjectLines\": 5"),
              std::string::npos) << out;
    EXPECT_NE(out.find("\"assignmentRows\": 1, \"connections\": 1, \"flexibleConnections\": 1"), std::string::npos);
    EXPECT_NE(out.find("\"weeklyHours\": 15"), std::string::npos);
    EXPECT_NE(out.find("Revisi\xC3\xB3n"), std::string::npos);
    EXPECT_EQ(out.find("\"solution\""), std::string::npos);
    ASSERT_EQ(run("info " + q(dir / "escuela.DAT") + " " + q(dir / "escuela.R01"), out), 0);
    EXPECT_NE(out.find("\"sessions\": 3, \"placed\": 2, \"unplaced\": 1, \"fixed\": 1, \"marked\": 1"), std::string::npos)
        << out;
    EXPECT_EQ(run("info " + q(dir / "nada.DAT"), out), 1);
    EXPECT_EQ(run("info", out), 2);
}

TEST(Cli, ResaveWritesTheCurrentVersion) {
    TempDir dir;
    // A version "9" file with one teacher.
    std::string old = "ZEMTRA-V9.10E 5 6 0 0 5 2 0 0 1 0 0 0 0 0 0 ";
    std::string teacher(37, '\0');
    teacher.replace(0, 4, "Ruiz");
    teacher.replace(21, 3, "RUI");
    old += teacher + std::string(60, '.') + std::string(kDataCommentSize, '\0');
    writeAll(dir / "viejo.DAT", old);
    std::string out;
    ASSERT_EQ(run("resave " + q(dir / "viejo.DAT") + " " + q(dir / "nuevo.DAT"), out), 0);
    const std::string now = readAll(dir / "nuevo.DAT");
    EXPECT_EQ(now.rfind("ZEMTRA-VF.00E 5 6 ", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(dir / "nuevo.CFG"));
    Fixture f;
    ASSERT_TRUE(decodeDataFile(f.ws, now));
    EXPECT_EQ(fieldText(f.st().teachers[0].abbrev), "RUI");
    EXPECT_EQ(f.st().teachers[0].number, 10);

    writeSchool(dir, true);
    ASSERT_EQ(run("resave-solution " + q(dir / "escuela.DAT") + " " + q(dir / "escuela.R01") + " " + q(dir / "escuela.R02"),
                  out), 0);
    EXPECT_EQ(readAll(dir / "escuela.R02"), readAll(dir / "escuela.R01"));
    EXPECT_TRUE(std::filesystem::exists(dir / "escuela.T02"));
    EXPECT_EQ(run("resave " + q(dir / "nada.DAT") + " " + q(dir / "x.DAT"), out), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.DAT"));
}

// Read against other data, most sessions find no line; written back, they would lose them for good.
TEST(Cli, ResaveSolutionRefusesDataTheSolutionWasNotMadeFor) {
    TempDir dir;
    writeSchool(dir, true);
    Fixture other;
    makeSmallSchool(other.st());
    for (int i = 0; i < other.st().lineCount; ++i) setField(other.st().lines[i].subject, "FIS");
    ASSERT_TRUE(writeDataFile(other.ws, dir / "otra.DAT"));
    std::string out;
    EXPECT_EQ(runWithErrors("resave-solution " + q(dir / "otra.DAT") + " " + q(dir / "escuela.R01") + " " +
                                q(dir / "escuela.R02"),
                            out),
              1);
    EXPECT_NE(out.find("no corresponde a los datos (4 de 4 sesiones"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir / "escuela.R02"));
    EXPECT_FALSE(std::filesystem::exists(dir / "escuela.T02"));
}
