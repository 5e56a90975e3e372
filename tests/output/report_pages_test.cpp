// The list reports on the small sample school: which rows and columns each layout prints, where the
// header and the columns stand, and how the block reports gather the subject lines under a teacher,
// group, room or connection.
#include "output/report_pages.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dataentry/cross_table.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "tables/sample_school.h"
#include "tables/table_fixture.h"
#include "tables/table_pages.h"

namespace sestavan {
namespace {

const PrintText* findText(const PrintPage& p, const std::string& text, size_t nth = 0) {
    for (const PrintText& t : p.texts)
        if (t.text == text && nth-- == 0) return &t;
    return nullptr;
}

std::vector<std::string> headings(const ReportTable& t) {
    std::vector<std::string> out;
    for (const ReportColumn& c : t.columns) out.push_back(c.heading);
    return out;
}

class ReportPages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ws.store.allocateStore());
        ASSERT_TRUE(wt.createWorkingTables()) << wt.lastError();
        attachWorkingTables(ws, wt);
        testing::fillSampleSchool(ws.store);
        // A fifth line that shares only the plain number of the flexible connection 12.
        SubjectLine& extra = ws.store.lines[4];
        setField(extra.subject, "LEN");
        setField(extra.group, "2BT");
        setField(extra.teacher, "LRJ");
        setField(extra.hours, "1");
        setField(extra.sessions, "1");
        extra.connection = 12;
        ws.store.lineCount = 5;
        ws.store.params.dataPresent = 1;
        ws.validationEnabled = false;
        for (Page p : {Page::SubjectNames, Page::Teachers, Page::Groups, Page::Rooms, Page::SubjectLines,
                       Page::Assignments, Page::Connections})
            ASSERT_TRUE(fillTable(ws, p));
        options.schoolName = "IES Prueba";
        options.dateTime = "13/12/2026 10:30";
    }
    testing::TempDir dir;
    ScriptedHost host;
    Workspace ws{host};
    WorkingTables wt{dir.path()};
    PrintOptions options;
};

TEST_F(ReportPages, TableListLeavesOutColoursAndGridsAndTakesTheGridsTitles) {
    // The subject names: no colour columns; a title with a line break prints joined.
    const ReportTable names = tableListReport(wt.view(TableId::NomAsg), tableListTitle(TableId::NomAsg),
                                              {{"NOMBRE", "Nombre~completo", 20}}, options);
    EXPECT_EQ(names.title, "Nombres de asignaturas");
    EXPECT_EQ(headings(names), (std::vector<std::string>{"N", "ABREV", "ABREV8", "Nombrecompleto", "POND"}));
    ASSERT_EQ(names.rows.size(), 3u);
    EXPECT_EQ(names.rows[1][1], "LEN");
    const double wO = textWidth(options.listFont, "O");
    EXPECT_DOUBLE_EQ(names.columns[0].x, 5);
    EXPECT_DOUBLE_EQ(names.columns[3].width, 20 * wO);
    // Columns stand a little apart and are never narrower than their headings (ABREV8 in a column of 8 is
    // not, but ABREV in one of 4 would be).
    EXPECT_DOUBLE_EQ(names.columns[3].x, names.columns[2].x + names.columns[2].width + wO / 2);
    for (const ReportColumn& c : names.columns) EXPECT_GE(c.width, textWidth(options.listFont, c.heading)) << c.heading;
    EXPECT_DOUBLE_EQ(names.headingY, 75 - textHeight(options.listFont) - 2);

    // Teachers: no availability grids, the preferences 30 characters wide whatever the grid says.
    const ReportTable teachers = tableListReport(wt.view(TableId::Prof), tableListTitle(TableId::Prof),
                                                 {{"PREF", "Preferencias", 80}}, options);
    const std::vector<std::string> h = headings(teachers);
    EXPECT_EQ(std::count(h.begin(), h.end(), "CUAD1") + std::count(h.begin(), h.end(), "CUAD2"), 0);
    const auto pref = std::find(h.begin(), h.end(), "Preferencias");
    ASSERT_NE(pref, h.end());
    EXPECT_DOUBLE_EQ(teachers.columns[static_cast<size_t>(pref - h.begin())].width, 30 * wO);

    // The rows follow the order the view shows.
    ASSERT_TRUE(wt.view(TableId::Prof).setTag("ABREV"));
    const ReportTable ordered = tableListReport(wt.view(TableId::Prof), "", {}, options);
    const size_t abbrev = static_cast<size_t>(std::find(h.begin(), h.end(), "ABREV") - h.begin());
    EXPECT_EQ(ordered.rows[0][abbrev], "ANA");
    EXPECT_EQ(ordered.rows[2][abbrev], "PGM");
}

