// The manual operations on a small school built in code: each operation's main path, its refusals and
// the exact restoration of the store by a refused report and by undo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/engine_fixture.h"
#include "files/solution_file.h"
#include "solution/saved_states.h"
#include "solution/session_lists.h"
#include "solution/solution_editor.h"
#include "support/temp_folder.h"

namespace sestavan {
namespace {

using test::School;

// Two groups, three teachers, two rooms; MAT (three sessions), LEN (two) and HIS (one) for 1A, FIS for 1B.
struct EditSchool : School {
    int g1A, g1B, tA, tB, tC, rA, rB;
    int lMat, lLen, lHis, lFis;
    std::vector<int> mat, len;
    int his, fis;
    SolutionEditor editor{ws};

    EditSchool() : School(5, 6) {
        g1A = group("1A");
        g1B = group("1B");
        tA = teacher("PA");
        tB = teacher("PB");
        tC = teacher("PC");
        rA = room("RA");
        rB = room("RB");
        subject("MAT");
        subject("LEN");
        subject("HIS");
        subject("FIS");
        lMat = line("MAT", "1A", "PA", "RA", "111");
        lLen = line("LEN", "1A", "PB", "RA", "11");
        lHis = line("HIS", "1A", "PC", "RB", "1");
        lFis = line("FIS", "1B", "PA", "RB", "1");
        for (int i = 0; i < 3; ++i) mat.push_back(ring(lMat));
        for (int i = 0; i < 2; ++i) len.push_back(ring(lLen));
        his = ring(lHis);
        fis = ring(lFis);
        params().solutionLoaded = 1;
    }
    int slot(int day, int hour) const { return day * 12 + hour * 2; }  // 0-based day and hour
    void put(int s, int day, int hour) { placeRing(store(), s, slot(day, hour)); }
    CursorCell groupCell(int g, int day, int hour) const { return {EntityKind::Group, g, day, hour * 2}; }
    CursorCell teacherCell(int t, int day, int hour) const { return {EntityKind::Teacher, t, day, hour * 2}; }
    std::string bytes() { return encodeSolution(store()) + encodeFreeTexts(store()); }
    int reports() const {
        int n = 0;
        for (const auto& m : host.messages)
            if (m.title == kReportTitle) ++n;
        return n;
    }
    bool reportHas(const std::string& text) const {
        for (const std::string& l : editor.lastReport.lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST(SessionOperations, FixingAndMarkingExcludeEachOther) {
    EditSchool s;
    s.put(s.mat[0], 0, 0);
    const CursorCell c = s.groupCell(s.g1A, 0, 0);
    s.editor.mark(c);
    s.editor.fix(c);
    EXPECT_TRUE(s.session(s.mat[0]).fixed());
    EXPECT_FALSE(s.session(s.mat[0]).marked());
    s.editor.mark(c);
    EXPECT_TRUE(s.session(s.mat[0]).marked());
    EXPECT_FALSE(s.session(s.mat[0]).fixed());
    // An empty cell changes nothing.
    EXPECT_FALSE(s.editor.fix(s.groupCell(s.g1A, 3, 3)).changed());
}

TEST(SessionOperations, FixingAndMarkingAreChangesOfTheSolutionThatUndoTakesBack) {
    // The solution file keeps the fixed and marked sessions: the solution must be saved after them.
    EditSchool s;
    s.put(s.mat[0], 0, 0);
    const CursorCell c = s.groupCell(s.g1A, 0, 0);
    using Op = EditOutcome (SolutionEditor::*)(const CursorCell&);
    for (Op op : {&SolutionEditor::fix, &SolutionEditor::mark}) {
        s.store().params.solutionDirty = 0;
        EXPECT_TRUE((s.editor.*op)(c).changed());
        EXPECT_EQ(s.store().params.solutionDirty, 1);
        EXPECT_TRUE(s.editor.undo());
        EXPECT_EQ(s.store().params.solutionDirty, 0);
    }
    // Nothing to fix leaves the solution as it was.
    s.store().params.solutionDirty = 0;
    s.editor.fixTimetable(s.groupCell(s.g1B, 0, 0));
    EXPECT_EQ(s.store().params.solutionDirty, 0);
}

TEST(SessionOperations, FixingATimetableGivesTheCursorSessionsStateToAllOfIt) {
    EditSchool s;
    s.put(s.mat[0], 0, 0);
    s.put(s.mat[1], 2, 0);
    s.put(s.len[0], 1, 1);
    s.put(s.fis, 3, 0);  // another group, same teacher PA
    s.session(s.mat[1]).flags = kSessionMarked;
    s.session(s.len[0]).flags = kSessionFixed;
    s.editor.fixTimetable(s.groupCell(s.g1A, 0, 0));  // MAT is not fixed: 1A's timetable is unfixed
    for (int i : {s.mat[0], s.mat[1], s.len[0]}) EXPECT_EQ(s.session(i).flags, 0) << i;
    s.editor.fix(s.groupCell(s.g1A, 0, 0));
    s.editor.fixSolution(s.groupCell(s.g1A, 0, 0));
    for (int i : {s.mat[0], s.mat[1], s.len[0], s.fis}) EXPECT_TRUE(s.session(i).fixed()) << i;
    EXPECT_FALSE(s.session(s.mat[2]).fixed());  // unplaced
    s.editor.markTimetable(s.teacherCell(s.tA, 3, 0));
    EXPECT_EQ(s.session(s.fis).flags, 0);
    EXPECT_EQ(s.session(s.mat[0]).flags, 0);
    EXPECT_TRUE(s.session(s.len[0]).fixed());  // not PA's
}

TEST(SessionOperations, PlaceTakesTheNextIdenticalSessionAndWarnsWhenAllArePlaced) {
    EditSchool s;
    s.put(s.mat[0], 0, 0);
    s.put(s.mat[1], 2, 0);
    s.editor.remove(s.groupCell(s.g1A, 0, 0));
    EXPECT_EQ(s.editor.editedSession(), s.mat[0]);
    EXPECT_LT(s.session(s.mat[0]).slot, 0);
    // Moving it to Friday breaks nothing: done without a report.
    EXPECT_EQ(s.editor.place(s.groupCell(s.g1A, 4, 0)).answer, EditAnswer::Done);
    EXPECT_EQ(s.session(s.mat[0]).slot, s.slot(4, 0));
    EXPECT_EQ(s.reports(), 0);
    // Placed already: the third MAT goes instead.
    EXPECT_EQ(s.editor.place(s.groupCell(s.g1A, 0, 3)).answer, EditAnswer::Done);
    EXPECT_EQ(s.session(s.mat[2]).slot, s.slot(0, 3));
    EXPECT_EQ(s.editor.place(s.groupCell(s.g1A, 1, 4)).answer, EditAnswer::Nothing);
    EXPECT_NE(s.host.lastMessage().find("Todas las sesiones id\xE9nticas"), std::string::npos);
}

TEST(SessionOperations, DisplacingPlacementIsReportedAndRefusalChangesNothing) {
    EditSchool s;
    s.put(s.len[0], 1, 2);
    s.put(s.his, 0, 0);
    s.editor.remove(s.groupCell(s.g1A, 0, 0));
    const std::string before = s.bytes();
    s.host.answers = {answer::Cancel};
    EXPECT_EQ(s.editor.place(s.groupCell(s.g1A, 1, 2)).answer, EditAnswer::Refused);
    EXPECT_TRUE(s.bytes() == before);
    EXPECT_TRUE(s.reportHas("Es necesario desplazar:"));
    EXPECT_TRUE(s.reportHas(" - LEN"));
    EXPECT_EQ(s.ws.changeLog.current().entries[0].session, s.his);
    // Accepted: LEN is taken out.
    EXPECT_EQ(s.editor.place(s.groupCell(s.g1A, 1, 2)).answer, EditAnswer::Done);
    EXPECT_EQ(s.session(s.his).slot, s.slot(1, 2));
    EXPECT_LT(s.session(s.len[0]).slot, 0);
    EXPECT_EQ(s.ws.displacedLines[0], s.lLen);
}

TEST(SessionOperations, FixedSessionInTheWayMakesThePlacementImpossible) {
    EditSchool s;
    s.put(s.len[0], 1, 2);
    s.session(s.len[0]).flags = kSessionFixed;
    s.editor.describeSession(s.his);
    const std::string before = s.bytes();
    EXPECT_EQ(s.editor.place(s.groupCell(s.g1A, 1, 2)).answer, EditAnswer::Refused);
    EXPECT_TRUE(s.bytes() == before);
    EXPECT_TRUE(s.reportHas("Es necesario desplazar una sesi\xF3n fija: (LEN"));
    EXPECT_EQ(s.editor.lastReport.lines.back(), "\xA1\xA1\xA1Imposible colocar la sesi\xF3n!!!.");
    // Neither "Poner" nor "Poner desplazadas" is offered.
    EXPECT_EQ(s.host.messages.back().buttons & (kReportPlace | kReportPlaceDisplaced), 0u);
}

TEST(SessionOperations, RefusedDragLeavesTheSourceAsItWas) {
    EditSchool s;
    s.put(s.his, 0, 0);
    s.put(s.len[0], 2, 3);
    const std::string before = s.bytes();
    s.host.answers = {answer::Cancel};
    const EditOutcome r = s.editor.drag(s.groupCell(s.g1A, 0, 0), s.groupCell(s.g1A, 2, 3));
    EXPECT_EQ(r.answer, EditAnswer::Refused);
    EXPECT_TRUE(s.bytes() == before);
    EXPECT_EQ(s.editor.editedSession(), -1);
    // A free text dragged onto a refused cell stays where it was.
    FreeText& t = s.store().freeTexts[0];
    t.slot = static_cast<int16_t>(s.slot(3, 0));
    setField(t.groupAbbrev, "1A");
    setField(t.lines[0], "Salida");
    s.store().freeTextCount = 1;
    const std::string withText = s.bytes();
    s.host.answers = {answer::Cancel};
    s.editor.drag(s.groupCell(s.g1A, 3, 0), s.groupCell(s.g1A, 2, 3));
    EXPECT_TRUE(s.bytes() == withText);
    // Accepted drag: moved, and the change log starts with the drag's own entry.
    EXPECT_EQ(s.editor.drag(s.groupCell(s.g1A, 0, 0), s.groupCell(s.g1A, 4, 5)).answer, EditAnswer::Done);
    EXPECT_EQ(s.session(s.his).slot, s.slot(4, 5));
    const ChangeEntry first = s.ws.changeLog.current().entries[0];
    EXPECT_EQ(first.session, s.his);
    EXPECT_EQ(first.from, s.slot(0, 0));
    EXPECT_EQ(first.to, -1);
}

TEST(SessionOperations, SessionPlacedOverAFreeTextOfItsTeacherDeletesTheText) {
    EditSchool s;
    FreeText& t = s.store().freeTexts[0];
    t.slot = static_cast<int16_t>(s.slot(1, 1));
    setField(t.teacherAbbrev, "PC");
    s.store().freeTextCount = 1;
    s.editor.describeSession(s.his);
    EXPECT_EQ(s.editor.place(s.groupCell(s.g1A, 1, 1)).answer, EditAnswer::Done);
    EXPECT_TRUE(s.reportHas("Se eliminar\xE1 un texto del prof: PC"));
    EXPECT_EQ(s.store().freeTexts[0].slot, -1);
}

TEST(SessionOperations, PlaceAndMoveByGenerationRunTheirModesOnTheDescribedSession) {
    EditSchool s;
    s.put(s.his, 0, 0);
    std::vector<std::string> modes;
    s.editor.runGenerationMode = [&](RunMode m) { modes.push_back(std::string(runModeName(m)) + ":" + std::to_string(s.ws.editedSession)); };
    EXPECT_FALSE(s.editor.placeByGeneration(s.his));  // placed already
    EXPECT_TRUE(s.editor.placeByGeneration(s.mat[1]));
    EXPECT_TRUE(s.editor.moveByGeneration(s.his));
    EXPECT_EQ(modes, (std::vector<std::string>{"PonerEditada:" + std::to_string(s.mat[1]), "MoverEditada:" + std::to_string(s.his)}));
}

TEST(Permutation, ThreeSessionsRotate) {
    EditSchool s;
    s.put(s.mat[0], 0, 0);  // A
    s.put(s.len[0], 1, 1);  // B
    s.put(s.his, 3, 2);     // C
    s.editor.permutationMark(s.groupCell(s.g1A, 0, 0));
    EXPECT_EQ(s.editor.permutationCount(), 1);
    EXPECT_FALSE(s.editor.permute().changed());  // one session does nothing
    s.editor.permutationMark(s.groupCell(s.g1A, 1, 1));
    s.editor.permutationMark(s.groupCell(s.g1A, 3, 2));
    s.editor.permutationMark(s.groupCell(s.g1A, 3, 2));  // twice: out again
    EXPECT_EQ(s.editor.permutationCount(), 2);
    s.editor.permutationMark(s.groupCell(s.g1A, 3, 2));
    const std::string before = s.bytes();
    EXPECT_EQ(s.editor.permute().answer, EditAnswer::Done);
    EXPECT_EQ(s.session(s.mat[0]).slot, s.slot(1, 1));
    EXPECT_EQ(s.session(s.len[0]).slot, s.slot(3, 2));
    EXPECT_EQ(s.session(s.his).slot, s.slot(0, 0));
    EXPECT_EQ(s.editor.permutationCount(), 0);
    EXPECT_TRUE(s.editor.undo());
    EXPECT_TRUE(s.bytes() == before);
}

TEST(Exchange, TwoDaysOfOneTeacherDisplaceTheCollisions) {
    EditSchool s;
    s.put(s.mat[0], 1, 0);  // PA, Tuesday 1st hour
    s.put(s.fis, 3, 2);     // PA, Thursday 3rd hour
    s.put(s.len[0], 3, 0);  // PB in 1A on Thursday 1st: collides with MAT coming
    s.put(s.his, 1, 4);     // PC, Tuesday: not PA's, stays
    ExchangeRequest r;
    r.day1 = 1, r.day2 = 3;
    r.teacherFilter = "PA";
    EXPECT_EQ(s.editor.exchangeDaysHours(r).answer, EditAnswer::Done);
    EXPECT_EQ(s.session(s.mat[0]).slot, s.slot(3, 0));
    EXPECT_EQ(s.session(s.fis).slot, s.slot(1, 2));
    EXPECT_EQ(s.session(s.his).slot, s.slot(1, 4));
    EXPECT_LT(s.session(s.len[0]).slot, 0);
    EXPECT_TRUE(s.reportHas(" - LEN"));
}

TEST(Exchange, BandsGivenHalfDoNothing) {
    EditSchool s;
    s.put(s.mat[0], 1, 0);
    const std::string before = s.bytes();
    ExchangeRequest r;
    r.day1 = 1, r.hour1 = -1, r.day2 = -1, r.hour2 = 2;
    EXPECT_FALSE(s.editor.exchangeDaysHours(r).changed());
    EXPECT_TRUE(s.bytes() == before);
}

TEST(Exchange, TeachersOfTwoSubjectsAndTheCancelledExchange) {
    EditSchool s;
    s.put(s.mat[0], 0, 0);
    s.put(s.len[0], 1, 0);
    s.put(s.len[1], 3, 0);
    s.put(s.fis, 0, 1);  // PA is busy on Monday 2nd hour
    s.put(s.len[1], 3, 0);
    ExchangeRequest r;
    r.subject1 = "MAT", r.group1 = "1A", r.teacher1 = "PA";
    r.subject2 = "LEN", r.group2 = "1A", r.teacher2 = "PA";
    EXPECT_FALSE(s.editor.exchangeTeachers(r).changed());
    EXPECT_EQ(s.host.lastMessage(), "El profesor es el mismo.");
    r.teacher2 = "PB";
    r.group2.clear();
    s.editor.exchangeTeachers(r);
    EXPECT_EQ(s.host.lastMessage(), "Datos incompletos");
    r.group2 = "1A";
    // A report (same-day remark of nothing; the teacher's day) refused: all as it was.
    s.put(s.his, 0, 1);
    const std::string before = s.bytes();
    s.editor.describeSession(s.mat[2]);
    s.host.answers = {answer::Cancel};
    s.store().teachers[static_cast<size_t>(s.tB)].setDayLimits(0, 0);  // PB over the maximum: a remark
    s.editor.exchangeTeachers(r);
    EXPECT_TRUE(s.bytes() == before);
    EXPECT_EQ(fieldText(s.store().lines[static_cast<size_t>(s.lMat)].teacher), "PA");
    EXPECT_EQ(s.session(s.mat[0]).teacher, s.tA);
    // Accepted: the sessions and the subject lines name the new teachers.
    EXPECT_EQ(s.editor.exchangeTeachers(r).answer, EditAnswer::Done);
    EXPECT_EQ(s.session(s.mat[0]).teacher, s.tB);
    EXPECT_EQ(s.session(s.len[0]).teacher, s.tA);
    EXPECT_EQ(fieldText(s.store().lines[static_cast<size_t>(s.lMat)].teacher), "PB");
    EXPECT_EQ(fieldText(s.store().lines[static_cast<size_t>(s.lLen)].teacher), "PA");
    EXPECT_TRUE(s.ws.dataModified);
    EXPECT_EQ(s.store().teachers[static_cast<size_t>(s.tB)].occupancy[static_cast<size_t>(s.slot(0, 0))], s.mat[0]);
    EXPECT_TRUE(s.editor.undo());
    EXPECT_TRUE(s.bytes() == before);
    EXPECT_EQ(fieldText(s.store().lines[static_cast<size_t>(s.lMat)].teacher), "PA");
}

TEST(Undo, EveryOperationIsUndoneAndRedoneExactly) {
    EditSchool s;
    s.put(s.mat[0], 0, 0);
    s.put(s.len[0], 1, 2);
    s.put(s.his, 2, 0);
    FreeText& t = s.store().freeTexts[0];
    t.slot = static_cast<int16_t>(s.slot(4, 4));
    setField(t.groupAbbrev, "1A");
    s.store().freeTextCount = 1;
    using Step = std::function<EditOutcome(SolutionEditor&)>;
    const CursorCell mon = s.groupCell(s.g1A, 0, 0);
    const std::vector<std::pair<const char*, Step>> steps = {
        {"fix", [&](SolutionEditor& e) { return e.fix(mon); }},
        {"mark", [&](SolutionEditor& e) { return e.mark(mon); }},
        {"mark timetable", [&](SolutionEditor& e) { return e.markTimetable(mon); }},
        {"fix timetable", [&](SolutionEditor& e) { return e.fixTimetable(mon); }},
        {"fix again", [&](SolutionEditor& e) { return e.fix(mon); }},
        {"fix solution", [&](SolutionEditor& e) { return e.fixSolution(mon); }},
        {"remove", [&](SolutionEditor& e) { return e.remove(mon); }},
        {"place", [&](SolutionEditor& e) { return e.place(s.groupCell(s.g1A, 1, 4)); }},
        {"drag", [&](SolutionEditor& e) { return e.drag(s.groupCell(s.g1A, 2, 0), s.groupCell(s.g1A, 3, 5)); }},
        {"remove text", [&](SolutionEditor& e) { return e.remove(s.groupCell(s.g1A, 4, 4)); }},
        {"place text", [&](SolutionEditor& e) { return e.place(s.groupCell(s.g1A, 4, 1)); }},
    };
    std::vector<std::string> states = {s.bytes()};
    for (const auto& [name, step] : steps) {
        EXPECT_TRUE(step(s.editor).changed()) << name;
        states.push_back(s.bytes());
    }
    for (size_t i = steps.size(); i > 0; --i) {
        ASSERT_TRUE(s.editor.undo()) << steps[i - 1].first;
        EXPECT_TRUE(s.bytes() == states[i - 1]) << steps[i - 1].first;
    }
    EXPECT_FALSE(s.editor.undo());
    for (size_t i = 0; i < steps.size(); ++i) {
        ASSERT_TRUE(s.editor.redo());
        EXPECT_TRUE(s.bytes() == states[i + 1]) << steps[i].first;
    }
    // A change made outside the editor (a generation) ends the history instead of being undone over.
    {
        EditSchool t;
        t.put(t.his, 0, 0);
        t.editor.fix(t.groupCell(t.g1A, 0, 0));
        removeRing(t.store(), t.his, 0);
        EXPECT_FALSE(t.editor.undo());
        EXPECT_FALSE(t.editor.history.canUndo());
    }
    // The grids follow the records: MAT on Tuesday, HIS on Thursday's last hour, Wednesday free.
    const int32_t* g = s.groupCells(s.g1A);
    EXPECT_EQ(g[s.slot(1, 4)], s.mat[0]);
    EXPECT_EQ(g[s.slot(3, 5)], s.his);
    EXPECT_EQ(g[s.slot(2, 0)], kCellFree);
}

TEST(Undo, AGenerationRunIsOneStepAndPutsBackTheConnectionTablesItRearranged) {
    EditSchool s;
    s.put(s.mat[0], 0, 0);
    s.put(s.his, 2, 0);
    ASSERT_TRUE(s.editor.fix(s.groupCell(s.g1A, 0, 0)).changed());
    s.editor.history.nameNewSteps("Fijar");
    ASSERT_FALSE(s.store().connections.empty());
    const std::string before = s.bytes();
    const std::vector<Connection> tablesBefore = s.store().connections;
    // A run moves a lesson and rearranges a connection's table, as a recombination does.
    s.editor.runAsGenerationStep([&] {
        removeRing(s.store(), s.his, s.slot(2, 0));
        placeRing(s.store(), s.his, s.slot(3, 1));
        Connection& c = s.store().connections[0];
        c.rows = c.cols = 1;
        c.cells.assign(3, ConnectionCell{});
        c.cells[0].line = s.lHis;
    });
    EXPECT_EQ(s.editor.history.undoLabel(), kGenerationStepLabel);
    const std::string after = s.bytes();
    ASSERT_TRUE(s.editor.undo());
    EXPECT_TRUE(s.bytes() == before);
    EXPECT_EQ(s.store().connections[0].cells.size(), tablesBefore[0].cells.size());
    EXPECT_EQ(s.store().connections[0].rows, tablesBefore[0].rows);
    EXPECT_EQ(s.groupCells(s.g1A)[s.slot(2, 0)], s.his);
    EXPECT_EQ(s.editor.history.undoLabel(), "Fijar");  // the steps before the run stay
    ASSERT_TRUE(s.editor.redo());
    EXPECT_TRUE(s.bytes() == after);
    EXPECT_EQ(s.store().connections[0].rows, 1);

    // A run that built another session table cannot be undone record by record: the history ends.
    s.editor.runAsGenerationStep([&] { s.store().lastSessionIndex -= 1; });
    EXPECT_FALSE(s.editor.history.canUndo());
}

TEST(PlacementCheck, RemarksAndCellCodes) {
    {
        // Cuts at hours 2 and 4 of a six-hour day: a two-hour block at half-hour 2 straddles the cut at
        // slot 4; a five-hour block fits no stretch and may.
        School s(5, 6);
        s.params().cuts[0] = 2;
        s.params().cuts[1] = 4;
        s.group("1A");
        s.subject("MAT");
        const int two = s.store().blockHead(s.ring(s.line("MAT", "1A", "", "", "2"), 2));
        const int five = s.store().blockHead(s.ring(s.line("MAT", "1A", "", "", "5"), 5));
        DisplacedList d = emptyDisplaced();
        EXPECT_TRUE(checkPlacement(s.store(), two, 2, d).has(placement::OverCut));
        EXPECT_FALSE(checkPlacement(s.store(), five, 0, d).has(placement::OverCut));
    }
    {
        // 'G' never gets the same-day remark; two 'B' sessions neither.
        School s(5, 6);
        s.group("1A");
        s.teacher("T1");
        s.subject("MAT");
        const int a = s.ring(s.line("MAT", "1A", "T1", "", "11"));
        const int b = s.ring(s.line("MAT", "1A", "T1", "", "11", 'B'));
        const int b2 = s.ring(s.line("MAT", "1A", "T1", "", "11", 'B'));
        const int g = s.ring(s.line("MAT", "1A", "T1", "", "1", 'G'));
        placeRing(s.store(), a, 0);
        DisplacedList d = emptyDisplaced();
        EXPECT_TRUE(checkPlacement(s.store(), b, 4, d).has(placement::SameDay));
        EXPECT_FALSE(checkPlacement(s.store(), g, 4, d).has(placement::SameDay));
        removeRing(s.store(), a, 0);
        placeRing(s.store(), b, 0);
        EXPECT_FALSE(checkPlacement(s.store(), b2, 4, d).has(placement::SameDay));
    }
    {
        // A cell the subject line does not want is reported as such.
        EditSchool s;
        s.linePreferences(s.lHis, "Lp(0,1)");
        EXPECT_EQ(checkCells(s.store(), s.his, 0), cell::LineUndesired);
        s.editor.describeSession(s.his);
        EXPECT_EQ(s.editor.place(s.groupCell(s.g1A, 0, 0)).answer, EditAnswer::Done);
        EXPECT_TRUE(s.reportHas("Celda no deseada para la asignatura HIS"));
    }
}

TEST(PlacementCheck, OneRingMeetingADisplacedSessionInSeveralCellsListsItOnce) {
    School s(5, 6);
    s.group("1A");
    s.teacher("T1");
    s.subject("MAT");
    s.subject("LEN");
    const int two = s.store().blockHead(s.ring(s.line("LEN", "1A", "T1", "", "2"), 2));
    const int other = s.store().blockHead(s.ring(s.line("MAT", "1A", "T1", "", "2"), 2));
    placeRing(s.store(), other, 0);
    DisplacedList d = emptyDisplaced();
    EXPECT_EQ(checkPlacement(s.store(), two, 0, d).displaced, 1);
}

TEST(PlacementCheck, BusyWildcardRoomIsAskedByTheEditorNotByTheCheck) {
    School s(5, 6);
    const int g1A = s.group("1A");
    s.group("1B");
    s.teacher("PA");
    s.teacher("PB");
    const int rA = s.room("RA"), rB = s.room("RB");
    s.subject("MAT");
    s.subject("LEN");
    const int busy = s.ring(s.line("LEN", "1B", "PB", "RA", "1"));
    const int wild = s.ring(s.line("MAT", "1A", "PA", "*", "1"));
    s.params().solutionLoaded = 1;
    placeRing(s.store(), busy, 0);
    s.session(wild).room2 = rA;  // the room chosen for it is taken at the first hour

    DisplacedList d = emptyDisplaced();
    const PlacementCheck c = checkPlacement(s.store(), wild, 0, d);
    EXPECT_TRUE(c.needsRoom);
    EXPECT_TRUE(c.has(placement::DoesNotFit));
    EXPECT_EQ(c.displaced, 0);
    EXPECT_TRUE(s.host.messages.empty());
    EXPECT_FALSE(checkPlacement(s.store(), wild, 2, d).needsRoom);  // free an hour later
    const RoomQuestion q = wildcardRoomQuestion(s.store(), wild, 0);
    EXPECT_EQ(q.prompt, "El aula RA est\xE1 ocupada.");
    EXPECT_EQ(q.freeRooms, "Puede intentar poner MAT en una de las siguientes:\nRB, ");
    EXPECT_TRUE(q.anyFree);
    EXPECT_EQ(q.chosenRoom, "RA");
    EXPECT_FALSE(chooseWildcardRoom(s.store(), wild, "XX"));
    EXPECT_EQ(s.session(wild).room2, rA);

    // The editor asks through the Host: a cancel refuses, a free room typed places the session in it.
    SolutionEditor editor{s.ws};
    const CursorCell first{EntityKind::Group, g1A, 0, 0};
    editor.describeSession(wild);
    EXPECT_EQ(editor.place(first).answer, EditAnswer::Refused);
    EXPECT_LT(s.session(wild).slot, 0);
    EXPECT_EQ(s.session(wild).room2, rA);
    s.host.texts = {" RB "};
    editor.describeSession(wild);
    EXPECT_EQ(editor.place(first).answer, EditAnswer::Done);
    EXPECT_EQ(s.session(wild).slot, 0);
    EXPECT_EQ(s.session(wild).room2, rB);

    // With the program's own question set, the Host is not asked.
    editor.remove(first);
    s.session(wild).room2 = rA;
    std::string asked;
    editor.chooseRoom = [&](const RoomQuestion& question, std::string& code) {
        asked = question.prompt;
        code = "RB";
        return true;
    };
    s.host.texts = {"RA"};
    editor.describeSession(wild);
    EXPECT_EQ(editor.place(first).answer, EditAnswer::Done);
    EXPECT_EQ(asked, "El aula RA est\xE1 ocupada.");
    EXPECT_EQ(s.session(wild).room2, rB);
    EXPECT_EQ(s.host.texts.size(), 1u);
}

TEST(PlacementCheck, DropVerdictsWithoutChangingTheStore) {
    EditSchool s;
    s.put(s.len[0], 1, 2);
    s.put(s.mat[0], 2, 0);
    s.session(s.mat[0]).flags = kSessionFixed;
    const std::string before = s.bytes();
    EXPECT_EQ(dropVerdict(s.store(), s.his, s.slot(0, 0)), DropVerdict::Clean);
    EXPECT_EQ(dropVerdict(s.store(), s.his, s.slot(1, 2)), DropVerdict::Displaces);
    EXPECT_EQ(dropVerdict(s.store(), s.his, s.slot(2, 0)), DropVerdict::Impossible);
    s.linePreferences(s.lHis, "Vx(0,1)");
    EXPECT_EQ(dropVerdict(s.store(), s.his, s.slot(4, 0)), DropVerdict::Breaks);
    EXPECT_TRUE(s.bytes() == before);
}

TEST(Describe, FieldsStatusFindAndNextIdentical) {
    EditSchool s;
    s.put(s.mat[1], 1, 2);
    s.editor.describeSession(s.mat[1]);
    EXPECT_EQ(s.editor.fields.subject, "MAT");
    EXPECT_EQ(s.editor.fields.teacher, "PA");
    EXPECT_EQ(s.editor.fields.length, "1");
    EXPECT_EQ(s.editor.fields.place, "Dia: 2, Hora: 3.0");
    EXPECT_EQ(s.editor.statusText().rfind(" Asig: MAT  Grup: 1A  Prof: PA  Aula: RA  Ses: 1", 0), 0u);
    // Search: the first round takes unplaced sessions only.
    s.editor.fields = SessionEditFields{};
    s.editor.fields.subject = "MAT";
    s.editor.fields.teacher = "PA";
    EXPECT_EQ(s.editor.findSession(0), s.mat[0]);
    s.editor.fields.teacher = "PB";
    EXPECT_EQ(s.editor.findSession(0), -1);
    EXPECT_EQ(s.editor.fields.place, "Sesi\xF3n desconocida");
    s.editor.fields.teacher = "XX";
    EXPECT_EQ(s.editor.findSession(0), -1);
    EXPECT_EQ(s.host.lastMessage(), "Profesor desconocido.");
    s.editor.fields.subject = "";
    EXPECT_FALSE(s.editor.checkFields());
    EXPECT_EQ(s.host.lastMessage(), "Se debe escribir un nombre de asignatura.");
    EXPECT_EQ(s.editor.nextIdenticalSession(s.mat[0]), s.mat[1]);
    EXPECT_EQ(s.editor.nextIdenticalSession(s.mat[2]), s.mat[0]);
}

TEST(SavedStates, LowestFreeNumberFoundWithoutRegardToCase) {
    EditSchool s;
    const test::TempFolder folder("sestavan_states");
    const std::filesystem::path& dir = folder.path();
    s.ws.dataPath = dir / "Escuela.DAT";
    for (const char* name : {"ESCUELA.K01", "escuela.k02", "Escuela.K04", "Otra.K03"}) std::ofstream(dir / name) << "x";
    EXPECT_EQ(nextStateNumber(s.ws), 3);
    EXPECT_EQ(listStates(s.ws).size(), 3u);
    deleteState(s.ws, 2);
    EXPECT_EQ(nextStateNumber(s.ws), 2);
    std::ofstream(dir / "escuela.L77") << "x";
    std::ofstream(dir / "escuela.SX") << "x";
    deleteAllStates(s.ws);
    int left = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) left += e.path().filename() != "Otra.K03";
    EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace sestavan

namespace sestavan {
namespace {

TEST(SessionLists, RowsByStateIntoTheirWorkingTables) {
    EditSchool s;
    const int block = s.store().blockHead(s.ring(s.line("HIS", "1B", "PC", "RB", "2"), 2));  // two units, one row
    s.put(s.mat[0], 1, 2);
    s.put(block, 2, 0);
    s.session(s.mat[0]).flags = kSessionFixed;
    s.linePreferences(s.lMat, "Mp(2,4)");
    const auto placed = sessionListRows(s.ws, SessionList::Placed);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].values, (std::vector<std::string>{std::to_string(s.mat[0]), "1", "MAT", "PA", "", "1A", "", "RA", "",
                                                           "1.0", " ", "", "", "", "MARTES (3.0)"}));
    EXPECT_EQ(placed[1].values[9], "2.0");
    EXPECT_EQ(sessionListRows(s.ws, SessionList::Unplaced).size(), 6u);
    EXPECT_EQ(sessionListRows(s.ws, SessionList::Unplaced)[0].values.back(), ".......");
    EXPECT_EQ(sessionListRows(s.ws, SessionList::Fixed).size(), 1u);
    EXPECT_EQ(sessionListRows(s.ws, SessionList::NotPreferences).size(), 1u);
    EXPECT_TRUE(sessionListRows(s.ws, SessionList::NotProhibitions).empty());

    const test::TempFolder folder("sestavan_lists");
    const std::filesystem::path& dir = folder.path();
    {
        WorkingTables tables(dir);
        ASSERT_TRUE(tables.createWorkingTables());
        attachWorkingTables(s.ws, tables);
        ASSERT_TRUE(fillSessionList(s.ws, SessionList::Placed));
        DbfTable& t = tables.table(TableId::Coloc);
        EXPECT_EQ(t.liveCount(), 2);
        EXPECT_EQ(t.value(0, t.fieldIndex("DIAHORA")), "MARTES (3.0)");
        s.ws.tables = nullptr;
    }
}

}  // namespace
}  // namespace sestavan
