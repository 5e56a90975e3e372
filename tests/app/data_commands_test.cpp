#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "app/data_commands.h"
#include "files/solution_commands.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "support/temp_folder.h"

using namespace sestavan;

namespace {

// Records what the commands asked of the windows.
struct FakeWindows : ShellWindows {
    std::vector<std::string> log;
    Workspace* ws = nullptr;
    void closeChildWindows() override {
        log.push_back(std::string("close") + (ws && ws->validationEnabled ? "+validation" : ""));
    }
    void openDataWindow(bool fromTables) override { log.push_back(fromTables ? "data-from-tables" : "data"); }
    bool commitDataWindow() override {
        log.push_back("commit");
        return true;
    }
    void updateCaption() override { log.push_back("caption"); }
    void enableSolutionCommands(bool on) override { log.push_back(on ? "solution-on" : "solution-off"); }
    bool solutionSaves = true;
    bool saveSolution() override {
        log.push_back("save-solution");
        return solutionSaves;
    }
};

struct DataCommandsTest : ::testing::Test {
    ScriptedHost host;
    Workspace ws{host};
    FakeWindows windows;
    void SetUp() override {
        ASSERT_TRUE(ws.store.allocateStore());
        windows.ws = &ws;
        ws.lastDirectory = "/datos";
    }
};

TEST_F(DataCommandsTest, NewDataEmptiesTheStoreAndKeepsTheWeek) {
    ws.params().days = 6;
    ws.params().halfHours = 1;
    ws.params().solutionLoaded = 1;
    ws.store.teacherCount = 3;
    ws.errorRowsWritten = true;
    ws.solutionPath = "/datos/VIEJO.R02";
    newData(ws, windows);
    EXPECT_EQ(ws.store.teacherCount, 0);
    EXPECT_EQ(ws.params().days, 6);
    EXPECT_EQ(ws.params().halfHours, 0);
    EXPECT_EQ(ws.params().dataPresent, 1);
    EXPECT_EQ(ws.params().solutionLoaded, 0);
    EXPECT_FALSE(ws.errorRowsWritten);
    EXPECT_EQ(ws.dataPath, "/datos/anonimo.dat");
    EXPECT_EQ(ws.solutionPath, "/datos");
    EXPECT_EQ(dataName(ws), "anonimo");
    EXPECT_EQ(captionText(ws), "Sestavan  /datos/anonimo");
    // Child windows are closed with validation off, then the data window opens.
    EXPECT_EQ(windows.log, (std::vector<std::string>{"close", "caption", "data", "solution-off"}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Se ha habilitado espacio para un nuevo conjunto de datos.\nSu nombre es 'ANONIMO.DAT'");
    EXPECT_EQ(host.messages[0].title, kTitleInformation);
    EXPECT_TRUE(ws.validationEnabled);
}

TEST_F(DataCommandsTest, ModifiedDataAreOfferedForSavingFirst) {
    ws.params().dataPresent = 1;
    ws.dataPath = "/datos/CENTRO.DAT";
    ws.dataModified = true;
    host.answers = {answer::No};
    newData(ws, windows);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, w("Archivo actual (CENTRO) han sido modificado. ¿Salvar?"));
    EXPECT_EQ(host.messages[0].buttons, buttons::YesNo);
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Question);
}

TEST_F(DataCommandsTest, WrongExtensionRefusedAfterTheWindowsAreClosed) {
    ws.params().dataPresent = 1;
    ws.dataPath = "/datos/CENTRO.DAT";
    host.openFiles = {"/datos/notas.TXT"};
    EXPECT_FALSE(openData(ws, windows));
    EXPECT_EQ(windows.log, std::vector<std::string>{"close"});
    EXPECT_EQ(host.lastMessage(), w("La extensión debe ser 'DAT'"));
    EXPECT_EQ(host.messages.back().icon, MessageIcon::Error);
    EXPECT_EQ(ws.dataPath, "/datos/CENTRO.DAT");

    host.messages.clear();
    EXPECT_FALSE(openData(ws, windows));  // cancelled dialog
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DataCommandsTest, SaveOfAnonymousDataAsksForAName) {
    ws.params().dataPresent = 1;
    for (const char* path : {"/datos/anonimo.dat", "/datos/ANONIMO.DAT", "/datos/Anonimo.dat"}) {
        ws.dataPath = path;
        host.saveFiles.clear();  // the dialog is cancelled: nothing is written
        windows.log.clear();
        EXPECT_FALSE(saveData(ws, windows)) << path;
        EXPECT_TRUE(windows.log.empty()) << path;
    }
}

TEST_F(DataCommandsTest, CaptionShowsTheLoadedSolution) {
    ws.dataPath = "/DATOS/CENTRO.DAT";
    ws.solutionPath = "/DATOS/CENTRO.R03";
    EXPECT_EQ(captionText(ws), "Sestavan  /datos/centro");
    ws.params().solutionLoaded = 1;
    EXPECT_EQ(captionText(ws), "Sestavan  /datos/centro.r03");
    ws.dataPath = "/DATOS/AÑO.DAT";
    ws.params().solutionLoaded = 0;
    EXPECT_EQ(captionText(ws), "Sestavan  /datos/año");
}

}  // namespace