TEST_F(ReportPages, WideListsContinueOnFurtherSheetsWithTheFirstColumn) {
    // The teachers' table with its long names and departments is wider than A4 portrait.
    const ReportTable t = tableListReport(wt.view(TableId::Prof), "Lista de profesores", {}, options);
    const PrintDocument d = buildReport(t, options);
    ASSERT_GE(d.pages.size(), 2u);
    for (const PrintPage& p : d.pages) {
        EXPECT_NE(findText(p, "N"), nullptr);  // the number column on every sheet
        for (const PrintText& x : p.texts) EXPECT_LE(x.x + x.w, d.areaWidth() + 0.01) << x.text;
    }
    EXPECT_NE(findText(d.pages.back(), "PREF"), nullptr);
}

// A comment whose first line is a long sentence heads every sheet cut after a whole word, never
// mid-word and never under the page number.
TEST_F(ReportPages, TheSchoolsNameIsCutAfterAWholeWord) {
    const std::string name =
        "IES de ejemplo. Curso 2026-2027. Recreo despu\xE9" "s de la tercera hora. Las optativas de cada grupo se "
        "imparten a la vez; Psicolog\xED" "a y TIC rotan entre ellas";
    options.schoolName = name;
    const ReportTable t = tableListReport(wt.view(TableId::NomAsg), "Nombres de asignaturas", {}, options);
    const PrintDocument d = buildReport(t, options);
    ASSERT_FALSE(d.pages.empty());
    const PrintText* school = nullptr;
    for (const PrintText& x : d.pages[0].texts)
        if (x.text.rfind("IES de ejemplo", 0) == 0) school = &x;
    ASSERT_NE(school, nullptr);
    const std::string& shown = school->text;
    ASSERT_LT(shown.size(), name.size());
    ASSERT_EQ(shown.back(), '\x85');  // an ellipsis
    const std::string kept = shown.substr(0, shown.size() - 1);
    EXPECT_EQ(name.compare(0, kept.size(), kept), 0);
    // The text stops at the end of a word (a blank or a stop follows), not inside one.
    EXPECT_NE(std::string(" ,;.").find(name[kept.size()]), std::string::npos) << kept;
    EXPECT_LE(textWidth(d.fonts[static_cast<size_t>(school->font)], shown), school->w);
}

TEST_F(ReportPages, StructureReportListsEachGroupsLinesUnderItsHeading) {
    const BlockReport r = structureReport(wt.view(TableId::Grup), EntityKind::Group, wt.table(TableId::Asig),
                                          wt.table(TableId::NomAsg));
    EXPECT_EQ(r.title, "Lista de grupos");
    ASSERT_EQ(r.blocks.size(), 2u);
    EXPECT_EQ(r.blocks[0].caption, "1A");
    EXPECT_EQ(r.blocks[0].name, "M  ESO  1  A");
    ASSERT_EQ(r.blocks[0].rows.size(), 2u);
    // The subject's full name, not its abbreviation; the other fields as the table holds them.
    EXPECT_EQ(r.blocks[0].rows[1][1], w("Lengua castellana"));
    EXPECT_EQ(r.blocks[0].rows[1][0], "2");
    EXPECT_EQ(r.blocks[0].rows[1][9], "005");
    EXPECT_EQ(r.blocks[1].rows.size(), 3u);  // ING, MAT and the extra LEN of 2BT

    const PrintDocument d = buildBlockReport(r, options);
    ASSERT_EQ(d.pages.size(), 1u);
    const PrintPage& p = d.pages[0];
    // Header: title (0,3), school (1,29), date (341,3), time (418,3), program (606,4), rule at 59.
    const struct {
        const char* text;
        double x, y;
    } header[] = {{"Lista de grupos", 0, 3}, {"IES Prueba", 1, 29}, {"13/12/2026", 341, 3}, {"10:30", 418, 3},
                  {"Sestavan", 606, 4}};
    for (const auto& h : header) {
        const PrintText* t = findText(p, h.text);
        ASSERT_NE(t, nullptr) << h.text;
        EXPECT_DOUBLE_EQ(t->x, h.x) << h.text;
        EXPECT_DOUBLE_EQ(t->y, h.y) << h.text;
    }
    EXPECT_DOUBLE_EQ(p.rules[0].y1, 59);
    // Block: abbreviation at (8, 8), name at (144, 8) bold 9-point, headings at y 46, rows 25 high.
    const PrintText* abbrev = findText(p, "1A");
    ASSERT_NE(abbrev, nullptr);
    const double top = abbrev->y - 8;
    EXPECT_DOUBLE_EQ(abbrev->x, 8);
    EXPECT_TRUE(d.fonts[static_cast<size_t>(abbrev->font)].bold);
    EXPECT_EQ(d.fonts[static_cast<size_t>(abbrev->font)].points, 9);
    EXPECT_DOUBLE_EQ(findText(p, "M  ESO  1  A")->x, 144);
    const PrintText* nalum = findText(p, "NALUM");
    EXPECT_DOUBLE_EQ(nalum->x, 335);
    EXPECT_DOUBLE_EQ(nalum->y, top + 46);
    const PrintText* name = findText(p, w("Lengua castellana"));
    ASSERT_NE(name, nullptr);
    EXPECT_DOUBLE_EQ(name->x, 35);
    EXPECT_DOUBLE_EQ(name->w, 191);
    EXPECT_EQ(d.fonts[static_cast<size_t>(name->font)].points, 7);
    EXPECT_DOUBLE_EQ(findText(p, w("Matemáticas"))->y + 25, name->y);
    EXPECT_EQ(findText(p, "1")->align, TextAlign::Right);
}

