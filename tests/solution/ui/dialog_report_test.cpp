// The dialog "Informe": its lines, which of its five buttons the editor's offer enables, the answer each
// gives, the desktop Host showing it for the placement report, and a colliding drag answered with each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "app/ui/qt_host.h"
#include "engine/generation_run.h"
#include "files/data_file.h"
#include "engine/ui/changes_dialogs.h"
#include "store/scripted_host.h"
#include "solution/solution_editor.h"
#include "solution/ui/dialog_report.h"
#include "support/solved_example.h"

using namespace sestavan;
using namespace sestavan::ui;

TEST(ReportDialog, ButtonsFollowTheOfferAndGiveTheEditorsAnswers) {
    // Every case below leaves BVerCambios disabled, as it is not among these flags.
    const Buttons all = kReportPlace | kReportRefuse | kReportPlaceDisplaced | kReportSaveState;
    struct Case {
        Buttons offered;
        // Expected enabled state of BPoner, BPonerDesplazadas and BSalvarEstado for the offer;
        // BNoPoner is expected enabled whatever the offer.
        bool place, displaced, save;
    } cases[] = {{all, true, true, true},
                 {kReportRefuse | kReportSaveState, false, false, true},            // impossible
                 {kReportPlace | kReportRefuse, true, false, false}};                // nothing displaced, state saved
    for (const Case& c : cases) {
        // The text ends in a newline, yet two lines are expected, so a trailing newline adds no
        // empty line to the list.
        TFormInforme d("Desplaza MAT 1A\nNo cumple la alternancia\n", MessageIcon::Information, c.offered);
        EXPECT_EQ(d.lines->count(), 2);
        EXPECT_EQ(d.BPoner->isEnabled(), c.place);
        EXPECT_EQ(d.BPonerDesplazadas->isEnabled(), c.displaced);
        EXPECT_EQ(d.BSalvarEstado->isEnabled(), c.save);
        EXPECT_TRUE(d.BNoPoner->isEnabled());
        EXPECT_FALSE(d.BVerCambios->isEnabled());
    }
    // Member pointers let one loop click each button on a fresh dialog; each pair is a button and
    // the answer code its click must leave.
    const std::pair<QPushButton* TFormInforme::*, int> answers[] = {{&TFormInforme::BPoner, answer::Ok},
                                                                    {&TFormInforme::BNoPoner, answer::Cancel},
                                                                    {&TFormInforme::BPonerDesplazadas, answer::Yes},
                                                                    {&TFormInforme::BSalvarEstado, answer::Retry}};
    for (const auto& [button, code] : answers) {
        TFormInforme d("x", MessageIcon::Information, all);
        (d.*button)->click();
        EXPECT_EQ(d.answer(), code);
    }
}

// QtHost::message runs the report modally, so the zero-time timer queued before it fires inside
// that dialog's event loop, finds it by object name and clicks BSalvarEstado, whose answer Retry
// message then returns.
TEST(ReportDialog, TheDesktopHostShowsTheReportInIt) {
    QtHost host;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(top); d && d->objectName() == "TFormInforme" && d->isVisible()) {
                shown = true;
                d->findChild<QPushButton*>("BSalvarEstado")->click();
            }
    });
    EXPECT_EQ(host.message("Desplaza MAT 1A", kReportTitle, MessageIcon::Information,
                           kReportPlace | kReportRefuse | kReportSaveState),
              answer::Retry);
    EXPECT_TRUE(shown);
}

namespace {

// A drag onto a lesson of the same teacher, on the example school generated through the desktop Host:
// the report opens, and each of its buttons gives the editor its answer.
struct CollidingDrag : ::testing::Test {
    // The host is declared before ws, which takes it by reference, so it is built first and
    // destroyed last.
    QtHost host;
    Workspace ws{host};
    std::unique_ptr<SolutionEditor> editor;
    CursorCell from, to;
    // These stay -1 until SetUp finds a colliding drag; the ASSERT_GE at its end fails the test if
    // the example has none.
    int dragged = -1, target = -1;

