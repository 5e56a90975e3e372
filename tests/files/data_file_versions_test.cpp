// Data files of the older versions, built byte by byte as those versions stored them.
#include <gtest/gtest.h>

#include <cstring>

#include "files/byte_codec.h"
#include "files/data_file.h"
#include "fixtures.h"

using namespace sestavan;
using namespace sestavan::testing;

namespace {

struct Counts {
    int days = 5, hours = 6, max = 5, min = 2, names = 0, groups = 0, teachers = 0, rooms = 0, lines = 0, rows = 0;
};

std::string oldHeader(const char* magic, const Counts& c) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s %d %d 0 0 %d %d %d %d %d %d %d 0 0 0 %d ", magic, c.days, c.hours, c.max, c.min,
                  c.names, c.groups, c.teachers, c.rooms, c.lines, c.rows);
    return buf;
}

// A record of `size` bytes with texts and numbers put at offsets.
struct Record {
    std::string b;
    explicit Record(size_t size) : b(size, '\0') {}
    Record& text(size_t at, std::string_view t) {
        std::memcpy(b.data() + at, t.data(), t.size());
        return *this;
    }
    Record& i16(size_t at, int v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
        return *this;
    }
    Record& u8(size_t at, int v) {
        b[at] = static_cast<char>(v);
        return *this;
    }
};

std::string grid(int n, std::initializer_list<std::pair<int, char>> marks) {
    std::string g(static_cast<size_t>(n), '.');
    for (auto [at, c] : marks) g[static_cast<size_t>(at)] = c;
    return g;
}

std::string comment(std::string_view text) {
    std::string c(kDataCommentSize, '\0');
    std::memcpy(c.data(), text.data(), text.size());
    return c;
}

}  // namespace

TEST(DataFileVersions, Version8HourGridsOemTextsAndRenumbering) {
    Counts c;
    c.names = c.groups = c.teachers = c.rooms = c.lines = 1;
    std::string f = oldHeader("ZEMTRA-V8.00E", c);
    // Subject name: short variant (magic index 10 is "0"): name 21, abbrev 5, weight 1.
    f += Record(27).text(0, "Matem\xA0ticas").text(21, "MAT").u8(26, 3).b;
    // Group: name 20 at 0, abbrev 4 at 21, int16 at 26; then its grid, one character per hour.
    f += Record(37).text(0, "VIEJO").text(21, "1A").i16(26, 28).b;
    f += grid(30, {{1, 'x'}});
    f += Record(37).text(0, "Nu\xA4" "ez").text(21, "NUN").i16(26, 0x0204).b;
    f += grid(30, {{29, 'p'}});
    f += Record(37).text(0, "Aula 1").text(21, "A1").i16(26, 30).b;
    f += grid(30, {});
    // Line: four texts, hours as one byte, sessions 8, pupils, hour type, connection, connected sessions 8.
    f += Record(42).text(0, "MAT").text(5, "1A").text(10, "NUN").text(15, "A1").u8(20, 4).text(21, "22")
             .i16(29, 20).u8(31, 'G').i16(32, 0).b;
    f += comment("Se\xA4or director");

    Fixture fx;
    ASSERT_TRUE(decodeDataFile(fx.ws, f)) << fx.host.lastMessage();
    const TimetableStore& st = fx.st();
    EXPECT_EQ(fieldText(st.subjectNames[0].name), w("Matemáticas"));
    EXPECT_EQ(st.subjectNames[0].weight, 3);
    EXPECT_EQ(st.subjectNames[0].backColour, defaultColour(0));
    EXPECT_EQ(st.subjectNames[0].backStyle, 4);
    // The group name area is cleared and the codes come from the abbreviation.
    const EntityRecord& g = st.groups[0];
    EXPECT_STREQ(g.level(), "1");
    EXPECT_STREQ(g.course(), "1");
    EXPECT_STREQ(g.groupLetter(), "A");
    EXPECT_EQ(g.maxPupils(), 28);
    // The character of the second hour of the first day fills slots 2 and 3.
    EXPECT_EQ(std::string(g.availability.begin(), g.availability.begin() + 5), "..xx.");
    EXPECT_EQ(st.teachers[0].availability[58], 'p');
    EXPECT_EQ(st.teachers[0].availability[59], 'p');
    EXPECT_EQ(fieldText(st.teachers[0].text), w("Nuñez"));
    EXPECT_EQ(st.teachers[0].maxHoursPerDay(), 4);
    EXPECT_EQ(st.teachers[0].minHoursPerDay(), 2);
    EXPECT_EQ(st.groups[0].number, 10);
    EXPECT_EQ(st.teachers[0].number, 10);
    const SubjectLine& l = st.lines[0];
    EXPECT_STREQ(l.hours, "4");
    EXPECT_STREQ(l.sessions, "22");
    EXPECT_EQ(l.pupils, 20);
    EXPECT_EQ(l.hourType, 'G');
    EXPECT_EQ(l.flexConnection, NO_ENTITY);
    EXPECT_EQ(fieldText(st.dataComment.data(), st.dataComment.size()), w("Señor director"));
    EXPECT_EQ(st.connections[5].backColour, defaultColour(5));
    EXPECT_EQ(st.connections[5].backStyle, 5);
}