TEST_F(ReportPages, ConnectionReportGathersByTheKindOfConnection) {
    const BlockReport r = connectionReport(wt.view(TableId::Conex), wt.table(TableId::Asig), ws.store);
    ASSERT_EQ(r.blocks.size(), 2u);
    EXPECT_EQ(r.blocks[0].caption, w("Conexión nº:"));
    EXPECT_EQ(r.blocks[0].name, "005");
    ASSERT_EQ(r.blocks[0].rows.size(), 2u);
    EXPECT_EQ(r.blocks[0].rows[0][1], "LEN");  // the abbreviation here
    EXPECT_EQ(r.blocks[0].rows[1][1], "ING");
    // The flexible one by NCONFLEX: the line with only NCON 012 stays out.
    EXPECT_EQ(r.blocks[1].caption, w("Conexión flexible nº:"));
    ASSERT_EQ(r.blocks[1].rows.size(), 1u);
    EXPECT_EQ(r.blocks[1].rows[0][1], "ING");

    const PrintDocument d = buildBlockReport(r, options);
    const PrintPage& p = d.pages[0];
    EXPECT_DOUBLE_EQ(p.rules[0].y1, 76);
    const PrintText* caption = findText(p, w("Conexión nº:"));
    ASSERT_NE(caption, nullptr);
    EXPECT_DOUBLE_EQ(caption->x, 6);
    EXPECT_DOUBLE_EQ(findText(p, "005")->x, 148);
    EXPECT_DOUBLE_EQ(findText(p, "NConFlex")->y, caption->y - 11 + 36);
    EXPECT_DOUBLE_EQ(findText(p, "ING")->x, 52);
    EXPECT_DOUBLE_EQ(findText(p, "2BT")->x, 91);
}

TEST_F(ReportPages, CrossTableShowsTheThirdItemOfTheJoiningLine) {
    auto report = [this](CrossAxis rows, CrossAxis columns) {
        CrossTable cross(ws);
        // From teachers by groups, both kinds used here are reached by setting the columns first.
        EXPECT_TRUE(cross.setColumnKind(columns));
        EXPECT_TRUE(cross.setRowKind(rows));
        cross.build();
        const CrossTableSource source = crossTableSource(cross);
        return crossTableReport(crossTableTitle(static_cast<int>(rows), static_cast<int>(columns)), source, options);
    };
    const ReportTable t = report(CrossAxis::Groups, CrossAxis::Subjects);
    EXPECT_EQ(t.title, "Cuadro de profesores por grupo y asignatura");
    EXPECT_EQ(headings(t), (std::vector<std::string>{"", "MAT", "LEN", "ING"}));
    ASSERT_EQ(t.rows.size(), 2u);  // one row per group, teacher abbreviations in the cells
    EXPECT_EQ(t.rows[0], (std::vector<std::string>{"1A", "PGM", "LRJ", ""}));
    EXPECT_EQ(t.rows[1], (std::vector<std::string>{"2BT", "ANA", "LRJ", "*"}));
    const double wO = textWidth(options.listFont, "O");
    EXPECT_DOUBLE_EQ(t.columns[0].width, 4 * wO);
    EXPECT_DOUBLE_EQ(t.columns[1].x, 5 * wO);
    EXPECT_DOUBLE_EQ(t.columns[2].x, 9 * wO);

    const struct {
        CrossAxis rows, columns;
        const char* title;
    } titles[] = {{CrossAxis::Teachers, CrossAxis::Groups, "Cuadro de asignaturas por profesor y grupo"},
                  {CrossAxis::Teachers, CrossAxis::Subjects, "Cuadro de grupos por profesor y asignatura"},
                  {CrossAxis::Groups, CrossAxis::Teachers, "Cuadro de asignaturas por grupo y profesor"},
                  {CrossAxis::Subjects, CrossAxis::Teachers, "Cuadro de grupos por asignatura y profesor"},
                  {CrossAxis::Subjects, CrossAxis::Groups, "Cuadro de profesores por asignatura y grupo"},
                  {CrossAxis::Groups, CrossAxis::Groups, ""}};
    for (const auto& c : titles)
        EXPECT_EQ(crossTableTitle(static_cast<int>(c.rows), static_cast<int>(c.columns)), c.title);

    // Every row is ruled below; the header's date and program stand where this layout puts them.
    const ReportTable tg = report(CrossAxis::Teachers, CrossAxis::Groups);
    EXPECT_EQ(tg.rows[1], (std::vector<std::string>{"LRJ", "LEN", "LEN"}));
    const PrintDocument d = buildReport(tg, options);
    EXPECT_EQ(d.pages[0].rules.size(), 1 + tg.rows.size());
    EXPECT_DOUBLE_EQ(findText(d.pages[0], "13/12/2026 10:30")->x, 363);
    EXPECT_DOUBLE_EQ(findText(d.pages[0], "Sestavan")->x, 498);
}

