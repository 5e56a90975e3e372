// `sestavan-cli edit` end to end on the example school: reports on standard output, refusals in the exit
// status and the summary, bad input refused before anything is written, undo giving back the same file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int status = -1;
    std::string out;
};

CliRun runCli(const std::string& args) {
    const std::string cmd = std::string(SESTAVAN_CLI) + " --json " + args + " 2>/dev/null";
    CliRun r;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        while (fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    return r;
}

std::string lastLine(const std::string& out) {
    const size_t end = out.find_last_not_of('\n');
    const size_t start = out.rfind('\n', end);
    return out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class EditCommand : public ::testing::Test {
protected:
    sestavan::test::TempFolder folder{"sestavan_edit"};
    fs::path dir = folder.path();
    std::string dat, r01;
    void SetUp() override {
        fs::copy_file(fs::path(SESTAVAN_SOURCE_DIR) / "examples/instituto.DAT", dir / "instituto.DAT");
        dat = (dir / "instituto.DAT").string();
        r01 = (dir / "instituto.R01").string();
        ASSERT_EQ(runCli("generate " + dat + " --seed 1 -o " + r01).status, 0);
    }
};

TEST_F(EditCommand, OperationsReportsAndSummary) {
    const std::string out = (dir / "instituto.R02").string();
    const CliRun r = runCli("edit " + dat + " " + r01 + " -o " + out +
                         " 'quitar grupo 1C 1 1' 'poner grupo 1C 1 1' 'poner grupo 1C 1 1'"
                         " 'mover grupo 1C 1 1 grupo 1C 5 6' 'fijar grupo 1C 5 6' salvar-estado");
    EXPECT_EQ(r.status, 1);  // the second "poner" finds every identical session placed
    EXPECT_NE(r.out.find("== mover grupo 1C 1 1 grupo 1C 5 6\n  Para poner "), std::string::npos) << r.out;
    const std::string summary = lastLine(r.out);
    EXPECT_NE(summary.find("\"applied\": 5, \"refused\": 1"), std::string::npos) << summary;
    EXPECT_NE(summary.find("instituto.R02"), std::string::npos);
    EXPECT_TRUE(fs::exists(out));
    EXPECT_TRUE(fs::exists(dir / "instituto.K01"));
    EXPECT_TRUE(fs::exists(dir / "instituto.S01"));
    // "no-poner" refuses the displacing drag: nothing moved.
    const CliRun refused = runCli("edit " + dat + " " + r01 + " --answer no-poner 'mover grupo 1C 1 1 grupo 1C 5 6'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(lastLine(refused.out).find("\"sessionsMoved\": 0"), std::string::npos) << refused.out;
}

TEST_F(EditCommand, BadInputChangesAndWritesNothing) {
    const std::string out = (dir / "instituto.R05").string();
    for (const std::string op : {"'fijar grupo 9Z 1 1'", "'fijar grupo 1C 8 1'", "'fijar grupo 1C 1 2.5'", "'volar grupo 1C 1 1'",
                                 "'mover grupo 1C 1 1'"}) {
        const CliRun r = runCli("edit " + dat + " " + r01 + " -o " + out + " 'quitar grupo 1C 1 1' " + op);
        EXPECT_EQ(r.status, 2) << op;
        EXPECT_FALSE(fs::exists(out)) << op;
    }
}

TEST_F(EditCommand, UndoneOperationsWriteTheSameSolution) {
    const std::string plain = (dir / "instituto.R03").string(), undone = (dir / "instituto.R04").string();
    ASSERT_EQ(runCli("edit " + dat + " " + r01 + " -o " + plain).status, 0);
    std::ofstream(dir / "ops.txt") << "# a script\nquitar grupo 1C 1 1\npermutar grupo 1A 1 1 grupo 1A 1 2\n"
                                      "intercambiar-dias-horas 2 0 4 0 profesor OR3\ndeshacer\ndeshacer\nrehacer\ndeshacer\n"
                                      "deshacer\n";
    const CliRun r = runCli("edit " + dat + " " + r01 + " -o " + undone + " --script " + (dir / "ops.txt").string());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fileBytes(plain) == fileBytes(undone));
}

}  // namespace
