// "Importar / Desde FET..." and "Exportar a FET..." of the main window, headless: the import opens the
// data window on the new school with the report beside it; a refused file changes nothing; the export
// writes a file FET reads.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <fstream>
#include <sstream>

#include "store/ui/document.h"
#include "app/ui/main_form.h"
#include "import/fet_school.h"
#include "import/ui/fet_report_dialog.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "support/program_fixture.h"

using namespace sestavan;
namespace fs = std::filesystem;

namespace {

struct FetMenuTest : test::ProgramFixture {
    void SetUp() override { startProgram("sestavan-fet"); }
};

const char* const kSchool =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><fet version=\"6.8.5\"><Institution_Name>IES Sur</Institution_Name>"
    "<Days_List><Day><Name>Lunes</Name></Day><Day><Name>Martes</Name></Day></Days_List>"
    "<Hours_List><Hour><Name>1</Name></Hour><Hour><Name>2</Name></Hour><Hour><Name>3</Name></Hour></Hours_List>"
    "<Subjects_List><Subject><Name>Música</Name></Subject></Subjects_List>"
    "<Teachers_List><Teacher><Name>Eva</Name></Teacher></Teachers_List>"
    "<Students_List><Year><Name>2B</Name></Year></Students_List>"
    "<Activities_List><Activity><Teacher>Eva</Teacher><Subject>Música</Subject><Students>2B</Students>"
    "<Duration>1</Duration><Id>7</Id><Activity_Group_Id>0</Activity_Group_Id><Active>true</Active></Activity>"
    "</Activities_List></fet>";

TEST_F(FetMenuTest, ImportOpensTheDataWithTheReport) {
    std::ofstream(dir / "sur.fet") << kSchool;
    host.openFiles = {(dir / "sur.fet").string()};
    form->action("ImportarFET")->trigger();
    EXPECT_EQ(ws().store.params.days, 2);
    EXPECT_EQ(ws().store.params.hoursPerDay, 3);
    EXPECT_EQ(ws().store.lineCount, 1);
    EXPECT_TRUE(ws().dataModified);
    EXPECT_EQ(ws().dataPath, dir / "sur.DAT");
    EXPECT_NE(form->dataSubWindow(), nullptr);
    auto* informe = form->findChild<TFormInformeFet*>();
    ASSERT_NE(informe, nullptr);
    EXPECT_TRUE(informe->isVisible());
    EXPECT_TRUE(informe->text().contains(QString::fromUtf8("Informe de importación desde FET: sur.fet")));

    // A refused file afterwards leaves the imported school as it is.
    std::ofstream(dir / "roto.fet") << std::string(kSchool).substr(0, 200);
    host.openFiles = {(dir / "roto.fet").string()};
    host.messages.clear();
    form->action("ImportarFET")->trigger();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(toUtf8(host.messages[0].text).find("no es un XML válido"), std::string::npos);
    EXPECT_EQ(ws().store.lineCount, 1);
    EXPECT_EQ(ws().dataPath, dir / "sur.DAT");

    // The export writes the school back as FET reads it.
    form->action("Exportar")->setEnabled(true);
    host.saveFiles = {(dir / "vuelta.fet").string()};
    form->action("ExportarFET")->trigger();
    std::ifstream in(dir / "vuelta.fet");
    std::stringstream bytes;
    bytes << in.rdbuf();
    FetSchool back;
    std::string error;
    ASSERT_TRUE(parseFetSchool(bytes.str(), back, error)) << toUtf8(error);
    EXPECT_EQ(back.institution, "IES Sur");
    ASSERT_EQ(back.activities.size(), 1u);
    EXPECT_EQ(back.activities[0].subject, "Música");
}

}  // namespace
