// Printouts read back as a person reads them: painted into a PDF by the one renderer and turned back
// into text by poppler's pdftotext.
// The school builder first: Qt's keyword macros (slots) must not reach it.
#include "engine/engine_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QString>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "output/cell_texts.h"
#include "output/ui/page_renderer.h"
#include "output/timetable_pages.h"
#include "output/web_pages.h"
#include "store/occupancy_grid.h"
#include "support/temp_folder.h"

namespace sestavan::ui {
namespace {

namespace fs = std::filesystem;

bool havePoppler() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

std::string pdfText(const PrintDocument& doc, const fs::path& pdf) {
    EXPECT_TRUE(writePdf(doc, QString::fromStdString(pdf.string())).isEmpty());
    std::string out;
    if (FILE* p = popen(("pdftotext -layout " + pdf.string() + " - 2>/dev/null").c_str(), "r")) {
        std::array<char, 4096> buf{};
        while (fgets(buf.data(), static_cast<int>(buf.size()), p)) out += buf.data();
        pclose(p);
    }
    return out;
}

// Group 1A takes three optional subjects at the same time; its cells have two lines.
struct ThreeOptions {
    test::School s;
    DayHourNames names;
    CellLayout layout;
    PrintOptions options;
    ThreeOptions() {
        s.group("1A");
        int lines[3];
        const char* subjects[] = {"OPA", "OPB", "OPC"};
        const char* teachers[] = {"T1", "T2", "T3"};
        for (int i = 0; i < 3; ++i) {
            s.teacher(teachers[i]);
            s.subject(subjects[i]);
            lines[i] = s.line(subjects[i], "1A", teachers[i], "", "2");
        }
        // One session of each, joined in one ring: they are placed together.
        int units[3];
        for (int i = 0; i < 3; ++i) units[i] = s.ring(lines[i]);
        for (int i = 0; i < 3; ++i) s.store().sessions[static_cast<size_t>(units[i])].next = units[(i + 1) % 3];
        placeRing(s.store(), units[0], 0);
        setDefaultCellLayout(layout, kViewGroup, 6);
        layout.lineCount = 2;
    }
};

TEST(PrintoutText, ACellWithMoreSessionsThanLinesShowsWhatIsCut) {
    ThreeOptions t;
    const CellTexts texts(t.s.store(), t.names, t.layout, EntityKind::Group);
    const CellContent c = texts.cell(0, 0);
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.hidden, 1);

    // On paper.
    if (havePoppler()) {
        test::TempFolder dir("sestavan_cut");
        const PrintDocument doc = buildSingleTimetables(t.s.store(), t.names, t.layout, EntityKind::Group, t.options);
        const std::string text = pdfText(doc, dir.path() / "grupos.pdf");
        EXPECT_NE(text.find("+1"), std::string::npos) << text;
        EXPECT_NE(text.find("OPA"), std::string::npos);
        EXPECT_NE(text.find("OPB"), std::string::npos);
    }
    // In the web pages.
    std::array<CellLayout, kCellLayoutCount> layouts;
    for (int v = 0; v < kCellLayoutCount; ++v) setDefaultCellLayout(layouts[static_cast<size_t>(v)], v, 6);
    layouts[kViewGroup] = t.layout;
    const std::vector<WebPage> pages = buildWebPages(t.s.store(), t.names, layouts, "");
    bool found = false;
    for (const WebPage& p : pages)
        if (p.fileName == "grupo-1.html") found = p.html.find(">+1</div>") != std::string::npos;
    EXPECT_TRUE(found);
}

// A hatched fill looks on the screen as it does on paper: an even tint, the same at every scale, with
// nothing drawn across the text above it.
TEST(PrintoutText, HatchedFillsAreTheSameEvenTintOnEveryDevice) {
    PrintDocument doc;
    PrintPage& page = doc.pages.emplace_back();
    PrintBox box{10, 10, 60, 30, 0x0000FF, 5, PenStyle::None, 1};  // red, back diagonal
    page.boxes.push_back(box);
    QColor seen[2];
    const double scales[] = {1.0, 4.0};
    for (int k = 0; k < 2; ++k) {
        const double scale = scales[k];
        QImage image(static_cast<int>(200 * scale), static_cast<int>(120 * scale), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintPage(painter, doc, 0, scale);
        painter.end();
        const double margin = kPageMarginMm * kReportUnitsPerMm;
        const int x0 = static_cast<int>((margin + 12) * scale), x1 = static_cast<int>((margin + 68) * scale);
        const int y0 = static_cast<int>((margin + 12) * scale), y1 = static_cast<int>((margin + 38) * scale);
        seen[k] = image.pixelColor(x0, y0);
        for (int y = y0; y < y1; y += 3)
            for (int x = x0; x < x1; x += 3) ASSERT_EQ(image.pixelColor(x, y), seen[k]) << x << "," << y << " at " << scale;
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0].red(), 255);
    EXPECT_GT(seen[0].green(), 200);  // a light tint of red, not solid red
    EXPECT_LT(seen[0].green(), 255);
}

}  // namespace
}  // namespace sestavan::ui
