// The data file: round trips of the current version, the header, refusals of bad files, and fixtures of
// the older versions built byte by byte.
#include <gtest/gtest.h>

#include <cstring>

#include "files/byte_codec.h"
#include "files/config_file.h"
#include "files/data_file.h"
#include "fixtures.h"

using namespace sestavan;
using namespace sestavan::testing;

namespace {

// Argument a is the store written and b the store read back. Besides the stored fields, the read
// must mark each entity loaded and give it an occupancy grid of -1 the same size as its
// availability.
void expectSameEntity(const EntityRecord& a, const EntityRecord& b) {
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(0, std::memcmp(a.text, b.text, sizeof a.text));
    EXPECT_EQ(fieldText(a.abbrev), fieldText(b.abbrev));
    EXPECT_EQ(a.limits, b.limits);
    EXPECT_EQ(0, std::memcmp(a.text2, b.text2, sizeof a.text2));
    EXPECT_EQ(0, std::memcmp(a.preferences, b.preferences, sizeof a.preferences));
    EXPECT_EQ(a.availability, b.availability);
    EXPECT_EQ(b.loaded, 1);
    EXPECT_EQ(b.occupancy, std::vector<int32_t>(a.availability.size(), -1));
}

// Counts are checked with ASSERT so that the loops over rows that follow never index past the rows
// of the read store.
void expectSameData(const TimetableStore& a, const TimetableStore& b) {
    EXPECT_EQ(a.params.days, b.params.days);
    EXPECT_EQ(a.params.hoursPerDay, b.params.hoursPerDay);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(a.params.cuts[k], b.params.cuts[k]);
    EXPECT_EQ(a.params.maxHoursPerTeacherDay, b.params.maxHoursPerTeacherDay);
    EXPECT_EQ(a.params.minHoursPerTeacherDay, b.params.minHoursPerTeacherDay);
    EXPECT_EQ(a.params.halfHours, b.params.halfHours);
    ASSERT_EQ(a.subjectNameCount, b.subjectNameCount);
    ASSERT_EQ(a.groupCount, b.groupCount);
    ASSERT_EQ(a.teacherCount, b.teacherCount);
    ASSERT_EQ(a.roomCount, b.roomCount);
    ASSERT_EQ(a.lineCount, b.lineCount);
    ASSERT_EQ(a.assignmentCount, b.assignmentCount);
    for (int i = 0; i < a.subjectNameCount; ++i) {
        const SubjectName &x = a.subjectNames[i], &y = b.subjectNames[i];
        EXPECT_EQ(0, std::memcmp(x.name, y.name, sizeof x.name));
        EXPECT_EQ(fieldText(x.abbrev), fieldText(y.abbrev));
        EXPECT_EQ(fieldText(x.longAbbrev), fieldText(y.longAbbrev));
        EXPECT_EQ(x.weight, y.weight);
        EXPECT_EQ(x.backColour, y.backColour);
        EXPECT_EQ(x.backStyle, y.backStyle);
        EXPECT_EQ(x.fontColour, y.fontColour);
    }
    for (int i = 0; i < a.groupCount; ++i) expectSameEntity(a.groups[i], b.groups[i]);
    for (int i = 0; i < a.teacherCount; ++i) expectSameEntity(a.teachers[i], b.teachers[i]);
    for (int i = 0; i < a.roomCount; ++i) expectSameEntity(a.rooms[i], b.rooms[i]);
    for (int i = 0; i < a.lineCount; ++i) {
        const SubjectLine &x = a.lines[i], &y = b.lines[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(fieldText(x.subject), fieldText(y.subject));
        EXPECT_EQ(fieldText(x.group), fieldText(y.group));
        EXPECT_EQ(fieldText(x.teacher), fieldText(y.teacher));
        EXPECT_EQ(fieldText(x.room), fieldText(y.room));
        EXPECT_EQ(x.building, y.building);
        EXPECT_EQ(fieldText(x.hours), fieldText(y.hours));
        EXPECT_EQ(fieldText(x.sessions), fieldText(y.sessions));
        EXPECT_EQ(x.pupils, y.pupils);
        EXPECT_EQ(x.hourType, y.hourType);
        EXPECT_EQ(x.connection, y.connection);
        EXPECT_EQ(x.flexConnection, y.flexConnection);
        EXPECT_EQ(x.flexLevel, y.flexLevel);
        EXPECT_EQ(fieldText(x.connectedSessions), fieldText(y.connectedSessions));
        EXPECT_EQ(0, std::memcmp(x.preferences, y.preferences, sizeof x.preferences));
    }
    for (int i = 0; i < a.assignmentCount; ++i) {
        const Assignment &x = a.assignments[i], &y = b.assignments[i];
        EXPECT_EQ(fieldText(x.subject), fieldText(y.subject));
        EXPECT_EQ(fieldText(x.level), fieldText(y.level));
        EXPECT_EQ(fieldText(x.course), fieldText(y.course));
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(fieldText(x.teachers[k]), fieldText(y.teachers[k]));
            EXPECT_EQ(x.groupCounts[k], y.groupCounts[k]);
        }
    }
    EXPECT_EQ(a.dataComment, b.dataComment);
    for (int c = 0; c < kConnectionCount; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(a.connections[c].backColour, b.connections[c].backColour);
        EXPECT_EQ(a.connections[c].backStyle, b.connections[c].backStyle);
        EXPECT_EQ(a.connections[c].fontColour, b.connections[c].fontColour);
    }
}

// Header integers as written: the magic, then fifteen numbers.
std::vector<long> headerNumbers(const std::string& bytes) {
    // The first space ends the magic. Each number is then taken from one space to the next, which
    // relies on the space that header() and the encoder put after the last number.
    std::vector<long> v;
    size_t i = bytes.find(' ');
    for (int k = 0; k < 15; ++k) {
        size_t end = bytes.find(' ', i + 1);
        v.push_back(std::stol(bytes.substr(i + 1, end - i - 1)));
        i = end;
    }
    return v;
}

// header() builds a text header by hand: the magic, then each value after a space, then a closing
// space. It lets the tests feed the decoder numbers the encoder would never write.
std::string header(const std::string& magic, std::initializer_list<long> values) {
    std::string h = magic;
    for (long v : values) h += " " + std::to_string(v);
    return h + " ";
}

}  // namespace

