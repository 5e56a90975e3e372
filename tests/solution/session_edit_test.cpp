// The session editor's changes to a solution: reassigning an unplaced session (with the question when
// the new teacher already teaches in the same ring), splitting a block, and the free texts of a cell.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "solution/session_edit.h"
#include "store/occupancy_grid.h"

namespace sestavan {
namespace {

struct EditorSchool : test::School {
    int g1A, g1B, tA, tB, rA, rB, lMat, lLen, lHis;
    EditorSchool() : School(5, 6) {
        g1A = group("1A");
        g1B = group("1B");
        tA = teacher("PA");
        tB = teacher("PB");
        rA = room("RA");
        rB = room("RB");
        subject("MAT");
        subject("LEN");
        subject("HIS");
        lMat = line("MAT", "1A", "PA", "RA", "111");
        lLen = line("LEN", "1B", "PB", "RB", "1");
        lHis = line("HIS", "1A", "PA", "RA", "3");
        params().solutionLoaded = 1;
    }
    // Two sessions taught at the same time: one ring.
    void link(int a, int b) {
        session(a).next = b;
        session(b).next = a;
    }
};

TEST(SessionEdit, ReassigningAnUnplacedSessionAsksWhenTheRingAlreadyHasTheTeacher) {
    EditorSchool s;
    const int mat = s.ring(s.lMat), len = s.ring(s.lLen);
    s.link(mat, len);
    // Closing on the codes shown changes nothing, and the solution is not marked changed.
    EXPECT_TRUE(applyReassignment(s.ws, mat, {}));
    EXPECT_FALSE(s.params().solutionDirty);
    // PB teaches LEN in the same ring: "no" leaves the teacher and stops before the group and the room.
    s.host.answers = {answer::No};
    EXPECT_FALSE(applyReassignment(s.ws, mat, {"PB", "1B", "RB"}));
    EXPECT_EQ(s.host.lastMessage(), w("El profesor reasignado tiene LEN del grupo 1B en esa misma sesión.\n ¿Efectuar el cambio?."));
    EXPECT_EQ(s.session(mat).teacherR, NO_ENTITY);
    EXPECT_EQ(s.session(mat).groupR, NO_ENTITY);

    // "yes" to each question: the three reassignments stand; the other line keeps its own.
    s.host.answers = {answer::Yes, answer::Yes, answer::Yes};
    EXPECT_TRUE(applyReassignment(s.ws, mat, {"PB", "1B", "RB"}));
    EXPECT_EQ(s.session(mat).teacherR, s.tB);
    EXPECT_EQ(s.session(mat).groupR, s.g1B);
    EXPECT_EQ(s.session(mat).roomR, s.rB);
    EXPECT_EQ(s.session(len).teacherR, NO_ENTITY);
    EXPECT_EQ(reassignedCodes(s.store(), mat).teacher, "PB");
    EXPECT_TRUE(s.params().solutionDirty);

    // The session's own codes (or nothing) take the reassignments away, without a question.
    const size_t asked = s.host.messages.size();
    EXPECT_TRUE(applyReassignment(s.ws, mat, {"PA", "", "RA"}));
    EXPECT_EQ(s.host.messages.size(), asked);
    EXPECT_EQ(s.session(mat).teacherR, NO_ENTITY);
    EXPECT_EQ(s.session(mat).groupR, NO_ENTITY);
    EXPECT_EQ(s.session(mat).roomR, NO_ENTITY);

    // A placed session is not reassigned.
    placeRing(s.store(), mat, 0);
    EXPECT_TRUE(applyReassignment(s.ws, mat, {"PB", "", ""}));
    EXPECT_EQ(s.session(mat).teacherR, NO_ENTITY);
}

TEST(SessionEdit, ReassigningABlockGivesTheTeacherToEveryUnit) {
    EditorSchool s;
    const int last = s.ring(s.lHis, 3);
    EXPECT_TRUE(applyReassignment(s.ws, last, {"PB", "1A", "RA"}));
    for (int i = last - 2; i <= last; ++i) EXPECT_EQ(s.session(i).teacherR, s.tB) << i;
}

TEST(SessionEdit, SplittingAPlacedBlockGivesOneHourSessionsThatKeepTheirCells) {
    EditorSchool s;
    const int last = s.ring(s.lHis, 3);
    const int single = s.ring(s.lLen);
    EXPECT_FALSE(canSplitBlock(s.store(), single));
    ASSERT_TRUE(canSplitBlock(s.store(), last));
    placeRing(s.store(), last, 2);  // Monday, hours 2 to 4
    ASSERT_TRUE(splitBlock(s.ws, last));
    for (int i = last - 2; i <= last; ++i) {
        const Session& u = s.session(i);
        EXPECT_EQ(u.next, i);
        EXPECT_EQ(u.hours, 1);
        EXPECT_EQ(u.unitIndex, 0);
        EXPECT_EQ(u.blockId, NO_ENTITY);
        EXPECT_EQ(u.splitOff, 1);
        EXPECT_EQ(s.store().groups[static_cast<size_t>(s.g1A)].occupancy[static_cast<size_t>(u.slot)], i);
    }
    EXPECT_EQ(s.session(last - 2).slot, 2);
    EXPECT_EQ(s.session(last).slot, 6);
    // Each unit now moves on its own.
    removeRing(s.store(), last - 1, s.session(last - 1).slot);
    EXPECT_EQ(s.session(last - 2).slot, 2);
    EXPECT_EQ(s.session(last).slot, 6);
    EXPECT_FALSE(canSplitBlock(s.store(), last));
}

TEST(SessionEdit, FreeTextIsRefusedOnUnknownCodesAndBusyCellsAndClearedWithoutCodes) {
    EditorSchool s;
    const int mat = s.ring(s.lMat);
    placeRing(s.store(), mat, 0);
    FreeTextEdit edit;
    edit.lines = {"Tutoria", "", "", "", std::string(30, 'x')};
    struct Case {
        std::string teacher, group, room, error;
    };
    for (const Case& c : {Case{"PZ", "", "", "Profesor desconocido"}, Case{"", "9Z", "", "Grupo desconocido"},
                          Case{"", "", "RZ", "Aula desconocida"},
                          Case{"PA", "", "", w("El profesor tiene la celda ocupada por una sesión normal")},
                          Case{"", "1A", "", w("El grupo tiene la celda ocupada por una sesión normal")},
                          Case{"", "", "RA", w("El aula tiene la celda ocupada por una sesión normal")}}) {
        edit.teacher = c.teacher, edit.group = c.group, edit.room = c.room;
        EXPECT_EQ(writeFreeText(s.ws, -1, 0, edit), -1) << c.error;
        EXPECT_EQ(s.host.lastMessage(), c.error);
        EXPECT_EQ(s.store().freeTexts[0].slot, -1);
    }
    edit.teacher = "PB", edit.group = "", edit.room = "";
    const int t = writeFreeText(s.ws, -1, 0, edit);
    ASSERT_EQ(t, 0);
    EXPECT_EQ(s.store().freeTexts[0].slot, 0);
    EXPECT_EQ(std::string(fieldText(s.store().freeTexts[0].teacherAbbrev)), "PB");
    EXPECT_EQ(std::string(fieldText(s.store().freeTexts[0].lines[4])), std::string(25, 'x'));
    EXPECT_EQ(freeTextForEditing(s.ws), 1);
    edit.teacher.clear();
    EXPECT_EQ(writeFreeText(s.ws, t, 0, edit), 0);
    EXPECT_EQ(s.store().freeTexts[0].slot, -1);
}

TEST(SessionEdit, FreeTextsRunOutWithTheLimitMessage) {
    EditorSchool s;
    for (FreeText& t : s.store().freeTexts) t.slot = 0;
    EXPECT_EQ(freeTextForEditing(s.ws), -1);
    EXPECT_EQ(s.host.lastMessage(), w("Se ha alcanzado el límite de textos libres disponible (3000)"));
}

TEST(SessionEdit, ClosingTheEditorClearsANegativeChosenTeacher) {
    EditorSchool s;
    const int mat = s.ring(s.lMat);
    s.session(mat).teacher2 = -5;
    finishSessionEdit(s.ws, mat);
    EXPECT_EQ(s.session(mat).teacher2, NO_ENTITY);
}

}  // namespace
}  // namespace sestavan