TEST(DataFileVersions, Version9GroupConversionAndDigitDays) {
    Counts c;
    c.names = 1;
    c.groups = 2;
    c.lines = 1;
    std::string f = oldHeader("ZEMTRA-V9.10E", c);
    // Long variant (index 10 is not "0"): name 41, abbrev 5, weight 1.
    f += Record(47).text(0, "Lengua castellana y literatura").text(41, "LEN").u8(46, 2).b;
    f += Record(37).text(0, "1A").text(21, "G1").b;
    f += Record(37).text(0, "ABCDEFGH").text(21, "G2").b;
    f += grid(60, {});
    f += grid(60, {{59, 'z'}});
    // Line of versions 9 and A: texts, hours 4, sessions 15, pupils 2, type 1, connection 2, connected 15,
    // preferences 41.
    f += Record(100).text(0, "LEN").text(5, "G1").text(10, "P1").text(15, "A1").text(20, "3").text(24, "111")
             .i16(42, 4).text(59, "1x02Ap13").b;
    f += comment("");

    Fixture fx;
    ASSERT_TRUE(decodeDataFile(fx.ws, f)) << fx.host.lastMessage();
    const TimetableStore& st = fx.st();
    EXPECT_EQ(fieldText(st.subjectNames[0].name), "Lengua castellana y literatura");
    EXPECT_EQ(st.subjectNames[0].weight, 2);
    // "1A": course is all but the last character, the letter the last one, no level.
    EXPECT_STREQ(st.groups[0].level(), "");
    EXPECT_STREQ(st.groups[0].course(), "1");
    EXPECT_STREQ(st.groups[0].groupLetter(), "A");
    // Longer names overlap: each field is written over the previous one, then cut at its width.
    EXPECT_STREQ(st.groups[1].level(), "GH");
    EXPECT_STREQ(st.groups[1].course(), "ABC");
    EXPECT_STREQ(st.groups[1].groupLetter(), "H");
    EXPECT_EQ(st.groups[1].availability[59], 'z');
    // A floating day digit of version 9 becomes a fixed day letter.
    EXPECT_EQ(std::string(st.lines[0].preferences, 8), "Ax02Ap13");
    EXPECT_EQ(st.lines[0].connection, 4);
}

TEST(DataFileVersions, VersionDFlexibleMarkAndConnectionColours) {
    Counts c;
    c.names = 1;
    c.teachers = 1;
    c.lines = 2;
    std::string f = oldHeader("ZEMTRA-VD.00E", c);
    ByteWriter name;
    name.textOf("Historia", 41);
    name.textOf("HIS", 5);
    name.textOf("HISTORIA", 9);
    name.i8(1);
    name.i32(0x123456);
    name.i32(3);
    name.i32(0xFFFFFF);
    f += name.buffer();
    // Entity records of versions C and above: 144 bytes.
    f += Record(144).i16(0, 70).text(2, "Ruiz").text(43, "RUI").i16(48, 0x0105).text(50, "Historia").u8(91, 1).b;
    f += grid(60, {});
    // Version D lines: four texts, skip, hours 4, sessions 15, pupils, type, skip, connection, flag, skip,
    // flex level, connected sessions 15, preferences 41.
    f += Record(106).text(0, "HIS").text(5, "1A").text(10, "RUI").text(15, "A1").text(21, "2").text(25, "11")
             .i16(44, 12).u8(46, 'F').i16(48, 3).b;
    f += Record(106).text(0, "HIS").text(5, "1B").text(10, "RUI").text(15, "A1").text(21, "2").text(25, "11")
             .i16(44, 12).u8(46, ' ').i16(48, NO_ENTITY).b;
    f += comment("");
    // Connections of version D: 16 bytes each.
    for (int k = 0; k < kConnectionCount; ++k) {
        ByteWriter r;
        r.i32(0);
        r.i32(k == 12 ? 0x0000FF : k);
        r.i32(k == 12 ? 1 : 5);
        r.i32(k == 12 ? 0xFFFFFF : 0);
        f += r.buffer();
    }
    Fixture fx;
    ASSERT_TRUE(decodeDataFile(fx.ws, f)) << fx.host.lastMessage();
    const TimetableStore& st = fx.st();
    EXPECT_EQ(st.subjectNames[0].backColour, 0x123456);
    EXPECT_EQ(st.subjectNames[0].backStyle, 3);
    EXPECT_EQ(st.teachers[0].number, 70);  // kept from version C on
    EXPECT_EQ(fieldText(st.teachers[0].text2), "Historia");
    EXPECT_EQ(st.lines[0].connection, NO_ENTITY);
    EXPECT_EQ(st.lines[0].flexConnection, 12);
    EXPECT_EQ(st.lines[0].flexLevel, 3);
    EXPECT_EQ(st.lines[1].connection, 12);
    EXPECT_EQ(st.lines[1].flexConnection, NO_ENTITY);
    EXPECT_EQ(st.connections[12].backColour, 0x0000FF);
    EXPECT_EQ(st.connections[12].backStyle, 1);
    EXPECT_EQ(st.connections[12].fontColour, 0xFFFFFF);
    EXPECT_EQ(st.connections[400].backColour, 400);
}

