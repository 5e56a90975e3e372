// Defaults of the cell layouts and of the day and hour names.
#include <gtest/gtest.h>

#include "store/cell_layout.h"
#include "store/day_hour_names.h"
#include "store/text_encoding.h"

using namespace sestavan;

TEST(CellLayoutDefaults, EachViewGetsItsElements) {
    std::array<CellLayout, kCellLayoutCount> layouts;
    layouts[kViewRoom].elementFonts[0].face = "Courier";
    setDefaultCellLayouts(layouts, 7);
    struct Case { int view; const char* codes[3]; CellRect rects[3]; int width; };
    const Case cases[] = {
        {kViewGroup, {"As4", "Pr4", "."}, {{4, 4, 44, 20}, {48, 4, 88, 20}, {}}, 92},
        {kViewGroups, {"As4", "Pr4", "."}, {{4, 4, 42, 20}, {48, 4, 88, 20}, {}}, 92},
        {kViewTeacher, {"As4", ".", "Gr"}, {{4, 4, 44, 20}, {}, {48, 4, 88, 20}}, 92},
        {kViewTeachers, {"As4", ".", "Gr"}, {{4, 4, 44, 20}, {}, {48, 4, 88, 20}}, 92},
        {kViewRoom, {"As4", "Pr4", "Gr"}, {{4, 4, 44, 20}, {48, 4, 88, 20}, {92, 4, 132, 20}}, 136},
        {kViewRooms, {"As4", "Pr4", "Gr"}, {{4, 4, 44, 20}, {48, 4, 88, 20}, {92, 4, 132, 20}}, 136},
    };
    for (const Case& c : cases) {
        const CellLayout& l = layouts[c.view];
        SCOPED_TRACE(c.view);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(l.code(k), c.codes[k]);
            EXPECT_EQ(l.elementRects[k], c.rects[k]);
        }
        for (int k = 3; k < kCellElements; ++k) EXPECT_EQ(l.code(k), ".");
        EXPECT_EQ(l.cellWidth, c.width);
        EXPECT_EQ(l.lineCount, 2);
        EXPECT_EQ(l.lineHeight, 24);
        EXPECT_EQ(l.firstHour, 1);
        EXPECT_EQ(l.lastHour, 7);
        EXPECT_EQ(l.drawLines, 1);
        EXPECT_EQ(l.inColour, 1);
        EXPECT_EQ(l.roughPrint, 0);
    }
    // The fonts are not part of the defaults.
    EXPECT_EQ(layouts[kViewRoom].elementFonts[0].face, "Courier");
}

TEST(CellLayoutDefaults, ElementCodesCompareWithoutCase) {
    EXPECT_NE(findCellElementKind("as4"), nullptr);
    EXPECT_STREQ(findCellElementKind("NAI")->sample, "NUMERO DE ALUMNOS");
    EXPECT_EQ(findCellElementKind("."), nullptr);
    EXPECT_EQ(findCellElementKind(""), nullptr);
    CellLayout l;
    setDefaultCellLayout(l, kViewTeacher, 6);
    EXPECT_TRUE(l.slotUsed(0));
    EXPECT_FALSE(l.slotUsed(1));
    EXPECT_TRUE(l.slotUsed(2));
}

TEST(DayHourNamesDefaults, TitlesDaysAndHalfHourPositions) {
    DayHourNames n;
    EXPECT_EQ(n.title(kTitleTimetable), "HORARIO");
    EXPECT_EQ(n.title(kTitleRoom), "AULA");
    EXPECT_EQ(n.dayName(2), "MIERCOLES");
    EXPECT_EQ(n.dayName(6), "DOMINGO");
    EXPECT_EQ(fieldText(n.hourNames[0].number), "1");
    EXPECT_EQ(fieldText(n.hourNames[1].number), w("1½"));
    EXPECT_EQ(fieldText(n.hourNames[39].number), w("20½"));
    EXPECT_EQ(fieldText(n.hourNames[39].label), w("20½"));
    EXPECT_EQ(fieldText(n.hourNames[0].startTime), "01:00");
    EXPECT_EQ(fieldText(n.hourNames[1].startTime), "01:30");
    EXPECT_EQ(fieldText(n.hourNames[5].startTime), "03:30");
    EXPECT_EQ(fieldText(n.hourNames[5].duration), "30");
    EXPECT_EQ(n.durationMinutes(4), 60);
    EXPECT_EQ(n.startMinutes(5), 3 * 60 + 30);
}