TEST(DataFile, RoundTripKeepsEveryTableAndTheConnectionsAppearance) {
    TempDir dir;
    Fixture a;
    makeSmallSchool(a.st());
    a.st().params.cuts[1] = 5;
    a.ws.dataModified = true;
    ASSERT_TRUE(writeDataFile(a.ws, dir / "escuela.DAT"));
    EXPECT_FALSE(a.ws.dataModified);
    EXPECT_TRUE(a.host.messages.empty());
    // A save logs a status line naming the path, then clears status field 0. Its busy marks are
    // balanced, leaving busyDepth at 0.
    EXPECT_EQ(a.host.statusLog.front(), " - Salvando: " + (dir / "escuela.DAT").string());
    EXPECT_EQ(a.host.status[0], "");
    EXPECT_EQ(a.host.busyDepth, 0);

    Fixture b;
    std::vector<std::string> departments;
    // The reader calls onDepartmentRead once for each department, in file order.
    b.ws.onDepartmentRead = [&](std::string_view d) { departments.emplace_back(d); };
    b.ws.dataModified = true;
    b.st().params.solutionLoaded = 1;
    ASSERT_TRUE(readDataFile(b.ws, dir / "escuela.DAT"));
    expectSameData(a.st(), b.st());
    EXPECT_EQ(departments, (std::vector<std::string>{w("Matemáticas"), "Lengua", w("Inglés")}));
    EXPECT_EQ(b.st().params.dataPresent, 1);
    // Reading data drops any loaded solution and the modified flag. Data path, solution folder and
    // last directory then all point at the file and its folder.
    EXPECT_EQ(b.st().params.solutionLoaded, 0);
    EXPECT_FALSE(b.ws.dataModified);
    EXPECT_EQ(b.ws.dataPath, dir / "escuela.DAT");
    EXPECT_EQ(b.ws.solutionPath, dir.path());
    EXPECT_EQ(b.ws.lastDirectory, dir.path());

    // Written again, the same store gives the same bytes.
    EXPECT_EQ(encodeDataFile(b.st()), readAll(dir / "escuela.DAT"));
}