TEST(DataFileVersions, VersionsAAndBEntityAndLineLayouts) {
    for (const char* magic : {"ZEMTRA-VA.10E", "ZEMTRA-VB.10E"}) {
        const bool b = magic[8] == 'B';
        SCOPED_TRACE(magic);
        Counts c;
        c.names = 1;
        c.groups = 1;
        c.teachers = 1;
        c.lines = 1;
        c.rows = 1;
        std::string f = oldHeader(magic, c);
        f += Record(47).text(0, "Ingl\xE9s").text(41, "ING").u8(46, 1).b;
        const size_t size = b ? 100 : 98;
        // Name 40 at 0, abbrev 4 at 41, int16 at 46, preferences at 49.
        f += Record(size).text(0, std::string("\0\0" "ESO\0\0\0" "2\0\0\0" "C", 13)).text(41, "2C").i16(46, 25).text(49, "Ax02Bx02").b;
        f += grid(60, {});
        f += Record(size).text(0, "Smith").text(41, "SMI").i16(46, 0x0103).text(49, "Ax02Bx02").b;
        f += grid(60, {});
        if (b)  // texts, hours 4, sessions 15, skip, pupils, type, skip, connection, connected 15, preferences 41
            f += Record(102).text(0, "ING").text(5, "2C").text(10, "SMI").text(15, "A1").text(20, "3").text(24, "21")
                     .i16(40, 22).u8(42, 'B').i16(44, 9).text(46, "1").text(61, "Cp24").b;
        else
            f += Record(100).text(0, "ING").text(5, "2C").text(10, "SMI").text(15, "A1").text(20, "3").text(24, "21")
                     .i16(39, 22).u8(41, 'B').i16(42, 9).text(44, "1").text(59, "Cp24").b;
        f += Record(85).text(0, "ING").text(5, "ESO").text(11, "2").text(15, "SMI").u8(65, 2).u8(75, 9).b;
        f += comment(b ? "Ingl\xE9s" : "Ingl\x82s");

        Fixture fx;
        ASSERT_TRUE(decodeDataFile(fx.ws, f)) << fx.host.lastMessage();
        const TimetableStore& st = fx.st();
        EXPECT_STREQ(st.groups[0].level(), "ESO");
        EXPECT_STREQ(st.groups[0].course(), "2");
        EXPECT_STREQ(st.groups[0].groupLetter(), "C");
        EXPECT_EQ(st.groups[0].maxPupils(), 25);
        // Version A kept only the first preference code of a group.
        EXPECT_EQ(std::string(st.groups[0].preferences, 8), b ? std::string("Ax02Bx02") : std::string("Ax02\0\0\0\0", 8));
        EXPECT_EQ(std::string(st.teachers[0].preferences, 8), "Ax02Bx02");
        EXPECT_EQ(fieldText(st.lines[0].sessions), "21");
        EXPECT_EQ(st.lines[0].pupils, 22);
        EXPECT_EQ(st.lines[0].hourType, 'B');
        EXPECT_EQ(st.lines[0].connection, 9);
        EXPECT_EQ(fieldText(st.lines[0].connectedSessions), "1");
        EXPECT_EQ(std::string(st.lines[0].preferences, 4), "Cp24");
        ASSERT_EQ(st.assignmentCount, 1);
        EXPECT_EQ(fieldText(st.assignments[0].teachers[0]), "SMI");
        EXPECT_EQ(st.assignments[0].groupCounts[0], 2);
        EXPECT_EQ(st.assignments[0].placedCounts[0], 0);
        // Version A texts are in the DOS code page, version B in Windows-1252.
        EXPECT_EQ(fieldText(st.dataComment.data(), st.dataComment.size()), w("Inglés"));
        EXPECT_EQ(st.groups[0].number, 10);
    }
}

TEST(DataFileVersions, Version2ShortNamesAndTheWeekLimitForEveryTeacher) {
    Counts c;
    c.names = 1;
    c.teachers = 2;
    c.max = 4;
    std::string f = oldHeader("ZEMTRA-V2.00E", c);
    f += Record(26).text(0, "Dibujo").text(21, "DIB").b;
    f += Record(37).text(0, "Uno").text(21, "P1").i16(26, 0x0306).b;
    f += Record(37).text(0, "Dos").text(21, "P2").b;
    f += grid(30, {});
    f += grid(30, {});
    Fixture fx;
    ASSERT_TRUE(decodeDataFile(fx.ws, f)) << fx.host.lastMessage();
    const TimetableStore& st = fx.st();
    EXPECT_EQ(st.subjectNames[0].weight, 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(st.teachers[i].maxHoursPerDay(), 4);
        EXPECT_EQ(st.teachers[i].minHoursPerDay(), 0);
        EXPECT_EQ(st.teachers[i].number, 10 * i + 10);
    }
    EXPECT_EQ(st.dataComment[0], 0);
}
