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
#include "support/run_shell.h"

namespace sestavan::test {
namespace {

namespace fs = std::filesystem;

std::string run(const std::string& cmd, int* status = nullptr) { return runShell(cmd, status, ErrorOutput::Drop); }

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
        const auto subjects = subjectList(ws.store, EntityKind::Teacher, t);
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

TEST_F(PrintCommand, DataListsFromTheDataFileAlone) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    ScriptedHost host;
    Workspace ws(host);
    ASSERT_TRUE(ws.store.allocateStore());
    ASSERT_TRUE(readDataFile(ws, dir / "instituto.DAT"));
    auto data = [](const std::string& args, int* status) {
        return run("cd " + dir.string() + " && env -u DISPLAY " + SESTAVAN_CLI + " imprimir instituto.DAT " + args, status);
    };
    int status = -1;
    // Each teacher's block lists their lines with the subject's full name.
    data("--vista lista-profesores --lista-asignaturas -o estructura.pdf", &status);
    ASSERT_EQ(status, 0);
    std::string text = run("pdftotext " + (dir / "estructura.pdf").string() + " -");
    EXPECT_NE(text.find("Lista de profesores"), std::string::npos);
    // The first line taught by a named teacher.
    int teacher = -1, line = 0;
    for (; line < ws.store.lineCount && teacher < 0; ++line)
        for (int t = 0; t < ws.store.teacherCount; ++t)
            if (fieldText(ws.store.teachers[static_cast<size_t>(t)].abbrev) ==
                fieldText(ws.store.lines[static_cast<size_t>(line)].teacher))
                teacher = t;
    ASSERT_GE(teacher, 0);
    const SubjectLine& first = ws.store.lines[static_cast<size_t>(line - 1)];
    const size_t block = text.find(toUtf8(fieldText(ws.store.teachers[static_cast<size_t>(teacher)].text)));
    ASSERT_NE(block, std::string::npos);
    std::string subjectName;
    for (int n = 0; n < ws.store.subjectNameCount; ++n)
        if (fieldText(ws.store.subjectNames[static_cast<size_t>(n)].abbrev) == fieldText(first.subject))
            subjectName = toUtf8(fieldText(ws.store.subjectNames[static_cast<size_t>(n)].name));
    EXPECT_NE(text.find(subjectName, block), std::string::npos) << subjectName;

    data("--vista conexiones -o conexiones.pdf", &status);
    ASSERT_EQ(status, 0);
    text = run("pdftotext " + (dir / "conexiones.pdf").string() + " -");
    EXPECT_NE(text.find("Conexi\xC3\xB3n"), std::string::npos);
    data("--vista cuadro --filas grupos --columnas asignaturas -o cuadro.pdf", &status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(pageText("cuadro.pdf", 1).find("Cuadro de profesores por grupo y asignatura"), std::string::npos);
    data("--vista nombres-asignaturas -o nombres.pdf", &status);
    ASSERT_EQ(status, 0);
    text = pageText("nombres.pdf", 1);
    EXPECT_NE(text.find("Nombres de asignaturas"), std::string::npos);
    EXPECT_EQ(text.find("COLORFONDO"), std::string::npos);
    // The same kind twice is refused; a session list still needs the solution.
    data("--vista cuadro --filas grupos --columnas grupos -o mal.pdf", &status);
    EXPECT_EQ(status, 2);
    data("--vista fijas -o fijas.pdf", &status);
    EXPECT_EQ(status, 2);
    cli("--vista no-alternancia -o alternancia.pdf", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(pageText("alternancia.pdf", 1).find("Sesiones que no cumplen alternancia"), std::string::npos);
}

// The error list's first column is as wide as an A4 sheet: it is narrowed so that TABLA, LINEA and ITEM
// print beside it, on the same sheet, instead of the text repeating on three sheets.
TEST_F(PrintCommand, TheErrorListPrintsEveryFieldOnOneSheet) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    int status = -1;
    run("cd " + dir.string() + " && env -u DISPLAY " + SESTAVAN_CLI + " imprimir instituto.DAT --vista errores -o errores.pdf",
        &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(pages("errores.pdf"), 1);
    const std::string text = pageText("errores.pdf", 1);
    for (const char* heading : {"TEXTO", "TABLA", "LINEA", "ITEM", "EN ASIGNATURAS", "ASIGPROF"})
        EXPECT_NE(text.find(heading), std::string::npos) << heading;
}

}  // namespace
}  // namespace sestavan::test
