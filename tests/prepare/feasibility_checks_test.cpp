#include "prepare/feasibility_checks.h"

#include <gtest/gtest.h>

#include "prepare/connection_keys.h"
#include "prepare/school_fixture.h"

namespace sestavan {
namespace {

using testing::School;

struct Checked : School {
    Checked() {
        subject("MAT");
        subject("LEN");
        group("1A", "ESO", "1");
        group("1B", "ESO", "1");
        teacher("P1");
        teacher("P2");
        room("A1");
    }
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        bool after = false;
        for (const ErrorRow& r : ws.errorRows) {
            if (r.texto == "ADVERTENCIAS:") after = true;
            else if (after) out.push_back(r.tabla + "|" + std::to_string(r.linea) + "|" + toUtf8(r.texto));
        }
        return out;
    }
    void forbid(EntityRecord& e, int from, int to) {
        for (int i = from; i < to; ++i) e.availability[i] = 'x';
    }
};

TEST(PreGenerationChecks, NoSubjectLines) {
    Checked s;
    EXPECT_EQ(preGenerationChecks(s.ws), 0);
    ASSERT_EQ(s.ws.errorRows.size(), 2u);
    EXPECT_EQ(s.ws.errorRows[0].texto, "ERRORES:");
    EXPECT_EQ(s.ws.errorRows[1].texto, "No hay asignaturas para colocar.");
    EXPECT_EQ(s.ws.errorRows[1].tabla, "");
    EXPECT_EQ(s.ws.errorRows[1].linea, -1);
    ASSERT_EQ(s.host.messages.size(), 1u);
    EXPECT_EQ(s.host.lastMessage(), "Los errores impiden generar solucion.");
    EXPECT_EQ(s.host.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(s.ws.errorRowsWritten);
}

TEST(PreGenerationChecks, ValidationFaultStopsAfterTheQuestion) {
    Checked s;
    s.line("XXX", "1A", "P1", "", "1", "1");
    s.host.answers = {answer::No};
    EXPECT_EQ(preGenerationChecks(s.ws), 0);
    ASSERT_EQ(s.host.messages.size(), 2u);
    EXPECT_EQ(toUtf8(s.host.messages[0].text), " ¿ HACER COMPROBACIONES ? ");
    EXPECT_EQ(s.host.messages[0].title, kTitleAttention);
    EXPECT_EQ(s.host.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(s.host.messages[1].text, "Los errores impiden generar solucion.");
    std::vector<std::string> headings;
    for (const ErrorRow& r : s.ws.errorRows)
        if (r.linea < 0) headings.push_back(r.texto);
    EXPECT_EQ(headings, (std::vector<std::string>{"ERRORES:", "EN NOMBRES DE ASIGNATURAS", "EN ASIGNATURAS",
                                                  "EN ASIGNATURAS DE PROFESORES", "EN GRUPOS: ", "EN PROFESORES: ",
                                                  "EN AULAS: "}));
}

TEST(PreGenerationChecks, CleanDataWithoutQuestionGoesOn) {
    Checked s;
    s.st.params.askChecks = 0;
    s.line("MAT", "1A", "P1", "A1", "3", "21");
    EXPECT_EQ(preGenerationChecks(s.ws), 1);
    EXPECT_TRUE(s.host.messages.empty());
    EXPECT_FALSE(s.ws.errorRowsWritten);
    EXPECT_TRUE(s.ws.keysEnabled);
    EXPECT_EQ(s.ws.prep.classHoursGroups[0], 6);
    EXPECT_EQ(s.ws.prep.classHoursTeachers[0], 6);
    EXPECT_EQ(s.ws.prep.classHoursRooms[0], 6);
    ASSERT_EQ(s.ws.prep.lineOrder.size(), 1u);
    EXPECT_EQ(s.ws.prep.lineOrder[0].allowedSlots, 60);
}

TEST(PreGenerationChecks, WarningsOfEntitiesAndLines) {
    Checked s;
    // Group 1A: 15 hours (30 slots) in a grid that leaves 28 slots.
    s.line("MAT", "1A", "P1", "", "15", "333222");
    s.forbid(s.st.groups[0], 28, 60);
    // A line of three sessions that only has two usable days; the same with type 'G' is not reported.
    s.line("LEN", "1B", "P2", "", "3", "111");
    s.line("LEN", "1B", "P2", "", "3", "111");
    s.st.lines[2].hourType = 'G';
    s.forbid(s.st.teachers[1], 24, 60);
    s.host.answers = {answer::Yes, answer::No};
    EXPECT_EQ(preGenerationChecks(s.ws), 1);
    EXPECT_FLOAT_EQ(s.ws.prep.loadRatioGroups[0], 30.0f / 28.0f);
    const auto w = s.warnings();
    EXPECT_NE(std::find(w.begin(), w.end(), "GRUPOS|0|Nº de huecos menor que nº de horas de clase en grupo: 1A"), w.end());
    EXPECT_NE(std::find(w.begin(), w.end(), "ASIG|0|Nº de huecos insuficiente en asig. nº 1"), w.end());
    EXPECT_NE(std::find(w.begin(), w.end(), "ASIG|1|Nº de dias libres insuf. para las sesiones de asig nº 2"), w.end());
    EXPECT_EQ(std::find(w.begin(), w.end(), "ASIG|2|Nº de dias libres insuf. para las sesiones de asig nº 3"), w.end());
    ASSERT_EQ(s.host.messages.size(), 2u);
    EXPECT_EQ(s.host.messages[1].text,
              "Hay errores y/o advertencias que NO IMPIDEN poner en marcha el generador.\xBFInspeccionarlos?");
}

TEST(PreGenerationChecks, InspectingWarningsStops) {
    Checked s;
    s.line("MAT", "1A", "P1", "", "2", "2");
    // At most three consecutive usable slots on every day: the two-hour session does not fit.
    for (int d = 0; d < 5; ++d)
        for (int h = 3; h < 12; h += 4) s.st.teachers[0].availability[d * 12 + h] = 'x';
    s.host.answers = {answer::Yes, answer::Yes};
    EXPECT_EQ(preGenerationChecks(s.ws), 0);
    const auto w = s.warnings();
    EXPECT_NE(std::find(w.begin(), w.end(), "ASIG|0|No cabe la sesión de 2.0 horas de la asig. nº 1"), w.end());
    EXPECT_TRUE(s.ws.errorRowsWritten);
}

TEST(PreGenerationChecks, DecliningTheCountingChecksLeavesLoadRatiosAtZero) {
    Checked s;
    s.line("MAT", "1A", "P1", "", "15", "333222");
    s.forbid(s.st.groups[0], 28, 60);
    s.host.answers = {answer::No};
    EXPECT_EQ(preGenerationChecks(s.ws), 1);
    EXPECT_EQ(s.ws.prep.loadRatioGroups[0], 0.0f);
    EXPECT_TRUE(s.warnings().empty());
    EXPECT_EQ(s.host.messages.size(), 1u);
}

TEST(PreGenerationChecks, PermittedHoursOfGroupsTeachersAndRooms) {
    Checked s;
    s.line("MAT", "1A", "P1", "A1", "2", "11");
    // Every line of 1A is forbidden in the first hour of Monday by its teacher.
    s.st.teachers[0].availability[0] = 'x';
    s.st.teachers[0].availability[1] = 'x';
    s.host.answers = {answer::Yes, answer::No};
    EXPECT_EQ(preGenerationChecks(s.ws), 1);
    const auto w = s.warnings();
    EXPECT_NE(std::find(w.begin(), w.end(), "GRUPOS|0|Nº de asig. permitidas ['.' o 'p'] en grupo 1A, LUNES a hora: 1.0 es 0"),
              w.end());
    // 1B has no lines: no hour is permitted, and it has no class hours either.
    for (const std::string& x : w) EXPECT_EQ(x.find("grupo 1B"), std::string::npos) << x;
}

TEST(PreGenerationChecks, TeacherDayMaximumThatCannotHoldTheWeek) {
    const struct {
        const char* what;
        int maximum;
        const char* hours;
        const char* sessions;
        char type;
        bool warned;
    } cases[] = {
        {"maximum 0", 0, "1", "1", ' ', true},
        {"two a day, twelve a week", 2, "12", "222222", 'B', true},
        {"three a day, twelve a week", 3, "12", "222222", 'B', false},
        {"maximum 0, lessons of type G only", 0, "2", "11", 'G', false},
        {"no maximum", 6, "12", "222222", 'B', false},
    };
    for (const auto& c : cases) {
        Checked s;
        s.teacher("P3", c.maximum);
        s.line("MAT", "1A", "P3", "", c.hours, c.sessions);
        s.st.lines[0].hourType = c.type;
        s.host.answers = {answer::Yes, answer::No};
        EXPECT_EQ(preGenerationChecks(s.ws), 1) << c.what;
        const auto w = s.warnings();
        const bool warned =
            std::find(w.begin(), w.end(), "PROFES|2|El máximo de h. por día no permite las h. de clase en prof. P3") !=
            w.end();
        EXPECT_EQ(warned, c.warned) << c.what;
    }
    // Two hours a day on a week whose Monday and Tuesday are forbidden: three days hold six, not eight.
    Checked s;
    s.teacher("P3", 2);
    s.line("MAT", "1A", "P3", "", "8", "2222");
    s.st.lines[0].hourType = 'B';
    s.forbid(s.st.teachers[2], 0, 24);
    s.host.answers = {answer::Yes, answer::No};
    preGenerationChecks(s.ws);
    const auto w = s.warnings();
    EXPECT_NE(std::find(w.begin(), w.end(), "PROFES|2|El máximo de h. por día no permite las h. de clase en prof. P3"),
              w.end());
}

TEST(PreGenerationChecks, RoomWithoutLinesIsStillCounted) {
    Checked s;
    s.line("MAT", "1A", "P1", "", "1", "1");
    s.host.answers = {answer::Yes, answer::No};
    EXPECT_EQ(preGenerationChecks(s.ws), 1);
    for (const std::string& x : s.warnings()) EXPECT_EQ(x.find("AULAS"), std::string::npos) << x;
}

TEST(ClassHours, ConnectionsCountOncePerEntity) {
    Checked s;
    // Two lines of P1 in plain connection 4, each with sessions 2 1 and the 2 connected: P1 has the
    // connection's two columns once and both own hours.
    s.line("MAT", "1A", "P1", "", "3", "21", 4, "2");
    s.line("LEN", "1B", "P1", "", "3", "21", 4, "2");
    s.line("LEN", "1B", "P2", "A1", "1", "1");
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    EXPECT_EQ(classHoursOf(s.ws, EntityKind::Teacher, 0), 2 + 2 + 4);
    EXPECT_EQ(classHoursOf(s.ws, EntityKind::Group, 1), 2 + 4 + 2);
    EXPECT_EQ(classHoursOf(s.ws, EntityKind::Room, 0), 2);
}

TEST(ClassHours, WildcardTeachersThroughAssignmentRows) {
    Checked s;
    s.line("MAT", "1A", "*", "", "3", "111");
    s.line("MAT", "1B", "*", "", "3", "111");
    s.assignment("MAT", "ESO", "1", {{"P1", 1}, {"P2", 1}});
    ASSERT_EQ(buildConnectionKeys(s.ws), 1);
    EXPECT_EQ(assignmentHours(s.ws, "MAT", "ESO", "1"), 6);
    EXPECT_EQ(assignmentHours(s.ws, "LEN", "ESO", "1"), 0);
    EXPECT_EQ(classHoursOf(s.ws, EntityKind::Teacher, 0), 6);
    EXPECT_EQ(classHoursOf(s.ws, EntityKind::Teacher, 1), 6);
    EXPECT_EQ(classHoursOf(s.ws, EntityKind::Group, 0), 6);
}

}  // namespace
}  // namespace sestavan

namespace sestavan {
namespace {

TEST(LineSummaries, AgreeWithTheAvailabilitySummaryOfEveryEntity) {
    testing::School s(5, 4);
    s.subject("MAT");
    s.subject("LEN");
    const char* kinds = ".pxzoad";
    unsigned seed = 12345;
    auto rnd = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int i = 0; i < 6; ++i) s.group("G" + std::to_string(i));
    for (int i = 0; i < 6; ++i) s.teacher("P" + std::to_string(i));
    for (int i = 0; i < 4; ++i) s.room("R" + std::to_string(i));
    for (auto* table : {&s.st.groups, &s.st.teachers, &s.st.rooms})
        for (auto& e : *table)
            for (char& c : e.availability) c = kinds[rnd(7)];
    const char* prefs[] = {"", "Lx(0,2)", "z(1,3)", "Mp(0,4)Jx(2,3)"};
    for (int i = 0; i < 60; ++i) {
        const std::string g = "G" + std::to_string(rnd(6));
        const std::string t = rnd(5) == 0 ? "*" : "P" + std::to_string(rnd(6));
        const std::string r = rnd(3) == 0 ? "" : "R" + std::to_string(rnd(4));
        const int conn = rnd(3) == 0 ? static_cast<int>(1 + rnd(5)) : NO_ENTITY;
        const int line = s.line(rnd(2) ? "MAT" : "LEN", g, t, r, "1", "1", conn, conn == NO_ENTITY ? "" : "1");
        const auto codes = parsePreferences(prefs[rnd(4)], s.st.params);
        std::memcpy(s.st.lines[line].preferences, codes.data(), 40);
    }
    LineSummaries all(s.st);
    std::vector<HourCounts> fast, slow;
    for (EntityKind kind : kEntityKinds) {
        const auto& table = entityTable(s.st, kind);
        for (int e = 0; e < entityCount(s.st, kind); ++e) {
            const std::string a(fieldText(table[e].abbrev));
            ASSERT_TRUE(all.summary(kind, a, fast));
            availabilitySummary(s.st, s.host, "*", kind == EntityKind::Group ? a : "*", kind == EntityKind::Teacher ? a : "*",
                                kind == EntityKind::Room ? a : "*", std::nullopt, slow);
            EXPECT_EQ(fast, slow) << kindIndex(kind) << " " << a;
        }
    }
    EXPECT_FALSE(all.summary(EntityKind::Teacher, "P*", fast));
}

}  // namespace
}  // namespace sestavan
