// The example schools check clean and number their sessions into closed rings.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/data_file.h"
#include "prepare/connection_keys.h"
#include "prepare/feasibility_checks.h"
#include "prepare/session_table.h"
#include "store/notations.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"

namespace sestavan {
namespace {

class ExampleSchool : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleSchool, ChecksCleanAndNumbersItsSessions) {
    const auto path = std::filesystem::path(SESTAVAN_SOURCE_DIR) / "examples" / GetParam();
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    ScriptedHost host;
    Workspace ws(host);
    ASSERT_TRUE(ws.store.allocateStore());
    ASSERT_TRUE(readDataFile(ws, path));
    ws.params().askChecks = 0;
    ASSERT_EQ(buildConnectionKeys(ws), 1);
    EXPECT_EQ(preGenerationChecks(ws), 1);
    for (const ErrorRow& r : ws.errorRows) EXPECT_LT(r.linea, 0) << r.tabla << " " << r.linea << " " << r.texto;
    ASSERT_EQ(buildLineOrder(ws), 1);
    ASSERT_EQ(buildSessions(ws), 1);
    const TimetableStore& st = ws.store;
    ASSERT_GT(st.lastSessionIndex, 0);
    long units = 0;
    for (int i = 0; i < st.lineCount; ++i) units += std::max(0, halfHourCount(fieldText(st.lines[i].hours)));
    int real = 0;
    for (int s = 0; s <= st.lastSessionIndex; ++s) {
        int p = st.sessions[s].next, steps = 1;
        while (p != s && steps < 400) {
            ASSERT_GE(p, 0);
            ASSERT_LE(p, st.lastSessionIndex);
            p = st.sessions[p].next;
            ++steps;
        }
        EXPECT_EQ(p, s) << "ring of session " << s << " does not close";
        if (st.sessions[s].line >= 0) real += st.sessions[s].length;
    }
    // Every slot of every line's hours is a unit of some session.
    EXPECT_EQ(real, units);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleSchool, ::testing::Values("instituto.DAT", "musica.DAT"));

}  // namespace
}  // namespace sestavan
