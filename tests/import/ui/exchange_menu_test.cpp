// The exchange commands of the main window, headless: the exchange folder dialog keeps its choice, an
// import from that folder opens the new data, and the export writes the timetable there.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <filesystem>

#include "store/ui/document.h"
#include "app/ui/main_form.h"
#include "output/exchange_folder.h"
#include "output/ui/exchange_folder_dialog.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "support/program_fixture.h"
#include "tables/dbf_table.h"

using namespace sestavan;
using namespace sestavan::ui;
namespace fs = std::filesystem;

namespace {

struct ExchangeMenuTest : test::ProgramFixture {
    void SetUp() override { startProgram("sestavan-exchange"); }
};

// Creates a DBF table at path with the given fields and appends each row as one record; a failed
// create returns from this helper and marks the test failed.
void makeTable(const fs::path& path, std::vector<FieldDef> fields, const std::vector<std::vector<std::string>>& rows) {
    DbfTable t("t", path, std::move(fields));
    ASSERT_TRUE(t.create());
    for (const auto& r : rows) t.appendRecord(r);
}

TEST_F(ExchangeMenuTest, TheChosenFolderIsKeptAndUsedByImportAndExport) {
    const fs::path x = dir / "gestion";
    fs::create_directories(x);
    {
        TFormIntercambio dialog(host, ws().workDir);
        // Before any choice is made, the dialog proposes the intercambio folder under the work
        // directory.
        EXPECT_EQ(dialog.EdCarpeta->text().toStdString(), (ws().workDir / "intercambio").string());
        dialog.EdCarpeta->setText(QString::fromStdString(x.string()));
        // Clicking OK accepts the dialog and stores the folder, which readExchangeFolder then
        // reads back.
        dialog.BOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(readExchangeFolder(ws().workDir), x);

    using F = FieldDef;
    // The two table names differ in letter case; both are still read, since one subject and one
    // teacher arrive.
    makeTable(x / "ASIGNOMT.DBF", {F::text("COD", 4), F::text("NOMBRE", 40), F::text("CODLARGO", 8)},
              {{"MAT", "Matematicas", "MATEMAT"}});
    makeTable(x / "proft.dbf", {F::text("ABREV", 4), F::text("NOMBRE", 40), F::text("DEPART", 40)}, {{"PGM", "P", ""}});
    // One scripted Ok answers the import's first message, whose text must name the chosen folder.
    host.answers = {answer::Ok};
    form->action("ImportarColvara2002")->trigger();
    EXPECT_NE(host.messages.front().text.find(x.string()), std::string::npos);
    EXPECT_EQ(ws().store.subjectNameCount, 1);
    EXPECT_EQ(ws().store.teacherCount, 1);
    EXPECT_EQ(ws().params().dataPresent, 1);
    EXPECT_TRUE(ws().dataModified);
    EXPECT_NE(form->dataSubWindow(), nullptr);
    EXPECT_TRUE(form->windowTitle().contains("anonimo"));
    // Export stays disabled after an import, because no solution window is open yet.
    EXPECT_FALSE(form->action("Exportar")->isEnabled());

    // With the export enabled (a solution window opens it), the timetable goes to the chosen folder.
    form->action("Exportar")->setEnabled(true);
    host.messages.clear();
    host.answers = {answer::Ok};
    form->action("ExportarColvara2002")->trigger();
    // Two messages: the first answered by the scripted Ok, the second the completion notice.
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].text, "Proceso terminado");
    EXPECT_FALSE(findFileIgnoringCase(x, "soluc.dbf").empty());
    // Reopening ASIGNOMT.DBF after the export shows that it still holds the one imported subject.
    DbfTable names("n", x / "ASIGNOMT.DBF", {});
    ASSERT_TRUE(names.open(true));
    EXPECT_EQ(names.liveCount(), 1);
}

}  // namespace