    void SetUp() override {
        test::readAndSolve(ws, test::exampleFile("musica.DAT"), 5);
        editor = std::make_unique<SolutionEditor>(ws);
        const TimetableStore& st = ws.store;
        const int perDay = st.params.slotsPerDay();
        for (int h = 0; h <= st.lastSessionIndex && dragged < 0; ++h) {
            const Session& s = st.sessions[static_cast<size_t>(h)];
            // The dragged session must be placed, on a line, be the first unit with no connection
            // offset, and have a real teacher.
            if (s.line < 0 || s.slot < 0 || s.unitIndex != 0 || s.connOffset != 0 || !isReal(s.teacher)) continue;
            for (int o = 0; o <= st.lastSessionIndex; ++o) {
                const Session& other = st.sessions[static_cast<size_t>(o)];
                // The target is another placed lesson of the same teacher on a different line
                // whose slot, by dropVerdict, the dragged session would displace.
                if (other.line < 0 || other.slot < 0 || other.teacher != s.teacher || other.line == s.line) continue;
                if (dropVerdict(st, h, other.slot) != DropVerdict::Displaces) continue;
                dragged = h;
                target = other.slot;
                // A slot splits into day and half hour: with 12 slots per day, slot 27 gives day
                // 2, half hour 3.
                from = {EntityKind::Teacher, s.teacher, s.slot / perDay, s.slot % perDay};
                to = {EntityKind::Teacher, s.teacher, target / perDay, target % perDay};
                // This leaves the inner loop; the outer loop's condition dragged < 0 then ends the
                // search.
                break;
            }
        }
        ASSERT_GE(dragged, 0);
    }
    // The change view set by the test is cleared so it does not carry over to later tests.
    void TearDown() override { setReportChangeView({}); }

    // Clicks a button of the report once it shows; with the change view, a button of the view too.
    void answerWith(const char* button, const char* viewButton = nullptr) {
        // Queued before the drag opens the report modally, so it fires inside the report's loop;
        // the view's timer is queued before the report button is clicked, so it fires inside the
        // change view that BVerCambios opens.
        QTimer::singleShot(0, [button, viewButton] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TFormInforme*>(top); d && d->isVisible()) {
                    if (viewButton)
                        QTimer::singleShot(0, [viewButton] {
                            for (QWidget* v : QApplication::topLevelWidgets())
                                if (auto* view = dynamic_cast<TFormVerCambios*>(v); view && view->isVisible()) {
                                    EXPECT_FALSE(view->cells().entities[0].empty());
                                    view->findChild<QPushButton*>(viewButton)->click();
                                }
                        });
                    auto* b = d->findChild<QPushButton*>(button);
                    EXPECT_TRUE(b->isEnabled()) << button;
                    b->click();
                    // Only the first visible report is answered; the return also skips the failure
                    // below.
                    return;
                }
            ADD_FAILURE() << "no report shown";
        });
    }
};

TEST_F(CollidingDrag, EachButtonOfTheReportIsTheEditorsAnswer) {
    // The solved store is kept so each case starts its drag from the same timetable.
    const TimetableStore saved = ws.store;
    int generations = 0, states = 0;
    // The editor's hooks are replaced by counters, so the test sees whether a generation or a
    // state save was asked for without either running.
    editor->placeDisplacedByGeneration = [&] { ++generations; };
    editor->saveState = [&] { ++states; };
    // With this view installed, BVerCambios opens showChanges over the workspace's operation
    // changes.
    setReportChangeView([this](QWidget* parent, bool canPlace, bool canPlaceDisplaced) {
        return showChanges(ws, ChangeSource::Operation, parent, canPlace, canPlaceDisplaced);
    });
    struct Case {
        const char* button;
        const char* viewButton;
        bool moved;
        int generations;
    } cases[] = {{"BPoner", nullptr, true, 0},
                 {"BNoPoner", nullptr, false, 0},
                 {"BPonerDesplazadas", nullptr, true, 1},
                 {"BVerCambios", "BPoner", true, 0},
                 {"BVerCambios", "BNoPoner", false, 0},
                 {"BVerCambios", "BAlto", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.viewButton ? std::string(" ") + c.viewButton : std::string()));
        // Only generations is reset, since no case in the table uses BSalvarEstado.
        ws.store = saved;
        generations = 0;
        answerWith(c.button, c.viewButton);
        const EditOutcome out = editor->drag(from, to);
        // A case counts as moved only when the dragged session ends on the target slot.
        EXPECT_EQ(ws.store.sessions[static_cast<size_t>(dragged)].slot == target, c.moved);
        EXPECT_EQ(generations, c.generations);
        // Whatever the answer, the editor keeps the report's lines.
        EXPECT_FALSE(editor->lastReport.lines.empty());
        if (!c.moved) {
            EXPECT_EQ(ws.store.sessions[static_cast<size_t>(dragged)].slot, saved.sessions[static_cast<size_t>(dragged)].slot);
        }
        (void)out;
    }
    // "Salvar estado actual" saves and the report is asked again.
    ws.store = saved;
    // The first answer saves the state; the second is queued 50 ms later so it answers the report
    // asked again, refusing the drag.
    answerWith("BSalvarEstado");
    QTimer::singleShot(50, [this] { answerWith("BNoPoner"); });
    editor->drag(from, to);
    // One save, and the refusal leaves the dragged session where it was.
    EXPECT_EQ(states, 1);
    EXPECT_EQ(ws.store.sessions[static_cast<size_t>(dragged)].slot, saved.sessions[static_cast<size_t>(dragged)].slot);
}

}  // namespace
