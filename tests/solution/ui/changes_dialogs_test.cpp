// The two dialogs "Cambios": the graphical view colours the cells a change record moves sessions from and
// to in the timetables of their teachers, groups and rooms, and answers with its buttons; the table walks
// the alternatives with their figures and moves and answers with the alternative to apply.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "engine/generation_run.h"
#include "files/data_file.h"
#include "output/cell_texts.h"
#include "solution/placement_check.h"
#include "engine/ui/changes_dialogs.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "support/solved_example.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

struct ChangesTest : ::testing::Test {
    ScriptedHost host;
    Workspace ws{host};
    void SetUp() override { test::readAndSolve(ws, test::exampleFile("musica.DAT"), 11); }
    // A placed ring of one subject line, started by its first unit, with the number of slots it covers.
    int placedHead(int* span = nullptr) const {
        const TimetableStore& st = ws.store;
        const int unit = st.params.unitSlots();
        for (int i = 0; i <= st.lastSessionIndex; ++i) {
            const Session& s = st.sessions[static_cast<size_t>(i)];
            if (s.line < 0 || s.slot < 0 || s.unitIndex != 0 || s.connOffset != 0) continue;
            bool oneLine = true;
            int covered = 0;
            int p = i;
            do {
                const Session& m = st.sessions[static_cast<size_t>(p)];
                oneLine = oneLine && m.line == s.line;
                covered = std::max(covered, m.offsetSlots(unit) + m.length);
                p = m.next;
            } while (p != i);
            if (!oneLine) continue;
            if (span) *span = covered;
            return i;
        }
        return -1;
    }
};

TEST_F(ChangesTest, TheViewColoursOriginAndDestinationOfEveryTimetableTouched) {
    int span = 0;
    const int s = placedHead(&span);
    ASSERT_GE(s, 0);
    const Session& ses = ws.store.sessions[static_cast<size_t>(s)];
    const int perDay = ws.store.params.slotsPerDay();
    const int from = ses.slot;
    // The same hour a day later (or earlier on the last day), and half a length later on the same day.
    const int otherDay = from + (from / perDay + 1 < ws.store.params.days ? perDay : -perDay);
    ChangeRecord r;
    r.entries[0] = {s, otherDay, from};
    r.entries[1] = {kFreeTextEntry, 3, -1};  // a free text touches no timetable
    r.count = 2;
    const ChangeCells c = ChangeCells::collect(ws.store, r);
    const int teacher = sessionTeacher(ses), group = sessionGroup(ses);
    ASSERT_EQ(c.entities[0].size(), 1u);
    EXPECT_EQ(c.entities[0][0], teacher);
    EXPECT_EQ(c.entities[1][0], group);
    for (EntityKind kind : {EntityKind::Teacher, EntityKind::Group}) {
        const int e = kind == EntityKind::Teacher ? teacher : group;
        EXPECT_EQ(c.mark(kind, e, from), kMarkOrigin);
        EXPECT_EQ(c.mark(kind, e, from + span - 1), kMarkOrigin);
        EXPECT_EQ(c.mark(kind, e, from + span), kMarkNone);
        EXPECT_EQ(c.mark(kind, e, otherDay), kMarkDestination);
    }
    // Moving within the slots it holds marks the overlap both.
    if (span >= 2 && (from + span) / perDay == from / perDay) {
        r.entries[0] = {s, from + 1, from};
        const ChangeCells overlap = ChangeCells::collect(ws.store, r);
        EXPECT_EQ(overlap.mark(EntityKind::Teacher, teacher, from), kMarkOrigin);
        EXPECT_EQ(overlap.mark(EntityKind::Teacher, teacher, from + 1), kMarkBoth);
    }

    // Each button answers with its number; what the caller cannot take is disabled.
    for (const auto& [button, code] : std::vector<std::pair<QPushButton* TFormVerCambios::*, int>>{
             {&TFormVerCambios::BPoner, 1}, {&TFormVerCambios::BNoPoner, 2}, {&TFormVerCambios::BAlto, 3},
             {&TFormVerCambios::BPonerDesplazadas, 6}}) {
        TFormVerCambios view(ws, r, true, true);
        EXPECT_EQ(view.tabs->count(), 3);
        EXPECT_EQ(view.tabs->tabText(0), "Profesores");
        (view.*button)->click();
        EXPECT_EQ(view.answer(), code);
    }
    TFormVerCambios refused(ws, r, false, false);
    EXPECT_FALSE(refused.BPoner->isEnabled());
    EXPECT_FALSE(refused.BPonerDesplazadas->isEnabled());
    refused.reject();
    EXPECT_EQ(refused.answer(), 2);
}

