// Every way into a generation reaches the window "Generar" in its own mode: the six modes of the main
// menu, the solution window's placing and moving of the edited session, and the placing of displaced
// sessions; the completion search runs from its menu item; the report offers the view of its changes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "engine/generation_run.h"
#include "engine/ui/changes_dialogs.h"
#include "engine/ui/generation_window.h"
#include "files/data_file.h"
#include "solution/saved_states.h"
#include "solution/ui/dialog_report.h"
#include "solution/ui/solution_window.h"
#include "store/occupancy_grid.h"
#include "store/text_encoding.h"
#include "store/ui/document.h"
#include "support/program_fixture.h"
#include "support/solved_example.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

struct EntryPoints : test::ProgramFixture {
    std::vector<RunMode> shown;
    void SetUp() override {
        startProgram("sestavan-entry", test::TempFolder::Enter::Yes);
        composeProgram();
        test::readAndSolve(ws(), test::exampleFile("musica.DAT"), 4);
    }
    void TearDown() override {
        setReportChangeView({});
        ProgramFixture::TearDown();
    }
    // Leaves the window "Generar" with "Salir" once it shows, noting its mode.
    void leaveWindow() {
        QTimer::singleShot(0, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* g = dynamic_cast<TFormGenerar*>(top); g && g->isVisible()) {
                    shown.push_back(g->run().mode());
                    g->BSalir->click();
                    return;
                }
            ADD_FAILURE() << "no window Generar";
        });
    }
};

TEST_F(EntryPoints, EveryModeOpensTheWindowGenerar) {
    const std::pair<const char*, RunMode> menu[] = {
        {"PonerTodas", RunMode::PlaceAll},           {"PonerNoColocadas", RunMode::PlaceUnplaced},
        {"PonerEditada", RunMode::PlaceEdited},      {"MoverNoCondic", RunMode::MoveFailing},
        {"MoverMarcadas", RunMode::MoveMarked},      {"MoverEditada", RunMode::MoveEdited}};
    std::vector<RunMode> expected;
    for (const auto& [action, mode] : menu) {
        ASSERT_TRUE(form->action(action)->isEnabled()) << action;
        leaveWindow();
        form->action(action)->trigger();
        expected.push_back(mode);
    }
    EXPECT_EQ(shown, expected);

    // From the solution window: the edited session placed or moved by generation, and the displaced
    // sessions of a report placed by generation.
    form->openSolutionWindow();
    auto* w = static_cast<TMarcoSoluc*>(form->activeSolutionWindow());
    ASSERT_NE(w, nullptr);
    TimetableStore& st = ws().store;
    int placed = -1;
    for (int i = 0; i <= st.lastSessionIndex && placed < 0; ++i)
        if (st.sessions[static_cast<size_t>(i)].line >= 0 && st.sessions[static_cast<size_t>(i)].slot >= 0) placed = i;
    ASSERT_GE(placed, 0);
    shown.clear();
    leaveWindow();
    EXPECT_TRUE(w->editor().moveByGeneration(placed));
    removeRing(st, placed, st.sessions[static_cast<size_t>(placed)].slot);
    leaveWindow();
    EXPECT_TRUE(w->editor().placeByGeneration(placed));
    leaveWindow();
    w->editor().placeDisplacedByGeneration();
    EXPECT_EQ(shown, (std::vector<RunMode>{RunMode::MoveEdited, RunMode::PlaceEdited, RunMode::PlaceDisplaced}));

    // The report's change view is there for a placement that can happen.
    TFormInforme report("x", MessageIcon::Information, kReportPlace | kReportRefuse);
    EXPECT_TRUE(report.BVerCambios->isEnabled());
    TFormInforme impossible("x", MessageIcon::Warning, kReportRefuse);
    EXPECT_FALSE(impossible.BVerCambios->isEnabled());
}

TEST_F(EntryPoints, TheCompletionSearchRunsFromItsMenuItem) {
    TimetableStore& st = ws().store;
    int placed = -1;
    for (int i = 0; i <= st.lastSessionIndex && placed < 0; ++i)
        if (st.sessions[static_cast<size_t>(i)].line >= 0 && st.sessions[static_cast<size_t>(i)].slot >= 0) placed = i;
    ASSERT_GE(placed, 0);
    removeRing(st, placed, st.sessions[static_cast<size_t>(placed)].slot);
    const int before = unplacedSessions(st);
    ASSERT_TRUE(form->action("CompletarHorario")->isEnabled());
    form->action("CompletarHorario")->trigger();
    EXPECT_LT(unplacedSessions(st), before);
    const std::string said = host.lastMessage();
    EXPECT_TRUE(said.find("Horario completo") != std::string::npos || said.find("sin colocar") != std::string::npos) << said;
}

// "Salvar estado actual" while the run shows its alternatives saves the state through the document, which
// tells the windows that list the states.
TEST_F(EntryPoints, AStateSavedWhileChoosingAnAlternativeIsAnnounced) {
    // States are kept beside the data file: the data get one in the test's folder.
    ws().dataPath = dir / "musica.DAT";
    QSignalSpy states(document.get(), &Document::statesChanged);
    QTimer::singleShot(0, [] {
        TFormGenerar* g = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<TFormGenerar*>(top); found && found->isVisible()) g = found;
        ASSERT_NE(g, nullptr);
        QTimer::singleShot(0, [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TFormCambios*>(top); d && d->isVisible()) {
                    d->BSalvarEstado->click();
                    d->BNoPoner->click();
                    return;
                }
            ADD_FAILURE() << "no alternatives shown";
        });
        g->run().ctx.showAlternatives();
        g->BSalir->click();
    });
    form->action("PonerTodas")->trigger();
    EXPECT_EQ(states.count(), 1);
    EXPECT_EQ(listStates(ws()).size(), 1u);
}

}  // namespace
