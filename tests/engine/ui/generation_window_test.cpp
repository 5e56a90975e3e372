// The window "Generar" driven headless: a run started with a scripted click, stopped with "Parar" and
// skipped with "Saltar Sesión" from inside the search (through the Host's input pump, as a person's clicks
// arrive), resumed by the timer, and ended with the counters matching the store; the conditions tree and the
// options kept from one window to the next; the incidents dialog.
#include <gtest/gtest.h>

// Before any Qt header: these name variables "slots", which Qt takes for a keyword.
#include "../hard_school.h"
#include "../rule_faults.h"

#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include "engine/ui/generation_window.h"
#include "engine/ui/changes_dialogs.h"
#include "files/data_file.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

// A Host whose input pump lets the window's events through and clicks a button on a given pump, the way
// a person's click arrives while the search runs.
struct PumpingHost : ScriptedHost {
    std::function<void()> onPump;
    int clickAt = -1;
    void processPendingInput() override {
        ScriptedHost::processPendingInput();
        QCoreApplication::processEvents();
        if (clickAt >= 0 && pumps >= clickAt && onPump) {
            clickAt = -1;
            auto f = onPump;
            f();
        }
    }
};

struct GenerationWindowTest : ::testing::Test {
    PumpingHost host;
    Workspace ws{host};
    GenerationOptions options;
    void SetUp() override {
        ASSERT_TRUE(ws.store.allocateStore());
        ASSERT_TRUE(readDataFile(ws, std::filesystem::path(SESTAVAN_SOURCE_DIR) / "examples" / "musica.DAT"));
    }
    static QString text(QLabel* l) { return l->text(); }
};

TEST_F(GenerationWindowTest, StopSkipResumeAndEnd) {
    TFormGenerar form(ws, options, RunMode::PlaceAll);
    int saves = 0;
    form.setSaveSolution([&] {
        ++saves;
        return true;
    });
    // Without a window the resume needs no reading time, so the test does not wait for it.
    form.run().withWindow = false;
    // Every candidate slot lets input through, so the scripted clicks land inside the first searches.
    form.run().ctx.pumpInterval = std::chrono::milliseconds(0);
    form.run().ctx.pumpEvery = 1;
    form.show();
    // The example's warnings do not stop a run: not inspecting them lets it start.
    host.answers = {answer::No};
    EXPECT_TRUE(form.BGenerar->isVisible());
    EXPECT_FALSE(form.BParar->isVisible());
    EXPECT_FALSE(form.BSigSes->isVisible());

    // "Parar" during the search: the ring is reported as not placed and the run waits for "Generar".
    bool runningButtonsSeen = false;
    host.clickAt = host.pumps + 3;
    host.onPump = [&] {
        runningButtonsSeen = form.BParar->isVisible() && form.BSigSes->isVisible() && !form.BGenerar->isVisible() &&
                             !form.BSalir->isVisible();
        form.BParar->click();
    };
    form.BGenerar->click();
    EXPECT_TRUE(runningButtonsSeen);
    EXPECT_TRUE(form.LabTextoGen->text().contains("NO PUEDO COLOCAR")) << form.LabTextoGen->text().toStdString();
    EXPECT_TRUE(form.BGenerar->isVisible());
    EXPECT_TRUE(form.BSalir->isVisible());
    EXPECT_FALSE(form.BParar->isVisible());
    // A stop by the person does not resume by itself.
    form.Timer1Timer();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.LabTextoGen->text().contains("NO PUEDO COLOCAR"));
    EXPECT_TRUE(form.BGenerar->isVisible());
    EXPECT_GT(form.LabTotSes->text().toInt(), 0);
    const int unplacedAfterStop = unplacedSessions(ws.store);
    EXPECT_GT(unplacedAfterStop, 0);
    EXPECT_GT(form.placedBar->maximum(), 0);

    // "Saltar Sesión": the ring is given up and the run resumes by itself at the next tick.
    host.clickAt = host.pumps + 3;
    host.onPump = [&] { form.BSigSes->click(); };
    form.BGenerar->click();
    int ticks = 0;
    while (form.isVisible() && ticks < 200) {
        form.Timer1Timer();
        ++ticks;
    }
    EXPECT_FALSE(form.isVisible()) << form.LabTextoGen->text().toStdString();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.LabTextoGen->text().contains("F I N"));
    EXPECT_EQ(form.LabActSes->text(), "0");
    // The counter is the store's count.
    const int unplaced = unplacedSessions(ws.store);
    EXPECT_EQ(form.LabSinColSes->text().toInt(), unplaced);
    EXPECT_EQ(form.placedBar->value(), form.placedBar->maximum() - unplaced);
    EXPECT_GT(form.plot->points(), 1);
    // The run asked to save and saved through the hook.
    EXPECT_EQ(host.lastMessage(), w("Salvar solución?"));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(ws.store.params.solutionLoaded, 1);
}

