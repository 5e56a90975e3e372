// The published timetables: names are escaped, cells carry the layout's texts on the subject's colours, a
// block spans its rows, and the pages of the example school parse cleanly and are all linked from the
// index.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/engine_fixture.h"
#include "files/data_file.h"
#include "output/web_pages.h"
#include "support/temp_folder.h"
#include "support/run_shell.h"

namespace sestavan::test {
namespace {

namespace fs = std::filesystem;

TEST(WebPages, EscapedNamesColoursAndBlocks) {
    School s;
    s.group("1A");
    s.teacher("T<1");
    setField(s.store().teachers[0].text, w("Íñigo \"Tito\" <b>&Co</b>"));
    s.subject("MAT");
    s.store().subjectNames[0].backColour = 0x0000FF;  // red, stored as 0x00BBGGRR
    s.store().subjectNames[0].fontColour = 0xFFFFFF;
    placeRing(s.store(), s.ring(s.line("MAT", "1A", "T<1", "", "2"), 2), 0);
    DayHourNames names;
    std::array<CellLayout, kCellLayoutCount> layouts;
    setDefaultCellLayouts(layouts, 6);
    const std::vector<WebPage> pages = buildWebPages(s.store(), names, layouts, "IES <Prueba>");
    ASSERT_EQ(pages.size(), 3u);  // index, one teacher, one group
    EXPECT_EQ(pages[0].fileName, "index.html");
    EXPECT_EQ(pages[1].fileName, "profesor-1.html");
    EXPECT_EQ(pages[2].fileName, "grupo-1.html");
    const std::string& t = pages[1].html;
    EXPECT_NE(t.find("T&lt;1"), std::string::npos);
    EXPECT_NE(t.find("\xC3\x8D\xC3\xB1igo &quot;Tito&quot; &lt;b&gt;&amp;Co&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(t.find("<b>"), std::string::npos);
    EXPECT_NE(t.find("IES &lt;Prueba&gt;"), std::string::npos);
    // White on pure red reads at 4 : 1 only: black (5.3 : 1) is written instead.
    EXPECT_NE(t.find("<td rowspan=\"2\" style=\"background:#ff0000;color:#000000\"><div>MAT 1A</div></td>"),
              std::string::npos);
    EXPECT_NE(t.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(t.find("name=\"viewport\""), std::string::npos);
    EXPECT_EQ(t.find("<script"), std::string::npos);
    // Printed from the browser: one timetable a sheet, colours kept, no navigation.
    EXPECT_NE(t.find("@media print{@page{size:A4 landscape"), std::string::npos);
    EXPECT_NE(t.find("print-color-adjust:exact"), std::string::npos);
    EXPECT_NE(t.find("<p class=\"back\">"), std::string::npos);
    EXPECT_NE(pages[0].html.find("<a href=\"profesor-1.html\">T&lt;1"), std::string::npos);
}

// The letters of a cell keep the subject's colour when it reads well on its background, and become
// black or white otherwise: every cell reaches the 4.5 : 1 the accessibility guidelines ask of text.
TEST(WebPages, CellTextStandsOutFromEveryBackground) {
    const struct {
        uint32_t back, ink, want;  // 0x00BBGGRR
    } cases[] = {
        {0x800000, 0xFFFFFF, 0xFFFFFF},  // white on dark blue: kept
        {0xFFFFFF, 0x000080, 0x000080},  // dark red on white: kept
        {0x0000FF, 0xFFFFFF, 0x000000},  // white on red: too faint, black
        {0x00FFFF, 0xFFFFFF, 0x000000},  // white on yellow
        {0x404040, 0x000000, 0xFFFFFF},  // black on dark grey
        {0x777777, 0x777777, 0x000000},  // the same colour twice: black stands out a little more
        {0x008000, 0x00FF00, 0xFFFFFF},  // light green on dark green
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.back);
        const uint32_t ink = readableInk(c.back, c.ink);
        EXPECT_EQ(ink, c.want);
        EXPECT_GE(contrastRatio(c.back, ink), 4.5);
    }
    EXPECT_NEAR(contrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(0x123456, 0x123456), 1.0, 1e-9);
}

std::string run(const std::string& cmd, int* status = nullptr) { return runShell(cmd, status); }

TEST(WebPages, ExampleSchoolPagesParseAndAreLinked) {
    const test::TempFolder folder("sestavan_web");
    const fs::path& dir = folder.path();
    fs::copy_file(fs::path(SESTAVAN_SOURCE_DIR) / "examples" / "instituto.DAT", dir / "instituto.DAT",
                  fs::copy_options::overwrite_existing);
    const std::string cli = "cd " + dir.string() + " && " + SESTAVAN_CLI;
    run(cli + " generate instituto.DAT --seed 1 -o instituto.R01");
    int status = -1;
    run(cli + " exportar-html instituto.DAT instituto.R01 --dir web", &status);
    ASSERT_EQ(status, 0);

    ScriptedHost host;
    Workspace ws(host);
    ASSERT_TRUE(ws.store.allocateStore());
    ASSERT_TRUE(readDataFile(ws, dir / "instituto.DAT"));
    const size_t entities = static_cast<size_t>(ws.store.teacherCount + ws.store.groupCount + ws.store.roomCount);

    std::ifstream in(dir / "web" / "index.html");
    std::stringstream index;
    index << in.rdbuf();
    std::set<std::string> linked;
    const std::string text = index.str();
    const std::regex href("href=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), href); it != std::sregex_iterator(); ++it)
        linked.insert((*it)[1]);
    EXPECT_EQ(linked.size(), entities);
    size_t files = 0;
    for (const auto& f : fs::directory_iterator(dir / "web")) {
        ++files;
        const std::string name = f.path().filename().string();
        if (name != "index.html") {
            EXPECT_TRUE(linked.count(name)) << name << " is not linked from the index";
        }
    }
    EXPECT_EQ(files, entities + 1);
    for (const std::string& l : linked) EXPECT_TRUE(fs::exists(dir / "web" / l)) << l;

    // An independent parser reads every page without a complaint.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        const std::string complaints = run("cd " + (dir / "web").string() + " && xmllint --html --noout *.html");
        EXPECT_EQ(complaints, "");
    }
    // Names in UTF-8: the first teacher's name stands on their page as written.
    std::ifstream first(dir / "web" / "profesor-1.html");
    std::stringstream page;
    page << first.rdbuf();
    EXPECT_NE(page.str().find(escapeHtml(toUtf8(fieldText(ws.store.teachers[0].text)))), std::string::npos);
}

}  // namespace
}  // namespace sestavan::test
