// Where the data and solution windows open inside the main window: maximised on a first start, as the
// configuration's default says, and where they were left once a configuration remembers them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>

#include "files/config_file.h"
#include "support/example_program.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

struct WindowPlacement : test::ExampleProgram {
    void SetUp() override { startShown("sestavan-placement"); }
    // The example school and a timetable for it, opened as the command line opens them.
    void openDataAndSolution() {
        ASSERT_NE(openExample(), nullptr);
        QApplication::processEvents();
        test::solveOpenData(ws(), 3);
        const std::filesystem::path solution = dir / "instituto.R01";
        ws().solutionPath = solution;
        ASSERT_TRUE(form->saveSolutionNow());
        ASSERT_TRUE(form->openSolutionFileAtStart(QString::fromStdString(solution.string())));
        QApplication::processEvents();
        ASSERT_NE(solutionFrame(), nullptr);
    }
    QMdiSubWindow* solutionFrame() {
        for (QMdiSubWindow* f : form->mdiArea()->subWindowList())
            if (f->widget() == form->activeSolutionWindow()) return f;
        return nullptr;
    }
};

// A first start in an empty folder, with the data and a solution named on the command line. The solution
// is read out of step with the data, so its window's first activation rebuilds it.
TEST_F(WindowPlacement, FirstStartOpensBothWindowsMaximised) {
    openDataAndSolution();
    EXPECT_TRUE(solutionFrame()->isMaximized());
    // Only the window in front is maximised in the frame; the data window comes forward maximised too.
    activate(form->dataSubWindow());
    EXPECT_TRUE(form->dataSubWindow()->isMaximized());
}

TEST_F(WindowPlacement, RememberedPlacesAreKept) {
    Configuration& c = form->configuration();
    c.dataWindowState = c.solutionWindowState = kWindowNormal;
    c.dataWindow = {30, 40, 530, 440};
    c.solutionWindow = {60, 50, 760, 550};
    openDataAndSolution();
    EXPECT_FALSE(solutionFrame()->isMaximized());
    EXPECT_EQ(solutionFrame()->geometry(), QRect(60, 50, 700, 500));
    EXPECT_FALSE(form->dataSubWindow()->isMaximized());
    EXPECT_EQ(form->dataSubWindow()->geometry(), QRect(30, 40, 500, 400));
}

}  // namespace
