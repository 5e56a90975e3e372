// What the printing, web-page and export commands do with targets they cannot or must not write: a pipe,
// a link loop, a name too long, a write-protected file, a folder in the way, a process killed half-way,
// and a solution of another school. Each is refused with a Spanish reason and exit status 2 (1 for the
// solution), and whatever stood there before is left exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "support/temp_folder.h"
#include "support/run_shell.h"

namespace sestavan::test {
namespace {

namespace fs = std::filesystem;

std::string run(const std::string& cmd, int* status = nullptr) { return runShell(cmd, status); }

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool havePoppler() { return std::system("command -v pdfinfo >/dev/null 2>&1") == 0; }

// Every name of a folder with its size and kind: enough to see that nothing was added, removed or replaced.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const auto kind = fs::symlink_status(it->path(), ec).type();
        out[it->path().filename().string()] =
            kind == fs::file_type::regular ? std::to_string(std::hash<std::string>{}(slurp(it->path())))
                                           : "kind " + std::to_string(static_cast<int>(kind));
    }
    return out;
}

class OutputTargets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<TempFolder>("sestavan_targets");
        dir = folder->path();
        for (const char* name : {"instituto.DAT", "musica.DAT"})
            fs::copy_file(fs::path(SESTAVAN_SOURCE_DIR) / "examples" / name, dir / name, fs::copy_options::overwrite_existing);
        run("cd " + dir.string() + " && " + SESTAVAN_CLI + " generate instituto.DAT --seed 1 -o instituto.R01");
    }
    static void TearDownTestSuite() { folder.reset(); }
    static std::string cli(const std::string& args, int* status) {
        // No display, and never wait for ever: a pipe that blocked the writer would end the command here.
        return run("cd " + dir.string() + " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 " +
                       SESTAVAN_CLI + " " + args,
                   status);
    }
    static inline std::unique_ptr<TempFolder> folder;
    static inline fs::path dir;
};

// Hostile targets, each made fresh inside `t` and named relative to the working folder.
struct Hostile {
    const char* name;
    std::function<std::string(const fs::path& t)> make;  // answers the target to give
    const char* reason;                                  // part of the message
};

std::vector<Hostile> hostileTargets(const char* leaf) {
    const std::string file = leaf;
    return {
        {"named pipe", [=](const fs::path& t) { ::mkfifo((t / file).c_str(), 0666); return (t / file).string(); },
         "no es un archivo normal"},
        {"symlink loop", [=](const fs::path& t) {
             fs::create_symlink(t / "b", t / "a");
             fs::create_symlink(t / "a", t / "b");
             return (t / "a" / file).string();
         }, "bucle de enlaces"},
        {"long name", [=](const fs::path& t) { return (t / (std::string(300, 'n') + file)).string(); }, "demasiado largo"},
        {"write-protected file", [=](const fs::path& t) {
             std::ofstream(t / file) << "viejo";
             fs::permissions(t / file, fs::perms::owner_read | fs::perms::group_read);
             return (t / file).string();
         }, "protegido contra escritura"},
        {"folder in the way", [=](const fs::path& t) { fs::create_directories(t / file); return (t / file).string(); },
         "es una carpeta"},
        {"path through a file", [=](const fs::path& t) { std::ofstream(t / "f") << "x"; return (t / "f" / file).string(); },
         "no es una carpeta"},
    };
}

TEST_F(OutputTargets, PrintingRefusesEveryHostileTargetAtOnceAndLeavesItAlone) {
    for (const Hostile& h : hostileTargets("horario.pdf")) {
        SCOPED_TRACE(h.name);
        const fs::path t = dir / "print-targets";
        fs::remove_all(t);
        fs::create_directories(t);
        const std::string target = h.make(t);
        const auto before = snapshot(t);
        int status = -1;
        const std::string out = cli("imprimir instituto.DAT instituto.R01 --vista profesores -o '" + target + "'", &status);
        EXPECT_EQ(status, 2) << out;
        EXPECT_NE(out.find(h.reason), std::string::npos) << out.substr(0, 400);
        EXPECT_EQ(snapshot(t), before);
    }
}

TEST_F(OutputTargets, WebPagesRefuseEveryHostileFolderOrPageAndWriteNoPageAtAll) {
    for (const Hostile& h : hostileTargets("paginas")) {
        if (std::string(h.name) == "folder in the way") continue;  // a folder is what the pages want
        SCOPED_TRACE(h.name);
        const fs::path t = dir / "web-targets";
        fs::remove_all(t);
        fs::create_directories(t);
        const std::string target = h.make(t);
        const auto before = snapshot(t);
        int status = -1;
        const std::string out = cli("exportar-html instituto.DAT instituto.R01 --dir '" + target + "'", &status);
        // A pipe or a protected file named as the folder is no folder.
        EXPECT_EQ(status, 2) << out;
        EXPECT_EQ(out.find("terminate"), std::string::npos) << out;
        EXPECT_EQ(snapshot(t), before);
    }
    // One page that cannot be replaced: no page is written, so the index never links to a missing one.
    const fs::path web = dir / "web";
    fs::remove_all(web);
    int status = -1;
    ASSERT_EQ((cli("exportar-html instituto.DAT instituto.R01 --dir web", &status), status), 0);
    fs::remove(web / "index.html");
    fs::remove(web / "grupo-1.html");
    fs::permissions(web / "aula-1.html", fs::perms::owner_read);
    const auto before = snapshot(web);
    const std::string out = cli("exportar-html instituto.DAT instituto.R01 --dir web", &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("aula-1.html est\xC3\xA1 protegido contra escritura"), std::string::npos) << out;
    EXPECT_EQ(snapshot(web), before);
}

