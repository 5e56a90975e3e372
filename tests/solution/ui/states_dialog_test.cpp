// "Estados anteriores": the states saved beside the data listed with their dates, one recovered with its
// solution (after the question about the changed solution), one deleted, then all of them.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include "engine/generation_run.h"
#include "files/data_file.h"
#include "solution/ui/states_dialog.h"
#include "store/occupancy_grid.h"
#include "store/scripted_host.h"
#include "support/temp_folder.h"
#include "support/solved_example.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

TEST(StatesDialog, RecoverDeleteAndDeleteAll) {
    test::TempFolder folder("states");
    const auto data = folder.path() / "musica.DAT";
    // The example is copied into a temporary folder so that the deletions later in the test touch
    // only the copy.
    std::filesystem::copy_file(std::filesystem::path(SESTAVAN_SOURCE_DIR) / "examples" / "musica.DAT", data);
    ScriptedHost host;
    Workspace ws{host};
    test::readAndSolve(ws, data, 3);
    ws.dataPath = data;
    int placed = -1;
    // Finds the first session with both a line and a slot set; the loop stops once one is found.
    for (int i = 0; i <= ws.store.lastSessionIndex && placed < 0; ++i)
        if (ws.store.sessions[static_cast<size_t>(i)].line >= 0 && ws.store.sessions[static_cast<size_t>(i)].slot >= 0) placed = i;
    ASSERT_GE(placed, 0);
    const int slot = ws.store.sessions[static_cast<size_t>(placed)].slot;
    // saveState returns the state's number: the first state keeps the session placed, the second,
    // saved after removeRing, has its slot at -1.
    ASSERT_EQ(saveState(ws), 1);
    removeRing(ws.store, placed, slot);
    ASSERT_EQ(saveState(ws), 2);
    ASSERT_EQ(ws.store.sessions[static_cast<size_t>(placed)].slot, -1);
    // Marking the solution as changed makes recovering ask whether to save it first.
    ws.store.params.solutionDirty = 1;

    int closed = 0;
    RecoverHooks hooks;
    hooks.closeWindows = [&] { ++closed; };
    {
        TFormEstados d(ws, hooks);
        ASSERT_EQ(d.list->topLevelItemCount(), 2);
        // The list order is not relied on, so the item is chosen by its "01" text; its second
        // column must show a date.
        QTreeWidgetItem* first = d.list->topLevelItem(0)->text(0) == "01" ? d.list->topLevelItem(0) : d.list->topLevelItem(1);
        EXPECT_FALSE(first->text(1).isEmpty());
        d.list->setCurrentItem(first);
        // The No answer goes to the question about the changed solution.
        host.answers = {answer::No};  // the changed solution is not saved
        d.BRecuperar->click();
        EXPECT_EQ(d.recovered(), 1);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // Recovering calls the closeWindows hook exactly once.
    EXPECT_EQ(closed, 1);
    EXPECT_NE(host.lastMessage().find("ha sido modificada"), std::string::npos);
    // The state's solution is back, under the data file's name.
    EXPECT_EQ(ws.store.sessions[static_cast<size_t>(placed)].slot, slot);
    EXPECT_EQ(ws.dataPath, data);
    EXPECT_EQ(ws.store.params.solutionLoaded, 1);

    TFormEstados d(ws, hooks);
    ASSERT_EQ(d.list->topLevelItemCount(), 2);
    // A fresh dialog is opened and the "02" state is selected by its text.
    QTreeWidgetItem* second = d.list->topLevelItem(0)->text(0) == "02" ? d.list->topLevelItem(0) : d.list->topLevelItem(1);
    d.list->setCurrentItem(second);
    d.BBorrar->click();
    EXPECT_EQ(d.list->topLevelItemCount(), 1);
    // Deleting one state removes both its files.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "musica.K02"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "musica.S02"));
    // "Borrar todos" asks first: No keeps them, Yes deletes them.
    host.answers = {answer::No};
    d.BBorrarTodos->click();
    EXPECT_EQ(d.list->topLevelItemCount(), 1);
    host.answers = {answer::Yes};
    d.BBorrarTodos->click();
    EXPECT_EQ(d.list->topLevelItemCount(), 0);
    // With the list empty, Recuperar is disabled, and the data file itself survives the deletions.
    EXPECT_FALSE(d.BRecuperar->isEnabled());
    EXPECT_TRUE(listStates(ws).empty());
    EXPECT_TRUE(std::filesystem::exists(data));
}

}  // namespace
