#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/engine_fixture.h"
#include "output/cell_texts.h"
#include "output/report_pages.h"
#include "output/timetable_pages.h"

namespace sestavan::test {
namespace {

// Four teachers; T1 teaches MAT to 1A as a two-hour block on Monday hours 1-2 and FIS to 1B on Tuesday
// hour 3. Departments: T1 and T3 in CIENCIAS.
struct Printed {
    School s;
    DayHourNames names;
    CellLayout layout;
    PrintOptions options;
    Printed() {
        s.group("1A");
        s.group("1B");
        for (const char* t : {"T1", "T2", "T3", "T12"}) s.teacher(t);
        setField(s.store().teachers[0].text, "Ana Ruiz");
        setField(s.store().teachers[0].text2, "CIENCIAS");
        setField(s.store().teachers[2].text2, "ciencias");
        s.subject("MAT");
        setField(s.store().subjectNames[0].name, "Matematicas");
        s.subject("FIS");
        setField(s.store().subjectNames[1].name, "Fisica");
        const int lm = s.line("MAT", "1A", "T1", "", "2");
        const int lf = s.line("FIS", "1B", "T1", "", "1");
        placeRing(s.store(), s.ring(lm, 2), 0);
        placeRing(s.store(), s.ring(lf), 12 + 4);
        setDefaultCellLayout(layout, kViewTeacher, 6);  // "As4" at (4,4)-(44,20), "Gr" at (48,4)-(88,20)
        options.schoolName = "IES Prueba";
    }
    PrintDocument single() {
        return buildSingleTimetables(s.store(), names, layout, EntityKind::Teacher, options);
    }
    // The abbreviations of the timetables printed, in order (the bold text after "Nº n").
    std::vector<std::string> printed() {
        std::vector<std::string> out;
        const PrintDocument d = single();
        for (const PrintPage& p : d.pages)
            for (size_t i = 0; i + 1 < p.texts.size(); ++i)
                if (p.texts[i].text.rfind("N\xBA ", 0) == 0) out.push_back(p.texts[i + 1].text);
        return out;
    }
};

const PrintText* findText(const PrintPage& p, const std::string& text, size_t nth = 0) {
    for (const PrintText& t : p.texts)
        if (t.text == text && nth-- == 0) return &t;
    return nullptr;
}

TEST(TimetablePages, CellsCarryTheLayoutsElementsAtTheirPlaces) {
    Printed p;
    p.options.selection.abbrevList = "T1";
    PrintDocument d = p.single();
    ASSERT_EQ(d.pages.size(), 1u);
    const PrintPage& page = d.pages[0];
    EXPECT_NE(findText(page, "HORARIO - PROFESOR"), nullptr);
    EXPECT_NE(findText(page, "IES Prueba"), nullptr);
    EXPECT_NE(findText(page, "Ana Ruiz"), nullptr);
    EXPECT_NE(findText(page, "Sestavan"), nullptr);
    EXPECT_NE(findText(page, "P.: 1"), nullptr);
    const PrintText* mat = findText(page, "MAT");
    const PrintText* grp = findText(page, "1A");
    const PrintText* fis = findText(page, "FIS");
    ASSERT_TRUE(mat && grp && fis);
    // The element rectangles keep their places inside the cell, 48 units apart.
    EXPECT_DOUBLE_EQ(grp->x - mat->x, 44);
    EXPECT_DOUBLE_EQ(mat->w, 40);
    // FIS: one day (W = 96) to the right and two rows (H = 2 x 24 + 4) down from MAT.
    EXPECT_DOUBLE_EQ(fis->x - mat->x, 96);
    EXPECT_DOUBLE_EQ(fis->y - mat->y, 2 * 52);
    // The two-hour block prints once, in a box two rows high.
    EXPECT_EQ(findText(page, "MAT", 1), nullptr);
    auto tallest = std::max_element(page.boxes.begin(), page.boxes.end(),
                                    [](const PrintBox& a, const PrintBox& b) { return a.h < b.h; });
    EXPECT_DOUBLE_EQ(tallest->h, 52 + 50);
    EXPECT_EQ(page.boxes.size(), 5u * 6 - 1);
    // Written in every cell when asked to.
    p.layout.repeatInEveryCell = 1;
    d = p.single();
    EXPECT_NE(findText(d.pages[0], "MAT", 1), nullptr);
    EXPECT_EQ(d.pages[0].boxes.size(), 5u * 6);
}

TEST(TimetablePages, SelectionRules) {
    Printed p;
    EXPECT_EQ(p.printed(), (std::vector<std::string>{"T1", "T2", "T3", "T12"}));
    p.options.selection.abbrevList = "T1,T3";  // whole abbreviations only: not T12
    EXPECT_EQ(p.printed(), (std::vector<std::string>{"T1", "T3"}));
    p.options.selection.abbrevList = "T1, T3";  // after a space the next one selects nothing
    EXPECT_EQ(p.printed(), (std::vector<std::string>{"T1"}));
    p.options.selection.from = 2;
    p.options.selection.to = 3;  // the range wins over the list
    EXPECT_EQ(p.printed(), (std::vector<std::string>{"T2", "T3"}));
    p.options.selection = {};
    p.options.selection.department = "Ciencias";  // without regard to case
    EXPECT_EQ(p.printed(), (std::vector<std::string>{"T1", "T3"}));
    p.options.selection.onlyCurrent = true;
    p.options.selection.currentAbbrev = "T12";
    EXPECT_EQ(p.printed(), (std::vector<std::string>{"T12"}));
}

TEST(TimetablePages, SeveralAcrossAnA3SheetOrOnePerSheet) {
    Printed p;
    p.options.paper = Paper::A3;
    p.options.landscape = true;
    PrintDocument d = p.single();
    // 1512 units across: two timetables of 5 x 96 + hour column + 20 side by side, two rows of them.
    ASSERT_EQ(d.pages.size(), 1u);
    const PrintText* first = findText(d.pages[0], "T1");
    const PrintText* second = findText(d.pages[0], "T2");
    const PrintText* third = findText(d.pages[0], "T3");
    ASSERT_TRUE(first && second && third);
    EXPECT_DOUBLE_EQ(first->y, second->y);
    EXPECT_GT(second->x, first->x + 5 * 96);
    EXPECT_DOUBLE_EQ(third->x, first->x);
    EXPECT_GT(third->y, first->y);
    p.layout.onePerPage = 1;
    d = p.single();
    EXPECT_EQ(d.pages.size(), 4u);
    EXPECT_EQ(d.pages[3].texts[1].text, "P.: 4");
}

TEST(TimetablePages, SubjectListCommentsAndCuts) {
    Printed p;
    p.layout.teacherList = 1;
    p.layout.withComments = 1;
    p.options.selection.abbrevList = "T1";
    p.options.comment = [](int e) { return e == 0 ? std::string("Tutor de 1A") : std::string(); };
    p.s.params().cuts[0] = 3;  // a break after the third hour
    p.s.params().cuts[1] = 6;  // the last hour shown: along the bottom
    p.s.params().cuts[2] = 7;  // past the hours shown: no line
    PrintDocument d = p.single();
    const PrintPage& page = d.pages[0];
    const PrintText* memo = findText(page, "Tutor de 1A");
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->wrap);
    const PrintText* name1 = findText(page, "Matematicas");
    const PrintText* name2 = findText(page, "Fisica");
    ASSERT_TRUE(name1 && name2);
    EXPECT_GT(name1->y, memo->y);
    EXPECT_GT(name2->y, name1->y);
    // The list rows: subject and group; no teacher name in a teacher's timetable.
    EXPECT_EQ(subjectList(p.s.store(), EntityKind::Teacher, 0).size(), 2u);
    EXPECT_EQ(subjectList(p.s.store(), EntityKind::Teacher, 0)[0].group, "1A");
    EXPECT_EQ(subjectList(p.s.store(), EntityKind::Teacher, 0)[0].teacher, "");
    EXPECT_EQ(subjectList(p.s.store(), EntityKind::Group, 0)[0].teacher, "Ana Ruiz");
    ASSERT_EQ(page.rules.size(), 2u);
    EXPECT_DOUBLE_EQ(page.rules[1].y1 - page.rules[0].y1, 3 * 52);
}

TEST(TimetablePages, DraftPrintsWithoutColoursOrFrames) {
    Printed p;
    p.s.store().subjectNames[0].backColour = 0x00FF00;
    p.options.selection.abbrevList = "T1";
    PrintDocument d = p.single();
    const PrintPage& coloured = d.pages[0];
    EXPECT_TRUE(std::any_of(coloured.boxes.begin(), coloured.boxes.end(), [](const PrintBox& b) { return b.fill == 0x00FF00; }));
    const PrintText* monday = findText(coloured, " LUNES");
    ASSERT_NE(monday, nullptr);
    EXPECT_EQ(monday->background, kSilver);
    EXPECT_TRUE(monday->frame);
    p.layout.roughPrint = 1;
    d = p.single();
    for (const PrintBox& b : d.pages[0].boxes) {
        EXPECT_EQ(b.fill, kWhite);
        EXPECT_EQ(b.pen, PenStyle::Dotted);
    }
    monday = findText(d.pages[0], " LUNES");
    EXPECT_EQ(monday->background, kWhite);
    EXPECT_FALSE(monday->frame);
}

TEST(TimetablePages, OverviewRowsAndColumnPages) {
    Printed p;
    CellLayout l;
    setDefaultCellLayout(l, kViewTeachers, 6);
    // A4 portrait: 718 units; the name column and 7 columns of 96 fit, so 30 columns need 5 column pages.
    PrintDocument d = buildOverview(p.s.store(), p.names, l, EntityKind::Teacher, p.options);
    ASSERT_EQ(d.pages.size(), 5u);
    EXPECT_NE(findText(d.pages[0], "HORARIO x PROFESOR"), nullptr);
    EXPECT_NE(findText(d.pages[0], "Ana Ruiz"), nullptr);
    EXPECT_NE(findText(d.pages[0], " LUNES"), nullptr);
    EXPECT_NE(findText(d.pages[1], " MARTES"), nullptr);  // a column page starts mid-week with its day
    // The two-hour block stretches across its two hour columns.
    const PrintText* mat = findText(d.pages[0], "MAT");
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(findText(d.pages[0], "MAT", 1), nullptr);
    EXPECT_TRUE(std::any_of(d.pages[0].boxes.begin(), d.pages[0].boxes.end(),
                            [](const PrintBox& b) { return b.w == 2 * 96 - 4; }));
}

TEST(TimetablePages, SessionListReport) {
    Printed p;
    p.s.line("MAT", "1B", "T2", "", "1");
    p.s.ring(2);  // left unplaced
    const ReportTable placed = sessionListReport(p.s.ws, SessionList::Placed);
    const ReportTable unplaced = sessionListReport(p.s.ws, SessionList::Unplaced);
    EXPECT_EQ(placed.rows.size(), 2u);  // the block once, FIS once
    ASSERT_EQ(unplaced.rows.size(), 1u);
    EXPECT_EQ(unplaced.rows[0][1], "MAT");
    EXPECT_EQ(unplaced.rows[0][4], "1B");
    EXPECT_EQ(placed.rows[1][13], "MARTES (3.0)");
    PrintOptions o;
    o.dateTime = "13/12/2026 10:00";
    const PrintDocument d = buildReport(unplaced, o);
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pages[0].texts[0].text, "Sesiones sin colocar");
    EXPECT_NE(findText(d.pages[0], "Dia (hora)"), nullptr);
    EXPECT_NE(findText(d.pages[0], "13/12/2026 10:00"), nullptr);
}

}  // namespace
}  // namespace sestavan::test