TEST_F(ReportPages, WideCrossTableRepeatsItsRowHeadingsOnEachSheet) {
    CrossTableSource source;
    source.rows = 3;
    source.columns = 60;
    source.rowHeading = [](int r) { return "R" + std::to_string(r); };
    source.columnHeading = [](int c) { return "C" + std::to_string(c); };
    source.cell = [](int r, int c) { return r == 2 && c == 59 ? std::string("X") : std::string(); };
    const PrintDocument d = buildReport(crossTableReport("Cuadro", source, options), options);
    ASSERT_GE(d.pages.size(), 2u);
    for (const PrintPage& p : d.pages) {
        EXPECT_NE(findText(p, "R2"), nullptr);
        for (const PrintText& t : p.texts) EXPECT_LE(t.x + t.w, d.areaWidth() + 0.01) << t.text;
    }
    EXPECT_NE(findText(d.pages.back(), "C59"), nullptr);
    EXPECT_NE(findText(d.pages.back(), "X"), nullptr);
    EXPECT_EQ(findText(d.pages.front(), "C59"), nullptr);
}

TEST_F(ReportPages, StringGridPrintsUpToItsLastNamedRow) {
    const std::vector<std::vector<std::string>> cells = {
        {"Prof", "Lunes"}, {"PGM", "3"}, {"", "2"}, {"LRJ", "1"}, {"", "9"}, {"", ""}};
    const ReportTable t = stringGridReport("Recuento de preferencias", cells, {40, 1});
    EXPECT_EQ(headings(t), (std::vector<std::string>{"Prof", "Lunes"}));
    ASSERT_EQ(t.rows.size(), 3u);  // the empty first cell between named rows stays
    EXPECT_EQ(t.rows[1][1], "2");
    EXPECT_DOUBLE_EQ(t.columns[0].x, 5);
    EXPECT_DOUBLE_EQ(t.columns[1].x, 45);
    EXPECT_DOUBLE_EQ(t.columns[1].width, 3);
}

TEST_F(ReportPages, SessionListsCarryTheirTitlesAndFixedColumns) {
    const ReportTable t = sessionListReport("Sesiones fijadas", {{"1", "MAT", "PGM", "", "1A", "", "A1", "", "1.0", " ",
                                                                  "", "", "", "LUNES (1.0)"}});
    PrintOptions o = options;
    const PrintDocument d = buildReport(t, o);
    const PrintPage& p = d.pages[0];
    EXPECT_EQ(p.texts[0].text, "Sesiones fijadas");
    EXPECT_DOUBLE_EQ(findText(p, "Dia (hora)")->x, 610);
    EXPECT_DOUBLE_EQ(findText(p, "Dia (hora)")->y, 56);
    EXPECT_DOUBLE_EQ(findText(p, "LUNES (1.0)")->x, 610);
    EXPECT_DOUBLE_EQ(findText(p, "13/12/2026 10:30")->x, 227);
    EXPECT_DOUBLE_EQ(findText(p, "Sestavan")->x, 342);
    EXPECT_EQ(sessionListTitle(SessionList::NotAlternation), "Sesiones que no cumplen alternancia");
    EXPECT_EQ(sessionListTitle(SessionList::Reassigned), "Sesiones reasignadas");
}

}  // namespace
}  // namespace sestavan