namespace {

// Data commands against real files in a folder of their own.
struct DataFilesTest : DataCommandsTest {
    test::TempFolder folder{"sestavan-data"};
    std::filesystem::path dir = folder.path();
    void SetUp() override {
        DataCommandsTest::SetUp();
        ws.lastDirectory = dir;
    }

    // A school of two teachers written to `name` in the folder; the store is emptied afterwards.
    std::filesystem::path writeSchool(const std::string& name) {
        TimetableStore& s = ws.store;
        s.params.dataPresent = 1;
        s.teacherCount = 2;
        setField(s.teachers[0].abbrev, "ANA");
        setField(s.teachers[1].abbrev, w("MUÑ"));
        for (int i = 0; i < 2; ++i) s.allocateGrids(s.teachers[i]);
        const auto path = dir / name;
        EXPECT_TRUE(saveDataAsFile(path));
        s.releaseGrids();
        s.clearData();
        s.params.dataPresent = 0;
        host.messages.clear();
        windows.log.clear();
        return path;
    }
    bool saveDataAsFile(const std::filesystem::path& path) {
        host.saveFiles = {path.string()};
        return saveDataAs(ws, windows);
    }
};

TEST_F(DataFilesTest, OpenReadsTheFileAndOpensTheDataWindow) {
    const auto path = writeSchool("centro.dat");
    host.openFiles = {path.string()};
    ASSERT_TRUE(openData(ws, windows));
    EXPECT_EQ(ws.store.teacherCount, 2);
    EXPECT_EQ(fieldText(ws.store.teachers[1].abbrev), w("MUÑ"));
    EXPECT_EQ(ws.dataPath, path);
    EXPECT_EQ(ws.lastDirectory, dir);
    EXPECT_EQ(dataName(ws), "centro");
    EXPECT_EQ(windows.log, (std::vector<std::string>{"close", "caption", "data", "solution-off"}));
}

TEST_F(DataFilesTest, SaveWritesToTheDataPathAndSaveAsEndsInDat) {
    const auto path = writeSchool("centro.dat");
    ASSERT_TRUE(openDataFile(ws, windows, path));
    ws.store.teacherCount = 1;
    ws.dataModified = true;
    windows.log.clear();
    ASSERT_TRUE(saveData(ws, windows));
    EXPECT_FALSE(ws.dataModified);
    EXPECT_EQ(windows.log, std::vector<std::string>{"commit"});  // the data window is committed first

    // Save as without an extension gives .DAT; the solution keeps its number under the new name.
    ws.solutionPath = dir / "centro.R04";
    ASSERT_TRUE(saveDataAsFile(dir / "copia"));
    EXPECT_EQ(ws.dataPath, dir / "copia.DAT");
    EXPECT_EQ(ws.solutionPath, dir / "copia.R04");
    EXPECT_TRUE(std::filesystem::exists(dir / "copia.DAT"));
    EXPECT_EQ(windows.log.back(), "caption");

    ASSERT_TRUE(openDataFile(ws, windows, dir / "copia.DAT"));
    EXPECT_EQ(ws.store.teacherCount, 1);
}

TEST_F(DataFilesTest, SaveAsOffersTheNameWithDatUnderTheProgramsFilter) {
    const auto path = writeSchool("centro.dat");
    ASSERT_TRUE(openDataFile(ws, windows, path));
    host.saveFiles.clear();
    EXPECT_FALSE(saveDataAs(ws, windows));
    ASSERT_EQ(host.saveDialogs.size(), 2u);  // the one that wrote the school, and this one
    EXPECT_EQ(host.saveDialogs.back().suggested, "centro.DAT");
    EXPECT_EQ(host.saveDialogs.back().filter, "Archivos de datos de Sestavan (*.DAT)|*.DAT");
}

TEST_F(DataFilesTest, DataNamedAnonimoAreSavedUnderANewName) {
    const auto path = writeSchool("anonimo.dat");
    ASSERT_TRUE(openDataFile(ws, windows, path));
    host.saveFiles = {(dir / "nuevo.dat").string()};
    ASSERT_TRUE(saveData(ws, windows));
    EXPECT_EQ(ws.dataPath, dir / "nuevo.dat");
    EXPECT_TRUE(host.saveFiles.empty());
}

TEST_F(DataFilesTest, AFileThatIsNotDataLeavesNothingToSaveOverIt) {
    const auto bad = dir / "roto.DAT";
    {
        std::ofstream(bad) << "esto no es un archivo de datos";
    }
    ASSERT_FALSE(openDataFile(ws, windows, bad));
    EXPECT_EQ(host.lastMessage(), "Fichero de datos incompatible.");
    EXPECT_EQ(ws.params().dataPresent, 0);
    EXPECT_EQ(windows.log, (std::vector<std::string>{"close", "caption"}));  // no data window
    // "Salvar datos" now has nothing to save: the file that failed is left as it was.
    EXPECT_FALSE(saveData(ws, windows));
    std::ifstream in(bad);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "esto no es un archivo de datos");
}

