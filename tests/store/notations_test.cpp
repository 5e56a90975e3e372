#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/notations.h"
#include "store/scripted_host.h"
#include "store/text_encoding.h"

using namespace sestavan;

namespace {
const std::string H(1, kHalfSign);  // "½" in Windows-1252

EntityRecord entity(const char* abbrev) {
    EntityRecord e;
    setField(e.abbrev, abbrev);
    return e;
}
}  // namespace

TEST(HalfHours, CountAndFormat) {
    struct { std::string text; int count; } cases[] = {
        {" 3" + H + " ", 7}, {H, 1}, {"12", 24}, {"", 0}, {"0", 0},
        {H + "3", -1}, {"3 " + H, -1}, {"a", -1}, {"1" + H + H, -1}};
    for (const auto& c : cases) EXPECT_EQ(halfHourCount(c.text), c.count) << c.text;
    EXPECT_EQ(formatHalfHours(0), "0");
    EXPECT_EQ(formatHalfHours(1), H);
    EXPECT_EQ(formatHalfHours(5), "2" + H);
    EXPECT_EQ(formatHalfHours(8), "4");
}

TEST(SessionText, Tokens) {
    const std::string t = "2(1" + H + "1).";
    const int expected[] = {4, 40, 3, 2, 41, 46, 0, 0};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(sessionTokenAt(t, k), expected[k]) << k;
    EXPECT_EQ(sessionTokenAt("12", 0), 2);  // no multi-digit lengths
    EXPECT_EQ(sessionTokenAt("12", 1), 4);
    EXPECT_EQ(sessionTokenAt("0" + H, 0), 1);
}

TEST(Patterns, Matching) {
    struct { const char* pattern; const char* candidate; bool match; } cases[] = {
        {"*", "XYZ", true},  {"*", "", true},     {"A*", "AB", true},  {"A*", "A", true},
        {"A*", "BA", false}, {"*1", "1A", true},  {"*1", "B1", true},  {"*1", "B12", true},
        {"*1", "B2", false}, {"A", "A", true},    {"A", "AB", false},  {"A*B", "A*B", true},
        {"A*B", "AXB", false}, {"A*B", "AB", false}};
    for (const auto& c : cases) EXPECT_EQ(patternMatches(c.pattern, c.candidate, false), c.match) << c.pattern << " " << c.candidate;
    EXPECT_TRUE(patternMatches("a*", "AB", true));
    EXPECT_FALSE(patternMatches("a*", "AB", false));
}

TEST(Lookups, FindEntitySubjectAndLine) {
    std::vector<EntityRecord> t = {entity("PA"), entity("QB")};
    EXPECT_EQ(findEntityByAbbrev(t, 2, "P*"), -1);
    EXPECT_EQ(findEntityByAbbrev(t, 2, "PA"), 0);
    EXPECT_EQ(findEntityByAbbrev(t, 2, "QB"), 1);
    EXPECT_EQ(findEntityByAbbrev(t, 2, "ZZ"), -2);
    EXPECT_EQ(findEntityByAbbrev(t, 2, "PA", 0), -1);  // skipped exact match still matches as a pattern
    EXPECT_EQ(findEntityByAbbrev(t, 1, "QB"), -2);     // past the count

    TimetableStore s;
    ASSERT_TRUE(s.allocateStore());
    setField(s.subjectNames[0].abbrev, "MAT");
    setField(s.subjectNames[1].abbrev, "LEN");
    s.subjectNameCount = 2;
    EXPECT_EQ(findSubjectName(s, "LEN"), 1);
    EXPECT_EQ(findSubjectName(s, "LEN", 1), -1);
    for (int i = 0; i < 3; ++i) {
        setField(s.lines[i].subject, "MAT");
        setField(s.lines[i].group, "1A");
        setField(s.lines[i].teacher, "PA");
    }
    s.lines[1].connection = 12;
    s.lineCount = 3;
    EXPECT_EQ(findLine(s, "MAT", "1A", "PA", 12), 1);
    EXPECT_EQ(findLine(s, "MAT", "1A", "PA", 13), 0);  // no such connection: the texts alone decide
    EXPECT_EQ(findLine(s, "MAT", "1B", "PA"), -1);
}

