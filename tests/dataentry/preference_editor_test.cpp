// The preference editor over the working tables of a small school: marks typed into a teacher's grid
// reach the row and the store, the preference text decides its own slots and is refused when it does
// not read back, a subject line shows its own marks, and the counter line adds the right hours.
#include <gtest/gtest.h>

#include "dataentry/preference_editor.h"
#include "store/notations.h"
#include "working_school.h"

using namespace sestavan;

namespace {

struct PreferenceEditorTest : test::WorkingSchool {
    void SetUp() override {
        ASSERT_TRUE(st.allocateStore());
        st.params.days = 5;
        st.params.hoursPerDay = 6;
        test::addSubjectName(st, "MAT", "Matematicas", 1);
        for (const char* t : {"ANA", "BEA"}) test::addEntityRecord(st, st.teachers, st.teacherCount, t, true);
        test::addEntityRecord(st, st.groups, st.groupCount, "1A", true);
        test::addSubjectLine(st, "MAT", "1A", "ANA", "", "4", "1111");
        test::addSubjectLine(st, "MAT", "1A", "*", "", "2", "11");
        openTables();
    }
    int rowOf(TableId id, const char* field, const char* value) {
        DbfTable& t = wt.table(id);
        for (int r = 0; r < t.recordSlots(); ++r)
            if (!t.isDeleted(r) && t.value(r, t.fieldIndex(field)).rfind(value, 0) == 0) return r;
        return -1;
    }
    std::string field(TableId id, int rec, const char* f) { return wt.table(id).value(rec, wt.table(id).fieldIndex(f)); }
};

TEST_F(PreferenceEditorTest, AMarkTypedIntoATeachersGridReachesTheRowAndTheStore) {
    PreferenceEditor pe(ws);
    const int rec = rowOf(TableId::Prof, "ABREV", "ANA");
    pe.showEntity(PreferenceMode::Teacher, rec);
    ASSERT_EQ(pe.mode(), PreferenceMode::Teacher);
    EXPECT_EQ(pe.caption(), "Preferencias: ANA");
    EXPECT_EQ(pe.slotCount(), 60);

    // Tuesday, third hour, first half: a week of whole hours marks both halves.
    const int slot = PreferenceEditor::slotOf(st.params, 1, 2, 0);
    ws.dataModified = false;
    ASSERT_TRUE(pe.setMark(slot, PreferenceEditor::markOfKey('X')));
    EXPECT_TRUE(ws.dataModified);
    EXPECT_EQ(pe.shown(slot), 'x');
    EXPECT_EQ(pe.shown(slot + 1), 'x');
    EXPECT_EQ(field(TableId::Prof, rec, "CUAD1").substr(static_cast<size_t>(slot), 2), "xx");
    EXPECT_EQ(st.teachers[0].availability[static_cast<size_t>(slot + 1)], 'x');
    EXPECT_FALSE(pe.setMark(slot, 'x'));  // the same mark changes nothing
    EXPECT_EQ(pe.availableHours(), 29.0);
}

TEST_F(PreferenceEditorTest, ThePreferenceTextDecidesItsSlotsAndIsRefusedWhenItDoesNotReadBack) {
    PreferenceEditor pe(ws);
    const int rec = rowOf(TableId::Prof, "ABREV", "BEA");
    pe.showEntity(PreferenceMode::Teacher, rec);
    ASSERT_TRUE(pe.setText("Lx(0,6)"));  // Monday forbidden
    EXPECT_EQ(pe.text(), "Lx(0,6)");
    EXPECT_EQ(field(TableId::Prof, rec, "PREF"), "Lx(0,6)");
    EXPECT_EQ(formatPreferences(st.teachers[1].preferences), "Lx(0,6)");
    const int monday = PreferenceEditor::slotOf(st.params, 0, 0, 0);
    EXPECT_EQ(pe.shown(monday), 'x');
    EXPECT_TRUE(pe.setByText(monday));
    EXPECT_FALSE(pe.setMark(monday, 'p'));
    EXPECT_EQ(pe.shown(monday), 'x');

    // An unknown part is dropped by the notation: the text stays as it was.
    EXPECT_FALSE(pe.setText("Lx(0,6)Qq"));
    EXPECT_EQ(pe.text(), "Lx(0,6)");

    // The window's clipboard: cut empties both, paste puts both back.
    const int tuesday = PreferenceEditor::slotOf(st.params, 1, 0, 0);
    ASSERT_TRUE(pe.setMark(tuesday, 'p'));
    pe.cut();
    EXPECT_EQ(pe.text(), "");
    EXPECT_EQ(pe.shown(tuesday), '.');
    ASSERT_TRUE(pe.paste());
    EXPECT_EQ(pe.text(), "Lx(0,6)");
    EXPECT_EQ(pe.shown(tuesday), 'p');
}

TEST_F(PreferenceEditorTest, ASubjectLineShowsItsOwnMarksAndCannotBeEdited) {
    PreferenceEditor pe(ws);
    const int rec = rowOf(TableId::Asig, "PROF", "*");
    pe.showLine(rec);
    ASSERT_EQ(pe.mode(), PreferenceMode::Line);
    EXPECT_EQ(pe.caption(), "Preferencias: MAT");
    EXPECT_FALSE(pe.editable());
    ASSERT_TRUE(pe.setText("Vz(3,4)"));
    EXPECT_EQ(pe.shown(PreferenceEditor::slotOf(st.params, 4, 3, 1)), 'z');
    EXPECT_FALSE(pe.setMark(0, 'x'));
    EXPECT_EQ(field(TableId::Asig, rec, "PREF"), "Vz(3,4)");
    EXPECT_EQ(formatPreferences(st.lines[1].preferences), "Vz(3,4)");
    EXPECT_EQ(pe.counterLine(), "Tot:2.0 Real:2.0 Disp:29.0 ");
}

TEST_F(PreferenceEditorTest, TheCounterLineAddsTheHoursOfTheEntitysLines) {
    PreferenceEditor pe(ws);
    pe.showEntity(PreferenceMode::Group, rowOf(TableId::Grup, "ABREV", "1A"));
    EXPECT_EQ(pe.totalHours(), 6.0);
    EXPECT_EQ(pe.availableHours(), 30.0);
    EXPECT_EQ(PreferenceEditor::nextMark('o'), '.');
    EXPECT_EQ(PreferenceEditor::nextMark('.'), 'p');
    EXPECT_EQ(PreferenceEditor::markOfKey('q'), '.');
}

}  // namespace