TEST(DataFile, TheDerivedConnectionFieldsAreWrittenAsZerosAndKeptInTheStore) {
    TempDir dir;
    Fixture f;
    makeSmallSchool(f.st());
    f.st().connections[7].members = {3, 4, -1};
    f.st().connections[12].flexible = 1;
    ASSERT_TRUE(writeDataFile(f.ws, dir / "escuela.DAT"));
    const std::string bytes = readAll(dir / "escuela.DAT");
    // The connection table fills the last 1000 × 32 bytes of the file. In each 32-byte record, the
    // members reference sits at offset 0 and the flexible mark at offset 16.
    const size_t connections = bytes.size() - 1000 * 32;
    for (int c : {7, 12}) {
        EXPECT_EQ(bytes.substr(connections + c * 32, 4), std::string(4, '\0'));       // members reference
        EXPECT_EQ(bytes.substr(connections + c * 32 + 16, 4), std::string(4, '\0'));  // flexible mark
    }
    // A save (or a periodic backup) leaves the connections as the working tables and the next line typed
    // under a flexible connection need them.
    EXPECT_EQ(f.st().connections[7].members, (std::vector<int32_t>{3, 4, -1}));
    EXPECT_EQ(f.st().connections[12].flexible, 1);
}

TEST(DataFile, CutsArePackedInBase21) {
    Fixture f;
    makeSmallSchool(f.st());
    for (int k = 0; k < 6; ++k) f.st().params.cuts[k] = k + 1;
    f.st().params.hoursPerDay = 8;
    // With hours per day raised to 8, the grids are allocated again before encoding, since grid
    // sizes follow the week.
    for (auto* t : {&f.st().groups, &f.st().teachers, &f.st().rooms})
        for (auto& e : *t) if (e.hasGrids()) f.st().allocateGrids(e);
    const std::string bytes = encodeDataFile(f.st());
    EXPECT_EQ(bytes.rfind("ZEMTRA-VF.00E ", 0), 0u);
    const auto v = headerNumbers(bytes);
    EXPECT_EQ(v[0], 5);
    EXPECT_EQ(v[1], 8);
    // Cut words pack two cuts in base 21. Word 1 is cut 1 + 21 × cut 5 = 1 + 105 = 106, and word 2
    // is cut 2 + 21 × cut 6 = 2 + 126 = 128. Cuts 3 and 4 are written plainly at v[11] and v[12].
    EXPECT_EQ(v[2], 106);
    EXPECT_EQ(v[3], 128);
    EXPECT_EQ(v[11], 3);
    EXPECT_EQ(v[12], 4);
    EXPECT_EQ(v[6], 3);   // names
    EXPECT_EQ(v[10], 5);  // lines
    EXPECT_EQ(v[14], 1);  // assignment rows
    Fixture g;
    ASSERT_TRUE(decodeDataFile(g.ws, bytes));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(g.st().params.cuts[k], k + 1);
}

TEST(DataFile, MagicIsComparedWithoutCaseButMustNameTheFormat) {
    Fixture f;
    makeSmallSchool(f.st());
    std::string bytes = encodeDataFile(f.st());
    std::string lower = bytes;
    // Lower-casing "ZEMTRA-vF" still decodes with no message, so the magic is compared without
    // regard to case.
    std::memcpy(lower.data(), "zemtra-vF", 9);
    Fixture a;
    EXPECT_TRUE(decodeDataFile(a.ws, lower));
    EXPECT_TRUE(a.host.messages.empty());

    std::string wrong = bytes;
    // Byte 7 is the 'V' of "ZEMTRA-VF"; changing it makes the magic name another format. A refused
    // file leaves the store emptied, not holding the old school.
    wrong[7] = 'W';
    Fixture b;
    makeSmallSchool(b.st());
    EXPECT_FALSE(decodeDataFile(b.ws, wrong));
    EXPECT_EQ(b.host.lastMessage(), "Fichero de datos incompatible.");
    EXPECT_EQ(b.host.messages.back().title, kTitleAttention);
    EXPECT_EQ(b.host.messages.back().icon, MessageIcon::Error);
    EXPECT_EQ(b.st().groupCount, 0);
    EXPECT_EQ(b.st().params.dataPresent, 0);

    std::string v1 = bytes;
    // The version letter '1' is refused, while '9' is accepted further down.
    v1[8] = '1';
    Fixture c;
    EXPECT_FALSE(decodeDataFile(c.ws, v1));
    EXPECT_EQ(c.host.lastMessage(), "Fichero de datos incompatible.");

    // A version letter above the current one is read as the current one.
    std::string z = bytes;
    z[8] = 'Z';
    Fixture d;
    EXPECT_TRUE(decodeDataFile(d.ws, z));
    expectSameData(f.st(), d.st());
}

