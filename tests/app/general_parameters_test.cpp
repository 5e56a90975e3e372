#include <gtest/gtest.h>

#include "app/general_parameters.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"

using namespace sestavan;

namespace {

struct GeneralParametersTest : ::testing::Test {
    ScriptedHost host;
    Workspace ws{host};
    int closed = 0;
    std::function<void()> closeWindows = [this] { ++closed; };

    void SetUp() override { ASSERT_TRUE(ws.store.allocateStore()); }

    // One entity of each kind whose grid cell at day d, slot q holds a character and a session number
    // made from d and q, so a resize shows where each cell went.
    void fillEntities() {
        TimetableStore& s = ws.store;
        s.groupCount = s.teacherCount = s.roomCount = 1;
        for (auto* e : {&s.groups[0], &s.teachers[0], &s.rooms[0]}) {
            s.allocateGrids(*e);
            const int perDay = s.params.slotsPerDay();
            for (int d = 0; d < s.params.days; ++d)
                for (int q = 0; q < perDay; ++q) {
                    e->availability[d * perDay + q] = static_cast<char>('a' + q);
                    e->occupancy[d * perDay + q] = d * 100 + q;
                }
        }
    }
};

TEST_F(GeneralParametersTest, CutsMustBePackedToTheLeft) {
    struct Case {
        int cuts[6];
        bool accepted;
    };
    const Case cases[] = {{{3, 0, 5, 0, 0, 0}, false},
                          {{3, 5, 0, 0, 0, 0}, true},
                          {{0, 0, 0, 0, 0, 1}, false},
                          {{0, 0, 0, 0, 0, 0}, true},
                          {{1, 2, 3, 4, 5, 6}, true}};
    ws.params().hoursPerDay = 8;  // every cut of the cases lies within the day
    for (const Case& c : cases) {
        host.messages.clear();
        GeneralParameters v = currentGeneralParameters(ws.params());
        std::copy(std::begin(c.cuts), std::end(c.cuts), v.cuts);
        v.maxHoursPerTeacherDay = 7;
        const auto r = acceptGeneralParameters(ws, v, closeWindows);
        EXPECT_EQ(r.modalResult, c.accepted ? answer::Ok : answer::Abort);
        // The values are stored either way, so the dialog shown again starts from them.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(ws.params().cuts[k], c.cuts[k]);
        EXPECT_EQ(ws.params().maxHoursPerTeacherDay, 7);
        if (c.accepted) {
            EXPECT_TRUE(host.messages.empty());
        } else {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, "Los cortes deben estar acumulados a la izquierda");
            EXPECT_EQ(host.messages[0].title, kTitleAttention);
            EXPECT_EQ(host.messages[0].icon, MessageIcon::Warning);
        }
    }
}

