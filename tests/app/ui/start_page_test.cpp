// The start page: shown while no data are open, its buttons run the menu's commands, the example school is
// copied into the working folder and opened, and the recent files open as from the menu.
#include <gtest/gtest.h>

#include <QCommandLinkButton>
#include <QMdiArea>

#include <chrono>
#include <filesystem>

#include "app/ui/start_page.h"
#include "dataentry/ui/data_window.h"
#include "support/program_fixture.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

struct StartPageTest : test::ProgramFixture {
    StartPage* page = nullptr;
    void SetUp() override {
        qputenv("SESTAVAN_EXAMPLE", QByteArray(SESTAVAN_SOURCE_DIR) + "/examples/instituto.DAT");
        startProgram("sestavan-start");
        start();
    }
    void TearDown() override {
        qunsetenv("SESTAVAN_EXAMPLE");
        test::ProgramFixture::TearDown();
    }
    // The program as main() makes it.
    void start() {
        composeProgram();
        page = startPage;
        form->resize(1000, 700);
        form->show();
    }
    QCommandLinkButton* button(const char* name) { return page->findChild<QCommandLinkButton*>(name); }
};

}  // namespace

TEST_F(StartPageTest, NewDataFromThePageIsNewDataFromTheMenu) {
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->geometry(), form->mdiArea()->viewport()->rect());
    ASSERT_NE(button("InicioNuevosDatos"), nullptr);
    button("InicioNuevosDatos")->click();
    EXPECT_EQ(ws().params().dataPresent, 1);
    EXPECT_NE(form->dataWindow(), nullptr);
    EXPECT_EQ(form->currentMenuName(), "MenuDatos");
    EXPECT_EQ(host.lastMessage(), "Se ha habilitado espacio para un nuevo conjunto de datos.\nSu nombre es 'ANONIMO.DAT'");
    EXPECT_FALSE(page->isVisible());
}

TEST_F(StartPageTest, ExampleIsCopiedIntoTheWorkingFolderAndOpened) {
    ASSERT_TRUE(button("InicioEjemplo")->isEnabled());
    button("InicioEjemplo")->click();
    EXPECT_TRUE(std::filesystem::exists(dir / "instituto.DAT"));
    EXPECT_TRUE(std::filesystem::exists(dir / "instituto.CFG"));
    EXPECT_EQ(ws().dataPath, dir / "instituto.DAT");
    EXPECT_EQ(ws().store.teacherCount, 62);
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(form->recentFiles().value(0).toStdString(), (dir / "instituto.DAT").string());
    // A changed copy is the person's own: the next time it is opened as it is, not copied over.
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    std::filesystem::last_write_time(dir / "instituto.DAT", longAgo);
    closeProgram();
    openProgram();
    start();
    ASSERT_TRUE(page->openExample());
    EXPECT_EQ(std::filesystem::last_write_time(dir / "instituto.DAT"), longAgo);
}

TEST_F(StartPageTest, RecentFilesOpenAsFromTheMenu) {
    form->openDataFileAtStart(QString(SESTAVAN_SOURCE_DIR) + "/examples/musica.DAT");
    std::filesystem::copy_file(std::filesystem::path(SESTAVAN_SOURCE_DIR) / "examples" / "instituto.DAT",
                               dir / "gone.DAT");
    form->openDataFileAtStart(QString::fromStdString((dir / "gone.DAT").string()));
    form->saveWindowSettings();
    closeProgram();
    openProgram();
    start();
    ASSERT_TRUE(page->isVisible());
    ASSERT_NE(button("InicioReciente1"), nullptr);
    EXPECT_EQ(button("InicioReciente1")->text(), "gone.DAT");
    ASSERT_NE(button("InicioReciente2"), nullptr);
    EXPECT_EQ(button("InicioReciente2")->text(), "musica.DAT");
    // A file no longer there leaves the list, the menu's and the page's.
    std::filesystem::remove(dir / "gone.DAT");
    button("InicioReciente1")->click();
    EXPECT_EQ(form->recentFiles().size(), 1);
    page->refresh();
    EXPECT_EQ(button("InicioReciente1")->text(), "musica.DAT");
    button("InicioReciente1")->click();
    EXPECT_EQ(ws().dataPath.filename(), "musica.DAT");
    EXPECT_FALSE(page->isVisible());
}
