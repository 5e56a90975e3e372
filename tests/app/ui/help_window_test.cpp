// The manual inside the program: every window's F1 opens a chapter that exists, the help commands open
// the manual, and the search finds chapters by their words.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QtTest/QTest>

#include <set>

#include "app/ui/about_dialog.h"
#include "app/ui/backup_dialog.h"
#include "app/ui/help_window.h"
#include "app/ui/start_page.h"
#include "dataentry/ui/data_window.h"
#include "support/program_fixture.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

// The windows and dialogs of the program: every class named T... in the widget folders, and every window
// that gives itself a T... name.
std::set<QString> programWindows() {
    std::set<QString> names;
    static const QRegularExpression cls(R"re(class (T[A-Z]\w*)\b[^;{]*:\s*public)re");
    static const QRegularExpression named(R"re((?:^|[\s;{])setObjectName\("(T[A-Z]\w*)"\))re");
    QDirIterator it(QString(SESTAVAN_SOURCE_DIR) + "/src", QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains("/ui/") || !(path.endsWith(".h") || path.endsWith(".cpp"))) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (const QRegularExpression* re : {&cls, &named})
            for (auto m = re->globalMatch(text); m.hasNext();) names.insert(m.next().captured(1));
    }
    return names;
}

bool pageExists(const QString& page) {
    const QString text = helpPageText(page);
    if (text.isEmpty()) return false;
    const QString anchor = page.section('#', 1);
    return anchor.isEmpty() || text.contains("id=\"" + anchor + "\"");
}

struct HelpTest : test::ProgramFixture {
    void SetUp() override {
        startProgram("sestavan-help");
        composeProgram();
        form->show();
    }
    void TearDown() override {
        helpWindow().hide();
        test::ProgramFixture::TearDown();
    }
    // F1 pressed on a widget: the page the help window then shows.
    QString f1On(QWidget* w) {
        helpWindow().showPage("lotes.html");
        QTest::keyClick(w, Qt::Key_F1);
        return shownHelpWindow()->currentPage();
    }
};

}  // namespace

TEST_F(HelpTest, EveryWindowHasAChapterThatExists) {
    std::set<QString> mapped;
    for (const auto& [name, page] : helpPages()) {
        mapped.insert(name);
        EXPECT_TRUE(pageExists(page)) << name.toStdString() << " -> " << page.toStdString();
    }
    const std::set<QString> windows = programWindows();
    EXPECT_GT(windows.size(), 20u);
    for (const QString& w : windows) EXPECT_TRUE(mapped.count(w)) << "sin cap\xC3\xADtulo: " << w.toStdString();
    for (const HelpChapter& c : helpChapters()) EXPECT_TRUE(pageExists(c.file)) << c.file;
    // Every link between the pages leads to a page and section that exist.
    static const QRegularExpression link(R"re(href="([a-z-]+\.html(?:#[a-z-]+)?)")re");
    for (const HelpChapter& c : helpChapters())
        for (auto m = link.globalMatch(helpPageText(c.file)); m.hasNext();) {
            const QString target = m.next().captured(1);
            EXPECT_TRUE(pageExists(target)) << c.file << " -> " << target.toStdString();
        }
}

TEST_F(HelpTest, F1OpensTheChapterOfTheWindowInUse) {
    EXPECT_EQ(f1On(form.get()), "index.html");
    StartPage* start = startPage;
    EXPECT_EQ(f1On(start->findChild<QWidget*>("InicioNuevosDatos")), "primeros-pasos.html");
    form->NuevosDatosClick();
    ASSERT_NE(form->dataWindow(), nullptr);
    QWidget* inData = form->dataWindow()->focusWidget() ? form->dataWindow()->focusWidget() : form->dataWindow();
    EXPECT_EQ(f1On(inData), "datos.html");
    TFormAcerca about(form.get());
    about.show();
    EXPECT_EQ(f1On(&about), "index.html");
    TFormCopia backup(form->configuration(), form.get());
    backup.show();
    EXPECT_EQ(f1On(&backup), "archivos.html#copias");
    backup.hide();
    // Over a modal dialog the manual opens in a window of the dialog's own, which the dialog does not block.
    TFormCopia modal(form->configuration(), form.get());
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    EXPECT_EQ(f1On(&modal), "archivos.html#copias");
    EXPECT_EQ(shownHelpWindow()->parent(), &modal);
    EXPECT_TRUE(shownHelpWindow()->isVisible());
    modal.hide();
    EXPECT_EQ(f1On(&helpWindow()), "ayuda.html");
}

TEST_F(HelpTest, HelpCommandsOpenTheManual) {
    ASSERT_TRUE(form->action("Contenidos")->isEnabled());
    form->action("AyudaAyuda")->trigger();
    EXPECT_TRUE(helpWindow().isVisible());
    EXPECT_EQ(helpWindow().currentPage(), "ayuda.html");
    form->action("Contenidos")->trigger();
    EXPECT_EQ(helpWindow().currentPage(), "index.html");
    // A page that is not there shows the contents rather than an empty page.
    helpWindow().showPage("no-existe.html");
    EXPECT_EQ(helpWindow().currentPage(), "index.html");
}

TEST_F(HelpTest, SearchListsTheChaptersWithEveryWord) {
    HelpWindow& h = helpWindow();
    auto results = [&](const QString& words) {
        h.search(words);
        QStringList out;
        for (int i = 0; i < h.searchResults()->count(); ++i) out << h.searchResults()->item(i)->text().section(" (", 0, 0);
        return out;
    };
    // Neither case nor accents matter.
    EXPECT_TRUE(results("conexion").contains("La ventana de datos"));
    EXPECT_EQ(results("CONEXIÓN"), results("conexion"));
    // Every word must be in the chapter.
    const QStringList both = results("sesiones semilla");
    EXPECT_FALSE(both.contains("La ventana de datos"));
    EXPECT_TRUE(both.contains("Sin ventanas: sestavan-cli"));
    EXPECT_EQ(results("zzzxq"), QStringList{QString::fromUtf8("Ning\u00fan cap\u00edtulo tiene esas palabras.")});
}
