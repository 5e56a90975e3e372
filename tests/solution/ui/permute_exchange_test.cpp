// "Permutar" and "Intercambiar" from the solution window with their own dialogs: three sessions marked and
// rotated, and the exchange dialog's two tabs with the codes of the school to pick from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "engine/generation_run.h"
#include "files/data_file.h"
#include "solution/ui/exchange_dialog.h"
#include "solution/ui/solution_window.h"
#include "solution/ui/timetable_grid.h"
#include "store/text_encoding.h"
#include "support/program_fixture.h"
#include "support/solved_example.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

struct PermuteExchange : test::ProgramFixture {
    void SetUp() override {
        startProgram("sestavan-permute", test::TempFolder::Enter::Yes);
        // The solution window alone: no data window fills the tables, a run goes without "Generar".
        composeProgram({.dataWindow = false, .generationWindow = false, .startPage = false});
        test::readAndSolve(ws(), test::exampleFile("musica.DAT"), 9);
    }
    // Clicks a button of the dialog "Permutar" once it shows.
    static void clickPermute(const char* caption) {
        QTimer::singleShot(0, [caption] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == "FormPermutar" && top->isVisible())
                    for (QPushButton* b : top->findChildren<QPushButton*>())
                        if (b->text() == QString::fromUtf8(caption)) {
                            b->click();
                            return;
                        }
            ADD_FAILURE() << "no dialog Permutar";
        });
    }
};

TEST_F(PermuteExchange, ThreeSessionsMarkedInTheDialogRotate) {
    const TimetableStore& st = ws().store;
    const int perDay = st.params.slotsPerDay();
    // Three one-line rings of one teacher with the same length, at three different starts.
    std::vector<int> heads;
    int teacher = -1;
    auto span = [&](int h) {
        int n = 0, p = h;
        do {
            ++n;
            p = st.sessions[static_cast<size_t>(p)].next;
        } while (p != h);
        return n;
    };
    for (int t = 0; t < st.teacherCount && heads.size() < 3; ++t) {
        heads.clear();
        for (int i = 0; i <= st.lastSessionIndex && heads.size() < 3; ++i) {
            const Session& s = st.sessions[static_cast<size_t>(i)];
            if (s.line >= 0 && s.slot >= 0 && s.teacher == t && s.unitIndex == 0 && s.connOffset == 0 && !isReal(s.connection) &&
                (heads.empty() || span(i) == span(heads[0])))
                heads.push_back(i);
        }
        teacher = t;
    }
    ASSERT_EQ(heads.size(), 3u);
    std::vector<int> starts;
    for (int h : heads) starts.push_back(st.sessions[static_cast<size_t>(h)].slot);

    form->openSolutionWindow();
    auto* w = static_cast<TMarcoSoluc*>(form->activeSolutionWindow());
    w->showTab("Prof.");
    w->setCurrentEntity(kKindTeacher, teacher);
    for (int i = 0; i < 3; ++i) {
        w->grid(kKindTeacher)->setCursorCell(CursorCell{EntityKind::Teacher, teacher, starts[i] / perDay, starts[i] % perDay});
        clickPermute("&Marcar");
        w->command(CommandId::Permutar);
    }
    EXPECT_EQ(w->permutationList(), heads);
    // Every report of the permutation is accepted.
    host.answers = {answer::Ok, answer::Ok, answer::Ok};
    clickPermute("&Permutar");
    w->command(CommandId::Permutar);
    // Each takes the place of the next; the last takes the first's.
    EXPECT_EQ(st.sessions[static_cast<size_t>(heads[0])].slot, starts[1]);
    EXPECT_EQ(st.sessions[static_cast<size_t>(heads[1])].slot, starts[2]);
    EXPECT_EQ(st.sessions[static_cast<size_t>(heads[2])].slot, starts[0]);
    EXPECT_TRUE(w->permutationList().empty());
}

TEST_F(PermuteExchange, TheExchangeDialogOffersTheCodesAndAnswersPerTab) {
    const TimetableStore& st = ws().store;
    ExchangeRequest start;
    start.teacherFilter = std::string(fieldText(st.teachers[0].abbrev));
    TFormIntercambiar d(start, st);
    EXPECT_EQ(d.tabs()->tabText(0), QString::fromUtf8("Días y horas"));
    EXPECT_EQ(d.tabs()->tabText(1), "Profesores");
    EXPECT_EQ(d.filter(0)->currentText().toStdString(), start.teacherFilter);
    EXPECT_EQ(d.filter(0)->count(), st.teacherCount + 1);  // "*" and every teacher
    EXPECT_EQ(d.filter(1)->count(), st.groupCount + 1);
    EXPECT_EQ(d.filter(2)->count(), st.roomCount + 1);
    EXPECT_EQ(d.field(0)->count(), st.subjectNameCount);
    EXPECT_EQ(d.field(4)->count(), st.groupCount);
    EXPECT_EQ(d.field(5)->count(), st.teacherCount);
    EXPECT_EQ(d.spin(0)->maximum(), st.params.days);
    EXPECT_EQ(d.spin(1)->maximum(), 20);
    d.spin(0)->setValue(2);
    d.spin(2)->setValue(4);
    d.filter(1)->setCurrentText("1*");
    ExchangeRequest r = d.request();
    EXPECT_EQ(r.day1, 1);
    EXPECT_EQ(r.hour1, -1);  // 0: the whole band
    EXPECT_EQ(r.day2, 3);
    EXPECT_EQ(r.groupFilter, "1*");
    d.field(3)->setCurrentIndex(1);
    EXPECT_EQ(d.request().subject2, std::string(fieldText(st.subjectNames[1].abbrev)));

    // OK answers 1 on the bands and 6 on the teachers; Cancelar 2.
    auto* box = d.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    const auto buttons = box->buttons();
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    for (QAbstractButton* b : buttons) {
        if (b->text() == "&OK") ok = static_cast<QPushButton*>(b);
        if (b->text() == "&Cancelar") cancel = static_cast<QPushButton*>(b);
    }
    ASSERT_TRUE(ok && cancel);
    ok->click();
    EXPECT_EQ(d.result(), 1);
    d.tabs()->setCurrentIndex(1);
    ok->click();
    EXPECT_EQ(d.result(), 6);
    cancel->click();
    EXPECT_EQ(d.result(), 2);
}

}  // namespace