TEST_F(DataFilesTest, ClosingWithYesWritesTheModifiedData) {
    const auto path = writeSchool("centro.dat");
    ASSERT_TRUE(openDataFile(ws, windows, path));
    ws.store.teacherCount = 1;
    ws.dataModified = true;
    host.answers = {answer::Yes};
    closePrompts(ws, windows);
    EXPECT_FALSE(ws.dataModified);
    ASSERT_TRUE(openDataFile(ws, windows, path));
    EXPECT_EQ(ws.store.teacherCount, 1);
}

}  // namespace

namespace {

// A save asked for by "¿Salvar?" that cannot be written stops the command that asked: the data stay in
// memory, modified, and nothing is closed or read over them. The folder of the target is a regular file,
// which no one (root neither) can write into.
TEST_F(DataFilesTest, AFailedSaveStopsTheCommandThatAskedForIt) {
    const auto path = writeSchool("centro.dat");
    {
        std::ofstream(dir / "archivo") << "no es una carpeta";
    }
    const struct {
        const char* name;
        std::function<bool()> run;
    } commands[] = {
        {"new data", [&] { return newData(ws, windows); }},
        {"open data", [&] { return openData(ws, windows); }},
        {"open the named file", [&] { return openDataFile(ws, windows, path); }},
        {"close", [&] { return closePrompts(ws, windows); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        ws.dataModified = false;
        ASSERT_TRUE(openDataFile(ws, windows, path));
        ws.dataPath = dir / "archivo" / "centro.dat";
        ws.store.teacherCount = 1;
        ws.dataModified = true;
        host.messages.clear();
        host.answers = {answer::Yes};
        host.openFiles = {path.string()};
        windows.log.clear();
        EXPECT_FALSE(c.run());
        EXPECT_EQ(host.lastMessage(), "Imposible abrir archivo.");
        EXPECT_TRUE(ws.dataModified);
        EXPECT_EQ(ws.params().dataPresent, 1);
        EXPECT_EQ(ws.store.teacherCount, 1);
        EXPECT_EQ(ws.dataPath, dir / "archivo" / "centro.dat");
        EXPECT_EQ(host.openFiles.size(), 1u);  // no file was asked for
        EXPECT_EQ(windows.log, std::vector<std::string>{"commit"});  // nothing closed, nothing opened
    }
}

TEST_F(DataFilesTest, AFailedSaveOfTheSolutionKeepsItAndRefusesTheClose) {
    const auto path = writeSchool("centro.dat");
    ASSERT_TRUE(openDataFile(ws, windows, path));
    ws.params().solutionLoaded = 1;
    ws.params().solutionDirty = 1;
    windows.solutionSaves = false;
    host.answers = {answer::Yes};
    EXPECT_FALSE(closePrompts(ws, windows));

    // The solution commands that ask first stop the same way.
    {
        std::ofstream(dir / "archivo") << "no es una carpeta";
    }
    int closed = 0;
    SolutionCommandHooks hooks;
    hooks.closeSolutionWindows = [&] { ++closed; };
    for (const auto& run : {std::function<bool()>([&] { return newSolution(ws, hooks); }),
                            std::function<bool()>([&] { return openSolution(ws, hooks); })}) {
        ws.solutionPath = dir / "archivo" / "centro.R01";
        host.answers = {answer::Yes};
        host.openFiles = {(dir / "centro.R02").string()};
        EXPECT_FALSE(run());
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(ws.params().solutionLoaded, 1);
        EXPECT_EQ(ws.params().solutionDirty, 1);
        EXPECT_EQ(host.openFiles.size(), 1u);
    }
}

TEST_F(DataFilesTest, CancelOnClosingKeepsEverythingAsItWas) {
    const auto path = writeSchool("centro.dat");
    ASSERT_TRUE(openDataFile(ws, windows, path));
    ws.store.teacherCount = 1;
    ws.dataModified = true;
    ws.params().solutionLoaded = 1;
    ws.params().solutionDirty = 1;
    // Cancel on the data's question, then on the solution's (after No on the data's).
    for (const auto& script : {std::deque<int>{answer::Cancel}, std::deque<int>{answer::No, answer::Cancel}}) {
        host.messages.clear();
        host.answers = script;
        windows.log.clear();
        EXPECT_FALSE(closePrompts(ws, windows));
        EXPECT_EQ(host.messages.size(), script.size());
        for (const auto& m : host.messages) EXPECT_EQ(m.buttons, buttons::YesNoCancel);
        EXPECT_TRUE(ws.dataModified);
        EXPECT_EQ(ws.params().solutionDirty, 1);
        EXPECT_TRUE(windows.log.empty());
    }
    ws.dataModified = false;
    ASSERT_TRUE(openDataFile(ws, windows, path));
    EXPECT_EQ(ws.store.teacherCount, 2);  // the file was not written
}

}  // namespace
