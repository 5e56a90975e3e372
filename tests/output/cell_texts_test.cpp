/*
 * Checks how one timetable cell's texts are built from a small scripted school, and how whole
 * timetables become tab-separated clipboard text. Small builds that school for each test: two
 * teachers, two groups, one room, a two-hour MAT block from slot 0 and one FIS session at slot 16.
 * Its layout() fills a view's element codes in order. CellTexts is built from the store, the day
 * and hour names, a layout and an entity kind, then asked for one entity and slot at a time;
 * clipboardText walks the same data for every selected entity of a view. Slots run twelve per day,
 * two per hour, so 12 + 4 is Tuesday hour 3.
 */
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "output/cell_texts.h"
#include "output/clipboard_text.h"
#include "store/day_hour_names.h"

namespace sestavan::test {
namespace {

// Two teachers, two groups, a room; MAT for 1A by T1 in R1 twice (a two-hour block on Monday hours 1-2),
// FIS for 1B by T2 on Tuesday hour 3.
struct Small {
    School s;
    DayHourNames names;
    // Entity indices returned by the School builder; these are passed as the first argument of
    // cell().
    int t1, t2, g1, g2, r1;
    // Session indices: mat0 and mat1 span the MAT block, and fis is the single FIS session.
    int mat0, mat1, fis;
    // A nonzero halfHours doubles the sessions each line asks for, so the MAT block still covers
    // two hours, as four halves.
    Small(int halfHours = 0) : s(5, 6, halfHours) {
        g1 = s.group("1A");
        g2 = s.group("1B");
        t1 = s.teacher("T1");
        t2 = s.teacher("T2");
        setField(s.store().teachers[t1].text, w("Ana Núñez"));
        setField(s.store().teachers[t1].text2, "CIENCIAS");
        r1 = s.room("R1");
        setField(s.store().rooms[r1].text, "Laboratorio");
        s.subject("MAT");
        setField(s.store().subjectNames[0].name, w("Matemáticas"));
        setField(s.store().subjectNames[0].longAbbrev, "MATEMAT");
        s.subject("FIS");
        // Pupils 27 and connection 12 reappear below as the NAI and Con texts.
        const int lm = s.line("MAT", "1A", "T1", "R1", halfHours ? "4" : "2");
        s.store().lines[lm].pupils = 27;
        s.store().lines[lm].connection = 12;
        const int lf = s.line("FIS", "1B", "T2", "", halfHours ? "2" : "1");
        // mat1 is the index ring() returns; mat0 steps back to the block's first session, one
        // before it with whole hours or three before with half hours.
        mat1 = s.ring(lm, halfHours ? 4 : 2);
        mat0 = mat1 - (halfHours ? 3 : 1);
        fis = s.ring(lf);
        placeRing(s.store(), mat1, 0);
        placeRing(s.store(), fis, 12 + 4);  // Tuesday, hour 3
    }
    CellLayout layout(int view, std::vector<std::string> codes) {
        CellLayout l;
        setDefaultCellLayout(l, view, 6);
        // Element slots beyond the given codes get the code ".".
        for (int k = 0; k < kCellElements; ++k) setField(l.elementCodes[k], k < (int)codes.size() ? codes[k] : ".");
        return l;
    }
};

TEST(CellTexts, ElementTextsOfASession) {
    Small m;
    // The ten codes come back as ten texts in the same order: subject in three lengths, teacher
    // abbreviation and name, department, group, room in two lengths, pupil count.
    const CellLayout l = m.layout(kViewTeacher, {"As4", "As8", "As40", "Pr4", "Pr40", "Dep", "Gr", "Au4", "Au40", "NAI"});
    const CellTexts t(m.s.store(), m.names, l, EntityKind::Teacher);
    const CellContent c = t.cell(m.t1, 0);
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.firstSession, m.mat0);
    const std::array<std::string, 10> want = {"MAT", "MATEMAT", w("Matemáticas"), "T1", w("Ana Núñez"),
                                              "CIENCIAS", "1A", "R1", "Laboratorio", "27"};
    EXPECT_EQ(c.lines[0].texts, want);
    // The cell has two lines; the second stays empty because only one session fills slot 0.
    EXPECT_TRUE(c.lines[1].empty());
    EXPECT_EQ(CellTexts::joined(c.lines[0]), "MAT MATEMAT " + w("Matemáticas") + " T1 " + w("Ana Núñez") +
                                                 " CIENCIAS 1A R1 Laboratorio 27");
    // Group parts, connection, codes in any case, and elements whose entity is missing.
    const CellLayout g = m.layout(kViewGroup, {"tur", "NIV", "Cur", "Gru", "Con", "Au4", "Edif"});
    const CellTexts gt(m.s.store(), m.names, g, EntityKind::Group);
    // Group 1A splits into the parts M, ESO, 1 and A, and connection 12 prints as it is.
    EXPECT_EQ(gt.cell(m.g1, 0).lines[0].texts[0], "M");
    EXPECT_EQ(gt.cell(m.g1, 0).lines[0].texts[1], "ESO");
    EXPECT_EQ(gt.cell(m.g1, 0).lines[0].texts[2], "1");
    EXPECT_EQ(gt.cell(m.g1, 0).lines[0].texts[3], "A");
    EXPECT_EQ(gt.cell(m.g1, 0).lines[0].texts[4], "12");
    // FIS sits at slot 16 for 1B with no room and no connection set.
    const CellContent fis = gt.cell(m.g2, 16);
    EXPECT_EQ(fis.lines[0].texts[4], "");  // no connection
    EXPECT_EQ(fis.lines[0].texts[5], "");  // no room
    EXPECT_EQ(fis.lines[0].texts[6], "");  // no building anywhere
}

TEST(CellTexts, StartTimeDurationAndPreferenceMarks) {
    Small m;
    // Both marks come from the teacher: the preference code gives x at slot 16, and the
    // availability grid gives p at slot 40.
    m.s.entityPreferences(m.s.store().teachers[m.t1], "Mx(0,6)");
    m.s.store().teachers[m.t1].availability[40] = 'p';
    const CellLayout l = m.layout(kViewTeacher, {"Hora", "Dura", "Pref", "As4"});
    const CellTexts t(m.s.store(), m.names, l, EntityKind::Teacher);
    CellContent c = t.cell(m.t1, 0);
    // The first slot of the block reports the whole span, two hours of 60 minutes, so 120.
    EXPECT_EQ(c.lines[0].texts[0], "01:00");
    EXPECT_EQ(c.lines[0].texts[1], "[120m]");  // the block runs two hours
    EXPECT_EQ(c.lines[0].texts[2], ".");
    c = t.cell(m.t1, 2);  // second hour of the block: a continuation, an hour left
    EXPECT_TRUE(c.continuation);
    EXPECT_EQ(c.lines[0].texts[1], "[60m]");
    c = t.cell(m.t1, 12 + 4);  // empty, forbidden by the preference code: only the mark shows
    EXPECT_EQ(c.firstSession, -1);
    EXPECT_EQ(c.lines[0].texts[2], "x");
    EXPECT_EQ(c.lines[0].texts[0], "");
    EXPECT_EQ(t.cell(m.t1, 40).lines[0].texts[2], "p");  // from the availability grid
    // Every cell prints its own text when asked to.
    CellLayout every = l;
    // Setting repeatInEveryCell to 1 turns continuation cells back into full ones.
    every.repeatInEveryCell = 1;
    EXPECT_FALSE(CellTexts(m.s.store(), m.names, every, EntityKind::Teacher).cell(m.t1, 2).continuation);
}

TEST(CellTexts, HalfHoursShowEachHalfsOwnStartTime) {
    Small m(1);  // the MAT block is four half hours, Monday 1:00-3:00
    for (int p = 0; p < 4; ++p) setField(m.names.hourNames[p].duration, "30");  // half-hour periods
    const CellLayout l = m.layout(kViewTeacher, {"Hora", "Dura", "As4"});
    const CellTexts t(m.s.store(), m.names, l, EntityKind::Teacher);
    // With half hours, step() is 1: each slot is one half hour.
    EXPECT_EQ(t.step(), 1);
    EXPECT_EQ(t.cell(m.t1, 0).lines[0].texts[0], "01:00");
    EXPECT_EQ(t.cell(m.t1, 0).lines[0].texts[1], "[120m]");
    // Slot 1 is the second half: it starts at 01:00 + 30 = 01:30, and three halves remain, 3 × 30
    // = 90 minutes.
    const CellContent second = t.cell(m.t1, 1);
    EXPECT_EQ(second.lines[0].texts[0], "01:30");
    EXPECT_EQ(second.lines[0].texts[1], "[90m]");
    EXPECT_TRUE(second.continuation);
}

TEST(CellTexts, MergedGroupsAndFreeTexts) {
    Small m;
    // A second group taught MAT by T1 at the same time, in one ring with the first.
    const int l2 = m.s.line("MAT", "1B", "T1", "", "1");
    m.s.store().lines[l2].pupils = 3;
    m.s.store().lines[0].pupils = 20;
    const int a = m.s.ring(0), b = m.s.ring(l2);
    // Swapping the next links of two single-session rings joins them into one ring of two, so
    // placing it puts both sessions at the same slot.
    std::swap(m.s.session(a).next, m.s.session(b).next);  // one ring of two
    placeRing(m.s.store(), a, 24 + 6);                    // Wednesday, hour 4
    CellLayout l = m.layout(kViewTeachers, {"As4", "Gru", "NAI"});
    // Without merging, each session gets its own line.
    CellContent c = CellTexts(m.s.store(), m.names, l, EntityKind::Teacher).cell(m.t1, 30);
    EXPECT_EQ(c.lines[0].texts[0], "MAT");
    EXPECT_EQ(c.lines[1].texts[0], "MAT");  // one line per session
    l.mergeGroups = 1;
    c = CellTexts(m.s.store(), m.names, l, EntityKind::Teacher).cell(m.t1, 30);
    EXPECT_EQ(c.lines[0].texts[1], "A,B");
    // Merged, the group letters join as A,B and the pupils add up, 20 + 3 = 23; the first line's
    // 27 pupils were reset to 20 above.
    EXPECT_EQ(c.lines[0].texts[2], "23");
    EXPECT_TRUE(c.lines[1].empty());

    // A free text for T2 at slot 10, Monday hour 6, counts only once freeTextCount is 1.
    FreeText& f = m.s.store().freeTexts[0];
    f.slot = 10;
    setField(f.teacherAbbrev, "T2");
    setField(f.lines[0], "Guardia");
    setField(f.lines[1], "patio");
    m.s.store().freeTextCount = 1;
    const CellContent ft = CellTexts(m.s.store(), m.names, l, EntityKind::Teacher).cell(m.t2, 10);
    EXPECT_TRUE(ft.hasFreeText);
    EXPECT_EQ(CellTexts::joined(ft.lines[1]), "patio");
    // T1 has nothing at slot 10; the free text belongs to T2 alone.
    EXPECT_TRUE(CellTexts(m.s.store(), m.names, l, EntityKind::Teacher).cell(m.t1, 10).lines[0].empty());
}

TEST(ClipboardText, SingleTimetablesWithMarks) {
    Small m;
    CellLayout l = m.layout(kViewTeacher, {"As4", "Gr"});
    // lastHour 2 limits each timetable to two hours of two rows each, four rows in all.
    l.lastHour = 2;
    ClipboardOptions o;
    // Index 0 is the view's current teacher; with default options each teacher is printed between
    // QINICIO and QFIN, five columns per row, followed by a closing row.
    const ClipboardText t = clipboardText(m.s.store(), m.names, l, kViewTeacher, 0, o);
    EXPECT_FALSE(t.cut);
    const std::string block1 = "QINICIO\t\t\t\t\n"
                               "MAT 1A\t\t\t\t\n\t\t\t\t\n"
                               "MAT 1A\t\t\t\t\n\t\t\t\t\n"
                               "QFIN\t\t\t\t\n";
    // T2's only session is Tuesday hour 3, beyond lastHour, so its block is four empty rows.
    const std::string block2 = "QINICIO\t\t\t\t\n" + std::string(4, '\t' ) + "\n" + std::string(4, '\t') + "\n" +
                               std::string(4, '\t') + "\n" + std::string(4, '\t') + "\nQFIN\t\t\t\t\n";
    EXPECT_EQ(t.text, block1 + block2 + "\t\t\t\t\n");

    o.marks = false;
    // Without marks, but with identity, day and hour heads, T2 gets its abbreviation row, a day
    // header with an empty corner column, and the hour label on each hour's first row.
    o.ident = o.days = o.hours = true;
    o.selection.abbrevList = "T2";
    const std::string withHeads = clipboardText(m.s.store(), m.names, l, kViewTeacher, 0, o).text;
    EXPECT_EQ(withHeads, "T2\t\t\t\t\n\tLUNES\tMARTES\tMIERCOLES\tJUEVES\tVIERNES\n"
                         "1\t\t\t\t\t\n\t\t\t\t\t\n2\t\t\t\t\t\n\t\t\t\t\t\n\t\t\t\t\n");
}

TEST(ClipboardText, SelectionNeedsAllThreeTests) {
    Small m;
    for (int i = 0; i < 4; ++i) m.s.teacher("X" + std::to_string(i));
    CellLayout l = m.layout(kViewTeacher, {"As4"});
    ClipboardOptions o;
    o.selection.onlyCurrent = true;
    o.selection.from = 3;
    o.selection.to = 5;
    // The view shows the first teacher, outside the range: only the closing row.
    EXPECT_EQ(clipboardText(m.s.store(), m.names, l, kViewTeacher, 0, o).text, "\t\t\t\t\n");
    // With no current entity (-1), not even the closing row is written.
    EXPECT_EQ(clipboardText(m.s.store(), m.names, l, kViewTeacher, -1, o).text, "");
    o.selection.onlyCurrent = false;
    o.selection.abbrevList = "X1,X9";  // X1 is number 4, inside the range
    const std::string t = clipboardText(m.s.store(), m.names, l, kViewTeacher, 0, o).text;
    EXPECT_EQ(std::count(t.begin(), t.end(), 'Q'), 2);  // one QINICIO, one QFIN
}

TEST(ClipboardText, HalfHourLinesAndOverviewRows) {
    Small m(1);
    CellLayout l = m.layout(kViewTeacher, {"As4"});
    l.lineCount = 3;
    // lastHour 1 keeps only hour 1, and both of its halves are MAT.
    l.lastHour = 1;
    ClipboardOptions o;
    o.marks = false;
    o.hours = true;
    o.selection.abbrevList = "T1";
    // Hour 1: two rows for its first half, one for its second, both halves headed by the label.
    EXPECT_EQ(clipboardText(m.s.store(), m.names, l, kViewTeacher, 0, o).text,
              "1\tMAT\t\t\t\t\n\t\t\t\t\t\n1\tMAT\t\t\t\t\n\t\t\t\t\n");

    Small w2;
    // The overview puts one teacher per row, headed by the full name, with one column per day and
    // hour, so lastHour 2 gives two columns a day, ten in all.
    CellLayout ov = w2.layout(kViewTeachers, {"As4", "Gr"});
    ov.lineCount = 1;
    ov.lastHour = 2;
    o.days = true;
    o.selection.abbrevList = "T1";
    const std::string t = clipboardText(w2.s.store(), w2.names, ov, kViewTeachers, 0, o).text;
    const std::string want = "\tLUNES\t\tMARTES\t\tMIERCOLES\t\tJUEVES\t\tVIERNES\t\n"
                             "\t1\t2\t1\t2\t1\t2\t1\t2\t1\t2\n" +
                             w("Ana Núñez") + "\tMAT 1A\tMAT 1A\t\t\t\t\t\t\t\t\t\n";
    EXPECT_EQ(t, want);
}

}  // namespace
}  // namespace sestavan::test