namespace sestavan::test {
namespace {

// The colour a point of the page shows: the fill of the last box painted over it (0xFFFFFFFF: none).
uint32_t fillAt(const PrintPage& page, double x, double y) {
    uint32_t fill = 0xFFFFFFFF;
    for (const PrintBox& b : page.boxes)
        if (x >= b.x && x <= b.x + b.w && y >= b.y && y <= b.y + b.h && b.fillStyle != 1) fill = b.fill;
    return fill;
}

// On a half-hour school every column of the overview is an hour in two halves: a one-hour lesson fills
// both halves of its column, and one of an hour and a half that starts half-way fills the second half
// of its first column and the whole next one, leaving the first half of the first column empty.
TEST(TimetablePages, OverviewLessonsCoverEveryHalfHourTheyTake) {
    School s(5, 6, 1);
    s.group("1A");
    s.teacher("T1");
    setField(s.store().teachers[0].text, "Ana");
    s.subject("MAT");
    s.subject("FIS");
    s.subject("QUI");
    const uint32_t colours[] = {0x00C000, 0xC00000, 0x0000C0};
    for (int i = 0; i < 3; ++i) {
        s.store().subjectNames[static_cast<size_t>(i)].backColour = static_cast<int32_t>(colours[i]);
        s.store().subjectNames[static_cast<size_t>(i)].backStyle = 0;
    }
    const int hour = s.line("MAT", "1A", "T1", "", "2");      // 1 hour: two half-hour units
    const int hourAndHalf = s.line("FIS", "1A", "T1", "", "3");  // 1½ hours
    const int twoHours = s.line("QUI", "1A", "T1", "", "4");  // 2 hours from half-way: three columns
    placeRing(s.store(), s.ring(hour, 2), 0);             // Monday 1st hour
    placeRing(s.store(), s.ring(hourAndHalf, 3), 3);      // Monday from half-way through the 2nd hour
    placeRing(s.store(), s.ring(twoHours, 4), 12 + 1);    // Tuesday from half-way through the 1st hour
    DayHourNames names;
    CellLayout layout;
    setDefaultCellLayout(layout, kViewTeachers, 6);
    layout.inColour = true;
    PrintOptions options;
    options.landscape = true;
    const PrintDocument d = buildOverview(s.store(), names, layout, EntityKind::Teacher, options);
    ASSERT_FALSE(d.pages.empty());
    const PrintPage& page = d.pages[0];
    // Monday's heading stands over the first column, the teacher's name at the row's top; an empty
    // cell's box gives the height of a half.
    const PrintText* first = findText(page, " LUNES");
    ASSERT_NE(first, nullptr);
    const PrintText* row = findText(page, "Ana");
    ASSERT_NE(row, nullptr);
    const double W = 96;  // a column and its gap
    const double x0 = first->x;
    double halfH = 0;
    for (const PrintBox& b : page.boxes)
        if (std::abs(b.x - (x0 + 3 * W)) < 0.01 && std::abs(b.y - (row->y - 1)) < 0.01) halfH = b.h;
    ASSERT_GT(halfH, 0);
    const double top = row->y + 1, bottom = row->y + 2 * halfH - 3;
    auto at = [&](int column, bool second) { return fillAt(page, x0 + column * W + W / 2, second ? bottom : top); };
    const struct {
        int column;
        bool second;
        uint32_t want;
    } cells[] = {
        {0, false, colours[0]}, {0, true, colours[0]},   // Monday 1st hour: MAT whole
        {1, false, kWhite},     {1, true, colours[1]},   // 2nd hour: empty, then FIS
        {2, false, colours[1]}, {2, true, colours[1]},   // 3rd hour: FIS whole
        {3, false, kWhite},                              // 4th hour: empty
        {6, false, kWhite},     {6, true, colours[2]},   // Tuesday 1st hour: empty, then QUI
        {7, false, colours[2]}, {7, true, colours[2]},   // 2nd hour: QUI whole
        {8, false, colours[2]}, {8, true, kWhite},       // 3rd hour: QUI ends half-way
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(std::to_string(c.column) + (c.second ? " second half" : " first half"));
        EXPECT_EQ(at(c.column, c.second), c.want);
    }
}

}  // namespace
}  // namespace sestavan::test
