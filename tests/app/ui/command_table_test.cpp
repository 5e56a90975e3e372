// The table of commands: every command once, with its name, caption and key on the main window's action;
// what the table offers in each state of the program; and, through the real windows on the example
// school, enabling that follows the active window and what its page shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <set>
#include <string>

#include "app/ui/main_form.h"
#include "dataentry/ui/data_window.h"
#include "solution/ui/solution_window.h"
#include "store/ui/commands.h"
#include "support/example_program.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

struct CommandTable : test::ProgramFixture {
    void SetUp() override { startProgram("sestavan-commands"); }
};

TEST_F(CommandTable, EveryCommandOnceWithItsAction) {
    std::set<std::string> names;
    ASSERT_EQ(commandTable().size(), kCommandCount);
    for (size_t i = 0; i < commandTable().size(); ++i) {
        const CommandEntry& c = commandTable()[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(commandIndex(c.id), i);
        EXPECT_TRUE(names.insert(c.name).second);
        EXPECT_EQ(commandByName(QLatin1String(c.name)), c.id);
        EXPECT_STRNE(c.caption, "");
        EXPECT_FALSE(c.toolTip().isEmpty());
        EXPECT_FALSE(c.statusTip().isEmpty());
        QAction* a = form->action(c.id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(form->action(QLatin1String(c.name)), a);
        EXPECT_EQ(a->objectName(), QLatin1String(c.name));
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(a->shortcut(), c.shortcut());
        EXPECT_EQ(a->isCheckable(), c.checkable);
    }
    EXPECT_FALSE(commandByName("Inexistente").has_value());
}

// The table alone: with everything else in place, a window's commands are offered only with their window.
TEST(CommandOffers, WindowCommandsComeWithTheirWindow) {
    CommandContext all;
    all.dataOpen = all.printable = all.solutionLoaded = all.canGenerate = all.canComplete = all.canReorganise = true;
    all.canMakeSolutionWindows = all.solutionOffered = all.canUndo = all.canRedo = true;
    all.solutionWindows = 1;
    using Active = CommandContext::Active;
    for (const CommandEntry& c : commandTable()) {
        SCOPED_TRACE(c.name);
        auto offeredWith = [&](Active active, int solutionWindows) {
            CommandContext context = all;
            context.active = active;
            context.solutionWindows = solutionWindows;
            return commandOffered(c, context, true);
        };
        switch (c.target) {
        case CommandTarget::DataWindow:
            EXPECT_TRUE(offeredWith(Active::Data, 1));
            EXPECT_FALSE(offeredWith(Active::Solution, 1));
            EXPECT_FALSE(offeredWith(Active::None, 0));
            break;
        case CommandTarget::SolutionWindow:
            EXPECT_TRUE(offeredWith(Active::Solution, 1));
            EXPECT_FALSE(offeredWith(Active::Solution, 0) && offeredWith(Active::Data, 0));
            EXPECT_FALSE(offeredWith(Active::None, 0));
            break;
        case CommandTarget::Shell:
            // Tiling wants exactly one solution window; every other shell command is there whatever is active.
            EXPECT_EQ(offeredWith(Active::Data, 1), offeredWith(Active::Solution, 1));
            EXPECT_EQ(offeredWith(Active::None, 1), offeredWith(Active::Solution, 1));
            break;
        }
    }
    CommandContext none;
    EXPECT_FALSE(commandOffered(commandEntry(CommandId::SalvarDatos), none, true));
    EXPECT_FALSE(commandOffered(commandEntry(CommandId::Contenidos), all, false));
}

// The program as it is wired, on the example school.
struct CommandEnabling : test::ExampleProgram {
    void SetUp() override {
        startShown("sestavan-enabling");
        form->setGenerationRunner([](const QString&) {});
    }
    // Each command enabled (true) or greyed out (false) as listed.
    void expectEnabled(std::initializer_list<std::pair<CommandId, bool>> states, const char* where) {
        SCOPED_TRACE(where);
        for (const auto& [id, on] : states) EXPECT_EQ(form->action(id)->isEnabled(), on) << commandEntry(id).name;
    }
};

TEST_F(CommandEnabling, FollowsTheActiveWindowAndItsPage) {
    using enum CommandId;
    expectEnabled({{NuevosDatos, true}, {AbrirDatos, true}, {SalvarDatos, false}, {SalvarDatosComo, false},
                   {Cortar, false}, {QuitarSesion, false}, {PonerActual, false}, {SalvarSol, false}, {Imprimir, false}},
                  "no data");

    TMarcoDatos* data = openExample();
    ASSERT_NE(data, nullptr);
    data->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    data->grid(TMarcoDatos::SubjectLines)->selectRow(0);
    data->updateCommands();
    expectEnabled({{SalvarDatos, true}, {Cortar, true}, {Filtro, true}, {Buscar, true}, {QuitarSesion, false},
                   {Intercambiar, false}, {PonerActual, false}, {SalvarSol, false}, {Imprimir, true}},
                  "the data window active");
    // The data window's own rules: no filter but on the subject lines.
    data->tabs()->setCurrentIndex(TMarcoDatos::Teachers);
    expectEnabled({{Filtro, false}, {Buscar, true}}, "the teachers' tab");

    TMarcoSoluc* sol = solve();
    ASSERT_NE(sol, nullptr);
    sol->showTab("Prof.");
    expectEnabled({{SalvarDatos, true}, {Cortar, false}, {Buscar, false}, {QuitarSesion, true}, {Intercambiar, true},
                   {PonerActual, true}, {MoverEditada, true}, {SalvarSol, true}, {Imprimir, true}},
                  "a solution window active");
    EXPECT_TRUE(form->action("Exportar")->isEnabled());
    // The page decides too: the comments have no grid to act on and nothing to print.
    sol->showTab("Comentarios");
    EXPECT_FALSE(form->action(QuitarSesion)->isVisible());
    EXPECT_FALSE(form->action(EditarSesion)->isVisible());
    expectEnabled({{Imprimir, false}}, "the solution's comments");
    sol->showTab("Prof.");
    EXPECT_TRUE(form->action(QuitarSesion)->isVisible());

    activate(form->dataSubWindow());
    expectEnabled({{Cortar, true}, {QuitarSesion, false}, {PonerActual, true}}, "back in the data window");

    // Without a solution window the solution's commands go, and with them the moves of what it showed.
    form->closeSolutionWindows();
    QApplication::processEvents();
    expectEnabled({{PonerActual, false}, {MoverEditada, false}, {PonerTodas, true}, {QuitarSesion, false}},
                  "no solution window");
    EXPECT_FALSE(form->action("Exportar")->isEnabled());
}

}  // namespace
