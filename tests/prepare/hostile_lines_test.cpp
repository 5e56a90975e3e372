// Lines full of nonsense must never make the preparation read or write out of place: faults are
// reported, nothing crashes.
#include <gtest/gtest.h>

#include "prepare/connection_keys.h"
#include "prepare/feasibility_checks.h"
#include "prepare/school_fixture.h"
#include "prepare/session_table.h"
#include "prepare/validation.h"

namespace sestavan {
namespace {

TEST(HostileLines, RandomFieldsAreHandled) {
    unsigned seed = 977;
    auto rnd = [&](unsigned n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const char alphabet[] = "0123456789().*\xBD" "ab ";
    for (int round = 0; round < 20; ++round) {
        testing::School s(1 + static_cast<int>(rnd(7)), 1 + static_cast<int>(rnd(20)));
        s.st.params.halfHours = static_cast<int>(rnd(2));
        s.subject("MAT");
        s.group("1A");
        s.teacher("P1");
        s.teacher("P2");
        s.room("A1");
        s.st.params.askChecks = 0;
        const int numbers[] = {NO_ENTITY, NO_ENTITY, 1, 2, 3, 0, -4, 999, 1000, 32000};
        for (int i = 0; i < 60; ++i) {
            auto text = [&](int max) {
                std::string t;
                const int n = static_cast<int>(rnd(static_cast<unsigned>(max + 1)));
                for (int k = 0; k < n; ++k) t += alphabet[rnd(sizeof alphabet - 1)];
                return t;
            };
            const int l = s.line("MAT", rnd(3) ? "1A" : "", rnd(2) ? "P1" : "P*", rnd(2) ? "A1" : "", text(3), "", numbers[rnd(10)],
                                 "", numbers[rnd(10)], static_cast<int>(rnd(14)) - 2);
            setField(s.st.lines[l].sessions, text(28));
            setField(s.st.lines[l].connectedSessions, text(28));
            if (rnd(8) == 0) s.st.lines[l].flexLevel = NO_ENTITY;
        }
        s.ws.keysEnabled = true;
        if (buildConnectionKeys(s.ws)) {
            for (int c = 0; c < 5; ++c) anotherCombination(s.ws, c);
            if (buildLineOrder(s.ws)) buildSessions(s.ws);
            // Validation faults are expected, so number the sessions of the raw keys as well.
            s.ws.prep.lineOrder.clear();
            for (int i = 0; i < s.st.lineCount; ++i) s.ws.prep.lineOrder.push_back(LineOrder{i, 0, 0.0f});
            if (buildSessions(s.ws))
                for (int k = 0; k <= s.st.lastSessionIndex; ++k) {
                    ASSERT_GE(s.st.sessions[k].next, 0);
                    ASSERT_LE(s.st.sessions[k].next, s.st.lastSessionIndex);
                }
            for (int t = 0; t < 2; ++t) classHoursOf(s.ws, EntityKind::Teacher, t);
        }
        preGenerationChecks(s.ws);
        SUCCEED();
    }
}

}  // namespace
}  // namespace sestavan