TEST(DataFile, HeadersOutsideTheLimitsAreRefusedAndLeaveNoData) {
    // days, hours, cut word 1, cut word 2, max, min, names, groups, teachers, rooms, lines, cut 3, cut 4, half, rows
    struct Case {
        const char* what;
        std::initializer_list<long> values;
        const char* message;
    };
    const char* full = "Este archivo no cabe en la memoria.";
    const char* bad = "Fichero de datos incompatible.";
    const Case cases[] = {
        {"401 teachers", {5, 6, 0, 0, 5, 2, 0, 0, 401, 0, 0, 0, 0, 0, 0}, full},
        {"601 names", {5, 6, 0, 0, 5, 2, 601, 0, 0, 0, 0, 0, 0, 0, 0}, full},
        {"401 groups", {5, 6, 0, 0, 5, 2, 0, 401, 0, 0, 0, 0, 0, 0, 0}, full},
        {"401 rooms", {5, 6, 0, 0, 5, 2, 0, 0, 0, 401, 0, 0, 0, 0, 0}, full},
        {"6001 lines", {5, 6, 0, 0, 5, 2, 0, 0, 0, 0, 6001, 0, 0, 0, 0}, full},
        {"501 assignment rows", {5, 6, 0, 0, 5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 501}, full},
        {"no days", {0, 6, 0, 0, 5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, bad},
        {"eight days", {8, 6, 0, 0, 5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, bad},
        {"21 hours", {5, 21, 0, 0, 5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, bad},
        {"negative count", {5, 6, 0, 0, 5, 2, 0, -1, 0, 0, 0, 0, 0, 0, 0}, bad},
        {"cut beyond a day", {5, 6, 0, 0, 5, 2, 0, 0, 0, 0, 0, 21, 0, 0, 0}, bad},
        {"packed cut beyond a day", {5, 6, 21 * 21, 0, 5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, bad},
        {"negative limit", {5, 6, 0, 0, -5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, bad},
    };
    // Every refused header leaves the store empty with its week at the defaults of 5 days and 6
    // hours, even though the fixture held a school before. Count limits give the memory message;
    // values out of range give the incompatible message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        makeSmallSchool(f.st());
        EXPECT_FALSE(decodeDataFile(f.ws, header("ZEMTRA-VF.00E", c.values)));
        EXPECT_EQ(f.host.lastMessage(), c.message);
        EXPECT_EQ(f.st().params.dataPresent, 0);
        EXPECT_EQ(f.st().params.solutionLoaded, 0);
        EXPECT_EQ(f.st().teacherCount + f.st().groupCount + f.st().lineCount + f.st().subjectNameCount, 0);
        EXPECT_FALSE(f.st().teachers[0].hasGrids());
        EXPECT_EQ(f.st().params.days, 5);
        EXPECT_EQ(f.st().params.hoursPerDay, 6);
    }
    // The assignment rows of a version without them are not counted.
    Fixture old;
    // Version '9' has no assignment rows, so 9999 in that slot is ignored. The zero bytes after
    // the header are enough for such a file with no rows.
    EXPECT_TRUE(decodeDataFile(old.ws, header("ZEMTRA-V9.00E", {5, 6, 0, 0, 5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 9999}) +
                                          std::string(1 + kDataCommentSize, '\0')));
}

TEST(DataFile, TruncatedOrGarbageFilesAreRefusedWithoutHarm) {
    Fixture f;
    makeSmallSchool(f.st());
    const std::string bytes = encodeDataFile(f.st());
    // The cut points include the empty file, cuts inside the magic and inside the header numbers,
    // cuts partway through the tables, a cut 33000 bytes short (before the 32000-byte connection
    // table) and one byte short. Every one is refused.
    for (size_t cut : {size_t(0), size_t(5), size_t(14), size_t(60), size_t(80), bytes.size() / 3, bytes.size() / 2,
                       bytes.size() - 33000, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        Fixture g;
        EXPECT_FALSE(decodeDataFile(g.ws, bytes.substr(0, cut)));
        EXPECT_EQ(g.host.lastMessage(), "Fichero de datos incompatible.");
        EXPECT_EQ(g.st().params.dataPresent, 0);
        EXPECT_EQ(g.st().groupCount + g.st().teacherCount + g.st().roomCount, 0);
    }
    Fixture g;
    // A header that stops at a non-number is refused, as is a run of 'Z' with no magic, and a
    // count too large for the header's integers.
    EXPECT_FALSE(decodeDataFile(g.ws, "ZEMTRA-VF.00E 5 6 x"));
    EXPECT_FALSE(decodeDataFile(g.ws, std::string(100, 'Z')));
    EXPECT_FALSE(decodeDataFile(g.ws, "ZEMTRA-VF.00E 5 6 0 0 5 2 99999999999 0 0 0 0 0 0 0 0 "));
}

TEST(DataFile, TextFieldsWithoutTerminatorAreCutAtTheirWidth) {
    Fixture f;
    makeSmallSchool(f.st());
    std::string bytes = encodeDataFile(f.st());
    // The binary tables start right after the text "0 1 " (half hours 0 and one assignment row),
    // and the first subject name is the first field there.
    const size_t binary = bytes.find("0 1 ") + 4;  // after "halfHours rows "
    // Fill the first subject name's 41-byte name field with letters and no terminator.
    std::memset(bytes.data() + binary, 'N', 41);
    Fixture g;
    ASSERT_TRUE(decodeDataFile(g.ws, bytes));
    // The 41-byte name with no terminator is read as 40 characters. The abbreviation after it
    // still reads "MAT", so each field keeps its fixed width.
    EXPECT_EQ(fieldText(g.st().subjectNames[0].name), std::string(40, 'N'));
    EXPECT_EQ(fieldText(g.st().subjectNames[0].abbrev), "MAT");
}

TEST(DataFile, AFileThatCannotBeOpenedLeavesTheStoreAlone) {
    TempDir dir;
    Fixture f;
    makeSmallSchool(f.st());
    // A file that cannot be opened gives its own message and leaves the small school in the store
    // as it was.
    EXPECT_FALSE(readDataFile(f.ws, dir / "no-existe.DAT"));
    EXPECT_EQ(f.host.lastMessage(), "Imposible abrir archivo.");
    EXPECT_EQ(f.st().groupCount, 2);
    EXPECT_EQ(f.st().params.dataPresent, 1);
}

TEST(DataFile, AFailedWriteKeepsThePreviousFile) {
    TempDir dir;
    Fixture f;
    makeSmallSchool(f.st());
    ASSERT_TRUE(writeDataFile(f.ws, dir / "a.DAT"));
    const std::string before = readAll(dir / "a.DAT");
    // A folder that does not exist cannot take the file.
    EXPECT_FALSE(writeDataFile(f.ws, dir / "no" / "a.DAT"));
    EXPECT_EQ(f.host.lastMessage(), "Imposible abrir archivo.");
    // A target that is a folder is refused too.
    std::filesystem::create_directory(dir / "carpeta.DAT");
    EXPECT_FALSE(writeDataFile(f.ws, dir / "carpeta.DAT"));
    EXPECT_EQ(readAll(dir / "a.DAT"), before);
}

TEST(DataFile, HalfHourSignInALineSwitchesHalfHoursOn) {
    Fixture f;
    makeSmallSchool(f.st());
    // A '½' in a line's sessions turns half hours on when the file is read, even though the stored
    // flag is 0.
    setField(f.st().lines[2].sessions, w("1½1½"));
    f.st().params.halfHours = 0;
    Fixture g;
    ASSERT_TRUE(decodeDataFile(g.ws, encodeDataFile(f.st())));
    EXPECT_EQ(g.st().params.halfHours, 1);
}

TEST(DataFile, GroupCodesComeFromTheAbbreviationWhenAllAreEmpty) {
    struct Case {
        const char* abbrev;
        const char* level;
        const char* course;
        const char* letter;
    };
    // Codes come from the abbreviation. "3B" gives level 3, course 3 and letter B. "1ESA" gives
    // 1E, S and A. "2BC" gives 2, B and C. "X" puts X in all three.
    const Case cases[] = {{"3B", "3", "3", "B"}, {"1ESA", "1E", "S", "A"}, {"2BC", "2", "B", "C"}, {"X", "X", "X", "X"}};
    Fixture f;
    makeSmallSchool(f.st());
    f.st().groupCount = 0;
    for (const Case& c : cases) {
        EntityRecord& g = addEntity(f.st(), f.st().groups, f.st().groupCount, c.abbrev, "");
        // Clearing text wipes any group codes, which is what makes the reader derive them from the
        // abbreviation.
        std::memset(g.text, 0, sizeof g.text);
    }
    // A group that has any code keeps its codes.
    EntityRecord& kept = addEntity(f.st(), f.st().groups, f.st().groupCount, "4C", "");
    // Only the letter code is set, yet it is enough to keep this group's codes as they are, with
    // level still empty.
    setGroupCodes(kept, "", "", "", "Z");
    Fixture g;
    ASSERT_TRUE(decodeDataFile(g.ws, encodeDataFile(f.st())));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].abbrev);
        EXPECT_STREQ(g.st().groups[i].level(), cases[i].level);
        EXPECT_STREQ(g.st().groups[i].course(), cases[i].course);
        EXPECT_STREQ(g.st().groups[i].groupLetter(), cases[i].letter);
    }
    EXPECT_STREQ(g.st().groups[4].level(), "");
    EXPECT_STREQ(g.st().groups[4].groupLetter(), "Z");
}

TEST(DataFile, WritesTheDataConfigurationBesideIt) {
    TempDir dir;
    Fixture f;
    Configuration config;
    config.setDefaults(6);
    config.weights = {1, 2, 3, 4, 5};
    // The data configuration is written beside the data file only through the Configuration the
    // workspace points to. Reading the data file loads it back into the reader's own
    // Configuration.
    f.ws.configuration = &config;
    makeSmallSchool(f.st());
    ASSERT_TRUE(writeDataFile(f.ws, dir / "escuela.DAT"));
    ASSERT_TRUE(std::filesystem::exists(dir / "escuela.CFG"));
    EXPECT_EQ(std::filesystem::file_size(dir / "escuela.CFG"), kConfigurationFileSize);

    Fixture g;
    Configuration other;
    other.setDefaults(6);
    g.ws.configuration = &other;
    ASSERT_TRUE(readDataFile(g.ws, dir / "escuela.DAT"));
    EXPECT_EQ(other.weights, (std::array<int32_t, 5>{1, 2, 3, 4, 5}));
}

TEST(DataFile, FileNamesKeepTheirCase) {
    TempDir dir;
    Fixture f;
    Configuration config;
    config.setDefaults(6);
    f.ws.configuration = &config;
    makeSmallSchool(f.st());
    ASSERT_TRUE(writeDataFile(f.ws, dir / "Escuela.dat"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Escuela.dat"));
    // The data file keeps its lowercase extension, and the configuration beside it is named
    // Escuela.CFG.
    EXPECT_TRUE(std::filesystem::exists(dir / "Escuela.CFG"));
    // A configuration already there in another case is the one rewritten, not a second one.
    std::filesystem::rename(dir / "Escuela.CFG", dir / "escuela.cfg");
    ASSERT_TRUE(writeDataFile(f.ws, dir / "Escuela.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Escuela.CFG"));
    EXPECT_TRUE(std::filesystem::exists(dir / "escuela.cfg"));
}