TEST_F(OutputTargets, AnExportStoppedByOneTableLeavesEveryTableAsItWas) {
    const fs::path x = dir / "intercambio";
    fs::remove_all(x);
    int status = -1;
    ASSERT_EQ((cli("exportar instituto.DAT instituto.R01 --formato colvara2001 --dir intercambio", &status), status), 0);
    for (const Hostile& h : hostileTargets("Soluc.dbf")) {
        if (std::string(h.name) == "long name" || std::string(h.name) == "path through a file") continue;
        SCOPED_TRACE(h.name);
        fs::remove_all(x / "a");
        fs::remove_all(x / "b");
        fs::remove_all(x / "soluc.dbf");
        fs::remove_all(x / "Soluc.dbf");
        if (std::string(h.name) == "symlink loop") {
            fs::create_symlink(x / "b", x / "soluc.dbf");
            fs::create_symlink(x / "soluc.dbf", x / "b");
        } else {
            h.make(x);
        }
        const auto before = snapshot(x);
        const std::string out =
            cli("exportar instituto.DAT instituto.R01 --formato colvara2001 --dir intercambio", &status);
        EXPECT_EQ(status, 2) << out;
        EXPECT_NE(out.find(h.reason), std::string::npos) << out;
        EXPECT_EQ(snapshot(x), before);
    }
}

// A PDF is complete before it replaces the old one: killed at any moment, the command leaves either the
// old file or a whole new one, never a truncated PDF.
TEST_F(OutputTargets, APrintKilledHalfWayLeavesTheOldPdfOrAWholeNewOne) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    int status = -1;
    cli("imprimir instituto.DAT instituto.R01 --vista grupos --solo 1A -o viejo.pdf", &status);
    ASSERT_EQ(status, 0);
    const std::string old = slurp(dir / "viejo.pdf");
    for (const char* delay : {"0.02", "0.05", "0.1", "0.15", "0.2", "0.3"}) {
        SCOPED_TRACE(delay);
        fs::copy_file(dir / "viejo.pdf", dir / "horario.pdf", fs::copy_options::overwrite_existing);
        run("cd " + dir.string() + " && (env -u DISPLAY " + SESTAVAN_CLI +
            " imprimir instituto.DAT instituto.R01 --vista profesores --lista-asignaturas -o horario.pdf >/dev/null 2>&1 & "
            "p=$!; sleep " + delay + "; kill -9 $p 2>/dev/null; wait $p)");
        const std::string now = slurp(dir / "horario.pdf");
        if (now == old) continue;
        run("pdfinfo " + (dir / "horario.pdf").string() + " >/dev/null", &status);
        EXPECT_EQ(status, 0) << "a PDF that no reader opens stands where a good one stood";
    }
}

TEST_F(OutputTargets, AnotherSchoolsSolutionIsRefusedEverywhere) {
    const struct {
        const char* args;
        const char* made;  // what must not appear
    } cases[] = {
        {"imprimir musica.DAT instituto.R01 --vista profesores -o otra.pdf", "otra.pdf"},
        {"exportar-html musica.DAT instituto.R01 --dir otra-web", "otra-web"},
        {"exportar musica.DAT instituto.R01 --formato colvara2002 --dir otra-x", "otra-x/Soluc.dbf"},
        {"exportar musica.DAT instituto.R01 --formato colvara2001 --dir otra-y", "otra-y/Soluc.dbf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        int status = -1;
        const std::string out = cli(c.args, &status);
        EXPECT_NE(status, 0);
        EXPECT_NE(out.find("no corresponde a los datos"), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(dir / c.made));
    }
}

// A refusal names the file at fault, never the command's own working folder, and never sends the batch
// user to a menu.
TEST_F(OutputTargets, MessagesNameTheFileAtFault) {
    int status = -1;
    fs::remove_all(dir / "import-area");
    ASSERT_EQ((cli("exportar instituto.DAT instituto.R01 --formato colvara2001 --dir import-area", &status), status), 0);
    const struct {
        std::string args;
        const char* named;
    } cases[] = {
        {"imprimir nada.DAT instituto.R01 --vista profesores -o p.pdf", "nada.DAT"},
        {"imprimir instituto.DAT nada.R01 --vista profesores -o p.pdf", "nada.R01"},
        {"imprimir nada.DAT --vista errores -o p.pdf", "nada.DAT"},
        {"exportar-html instituto.DAT nada.R01 --dir w", "nada.R01"},
        {"exportar nada.DAT --formato colvara2001 --dir e", "nada.DAT"},
        {"exportar instituto.DAT nada.R01 --formato colvara2001 --dir e", "nada.R01"},
        {"importar --desde colvara2002 --dir no-hay -o x.DAT", "no-hay"},
        {"importar --desde import --dir import-area -o falta/x.DAT", "falta/x.DAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string out = cli(c.args, &status);
        EXPECT_NE(status, 0);
        EXPECT_NE(out.find(c.named), std::string::npos) << out;
        EXPECT_EQ(out.find("sestavan-cli-"), std::string::npos) << out;  // the command's own folder
        EXPECT_EQ(out.find("Opciones /"), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace sestavan::test
