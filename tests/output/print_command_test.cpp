// `sestavan-cli imprimir` on the example school, read back with poppler's tools: the PDF has the pages
// the selection asks for, and each teacher's page carries that teacher's name and subjects.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "files/data_file.h"
#include "files/solution_file.h"
#include "output/timetable_pages.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "support/temp_folder.h"

namespace sestavan::test {
namespace {

namespace fs = std::filesystem;

std::string run(const std::string& cmd, int* status = nullptr) {
    std::string out;
    if (FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r")) {
        std::array<char, 4096> buf{};
        while (fgets(buf.data(), static_cast<int>(buf.size()), p)) out += buf.data();
        const int rc = pclose(p);
        if (status) *status = WEXITSTATUS(rc);
    }
    return out;
}

bool havePoppler() { return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") == 0; }

class PrintCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<TempFolder>("sestavan_print");
        dir = folder->path();
        fs::copy_file(fs::path(SESTAVAN_SOURCE_DIR) / "examples" / "instituto.DAT", dir / "instituto.DAT",
                      fs::copy_options::overwrite_existing);
        run("cd " + dir.string() + " && " + SESTAVAN_CLI + " generate instituto.DAT --seed 1 -o instituto.R01");
    }
    static void TearDownTestSuite() { folder.reset(); }
    static std::string cli(const std::string& args, int* status = nullptr) {
        // No display: the command must not need one.
        return run("cd " + dir.string() + " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + SESTAVAN_CLI +
                       " imprimir instituto.DAT instituto.R01 " + args,
                   status);
    }
    static int pages(const std::string& pdf) {
        const std::string info = run("pdfinfo " + (dir / pdf).string());
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    }
    static std::string pageText(const std::string& pdf, int page) {
        const std::string n = std::to_string(page);
        return run("pdftotext -f " + n + " -l " + n + " " + (dir / pdf).string() + " -");
    }
    static inline std::unique_ptr<TempFolder> folder;
    static inline fs::path dir;
};

TEST_F(PrintCommand, OneTeacherPerPageWithNameAndSubjects) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing (scripts/install-deps.sh installs them)";
    ASSERT_TRUE(fs::exists(dir / "instituto.R01"));
    int status = -1;
    cli("--vista profesores --uno-por-hoja --lineas --lista-asignaturas -o prof.pdf", &status);
    ASSERT_EQ(status, 0);

    ScriptedHost host;
    Workspace ws(host);
    ASSERT_TRUE(ws.store.allocateStore());
    ASSERT_TRUE(readDataFile(ws, dir / "instituto.DAT"));
    ASSERT_TRUE(readSolution(ws, dir / "instituto.R01"));
    const int teachers = ws.store.teacherCount;
    ASSERT_EQ(pages("prof.pdf"), teachers);
    for (int t : {0, 1, teachers / 2, teachers - 1}) {
        SCOPED_TRACE(t);
        const std::string text = pageText("prof.pdf", t + 1);
        EXPECT_NE(text.find(toUtf8(fieldText(ws.store.teachers[t].text))), std::string::npos);
        const auto subjects = subjectList(ws.store, LayoutEntity::Teachers, t);
        ASSERT_FALSE(subjects.empty());
        for (const SubjectListRow& r : subjects) EXPECT_NE(text.find(toUtf8(r.subjectName)), std::string::npos) << r.subjectName;
        // Nobody else's name on the page.
        const int other = (t + 1) % teachers;
        EXPECT_EQ(text.find(toUtf8(fieldText(ws.store.teachers[other].text))), std::string::npos);
    }
}

TEST_F(PrintCommand, SelectionOverviewsListsAndRefusals) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    int status = -1;
    cli("--vista grupos --solo 1A,2B --uno-por-hoja -o g.pdf", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pages("g.pdf"), 2);
    EXPECT_NE(pageText("g.pdf", 2).find("2B"), std::string::npos);
    cli("--vista aulas-dias --a3 --horizontal -o a.pdf", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(run("pdfinfo " + (dir / "a.pdf").string()).find("1191 x 842"), std::string::npos);  // A3 landscape
    EXPECT_NE(pageText("a.pdf", 1).find("HORARIO x AULA"), std::string::npos);
    cli("--vista colocadas -o c.pdf", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(pageText("c.pdf", 1).find("Sesiones colocadas"), std::string::npos);
    cli("--vista profesores --solo NADIE -o none.pdf", &status);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(fs::exists(dir / "none.pdf"));
    cli("--vista alumnos -o x.pdf", &status);
    EXPECT_EQ(status, 2);
}

}  // namespace
}  // namespace sestavan::test
