// Pictures of the start page and of the help window for the README and the manual (under Xvfb at
// 1280x800): runs only when SESTAVAN_SCREENSHOTS names a folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QtTest/QTest>

#include "app/ui/help_window.h"
#include "app/ui/start_page.h"
#include "dataentry/ui/data_window.h"
#include "support/program_fixture.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

void settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

struct HelpPictures : test::ProgramFixture {
    QString out;
    void SetUp() override {
        out = qEnvironmentVariable("SESTAVAN_SCREENSHOTS");
        if (out.isEmpty()) GTEST_SKIP() << "SESTAVAN_SCREENSHOTS not set";
        QDir().mkpath(out);
        qputenv("SESTAVAN_EXAMPLE", QByteArray(SESTAVAN_SOURCE_DIR) + "/examples/instituto.DAT");
        startProgram("sestavan-help-pictures");
    }
    void start() {
        composeProgram();
        form->setGeometry(0, 0, 1280, 800);
        form->show();
        settle();
    }
};

}  // namespace

TEST_F(HelpPictures, StartPageAndHelp) {
    // Two schools opened before, so the page lists them.
    form->openDataFileAtStart(QString(SESTAVAN_SOURCE_DIR) + "/examples/musica.DAT");
    form->openDataFileAtStart(QString(SESTAVAN_SOURCE_DIR) + "/examples/instituto.DAT");
    form->saveWindowSettings();
    closeProgram();
    openProgram();
    start();
    ASSERT_TRUE(form->grab().save(out + "/start-page.png"));

    helpWindow().setGeometry(140, 60, 1000, 700);
    showHelp("primeros-pasos.html");
    settle();
    ASSERT_TRUE(helpWindow().grab().save(out + "/help-window.png"));
    helpWindow().hide();

    // F1 in the data window of the example school: the whole screen, both windows.
    form->openDataFileAtStart(QString(SESTAVAN_SOURCE_DIR) + "/examples/instituto.DAT");
    if (!form->dataWindow()) form->openDataWindow(false);
    settle();
    QWidget* target = form->dataWindow()->focusWidget() ? form->dataWindow()->focusWidget() : form->dataWindow();
    QTest::keyClick(target, Qt::Key_F1);
    helpWindow().setGeometry(380, 150, 880, 620);
    settle();
    EXPECT_EQ(helpWindow().currentPage(), "datos.html");
    ASSERT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(out + "/help-f1-data.png"));
    helpWindow().hide();
}
