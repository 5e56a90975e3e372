// "Imprimir" on the example school: what each page of the data window and of the solution window prints,
// with the paper dialog answered by a timer and the preview replaced by a look at its pages.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "dataentry/ui/data_window.h"
#include "dataentry/ui/summary_page.h"
#include "output/ui/print_dialogs.h"
#include "app/ui/print_dispatch.h"
#include "solution/ui/solution_window.h"
#include "store/text_encoding.h"
#include "support/program_fixture.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

struct PrintDispatch : test::ProgramFixture {
    std::vector<PrintDocument> previews;
    bool acceptPaper = true;
    int paperDialogs = 0;
    QTimer driver;

    void SetUp() override {
        startProgram("sestavan-printing", test::TempFolder::Enter::Yes);
        composeProgram();
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->openDataFileAtStart(QString(SESTAVAN_SOURCE_DIR) + "/examples/instituto.DAT"));
        if (!form->dataWindow()) form->openDataWindow(false);
        previewReplacement() = [this](const PrintDocument& d) { previews.push_back(d); };
        QObject::connect(&driver, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<TFormConfImp*>(QApplication::activeModalWidget())) {
                ++paperDialogs;
                if (acceptPaper) {
                    d->Horizontal->setChecked(true);
                    d->BOK->click();
                } else {
                    d->reject();
                }
            }
        });
        driver.start(20);
    }
    void TearDown() override {
        previewReplacement() = nullptr;
        driver.stop();
        test::ProgramFixture::TearDown();
    }
    TMarcoDatos* data() { return qobject_cast<TMarcoDatos*>(form->dataWindow()); }
    void print() { form->action("Imprimir")->trigger(); }
    std::string allText() {
        std::string out;
        for (size_t i = 0; i < previews.back().pages.size(); ++i) out += previews.back().pageText(i);
        return out;
    }
};

TEST_F(PrintDispatch, DataWindowPagesPrintTheirLists) {
    TMarcoDatos* d = data();
    ASSERT_NE(d, nullptr);
    struct Case {
        TMarcoDatos::Tab tab;
        int answer;  // to "¿Incluir lista de asignaturas?"
        const char* title;
        const char* present;  // a text the pages show
        const char* absent;   // one they do not
    } cases[] = {
        {TMarcoDatos::Teachers, answer::Yes, "Lista de profesores", "NConFlex", "CUAD1"},
        {TMarcoDatos::Teachers, answer::No, "Lista de profesores", "Min.horas d\xED" "a", "NConFlex"},  // the grid's title
        {TMarcoDatos::Groups, answer::Yes, "Lista de grupos", "NConFlex", "CUAD2"},
        {TMarcoDatos::SubjectNames, 0, "Nombres de asignaturas", "Matem\xE1ticas", "COLORFONDO"},
        {TMarcoDatos::Connections, 0, "Lista de conexiones", "Conexi\xF3n n\xBA:", "CUAD1"},
        {TMarcoDatos::Cross, 0, "Cuadro de asignaturas por profesor y grupo", "1A", "CUAD1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        d->tabs()->setCurrentIndex(c.tab);
        host.answers = {c.answer ? c.answer : answer::No};
        const size_t before = previews.size();
        print();
        ASSERT_EQ(previews.size(), before + 1);
        const PrintDocument& doc = previews.back();
        EXPECT_EQ(doc.title, c.title);
        EXPECT_TRUE(doc.landscape);  // the paper dialog's choice
        const std::string text = allText();
        EXPECT_NE(text.find(c.present), std::string::npos) << c.present;
        EXPECT_EQ(text.find(c.absent), std::string::npos) << c.absent;
    }
    // The preference summary as counted on its page.
    ASSERT_NE(d->summaryPage(), nullptr);
    d->tabs()->setCurrentIndex(TMarcoDatos::Summary);
    d->summaryPage()->count(EntityKind::Teacher);
    print();
    EXPECT_EQ(previews.back().title, "Recuento de preferencias");
    EXPECT_NE(allText().find("LUNES\n"), std::string::npos);  // the grid's first row heads the columns
    EXPECT_NE(allText().find(".p/xz"), std::string::npos);

    // Closing the paper dialog prints no list, except the connection report: A4 in portrait.
    acceptPaper = false;
    d->tabs()->setCurrentIndex(TMarcoDatos::SubjectLines);
    size_t before = previews.size();
    print();
    EXPECT_EQ(previews.size(), before);
    d->tabs()->setCurrentIndex(TMarcoDatos::Connections);
    print();
    ASSERT_EQ(previews.size(), before + 1);
    EXPECT_FALSE(previews.back().landscape);
    EXPECT_EQ(previews.back().paper, Paper::A4);
    // With the focus in the error pane, the error list whatever the tab.
    acceptPaper = true;
    d->tabs()->setCurrentIndex(TMarcoDatos::SubjectNames);
    d->showErrorList(true);
    QApplication::setActiveWindow(form.get());
    d->errorGrid()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(d->errorGrid()->hasFocus());
    print();
    EXPECT_EQ(previews.back().title, "Errores");
    // The comment prints nothing.
    acceptPaper = true;
    d->tabs()->setCurrentIndex(TMarcoDatos::Comment);
    before = previews.size();
    print();
    EXPECT_EQ(previews.size(), before);
}

TEST_F(PrintDispatch, SolutionWindowListsAndSummariesAndTheIncidents) {
    form->action("NuevaSoluc")->trigger();  // every session unplaced
    auto* s = qobject_cast<TMarcoSoluc*>(form->activeSolutionWindow());
    ASSERT_NE(s, nullptr);
    s->showTab(QString::fromUtf8("Sin colocar"));
    print();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews.back().title, "Sesiones sin colocar");
    const int rows = s->activeList() ? s->activeList()->rowCount() : -1;
    ASSERT_GT(rows, 0);
    // Every row of the list is on the pages: the last number stands there.
    EXPECT_NE(allText().find("\n" + std::to_string(rows) + "\n"), std::string::npos);

    s->showReportTab(QString::fromUtf8("Info. prof"));
    print();
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews.back().title, "Informe de horarios de profesores");
    EXPECT_NE(allText().find(fieldText(ws().store.teachers[0].abbrev)), std::string::npos);
    s->showReportTab(QString::fromUtf8("Prof. disp"));
    print();
    ASSERT_EQ(previews.size(), 3u);
    EXPECT_EQ(previews.back().title, "Cuadro de profesores sin clase");
    s->showReportTab(QString::fromUtf8("Marcadas"));
    print();
    ASSERT_EQ(previews.size(), 4u);
    EXPECT_EQ(previews.back().title, "Sesiones marcadas");

    // The incidents of a run, from their table.
    addIncident(ws(), 3, w("La línea 4 no se pudo colocar"));
    printIncidents(form.get(), ws());
    ASSERT_EQ(previews.size(), 5u);
    EXPECT_EQ(previews.back().title, "Incidencias");
    EXPECT_NE(allText().find(w("La línea 4 no se pudo colocar")), std::string::npos);
    EXPECT_EQ(allText().find("NASIG"), std::string::npos);
}

}  // namespace
