// The solution window's timetable model without a window: which cell of a grid stands for which
// teacher, day and hour, what occupies it, and the figures of the summary line.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine_fixture.h"
#include "prepare/connection_keys.h"
#include "solution/timetable_view.h"

namespace sestavan {
namespace {

using test::School;

// Two teachers and a group over a week of five days and six hours; PA teaches MAT twice on Monday
// with a free hour between, PB has two sessions not yet placed.
struct ViewSchool : School {
    int tA, tB, g1A, rA;
    int mat1, mat2, len1, len2;
    ViewSchool() : School(5, 6) {
        g1A = group("1A");
        tA = teacher("PA");
        tB = teacher("PB");
        rA = room("RA");
        subject("MAT");
        subject("LEN");
        const int lMat = line("MAT", "1A", "PA", "RA", "11");
        const int lLen = line("LEN", "1A", "PB", "RA", "11");
        mat1 = ring(lMat);
        mat2 = ring(lMat);
        len1 = ring(lLen);
        len2 = ring(lLen);
        params().solutionLoaded = 1;
        buildConnectionKeys(ws);  // the hours each entity should teach come from the line keys
        placeRing(store(), mat1, 0);      // Monday, first hour
        placeRing(store(), mat2, 2 * 2);  // Monday, third hour
    }
    CursorCell teacherCell(int t, int day, int hour) const { return {EntityKind::Teacher, t, day, hour * 2}; }
};

TEST(TimetableView, GridCellsAndPositionsAgree) {
    ViewSchool s;
    CellLayout l;
    l.firstHour = 2;
    l.lastHour = 4;
    // A single view: the days across, the shown hours down, headings counted as 0.
    EXPECT_EQ(gridColumnCount(s.store(), kKindTeacher, l), 5 + 1);
    EXPECT_EQ(gridRowCount(s.store(), kKindTeacher, l), 3 + 1);
    // An overview: the shown hours of every day across, one row per teacher.
    EXPECT_EQ(gridColumnCount(s.store(), kKindTeachers, l), 3 * 5 + 1);
    EXPECT_EQ(gridRowCount(s.store(), kKindTeachers, l), 2 + 1);
    EXPECT_EQ(gridColumnCount(s.store(), kKindOther, l), 0);

    struct Case {
        int kind, entity, col, row;
        bool lower;
        int wantRow, wantDay, wantHalfHour;
    };
    const Case cases[] = {
        {kKindTeacher, 1, 1, 1, false, 1, 0, 2},   // first shown hour is the second of the day
        {kKindTeacher, 0, 5, 3, false, 0, 4, 6},
        {kKindTeachers, 0, 4, 2, false, 1, 1, 2},  // column 4: the second day's first shown hour
        {kKindGroups, 0, 3, 1, false, 0, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " col " << c.col << " row " << c.row);
        const auto cell = gridCell(s.store(), c.kind, l, c.entity, c.col, c.row, c.lower);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->row, c.wantRow);
        EXPECT_EQ(cell->day, c.wantDay);
        EXPECT_EQ(cell->halfHour, c.wantHalfHour);
        EXPECT_EQ(gridPosition(s.store(), c.kind, l, *cell), std::make_pair(c.col, c.row));
    }
    // Headings, rows past the entities and hours outside the shown ones stand for no cell.
    EXPECT_FALSE(gridCell(s.store(), kKindTeacher, l, 0, 0, 1, false));
    EXPECT_FALSE(gridCell(s.store(), kKindTeachers, l, 0, 1, 3, false));
    EXPECT_FALSE(gridCell(s.store(), kKindGroups, l, 0, 1, 2, false));
    EXPECT_EQ(gridPosition(s.store(), kKindTeacher, l, s.teacherCell(0, 0, 0)), std::make_pair(-1, -1));
}

TEST(TimetableView, OccupantsAndFreeTexts) {
    ViewSchool s;
    EXPECT_EQ(cellOccupant(s.store(), s.teacherCell(s.tA, 0, 0)), s.mat1);
    EXPECT_EQ(cellOccupant(s.store(), CursorCell{EntityKind::Group, s.g1A, 0, 4}), s.mat2);
    EXPECT_EQ(cellOccupant(s.store(), s.teacherCell(s.tA, 0, 1)), -1);
    EXPECT_EQ(cellOccupant(s.store(), s.teacherCell(7, 0, 0)), -1);  // past the teachers
    EXPECT_TRUE(relatedSessions(s.store(), s.mat1, s.mat2));
    EXPECT_FALSE(relatedSessions(s.store(), s.mat1, s.len1));

    // A free text belongs to the entities whose abbreviations it keeps, and only at its slot.
    s.store().freeTexts[0].slot = 3 * 12 + 2;
    std::strcpy(s.store().freeTexts[0].teacherAbbrev, "PB");
    std::strcpy(s.store().freeTexts[0].roomAbbrev, "RA");
    std::strcpy(s.store().freeTexts[0].lines[0], "Guardia");
    s.store().freeTextCount = 1;
    EXPECT_EQ(freeTextAt(s.store(), s.teacherCell(s.tB, 3, 1)), 0);
    EXPECT_EQ(freeTextAt(s.store(), CursorCell{EntityKind::Room, s.rA, 3, 2}), 0);
    EXPECT_EQ(freeTextAt(s.store(), s.teacherCell(s.tA, 3, 1)), -1);
    EXPECT_EQ(freeTextAt(s.store(), CursorCell{EntityKind::Group, s.g1A, 3, 2}), -1);  // no group kept
    EXPECT_EQ(freeTextAt(s.store(), s.teacherCell(s.tB, 3, 2)), -1);
    // An entity without an abbreviation owns no free text, not even one that keeps none.
    s.store().teachers[static_cast<size_t>(s.tB)].abbrev[0] = 0;
    s.store().freeTexts[0].teacherAbbrev[0] = 0;
    EXPECT_EQ(freeTextAt(s.store(), s.teacherCell(s.tB, 3, 1)), -1);
}

TEST(TimetableView, SummaryLabelCountsGapsSpanAndUnplaced) {
    ViewSchool s;
    const TeacherFigures f = entityFigures(s.ws, EntityKind::Teacher, s.tA);
    EXPECT_EQ(f.placed, 4);  // two hours in half-hour slots
    EXPECT_EQ(f.gaps, 2);
    EXPECT_EQ(f.span, 6);
    EXPECT_EQ(summaryLabel(s.ws, EntityKind::Teacher, s.tA),
              "Puestas:2.0 Sin_poner:0.0 Huecos:1.0 Permanencia:3.0 Reasignadas:0");
    EXPECT_EQ(summaryLabel(s.ws, EntityKind::Teacher, s.tB),
              "Puestas:0.0 Sin_poner:2.0 Huecos:0.0 Permanencia:0.0 Reasignadas:0");
    EXPECT_EQ(summaryLabel(s.ws, EntityKind::Group, s.g1A), "Puestas:2.0 Sin_poner:2.0 Reasignadas:0");
    // A teacher taking over a session of another counts as reassigned for the one who gave it up.
    s.session(s.mat1).teacherR = s.tB;
    EXPECT_EQ(summaryLabel(s.ws, EntityKind::Teacher, s.tA),
              "Puestas:2.0 Sin_poner:0.0 Huecos:1.0 Permanencia:3.0 Reasignadas:1");
    EXPECT_EQ(summaryLabel(s.ws, EntityKind::Teacher, 9), "");
}

}  // namespace
}  // namespace sestavan
