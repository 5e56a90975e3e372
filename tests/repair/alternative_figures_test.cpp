// The figures advanced generation compares its alternatives by count every half hour on a prohibited slot,
// whether the 'x' is its teacher's, its group's, its room's or its subject line's.
#include <gtest/gtest.h>

#include "engine/conditions.h"
#include "engine/generation_context.h"
#include "prepare/school_fixture.h"
#include "prepare/session_table.h"
#include "store/occupancy_grid.h"

namespace sestavan {
namespace {

TEST(AlternativeFigures, CountUnitsOnProhibitedSlotsOfEveryKind) {
    testing::School s;
    s.subject("MAT");
    s.group("1A");
    s.teacher("P1");
    s.teacher("P2");
    s.room("A1");
    s.room("A2");
    s.st.params.askChecks = 0;
    s.line("MAT", "1A", "P1", "A1", "1", "1");  // on the group's 'x'
    s.line("MAT", "1A", "P1", "A2", "1", "1");  // on the room's 'x'
    s.line("MAT", "1A", "P1", "A1", "1", "1");  // on the line's own 'x'
    s.line("MAT", "1A", "P2", "A1", "1", "1");  // on the teacher's 'x' and the group's: one unit
    s.line("MAT", "1A", "P2", "A1", "1", "1");  // free
    setField(s.st.lines[2].preferences, "Ax46");
    ASSERT_EQ(buildLineOrder(s.ws), 1);
    ASSERT_EQ(buildSessions(s.ws), 1);
    for (int k : {0, 1, 6, 7}) s.st.groups[0].availability[static_cast<size_t>(k)] = 'x';
    for (int k : {2, 3}) s.st.rooms[1].availability[static_cast<size_t>(k)] = 'x';
    for (int k : {6, 7}) s.st.teachers[1].availability[static_cast<size_t>(k)] = 'x';
    for (int i = 0; i <= s.st.lastSessionIndex; ++i) {
        const int line = s.st.sessions[static_cast<size_t>(i)].line;
        ASSERT_GE(line, 0);
        placeRing(s.st, i, 2 * line);
    }
    GenerationOptions options;
    GenerationContext ctx(s.ws, options, 1);
    // Counted in half hours, as the teachers' grids count them: four units of two.
    EXPECT_EQ(alternativeFigures(ctx)[2], 8.0f);
}

}  // namespace
}  // namespace sestavan