namespace {
std::string codes(const PreferenceCodes& c) { return std::string(c.data(), 40); }
std::string code(char d, char k, int from, int to) {
    return std::string{d, k, static_cast<char>('0' + from), static_cast<char>('0' + to)};
}
std::string padded(std::string s) {
    s.resize(40, '\0');
    return s;
}
}  // namespace

TEST(Preferences, ParsingStopsWhereTheTextGoesWrong) {
    Parameters p;  // 5 days of 6 hours
    struct { std::string text; std::string stored; } cases[] = {
        {"x(0,9)", code('@', 'x', 0, 12)},  // the end of the day
        {"Lp(3,1)", ""},                   // to before from
        {"Lp(1,2)Qz(0,1)", code('A', 'p', 2, 4) + code('A', 'z', 0, 2)},  // Q is no day: the day stays
        {"Lp(1,2)Lk(0,1)Mp(0,1)", code('A', 'p', 2, 4)},                 // k is no kind
        {"Lx(0,2)Mp(3,4" + H + ")", code('A', 'x', 0, 4) + code('B', 'p', 6, 9)},
        {"2p(" + H + ",1" + H + ")", code('2', 'p', 1, 3)},
        {"vX(1,2)", code('E', 'x', 2, 4)},  // day letters and kinds in either case
        {"Lp(1,2", ""},
        {"Lp(1 2)", ""}};
    for (const auto& c : cases) EXPECT_EQ(codes(parsePreferences(c.text, p)), padded(c.stored)) << c.text;
    // At most ten codes.
    std::string many;
    for (int i = 0; i < 12; ++i) many += "Lp(1,2)";
    EXPECT_EQ(codes(parsePreferences(many, p)).find('\0'), std::string::npos);
    // A '(' beyond the 80th character ends the text.
    EXPECT_EQ(codes(parsePreferences(std::string(79, ' ') + "p(1,2)", p)), padded(""));
}

TEST(Preferences, Formatting) {
    const std::string stored = padded(code('A', 'x', 0, 4) + code('2', 'p', 1, 3) + code('@', 'z', 0, 2) + code('F', 'p', 0, 2));
    EXPECT_EQ(formatPreferences(stored.data()), "Lx(0,2)2p(" + H + ",1" + H + ")z(0,1)Sp(0,1)");
}

TEST(Grids, ApplyAndMerge) {
    Parameters p;
    p.days = 2;
    p.hoursPerDay = 2;  // 4 slots a day
    const std::string c = padded(code('@', 'x', 0, 1) + code('B', 'o', 2, 4) + code('F', 'z', 0, 4) + code('3', 'z', 0, 4));
    std::string g(8, '.');
    applyCodes(g.data(), c.data(), 0, p);
    EXPECT_EQ(g, "x...x...");  // 'o' left out in pass 0; S is beyond the week; floating codes never written
    g.assign(8, '.');
    applyCodes(g.data(), c.data(), 1, p);
    EXPECT_EQ(g, "x...x.oo");

    struct { char target, source; int pass; char result; } cases[] = {
        {'p', 'x', 0, 'x'}, {'z', 'x', 0, 'z'}, {'.', 'p', 0, 'p'}, {'x', 'o', 0, 'x'},
        {'x', 'o', 1, 'x'}, {'.', 'o', 1, 'o'}, {'p', 'o', 1, 'o'}, {'.', 'a', 1, 'a'},
        {'d', 'a', 1, 'a'}, {'a', 'd', 1, 'd'}, {'.', 'd', 1, '.'}, {'p', 'a', 1, 'p'}, {'.', 'x', 2, '.'}};
    for (const auto& k : cases) {
        std::string t(8, k.target), s(8, k.source);
        mergeGrids(t.data(), s.data(), k.pass, p);
        EXPECT_EQ(t[0], k.result) << k.target << k.source << k.pass;
    }
}

