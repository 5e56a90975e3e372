// The batch commands info, resave and resave-solution; what every command prints for a person and for
// scripts (--json).
#include <gtest/gtest.h>

#include <cstdio>

#include "files/data_file.h"
#include "files/solution_file.h"
#include "fixtures.h"

using namespace sestavan;
using namespace sestavan::testing;

namespace {

// Standard output and exit status of sestavan-cli; with json, as scripts call it (with --json).
int run(const std::string& args, std::string& out, bool json = true) {
    const std::string cmd = std::string(SESTAVAN_CLI) + (json ? " --json " : " ") + args + " 2>/dev/null";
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

namespace {

// The run time is the one figure of a record or summary that changes from run to run.
std::string withoutSeconds(std::string text) {
    for (const auto& [key, digits] : {std::pair<std::string, std::string>{"\"seconds\": ", "0123456789."},
                                      std::pair<std::string, std::string>{"horario); ", "0123456789,"}}) {
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            const size_t from = at + key.size();
            const size_t end = std::min(text.find_first_not_of(digits, from), text.size());
            text.replace(from, end - from, "T");
        }
    }
    return text;
}

}  // namespace

// Scripts that add --json, before the command, among its arguments or at the end, read the record they
// have always read.
TEST(Cli, JsonRecordIsTheSameWhereverTheFlagStands) {
    TempDir dir;
    const std::filesystem::path example = std::filesystem::path(SESTAVAN_SOURCE_DIR) / "examples" / "instituto.DAT";
    std::filesystem::copy_file(example, dir / "instituto.DAT");
    const std::string data = q(dir / "instituto.DAT");
    const std::string info =
        "{\n"
        "  \"parameters\": {\"days\": 5, \"hoursPerDay\": 6, \"cuts\": [3, 0, 0, 0, 0, 0], \"maxHoursPerTeacherDay\": 5, "
        "\"minHoursPerTeacherDay\": 1, \"halfHours\": 0},\n"
        "  \"counts\": {\"subjectNames\": 37, \"groups\": 24, \"teachers\": 62, \"rooms\": 30, \"subjectLines\": 293, "
        "\"subjectLinesInUse\": 293, \"assignmentRows\": 2, \"connections\": 43, \"flexibleConnections\": 1},\n"
        "  \"weeklyHours\": 739,\n"
        "  \"comment\": \"IES de ejemplo. Curso 2026-2027. Recreo despu\xC3\xA9s de la tercera hora. Las optativas de cada "
        "grupo se imparten a la vez (conexiones); Psicolog\xC3\xAD" "a y TIC rotan entre 2\xC2\xBA Bach A y B (conexi\xC3\xB3n "
        "flexible).\"\n"
        "}\n";
    std::string out;
    for (const std::string& args : {"--json info " + data, "info --json " + data, "info " + data + " --json"}) {
        ASSERT_EQ(run(args, out, false), 0);
        EXPECT_EQ(out, info) << args;
    }
    const std::string solution = q(dir / "instituto.R01");
    ASSERT_EQ(run("generate " + data + " --seed 1 -o " + solution, out), 0);
    EXPECT_EQ(withoutSeconds(out),
              "{\"seed\": 1, \"mode\": \"PonerTodas\", \"seconds\": T, \"realSessions\": 739, \"placed\": 739, "
              "\"unplaced\": 0, \"teacherGaps\": 110, \"prohibitedUnits\": 0, \"notPreferredUnits\": 5, "
              "\"weightingFailures\": 6, \"alternationFailures\": 154, \"incidents\": 0, \"ended\": true, "
              "\"solution\": \"" + (dir / "instituto.R01").string() + "\", \"stages\": [{\"mode\": \"PonerTodas\", "
              "\"power\": 2, \"seconds\": T, \"ended\": true, \"placed\": 739, \"unplaced\": 0}]}\n");
    ASSERT_EQ(run("edit " + data + " " + solution + " -o " + q(dir / "instituto.R02") +
                      " 'fijar grupo 1A 1 1' 'quitar grupo 1A 1 2'",
                  out),
              0);
    EXPECT_EQ(out, "== fijar grupo 1A 1 1\n   aplicada\n== quitar grupo 1A 1 2\n   aplicada\n"
                   "{\"applied\": 2, \"refused\": 0, \"sessionsMoved\": 1, \"placed\": 738, \"unplaced\": 1, "
                   "\"teacherGaps\": 110, \"solution\": \"" + (dir / "instituto.R02").string() + "\"}\n");
}

// Without --json each command says in a few Spanish lines what it read, placed, refused and wrote.
TEST(Cli, SummariesForAPerson) {
    TempDir dir;
    writeSchool(dir, true);
    const std::string data = q(dir / "escuela.DAT"), solution = q(dir / "escuela.R01");
    const std::string d = (dir / "escuela.DAT").string(), r = (dir / "escuela.R01").string();
    struct Case {
        std::string args;
        int status;
        std::string expected;
    };
    // A small school that generates (the small fixture's errors stop a run).
    const std::filesystem::path examples = std::filesystem::path(SESTAVAN_SOURCE_DIR) / "examples";
    for (const char* name : {"musica.DAT", "musica.CFG"}) std::filesystem::copy_file(examples / name, dir / name);
    const std::string music = q(dir / "musica.DAT"), musicSolution = q(dir / "musica.R01");
    const std::string m = (dir / "musica.DAT").string(), mr = (dir / "musica.R01").string();
    const std::string generated =
        "Sesiones colocadas: 108 de 108 (todas)\n"
        "Huecos de profesores: 12 medias horas; en horas prohibidas: 0; en horas no preferidas: 0\n"
        "Fallos de ponderaci\xC3\xB3n: 0; de alternancia: 52\n";
    const Case cases[] = {
        {"info " + data, 0,
         "Datos: " + d + "\nSemana: 5 d\xC3\xAD" "as de 6 horas\nAsignaturas: 3, profesores: 3, grupos: 2, aulas: 2\n"
         "L\xC3\xADneas de asignatura: 5 (5 en uso), 15 horas semanales; conexiones: 1 (1 flexible)\n"
         "Comentario: Horario del curso 2026-2027. Revisi\xC3\xB3n: enero.\n"},
        {"info " + data + " " + solution, 0,
         "Datos: " + d + "\nSemana: 5 d\xC3\xAD" "as de 6 horas\nAsignaturas: 3, profesores: 3, grupos: 2, aulas: 2\n"
         "L\xC3\xADneas de asignatura: 5 (5 en uso), 15 horas semanales; conexiones: 1 (1 flexible)\n"
         "Comentario: Horario del curso 2026-2027. Revisi\xC3\xB3n: enero.\n"
         "Soluci\xC3\xB3n: " + r + " (versi\xC3\xB3n F): 3 sesiones, 2 colocadas, 1 sin colocar, 1 fijadas, 1 marcadas\n"},
        // Refused by the checks: the reason, and no file.
        {"generate " + data + " --seed 3 -o " + q(dir / "nueva.R01"), 1,
         "No se ha generado ning\xC3\xBAn horario: Los errores impiden generar solucion.\n"
         "No se ha escrito ninguna soluci\xC3\xB3n.\n"},
        {"generate " + music + " --seed 3", 0,
         generated + "Soluci\xC3\xB3n no guardada (para guardarla: -o ARCHIVO.R01)\n"
                     "Semilla 3 (--seed 3 repite este horario); T s\n"},
        {"generate " + music + " --seed 3 -o " + musicSolution, 0,
         generated + "Soluci\xC3\xB3n escrita en " + mr + "\nSemilla 3 (--seed 3 repite este horario); T s\n"},
        {"info " + music, 0,
         "Datos: " + m + "\nSemana: 5 d\xC3\xAD" "as de 6 horas, en medias horas\n"
         "Asignaturas: 8, profesores: 10, grupos: 6, aulas: 7\n"
         "L\xC3\xADneas de asignatura: 34 (34 en uso), 54 horas semanales; conexiones: 6 (0 flexibles)\n"
         "Comentario: Escuela de m\xC3\xBAsica de ejemplo: clases por la tarde en medias horas; las clases de "
         "instrumento de cada curso se dan a la vez (conexiones).\n"},
        {"edit " + music + " " + musicSolution + " 'fijar grupo 1EE 2 1' 'quitar grupo 1EE 1 1'", 1,
         "== fijar grupo 1EE 2 1\n   aplicada\n== quitar grupo 1EE 1 1\n   no aplicada: no hay ninguna sesi\xC3\xB3n en esa celda\n"
         "Operaciones aplicadas: 1; no aplicadas: 1; sesiones movidas: 0\n"
         "Sesiones colocadas: 108; sin colocar: 0; huecos de profesores: 12\n"
         "Soluci\xC3\xB3n no guardada (para guardarla: -o ARCHIVO.R02)\n"},
        {"edit " + music + " " + musicSolution + " -o " + q(dir / "musica.R02") + " 'fijar grupo 1EE 2 1'", 0,
         "== fijar grupo 1EE 2 1\n   aplicada\n"
         "Operaciones aplicadas: 1; no aplicadas: 0; sesiones movidas: 0\n"
         "Sesiones colocadas: 108; sin colocar: 0; huecos de profesores: 12\n"
         "Soluci\xC3\xB3n escrita en " + (dir / "musica.R02").string() + "\n"},
        {"exportar-html " + music + " " + musicSolution + " --dir " + q(dir / "web"), 0,
         "24 p\xC3\xA1ginas web escritas en " + (dir / "web").string() + "\nPara verlas, abra " +
             (dir / "web" / "index.html").string() + "\n"},
        {"imprimir " + music + " " + musicSolution + " --vista grupos -o " + q(dir / "g.pdf"), 0,
         "6 p\xC3\xA1ginas escritas en " + (dir / "g.pdf").string() + "\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(run(c.args, out, false), c.status) << c.args;
        EXPECT_EQ(withoutSeconds(out), c.expected) << c.args;
    }
}

// "help ORDEN" and "ORDEN --help" give one command's synopsis; --commands lists them for the shell.
TEST(Cli, HelpOfOneCommand) {
    std::string out, again;
    ASSERT_EQ(run("help generate", out, false), 0);
    EXPECT_EQ(out.rfind("Uso: sestavan-cli generate DATA.DAT", 0), 0u) << out;
    EXPECT_NE(out.find("--json"), std::string::npos);
    ASSERT_EQ(run("generate --help", again, false), 0);
    EXPECT_EQ(again, out);
    ASSERT_EQ(run("--commands", out, false), 0);
    for (const char* name : {"check\n", "edit\n", "generate\n", "info\n", "imprimir\n"})
        EXPECT_NE(out.find(name), std::string::npos) << name;
    ASSERT_EQ(run("--version", out, false), 0);
    EXPECT_EQ(out.rfind("sestavan-cli ", 0), 0u);
    EXPECT_EQ(run("help no-existe", out, false), 2);
}
