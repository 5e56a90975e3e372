// The desktop program as it is wired, shown at 1280x800 with its data and solution windows, and the example
// school copied into its working folder: where the tests of windows working together start.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <filesystem>
#include <string>

#include "app/ui/main_form.h"
#include "dataentry/ui/data_window.h"
#include "solution/ui/solution_window.h"
#include "support/program_fixture.h"
#include "support/solved_example.h"

namespace sestavan::test {

struct ExampleProgram : ProgramFixture {
    std::filesystem::path dataFile;

    void startShown(const std::string& folderPrefix) {
        startProgram(folderPrefix, TempFolder::Enter::Yes);
        composeProgram();
        form->resize(1280, 800);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The example school opened as the command line opens a file; its data window.
    ui::TMarcoDatos* openExample() {
        dataFile = dir / "instituto.DAT";
        std::filesystem::copy_file(exampleFile("instituto.DAT"), dataFile);
        EXPECT_TRUE(form->openDataFileAtStart(QString::fromStdString(dataFile.string())));
        return qobject_cast<ui::TMarcoDatos*>(form->dataWindow());
    }
    // A timetable for the open data, saved beside it, in a solution window.
    ui::TMarcoSoluc* solve() {
        solveOpenData(ws(), 3);
        ws().solutionPath = dir / "instituto.R01";
        EXPECT_TRUE(form->saveSolutionNow());
        document->notifySolutionReplaced();
        form->openSolutionWindow();
        return static_cast<ui::TMarcoSoluc*>(form->activeSolutionWindow());
    }
    void activate(QMdiSubWindow* w) {
        form->mdiArea()->setActiveSubWindow(w);
        QApplication::processEvents();
    }
};

}  // namespace sestavan::test