TEST(Grids, AvailableSlotsCountsFloatingCodes) {
    Parameters p;
    p.days = 2;
    p.hoursPerDay = 2;
    std::string g = "..x.z...";
    EXPECT_EQ(availableSlots(g.data(), nullptr, p), 6);
    // "on 1 day from 0 to 2": 2 slots subtracted, but the day-0 'x'/'z' slots within 0..1 are given back.
    std::string c = padded(code('1', 'p', 0, 2));
    EXPECT_EQ(availableSlots(g.data(), c.data(), p), 6 - 2 + 1);  // day 1 slot 4 is z
    g = "xx..z...";
    EXPECT_EQ(availableSlots(g.data(), c.data(), p), 5 - 2 + 2);
}

TEST(Grids, LineAvailabilityCombinesConnectedLines) {
    TimetableStore s;
    ASSERT_TRUE(s.allocateStore());
    s.params.days = 1;
    s.params.hoursPerDay = 2;
    for (auto [table, count, abbrev] : {std::tuple{&s.teachers, &s.teacherCount, "PA"}, {&s.teachers, &s.teacherCount, "PB"},
                                        {&s.groups, &s.groupCount, "1A"}}) {
        EntityRecord& e = (*table)[*count];
        setField(e.abbrev, abbrev);
        s.allocateGrids(e);
        ++*count;
    }
    s.teachers[0].availability[0] = 'x';
    s.teachers[1].availability[3] = 'z';
    s.groups[0].availability[1] = 'p';
    std::memcpy(s.teachers[1].preferences, "@o01", 4);
    for (int i = 0; i < 2; ++i) {
        setField(s.lines[i].subject, "MAT");
        setField(s.lines[i].group, "1A");
        setField(s.lines[i].teacher, i ? "PB" : "PA");
        s.lines[i].connection = 4;
    }
    std::memcpy(s.lines[1].preferences, "@p23", 4);
    s.lineCount = 2;
    std::string g(4, '.');
    lineAvailability(s, 0, g.data(), 0);
    EXPECT_EQ(g, "xppz");
    lineAvailability(s, 0, g.data(), 1);
    EXPECT_EQ(g, "xppz");  // 'o' never overrides 'x'
    g.assign(4, '.');
    lineAvailability(s, 0, g.data(), 1);
    EXPECT_EQ(g, "o...");

    ScriptedHost h;
    std::vector<HourCounts> counts;
    availabilitySummary(s, h, "*", "*", "*", "*", EntityKind::Teacher, counts);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0], (HourCounts{1, 1, 2, 0}));
    EXPECT_EQ(counts[1], (HourCounts{2, 0, 1, 1}));
    availabilitySummary(s, h, "MAT", "*", "*", "*", std::nullopt, counts);  // one grid for the whole connection
    EXPECT_EQ(counts[0], (HourCounts{0, 1, 1, 0}));
    EXPECT_EQ(h.busyDepth, 0);
    EXPECT_EQ(h.status[0], "");
}

TEST(ShellSort, OrderAndEqualItems) {
    int calls = 0;
    shellSort(0, [&](int, int) { ++calls; return 0; }, [&](int, int) { ++calls; });
    shellSort(1, [&](int, int) { ++calls; return 0; }, [&](int, int) { ++calls; });
    EXPECT_EQ(calls, 0);
    // Items with equal keys: the procedure's own order is kept (it is not stable).
    std::vector<std::pair<int, char>> v = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}, {2, 'f'}};
    shellSort(static_cast<int>(v.size()), [&](int i, int j) { return v[i].first - v[j].first; },
              [&](int i, int j) { std::swap(v[i], v[j]); });
    std::string order;
    for (auto& e : v) order += e.second;
    EXPECT_EQ(order, "edbcaf");  // worked by hand through gaps 3 and 1
}
