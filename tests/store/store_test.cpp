#include <gtest/gtest.h>

#include "store/scripted_host.h"
#include "store/text_encoding.h"
#include "store/timetable_store.h"

using namespace sestavan;

namespace {
struct StoreTest : ::testing::Test {
    TimetableStore s;
    void SetUp() override { ASSERT_TRUE(s.allocateStore()); }
};
}  // namespace

TEST_F(StoreTest, FreshStoreHasDefaultWeekAndEmptyTables) {
    EXPECT_EQ(s.params.days, 5);
    EXPECT_EQ(s.params.hoursPerDay, 6);
    EXPECT_EQ(s.params.maxHoursPerTeacherDay, 5);
    EXPECT_EQ(s.params.minHoursPerTeacherDay, 2);
    for (int c : s.params.cuts) EXPECT_EQ(c, 0);
    EXPECT_EQ(s.params.halfHours, 0);
    EXPECT_EQ(s.lineCount + s.groupCount + s.teacherCount + s.roomCount + s.subjectNameCount + s.assignmentCount, 0);
    EXPECT_EQ(s.lines.size(), size_t(kSubjectLineCapacity + kSpareRecords));
    EXPECT_EQ(s.sessions.size(), size_t(kSessionCapacity + kSpareRecords));
    EXPECT_EQ(s.connections.size(), size_t(kConnectionCount + 2));
    for (int i = 0; i < kConnectionCount; ++i) {
        EXPECT_EQ(s.connections[i].backColour, defaultColour(i));
        EXPECT_EQ(s.connections[i].backStyle, 5);
    }
    EXPECT_EQ(s.lines[0].connection, NO_ENTITY);
    EXPECT_EQ(s.lines[0].flexLevel, NO_ENTITY);
}

TEST(Palette, DefaultColourWrapsAt23AndNeverGivesTheLastEntry) {
    EXPECT_EQ(defaultColour(23), defaultColour(0));
    for (int i = 0; i < 500; ++i) EXPECT_NE(uint32_t(defaultColour(i)), kDefaultPalette[23]);
}

TEST_F(StoreTest, AccessorsAnswerNothingAtTheirBounds) {
    EXPECT_NE(s.subjectLineAt(5999), nullptr);
    EXPECT_EQ(s.subjectLineAt(6000), nullptr);
    EXPECT_EQ(s.sessionAt(12000), nullptr);
    EXPECT_EQ(s.freeTextAt(3000), nullptr);
    EXPECT_EQ(s.connectionCellAt(3, 0, 0), nullptr);  // no cell table
    Connection& c = s.connections[3];
    c.rows = 2;
    c.cols = 4;
    c.cells.assign((c.rows + 1) * c.cols + 1, ConnectionCell{});
    EXPECT_EQ(s.connectionCellAt(3, 2, 3), &c.cells[2 * 4 + 3]);  // summary row
    EXPECT_EQ(s.connectionCellAt(3, 3, 0), nullptr);
    EXPECT_EQ(s.connectionCellAt(3, 0, 4), nullptr);
}

TEST_F(StoreTest, HalfHourUsage) {
    s.lineCount = 1;
    setField(s.lines[0].subject, "MAT");
    setField(s.lines[0].connectedSessions, "1\xBD");
    EXPECT_EQ(s.halfHourUsage(), 1);  // even with no solution loaded
    setField(s.lines[0].connectedSessions, "1");
    EXPECT_EQ(s.halfHourUsage(), 0);
    s.params.solutionLoaded = 1;
    s.lastSessionIndex = 3;
    for (int i = 0; i <= 3; ++i) s.sessions[i].slot = -1;
    s.sessions[3].slot = 12 + 5;  // the last session alone on an odd slot
    EXPECT_EQ(s.halfHourUsage(), 2);
    s.sessions[3].slot = 14;
    s.freeTexts[7].slot = 3;
    EXPECT_EQ(s.halfHourUsage(), 3);
    // A '½' left after a field's terminator is not part of the text.
    s.params.solutionLoaded = 0;
    std::memcpy(s.lines[0].hours, "2\0\xBD", 3);
    EXPECT_EQ(s.halfHourUsage(), 0);
}

TEST_F(StoreTest, ClearSessionsKeepsOrClearsFreeTexts) {
    s.freeTexts[5].slot = 9;
    s.clearSessions(false);
    EXPECT_EQ(s.freeTexts[5].slot, 9);
    s.clearSessions(true);
    for (const FreeText& f : s.freeTexts) ASSERT_EQ(f.slot, -1);
    EXPECT_EQ(s.sessions[0].blockId, NO_ENTITY);
    EXPECT_EQ(s.sessions[0].hours, 1);
    EXPECT_EQ(s.lastSessionIndex, 0);
}

TEST_F(StoreTest, BlockHead) {
    s.sessions[4].next = 4;
    EXPECT_EQ(s.blockHead(4), 4);  // alone in its ring
    // A ring 0 -> 1 -> 2 -> 0 whose head is the member with the smallest offset + unit index.
    for (int i = 0; i < 3; ++i) {
        s.sessions[i].next = (i + 1) % 3;
        s.sessions[i].line = 7;
    }
    s.sessions[0].unitIndex = 2;
    s.sessions[1].unitIndex = 1;
    s.sessions[2].unitIndex = 0;
    s.sessions[2].connOffset = 1;  // ties with 1: the one met first from the start wins
    EXPECT_EQ(s.blockHead(0), 1);
    EXPECT_EQ(s.blockHead(2), 2);
    for (int i = 0; i < 3; ++i) s.sessions[i].line = -1;
    EXPECT_EQ(s.blockHead(1), 1);  // no member qualifies
}

TEST(OutOfMemory, MessageNamesTheStage) {
    ScriptedHost h;
    reportOutOfMemory(h, "EN APILA");
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0].text, "MEMORIA INSUFICIENTE EN APILA");
    EXPECT_EQ(h.messages[0].title, w("Atención"));
}

TEST(TextEncoding, RoundTripsSpanishTexts) {
    const std::string u = "Educaci\xC3\xB3n F\xC3\xADsica 1\xC2\xBD \xE2\x82\xAC \xC3\xB1\xC2\xBA";
    const std::string c = fromUtf8(u);
    EXPECT_EQ(c, "Educaci\xF3n F\xEDsica 1\xBD \x80 \xF1\xBA");
    EXPECT_EQ(toUtf8(c), u);
    EXPECT_EQ(fromUtf8("\xE4\xB8\xAD"), "?");         // no such character in the code page
    EXPECT_EQ(fromUtf8("caf\xE9"), "caf\xE9");        // already Windows-1252: kept
    EXPECT_EQ(upperCp1252('\xF1'), '\xD1');
}