TEST_F(ChangesTest, TheTableWalksTheAlternativesAndAnswersWithTheChosenOne) {
    const int s = placedHead();
    ASSERT_GE(s, 0);
    const int from = ws.store.sessions[static_cast<size_t>(s)].slot;
    ChangeLog& log = ws.changeLog;
    log.clearChangeLog();
    for (int a = 0; a < 3; ++a) {
        ChangeRecord& r = log.record(a);
        r.entries[0] = {s, from + 2 * (a + 1), from};
        r.count = 1;
        r.figures = {4.0f + a, 1, 2, 3, 5, 100.0f + a};
    }
    log.alternativeCount = 3;

    TFormCambios d(ws);
    EXPECT_EQ(d.LabCombinaciones->text(), "Combinaciones: 3");
    EXPECT_EQ(d.LabActual->text(), "Actual: 0");
    EXPECT_EQ(d.LabValoracion->text(), "100.0");
    EXPECT_EQ(d.LabHuecos->text(), "4.0");
    EXPECT_EQ(d.LabHuecosMedia->text(), QString::asprintf("%.2f", 4.0 / ws.store.teacherCount));
    EXPECT_EQ(d.LabP->text(), "1.0");
    EXPECT_EQ(d.LabX->text(), "2.0");
    EXPECT_EQ(d.LabPonderacion->text(), "3.0");
    EXPECT_EQ(d.LabAlternas->text(), "5.0");
    ASSERT_EQ(d.table->rowCount(), 1);
    const Session& ses = ws.store.sessions[static_cast<size_t>(s)];
    EXPECT_EQ(d.table->item(0, 1)->text().toStdString(),
              toUtf8(fieldText(ws.store.subjectNames[static_cast<size_t>(ses.subjectName)].abbrev)));
    EXPECT_EQ(d.table->item(0, 8)->text().toStdString(), toUtf8(placeText(ws, from)));
    EXPECT_EQ(d.table->item(0, 9)->text().toStdString(), toUtf8(placeText(ws, from + 2)));

    d.BUltima->click();
    EXPECT_EQ(d.LabActual->text(), "Actual: 2");
    d.BSiguiente->click();  // on the last one: nothing
    EXPECT_EQ(log.currentAlternative, 2);
    d.BAnterior->click();
    EXPECT_EQ(d.LabValoracion->text(), "101.0");
    d.BPrimera->click();
    d.BAnterior->click();  // on the first one: nothing
    EXPECT_EQ(log.currentAlternative, 0);
    d.BSiguiente->click();

    // "Salvar estado actual" saves and the choice stays open; "No poner" in the view goes back to the table.
    int saves = 0;
    d.saveState = [&] { ++saves; };
    d.BSalvarEstado->click();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(d.result() == 0);
    d.openView = [] { return 2; };
    d.BVerCambios->click();
    EXPECT_EQ(d.result(), 0);
    d.openView = [] { return 1; };
    d.BVerCambios->click();
    EXPECT_EQ(d.answer(), 1);

    const std::pair<QPushButton* TFormCambios::*, int> answers[] = {
        {&TFormCambios::BPoner, 0}, {&TFormCambios::BNoPoner, -1}, {&TFormCambios::BParar, -2}};
    for (const auto& [button, code] : answers) {
        TFormCambios again(ws);
        (again.*button)->click();
        EXPECT_EQ(again.answer(), code);
    }
    TFormCambios stopped(ws);
    stopped.openView = [] { return 3; };  // "Alto" in the view stops the run
    stopped.BVerCambios->click();
    EXPECT_EQ(stopped.answer(), -2);
}

}  // namespace