TEST_F(GenerationWindowTest, ConditionsTreeAndOptionsKeptBetweenWindows) {
    GenerationOptions& kept = sessionGenerationOptions();
    kept = GenerationOptions{};
    {
        TFormGenerar form(ws, kept, RunMode::PlaceAll);
        ASSERT_EQ(form.TreeCondiciones->topLevelItemCount(), kConditionNodeCount);
        QTreeWidgetItem* weighting = form.TreeCondiciones->topLevelItem(0);
        EXPECT_EQ(weighting->text(0), QString::fromUtf8("Ponderación"));
        EXPECT_EQ(weighting->child(0)->checkState(0), Qt::Checked);
        // Checking a child makes it the only chosen one; unchecking the chosen child keeps it.
        weighting->child(2)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(weighting->child(0)->checkState(0), Qt::Unchecked);
        weighting->child(2)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(weighting->child(2)->checkState(0), Qt::Checked);
        // Contiguity's middle child depends on the mode (placing here).
        form.TreeCondiciones->topLevelItem(2)->child(1)->setCheckState(0, Qt::Checked);
        form.TrackBarPotencia->setValue(5);
        form.EdTiempoMaxSesion->setValue(3);
        form.BSalir->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_EQ(kept.power, 5);
    EXPECT_EQ(kept.maxMinutesPerSession, 3);
    EXPECT_EQ(kept.weightingFrom, 1);
    EXPECT_EQ(kept.weightingTo, 1);
    EXPECT_EQ(kept.contiguityFrom, 2);
    EXPECT_EQ(kept.contiguityTo, 0);
    TFormGenerar again(ws, kept, RunMode::MoveFailing);
    EXPECT_EQ(again.TrackBarPotencia->value(), 5);
    EXPECT_EQ(again.EdTiempoMaxSesion->value(), 3);
    EXPECT_EQ(again.TreeCondiciones->topLevelItem(0)->child(2)->checkState(0), Qt::Checked);
    // The minutes edit takes two digits at most.
    again.EdTiempoMaxSesion->setValue(120);
    EXPECT_EQ(again.EdTiempoMaxSesion->value(), 59);
    // Advanced generation shows its part of the window only when checked.
    again.show();
    EXPECT_FALSE(again.LabCombEncontradas->isVisible());
    again.CBGenAvanzada->setChecked(true);
    EXPECT_TRUE(again.LabCombEncontradas->isVisible());
    EXPECT_TRUE(again.BConfGenAv->isVisible());
    again.BSalir->click();
    EXPECT_EQ(kept.advancedGeneration, 1);
    kept = GenerationOptions{};
}

// With "Mostrar Cambios" the run waits on the table "Cambios" for each ring; the alternative picked there
// is the one applied.
TEST_F(GenerationWindowTest, ThePersonChoosesAmongTheAlternatives) {
    options.power = 1;
    options.advancedGeneration = 1;
    options.chooseAlternatives = 1;
    TFormGenerar form(ws, options, RunMode::PlaceAll);
    form.setSaveSolution([] { return true; });
    form.run().withWindow = false;
    form.show();
    host.answers = {answer::No, answer::No};
    auto shown = form.run().ctx.showAlternatives;
    ASSERT_TRUE(shown);
    int asked = 0, chosen = -1;
    ChangeRecord picked;
    bool pickedInPlace = false;
    form.run().ctx.showAlternatives = [&] {
        ++asked;
        if (asked == 2) {
            // The choice of the first ring stands when the second is asked.
            pickedInPlace = true;
            for (int i = 0; i < picked.count; ++i) {
                const ChangeEntry& e = picked.entries[static_cast<size_t>(i)];
                if (e.session >= 0 && e.to >= 0)
                    pickedInPlace = pickedInPlace && ws.store.sessions[static_cast<size_t>(e.session)].slot == e.to;
            }
        }
        if (asked > 1) return 0;
        // The person walks to the second alternative and places it.
        QTimer::singleShot(0, [&] {
            auto* d = form.findChild<TFormCambios*>();
            ASSERT_NE(d, nullptr);
            EXPECT_GT(ws.changeLog.alternativeCount, 1);
            EXPECT_TRUE(d->isVisible());
            d->BSiguiente->click();
            chosen = ws.changeLog.currentAlternative;
            picked = ws.changeLog.record(chosen);
            d->BPoner->click();
        });
        return shown();
    };
    form.BGenerar->click();
    int ticks = 0;
    while (form.isVisible() && ticks++ < 200) form.Timer1Timer();
    EXPECT_EQ(chosen, 1);
    EXPECT_GT(picked.count, 0);
    EXPECT_GE(asked, 2);
    EXPECT_TRUE(pickedInPlace);
    EXPECT_FALSE(form.isVisible());
}

// Before a run the window counts nothing ("Colocadas 0 de 1" never shows); during and after it the labels,
// the bar and the plot give one count of the real sessions and of those unplaced, the store's.
TEST_F(GenerationWindowTest, OneCountOfUnplacedSessionsEverywhereAndNoneBeforeARun) {
    TFormGenerar form(ws, options, RunMode::PlaceAll);
    form.setSaveSolution([] { return true; });
    form.run().withWindow = false;
    form.run().ctx.pumpInterval = std::chrono::milliseconds(0);
    form.run().ctx.pumpEvery = 1;
    form.show();
    EXPECT_FALSE(form.placedBar->isTextVisible());
    EXPECT_FALSE(form.placedBar->text().contains("Colocadas"));
    EXPECT_TRUE(form.LabTotSes->text().isEmpty());
    EXPECT_TRUE(form.LabSinColSes->text().isEmpty());
    // Stopped midway, and at the end (the offer to complete declined, nothing saved).
    host.answers = {answer::No};
    bool checkedMidway = false;
    host.clickAt = host.pumps + 40;
    host.onPump = [&] {
        form.showDisplay();
        const int unplaced = unplacedSessions(ws.store);
        EXPECT_EQ(form.LabSinColSes->text().toInt(), unplaced);
        EXPECT_EQ(form.placedBar->maximum() - form.placedBar->value(), unplaced);
        checkedMidway = true;
    };
    form.BGenerar->click();
    int ticks = 0;
    while (form.isVisible() && ticks++ < 200) {
        host.answers = {answer::No, answer::No};
        form.Timer1Timer();
    }
    EXPECT_TRUE(checkedMidway);
    int real = 0;
    for (int i = 0; i <= ws.store.lastSessionIndex; ++i) real += ws.store.sessions[static_cast<size_t>(i)].line >= 0;
    const int unplaced = unplacedSessions(ws.store);
    EXPECT_EQ(form.LabTotSes->text().toInt(), real);
    EXPECT_EQ(form.LabSinColSes->text().toInt(), unplaced);
    EXPECT_EQ(form.placedBar->maximum(), real);
    EXPECT_EQ(form.placedBar->value(), real - unplaced);
    EXPECT_TRUE(form.placedBar->isTextVisible());
    EXPECT_TRUE(form.plot->grab().width() > 0);
}

// A large school whose first stage gives up many rings: with "No esperar en cada sesión sin colocar" one
// "Generar" runs to the end without the timer, lists every ring given up among the incidents, and then
// offers the completion search in the same window. Accepted it completes the timetable; declined the rings
// stay unplaced; "Parar" during it keeps what it placed. No rule is broken either way.
TEST(GenerationWindowLargeSchool, WithoutWaitingOneGenerarReachesTheCompleteTimetable) {
    struct AnsweringHost : PumpingHost {
        int completeAnswer = answer::Yes;
        int asked = 0;
        int message(const std::string& text, const std::string& title, MessageIcon icon, Buttons b) override {
            if (text.find(w("búsqueda intensiva")) != std::string::npos) {
                ++asked;
                answers.push_front(completeAnswer);
            } else {
                answers.push_front(answer::No);  // no counting checks, no warnings read, nothing saved
            }
            return PumpingHost::message(text, title, icon, b);
        }
    };
    enum class Way { Complete, Decline, Stop };
    for (const Way way : {Way::Complete, Way::Decline, Way::Stop}) {
        AnsweringHost host;
        host.completeAnswer = way == Way::Decline ? answer::No : answer::Yes;
        Workspace ws{host};
        ASSERT_TRUE(ws.store.allocateStore());
        hardschool::Shape shape;
        shape.groups = 12;
        shape.seed = 2;
        hardschool::build(ws.store, shape);
        GenerationOptions options;
        TFormGenerar form(ws, options, RunMode::PlaceAll);
        form.setSaveSolution([] { return true; });
        form.show();
        EXPECT_TRUE(form.run().waitAtStops);  // waiting stays the default
        form.CBNoEsperar->setChecked(true);
        bool stoppedWhileCompleting = false;
        if (way == Way::Stop) {
            form.run().ctx.pumpInterval = std::chrono::milliseconds(0);
            form.run().ctx.pumpEvery = 1;
            host.clickAt = 0;
            host.onPump = [&] {
                if (!form.LabTextoGen->text().contains("C O M P L E T A N D O")) {
                    host.clickAt = host.pumps + 1;
                    return;
                }
                stoppedWhileCompleting = true;
                form.BParar->click();
            };
        }
        form.BGenerar->click();
        const int way_ = static_cast<int>(way);
        EXPECT_FALSE(form.isVisible()) << way_ << ": " << form.LabTextoGen->text().toStdString();
        EXPECT_EQ(form.result(), QDialog::Accepted) << way_;
        int givenUp = 0;
        for (const Incident& i : form.run().ctx.incidents) givenUp += i.text.rfind("No se pudo colocar ", 0) == 0;
        EXPECT_GT(givenUp, 0) << way_;
        EXPECT_EQ(host.asked, 1) << way_;
        const int unplaced = unplacedSessions(ws.store);
        if (way == Way::Complete) {
            EXPECT_EQ(unplaced, 0);
        } else if (way == Way::Decline) {
            EXPECT_GT(unplaced, 0);
        } else {
            EXPECT_TRUE(stoppedWhileCompleting);
        }
        EXPECT_EQ(form.LabSinColSes->text().toInt(), unplaced) << way_;
        EXPECT_EQ(sestavan::testing::ruleFaults(ws.store), "") << way_;
    }
}

// With SESTAVAN_SHOTS set to a folder, the window is photographed during a run on the example school.
TEST(GenerationWindowPicture, DuringARunOnTheExampleSchool) {
    const QByteArray shots = qgetenv("SESTAVAN_SHOTS");
    if (shots.isEmpty()) GTEST_SKIP() << "SESTAVAN_SHOTS not set";
    PumpingHost host;
    Workspace ws{host};
    ASSERT_TRUE(ws.store.allocateStore());
    ASSERT_TRUE(readDataFile(ws, std::filesystem::path(SESTAVAN_SOURCE_DIR) / "examples" / "instituto.DAT"));
    GenerationOptions options;
    TFormGenerar form(ws, options, RunMode::PlaceAll);
    form.setSaveSolution([] { return true; });
    form.run().ctx.pumpInterval = std::chrono::milliseconds(0);
    form.run().ctx.pumpEvery = 1;
    form.show();
    host.answers = {answer::No};
    // Late enough that many rings are placed and the plot has a line.
    host.clickAt = host.pumps + 400;
    host.onPump = [&] {
        form.showDisplay();
        form.grab().save(QString::fromLocal8Bit(shots) + "/generar.png");
        form.BParar->click();
    };
    form.BGenerar->click();
    EXPECT_TRUE(QFile::exists(QString::fromLocal8Bit(shots) + "/generar.png"));
    form.BSalir->click();
}

TEST(IncidentsDialog, ListsTheIncidentsAndPrintsThemWhenItCan) {
    TFormIncidencias d({{3, w("Profesor comodín sin elegir")}, {7, "Otra"}});
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Incidencias en la generación"));
    auto* grid = d.findChild<QTableWidget*>("GridIncidencias");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), QString::fromUtf8("Profesor comodín sin elegir"));
    EXPECT_FALSE(d.BImprimir->isEnabled());
    // With a way to print, "Imprimir" prints the list.
    int printed = 0;
    TFormIncidencias printing({{3, "Una"}}, nullptr, [&] { ++printed; });
    ASSERT_TRUE(printing.BImprimir->isEnabled());
    printing.BImprimir->click();
    EXPECT_EQ(printed, 1);
}

}  // namespace