TEST_F(GeneralParametersTest, HalfHoursStayOnWhileSomethingUsesThem) {
    ws.params().halfHours = 1;
    GeneralParameters off = currentGeneralParameters(ws.params());
    off.halfHours = false;

    // A subject line of 2½ hours.
    ws.store.lineCount = 1;
    setField(ws.store.lines[0].subject, "MAT");
    setField(ws.store.lines[0].hours, w("2½"));
    EXPECT_EQ(acceptGeneralParameters(ws, off, closeWindows).modalResult, answer::Ok);
    EXPECT_EQ(ws.params().halfHours, 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              w("Se ha encontrado alguna asignatura que utiliza medias horas.\n No se puede cambiar esta opción."));

    // A loaded solution with a session on the second half of an hour.
    setField(ws.store.lines[0].hours, "2");
    ws.params().solutionLoaded = 1;
    ws.store.lastSessionIndex = 0;
    ws.store.sessions[0].slot = 3;
    acceptGeneralParameters(ws, off, closeWindows);
    EXPECT_EQ(ws.params().halfHours, 1);
    EXPECT_EQ(host.lastMessage(), w("Se ha encontrado sesiones puestas en medias horas.\nNo se puede cambiar esta opción."));

    // A free text on a second half.
    ws.store.sessions[0].slot = 2;
    ws.store.freeTexts[7].slot = 5;
    acceptGeneralParameters(ws, off, closeWindows);
    EXPECT_EQ(ws.params().halfHours, 1);
    EXPECT_EQ(host.lastMessage(), w("Se ha encontrado textos libres puestos en medias horas.\nNo se puede cambiar esta opción."));

    // Nothing on a half hour: switched off without a word.
    ws.store.freeTexts[7].slot = 4;
    host.messages.clear();
    acceptGeneralParameters(ws, off, closeWindows);
    EXPECT_EQ(ws.params().halfHours, 0);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(GeneralParametersTest, WeekSizeRefusedWithASolutionLoadedButTheLimitsAreKept) {
    ws.params().solutionLoaded = 1;
    GeneralParameters v = currentGeneralParameters(ws.params());
    v.hoursPerDay = 8;
    v.maxHoursPerTeacherDay = 6;
    EXPECT_EQ(acceptGeneralParameters(ws, v, closeWindows).modalResult, answer::Ok);
    EXPECT_EQ(ws.params().hoursPerDay, 6);
    EXPECT_EQ(ws.params().maxHoursPerTeacherDay, 6);
    EXPECT_EQ(host.lastMessage(),
              w("No se pueden cambiar el nº de dias ni el nº de horas\nporque se estropearía la solución cargada."));
    EXPECT_EQ(closed, 0);
    // The new maximum is stored in the data file: the data are modified.
    EXPECT_TRUE(ws.dataModified);
}

TEST_F(GeneralParametersTest, WeekSizeChangeAsksAndCanBeDeclined) {
    fillEntities();
    GeneralParameters v = currentGeneralParameters(ws.params());
    v.days = 6;
    v.hoursPerDay = 5;

    host.answers = {answer::Cancel};
    auto r = acceptGeneralParameters(ws, v, closeWindows);
    EXPECT_EQ(r.modalResult, answer::Ok);
    EXPECT_FALSE(r.weekChanged);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].buttons, buttons::OkCancel);
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(ws.params().days, 5);
    EXPECT_EQ(ws.store.teachers[0].availability.size(), 60u);
    EXPECT_EQ(closed, 0);

    host.answers = {answer::Ok};
    r = acceptGeneralParameters(ws, v, closeWindows);
    EXPECT_TRUE(r.weekChanged);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ws.params().days, 6);
    EXPECT_EQ(ws.params().hoursPerDay, 5);
    EXPECT_EQ(ws.store.teachers[0].availability.size(), 60u);
    EXPECT_TRUE(ws.dataModified);
}

TEST_F(GeneralParametersTest, ResizeKeepsTheSharedPartOfTheWeek) {
    fillEntities();
    // 5 days of 6 hours to 6 days of 5 hours.
    ASSERT_TRUE(resizeGrids(ws, 6, 5));
    const TimetableStore& s = ws.store;
    for (const EntityRecord* e : {&s.groups[0], &s.teachers[0], &s.rooms[0]}) {
        ASSERT_EQ(e->availability.size(), 60u);
        ASSERT_EQ(e->occupancy.size(), 60u);
        for (int d = 0; d < 6; ++d)
            for (int q = 0; q < 10; ++q) {
                const int at = d * 10 + q;
                if (d < 5) {
                    EXPECT_EQ(e->availability[at], 'a' + q) << d << "," << q;
                    EXPECT_EQ(e->occupancy[at], d * 100 + q);
                } else {
                    EXPECT_EQ(e->availability[at], '.');
                    EXPECT_EQ(e->occupancy[at], -1);
                }
            }
    }
    // resizeGrids does not touch the week itself.
    EXPECT_EQ(ws.params().days, 5);
    EXPECT_EQ(ws.params().hoursPerDay, 6);
}

TEST_F(GeneralParametersTest, ResizeOutsideTheWeekLimitsDoesNothing) {
    fillEntities();
    for (auto [d, h] : {std::pair{0, 6}, {8, 6}, {5, 0}, {5, 21}}) {
        EXPECT_FALSE(resizeGrids(ws, d, h));
        EXPECT_EQ(ws.store.rooms[0].availability.size(), 60u);
    }
    // Records past the counts are left alone.
    EXPECT_TRUE(resizeGrids(ws, 7, 20));
    EXPECT_EQ(ws.store.rooms[0].occupancy.size(), 280u);
    EXPECT_TRUE(ws.store.rooms[1].occupancy.empty());
}

}  // namespace
