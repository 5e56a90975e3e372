// The check and sessions commands of the batch front end, on a data file written by the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "files/data_file.h"
#include "prepare/school_fixture.h"
#include "support/temp_folder.h"

namespace sestavan {
namespace {

using testing::School;

struct CliRun {
    int status = -1;
    std::string out;
};

CliRun runCli(const std::string& args) {
    CliRun r;
    const std::string cmd = std::string(SESTAVAN_CLI) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct CliSchool : School {
    test::TempFolder folder{"sestavan_prepare_cli"};
    std::filesystem::path dir = folder.path();
    CliSchool() {
        subject("MAT");
        group("1A");
        teacher("P1");
        room("A1");
    }
    std::string save() {
        const auto path = dir / "ESCUELA.DAT";
        EXPECT_TRUE(writeDataFile(ws, path));
        return path.string();
    }
};

TEST(CliCommands, CheckPrintsTheErrorTableAndItsVerdict) {
    CliSchool s;
    s.line("MAT", "1A", "P1", "A1", "3", "21");
    const std::string clean = s.save();
    CliRun r = runCli("check " + clean);
    EXPECT_EQ(r.status, 0);
    auto rows = linesOf(r.out);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "ERRORES:\t\t-1\t-1");
    EXPECT_EQ(rows[1], "EN NOMBRES DE ASIGNATURAS\tNOMASG\t-1\t-1");

    s.line("XXX", "1A", "P1", "A1", "1", "1");
    const std::string faulty = s.save();
    r = runCli("check " + faulty + " --counting-checks");
    EXPECT_EQ(r.status, 1);
    rows = linesOf(r.out);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Asignatura desconocida en línea nº 2\tASIG\t1\t0"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "ADVERTENCIAS:\t\t-1\t-1"), rows.end());

    EXPECT_EQ(runCli("check").status, 2);
}

TEST(CliCommands, SessionsAreListedOnePerLine) {
    CliSchool s;
    s.line("MAT", "1A", "P1", "A1", "3", "21");
    const CliRun r = runCli("sessions " + s.save());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(linesOf(r.out), (std::vector<std::string>{"0\t0\tMAT\t1A\tP1\tA1\t2\t1\t0\t0\t2\t0\t0\t0",
                                                        "1\t0\tMAT\t1A\tP1\tA1\t2\t0\t0\t1\t2\t0\t0\t1",
                                                        "2\t0\tMAT\t1A\tP1\tA1\t2\t2\t0\t0\t1\t29999\t0\t2"}));
}

}  // namespace
}  // namespace sestavan
