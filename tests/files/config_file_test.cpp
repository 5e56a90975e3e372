// The configuration files: defaults, round trip, the size rule, clamps and the two modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "files/byte_codec.h"
#include "files/config_file.h"
#include "fixtures.h"

using namespace sestavan;
using namespace sestavan::testing;

namespace {

// Byte offsets of some items of the file.
constexpr size_t kBackupNameAt = 6 * 1624;
// Offsets of the items that follow: the 256-byte backup name, then the 8-byte interval, then 20
// bytes of week values (ten int16) and then the last directory.
constexpr size_t kIntervalAt = kBackupNameAt + 256;
constexpr size_t kWeekAt = kIntervalAt + 8;
constexpr size_t kLastDirAt = kWeekAt + 20;

// The start-up file lives in the working folder, so each fixture reads and writes its own
// temporary SESTAVAN.CFG.
struct ConfigFixture : Fixture {
    TempDir dir;
    Configuration config;
    ConfigFixture() {
        ws.workDir = dir.path();
        config.setDefaults(6);
    }
    std::filesystem::path startUp() const { return dir / "SESTAVAN.CFG"; }
};

// putDouble writes a double in place the same way the encoder writes it, so a value read back from
// the file is exactly the one planted.
void putDouble(std::string& bytes, size_t at, double v) {
    ByteWriter w;
    w.f64(v);
    std::memcpy(bytes.data() + at, w.buffer().data(), 8);
}

}  // namespace

TEST(ConfigFile, DefaultsOfAMissingStartUpFile) {
    ConfigFixture f;
    // Weights, days and the reorganise flag are set to non-default values first, which shows that
    // a missing start-up file resets them instead of leaving them alone.
    f.config.weights = {9, 9, 9, 9, 9};
    f.st().params.days = 6;
    f.st().params.autoReorganise = 0;
    readConfiguration(f.ws, f.config, ConfigurationMode::StartUp);
    EXPECT_EQ(f.config.weights, (std::array<int32_t, 5>{50, 20, 10, 5, 50}));
    EXPECT_EQ(f.st().params.days, 5);
    EXPECT_EQ(f.st().params.hoursPerDay, 6);
    EXPECT_EQ(f.st().params.maxHoursPerTeacherDay, 5);
    EXPECT_EQ(f.st().params.minHoursPerTeacherDay, 2);
    EXPECT_EQ(f.st().params.autoReorganise, 1);
    EXPECT_EQ(f.config.backupName, "RESPALDO");
    EXPECT_EQ(f.config.backupMinutes, 10);
    EXPECT_EQ(f.config.dataWindow, (CellRect{20, 20, 800, 500}));
    EXPECT_EQ(f.config.solutionWindow, (CellRect{10, 10, 800, 500}));
    EXPECT_EQ(f.config.dataWindowState, kWindowMaximised);
    EXPECT_EQ(f.config.splitters, (std::array<int32_t, 6>{450, 630, 630, 630, 666, 630}));
    EXPECT_EQ(f.config.mainFont.face, "Arial");
    EXPECT_EQ(f.config.names.dayName(0), "LUNES");
    // The file dialogs start in the working folder the program was given.
    EXPECT_EQ(f.ws.lastDirectory, f.ws.workDir);
}

TEST(ConfigFile, RoundTripKeepsEveryItem) {
    ConfigFixture a;
    Parameters& p = a.st().params;
    p.days = 6;
    p.hoursPerDay = 8;
    p.cuts[0] = 3;
    p.cuts[1] = 5;
    p.maxHoursPerTeacherDay = 6;
    p.minHoursPerTeacherDay = 1;
    p.autoReorganise = 0;
    a.ws.lastDirectory = "/home/jefatura/horarios";
    CellLayout& l = a.config.layouts[kViewTeachers];
    l.lineCount = 3;
    setField(l.elementCodes[4], "Hora");
    l.elementRects[4] = {1, 2, 30, 40};
    l.mergeGroups = 1;
    l.cursorEntity = 17;
    l.cursorDay = 4;
    l.cursorSlot = 9;
    l.cursorSecondHalf = 1;
    l.elementFonts[4] = {0x0000FF, "Courier New", 11};
    l.otherFont = {0x112233, "Times New Roman", 14};
    a.config.mainFont = {0, "Verdana", 9};
    setField(a.config.names.dayNames[0], "LUN");
    setField(a.config.names.printTitles[1], "DOCENTE");
    setField(a.config.names.hourNames[7].label, w("Recreo ½"));
    setField(a.config.names.hourNames[7].startTime, "11:15");
    setField(a.config.names.hourNames[7].duration, "30");
    a.config.backupName = "COPIA";
    a.config.backupMinutes = 25;
    a.config.dataWindow = {1, 2, 3, 4};
    a.config.preferenceWindow = {5, 6, 7, 8};
    a.config.dataWindowState = kWindowNormal;
    a.config.solutionWindowState = kWindowMinimised;
    a.config.splitters = {1, 2, 3, 4, 5, 6};
    a.config.weights = {50, 20, 10, 5, 50};
    bool captured = false;
    a.config.capturePlacements = [&](Configuration& c) {
        captured = true;
        c.solutionWindow = {11, 12, 13, 14};
    };
    ASSERT_TRUE(writeConfiguration(a.ws, a.config, ConfigurationMode::StartUp));
    EXPECT_TRUE(captured);
    // Every configuration file written is exactly kConfigurationFileSize bytes.
    EXPECT_EQ(std::filesystem::file_size(a.startUp()), kConfigurationFileSize);

    Fixture b;
    b.ws.workDir = a.dir.path();
    Configuration c;
    c.setDefaults(6);
    // This is a fresh fixture and a fresh Configuration, so every value checked below must have
    // come from the file.
    readConfiguration(b.ws, c, ConfigurationMode::StartUp);
    const Parameters& q = b.st().params;
    EXPECT_EQ(q.days, 6);
    EXPECT_EQ(q.hoursPerDay, 8);
    EXPECT_EQ(q.cuts[0], 3);
    EXPECT_EQ(q.cuts[1], 5);
    EXPECT_EQ(q.maxHoursPerTeacherDay, 6);
    EXPECT_EQ(q.minHoursPerTeacherDay, 1);
    EXPECT_EQ(q.autoReorganise, 0);
    EXPECT_EQ(b.ws.lastDirectory, "/home/jefatura/horarios");
    const CellLayout& m = c.layouts[kViewTeachers];
    EXPECT_EQ(m.lineCount, 3);
    EXPECT_EQ(m.code(4), "Hora");
    EXPECT_EQ(m.elementRects[4], (CellRect{1, 2, 30, 40}));
    EXPECT_EQ(m.mergeGroups, 1);
    EXPECT_EQ(m.cursorEntity, 17);
    EXPECT_EQ(m.cursorDay, 4);
    EXPECT_EQ(m.cursorSlot, 9);
    EXPECT_EQ(m.cursorSecondHalf, 1);
    // lastHour was never set by the test. It comes back as 6 because setDefaults(6) put that value
    // in the file.
    EXPECT_EQ(m.lastHour, 6);  // from the file, which held the default of a six-hour day
    EXPECT_EQ(m.elementFonts[4], (FontSpec{0x0000FF, "Courier New", 11}));
    EXPECT_EQ(m.otherFont, (FontSpec{0x112233, "Times New Roman", 14}));
    // The room layout and hour name 8 were not touched, so they come back with their default
    // values.
    EXPECT_EQ(c.layouts[kViewRoom].cellWidth, 136);
    EXPECT_EQ(c.mainFont, (FontSpec{0, "Verdana", 9}));
    EXPECT_EQ(c.names.dayName(0), "LUN");
    EXPECT_EQ(c.names.title(1), "DOCENTE");
    EXPECT_EQ(fieldText(c.names.hourNames[7].label), w("Recreo ½"));
    EXPECT_EQ(fieldText(c.names.hourNames[7].startTime), "11:15");
    EXPECT_EQ(fieldText(c.names.hourNames[7].duration), "30");
    EXPECT_EQ(fieldText(c.names.hourNames[8].startTime), "05:00");
    EXPECT_EQ(c.backupName, "COPIA");
    EXPECT_EQ(c.backupMinutes, 25);
    EXPECT_EQ(c.dataWindow, (CellRect{1, 2, 3, 4}));
    EXPECT_EQ(c.solutionWindow, (CellRect{11, 12, 13, 14}));
    EXPECT_EQ(c.preferenceWindow, (CellRect{5, 6, 7, 8}));
    EXPECT_EQ(c.dataWindowState, kWindowNormal);
    EXPECT_EQ(c.solutionWindowState, kWindowMinimised);
    EXPECT_EQ(c.splitters, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(c.weights, (std::array<int32_t, 5>{50, 20, 10, 5, 50}));
}

TEST(ConfigFile, FilesBelow11000BytesAreDeletedAndLeaveTheDefaults) {
    ConfigFixture f;
    f.config.weights = {1, 1, 1, 1, 1};
    std::string bytes = encodeConfiguration(f.ws, f.config);
    // Cutting the file to 10999 bytes puts it below the size rule. The read deletes it and the
    // defaults replace the weights of 1 that were already in the Configuration.
    writeAll(f.startUp(), bytes.substr(0, 10999));
    readConfiguration(f.ws, f.config, ConfigurationMode::StartUp);
    EXPECT_FALSE(std::filesystem::exists(f.startUp()));
    EXPECT_EQ(f.config.weights[0], 50);

    // 11000 bytes are read: the items the file holds in full are taken, the rest keep the defaults.
    Configuration written;
    written.setDefaults(6);
    written.backupName = "CORTO";
    setField(written.names.dayNames[3], "JUE");
    written.weights = {1, 1, 1, 1, 1};
    // At exactly 11000 bytes the file is kept. The backup name and day names fall within the first
    // 11000 bytes and are read, while the weights lie past the cut and stay at their default of
    // 50.
    writeAll(f.startUp(), encodeConfiguration(f.ws, written).substr(0, 11000));
    readConfiguration(f.ws, f.config, ConfigurationMode::StartUp);
    EXPECT_TRUE(std::filesystem::exists(f.startUp()));
    EXPECT_EQ(f.config.backupName, "CORTO");
    EXPECT_EQ(f.config.names.dayName(3), "JUE");
    EXPECT_EQ(f.config.weights[0], 50);

    // A short data configuration is deleted before anything changes.
    f.ws.dataPath = f.dir / "escuela.DAT";
    // The data configuration is the data file's name with a CFG extension.
    writeAll(f.dir / "escuela.CFG", bytes.substr(0, 500));
    f.config.backupName = "SIGUE";
    // In Data mode a short file is deleted, but unlike StartUp mode no defaults are applied, so
    // the backup name set before the read survives.
    readConfiguration(f.ws, f.config, ConfigurationMode::Data);
    EXPECT_FALSE(std::filesystem::exists(f.dir / "escuela.CFG"));
    EXPECT_EQ(f.config.backupName, "SIGUE");
}

TEST(ConfigFile, BackupSettingsAreClamped) {
    struct Case {
        double stored;
        double read;
    };
    // Each case pairs a stored interval with the value read back. Values below 1 (0.5, -3) become
    // 1, values above 100000 become 100000, 37 stays 37, and NaN falls back to the default of 10.
    for (const Case& c : {Case{0.5, 1}, Case{250000, 100000}, Case{37, 37}, Case{-3, 1}, Case{std::nan(""), 10}}) {
        SCOPED_TRACE(c.stored);
        ConfigFixture f;
        std::string bytes = encodeConfiguration(f.ws, f.config);
        putDouble(bytes, kIntervalAt, c.stored);
        // An all-zero backup name is replaced by the default "RESPALDO", which overrides the
        // "OTRO" set before the read.
        std::memset(bytes.data() + kBackupNameAt, 0, 256);
        writeAll(f.startUp(), bytes);
        f.config.backupName = "OTRO";
        readConfiguration(f.ws, f.config, ConfigurationMode::StartUp);
        EXPECT_EQ(f.config.backupMinutes, c.read);
        EXPECT_EQ(f.config.backupName, "RESPALDO");
    }
}

TEST(ConfigFile, TheDataConfigurationKeepsTheLastDirectoryAndTheWeekOfTheData) {
    ConfigFixture f;
    // A configuration written for a week of 5 days of 7 hours, with a cut after the third hour.
    Parameters& p = f.st().params;
    p.hoursPerDay = 7;
    p.cuts[0] = 3;
    f.ws.lastDirectory = "/otra/carpeta";
    f.config.weights = {7, 7, 7, 7, 7};
    f.ws.dataPath = f.dir / "escuela.DAT";
    // In Data mode the configuration is written beside the data file, not into the working folder.
    ASSERT_TRUE(writeConfiguration(f.ws, f.config, ConfigurationMode::Data));

    // Data of the same week take the cuts and limits stored with them; the last directory stays.
    Fixture same;
    same.ws.dataPath = f.ws.dataPath;
    same.ws.lastDirectory = "/datos";
    // The reading store holds data with 7 hours a day, the same week the file was written for, so
    // the file's cuts replace its own. The last directory of the reading workspace is not replaced
    // by the stored one.
    same.st().params.dataPresent = 1;
    same.st().params.hoursPerDay = 7;
    Configuration c1;
    c1.setDefaults(7);
    readConfiguration(same.ws, c1, ConfigurationMode::Data);
    EXPECT_EQ(same.st().params.cuts[0], 3);
    EXPECT_EQ(same.ws.lastDirectory, "/datos");
    EXPECT_EQ(c1.weights[0], 7);

    // Data of another week keep their week: their grids were made for it.
    Fixture other;
    other.ws.dataPath = f.ws.dataPath;
    other.st().params.dataPresent = 1;
    // Here the data have 6 hours a day, which differs from the 7 stored, so hours and cuts stay as
    // they are while the other items, such as the weights, are still read.
    other.st().params.hoursPerDay = 6;
    other.st().params.cuts[0] = 2;
    Configuration c2;
    c2.setDefaults(6);
    readConfiguration(other.ws, c2, ConfigurationMode::Data);
    EXPECT_EQ(other.st().params.hoursPerDay, 6);
    EXPECT_EQ(other.st().params.cuts[0], 2);
    EXPECT_EQ(c2.weights[0], 7);  // everything else is taken

    // Without a data configuration nothing changes.
    Fixture none;
    // No CFG exists beside otra.DAT, so the Configuration keeps its weights of 3 untouched.
    none.ws.dataPath = f.dir / "otra.DAT";
    Configuration c3;
    c3.weights = {3, 3, 3, 3, 3};
    readConfiguration(none.ws, c3, ConfigurationMode::Data);
    EXPECT_EQ(c3.weights[0], 3);
}

TEST(ConfigFile, HostileValuesAreKeptWithinTheirRanges) {
    ConfigFixture f;
    std::string bytes = encodeConfiguration(f.ws, f.config);
    ByteWriter week;
    // The week values are refused as a whole: 0 days, 99 hours and a negative cut are out of
    // range. With StartUp mode's defaults in force, the days set to 4 below come back as 5.
    for (int16_t v : {0, 99, -1, 0, 0, 0, 0, 0, 5, 2}) week.i16(v);
    std::memcpy(bytes.data() + kWeekAt, week.buffer().data(), 20);
    // A layout with 4000 lines, hours beyond the day, a font of size 0 and no terminators anywhere.
    ByteWriter l;
    l.i32(4000);
    // A line count of 4000 in the first layout is clamped to kCellElements.
    std::memcpy(bytes.data(), l.buffer().data(), 4);
    // Filling 50 bytes with 'Q' leaves the first element code unterminated; it is read cut to its
    // width of 4 characters.
    std::memset(bytes.data() + 12, 'Q', 50);
    std::memset(bytes.data() + 224, 0x7F, 8);
    // The font face field gets 100 bytes of 'F' with no terminator and is read as 99 characters.
    // The zeroed size that follows it becomes the minimum of 8.
    std::memset(bytes.data() + 392 + 4, 'F', 100);
    std::memset(bytes.data() + 392 + 104, 0, 4);
    // The last directory gets 81 bytes of 'D' and is read back as 80.
    std::memset(bytes.data() + kLastDirAt, 'D', 81);
    writeAll(f.startUp(), bytes);
    f.st().params.days = 4;
    readConfiguration(f.ws, f.config, ConfigurationMode::StartUp);
    const CellLayout& c = f.config.layouts[0];
    EXPECT_EQ(f.st().params.days, 5);  // the refused week leaves the defaults
    EXPECT_EQ(f.st().params.hoursPerDay, 6);
    EXPECT_EQ(c.lineCount, kCellElements);
    EXPECT_EQ(c.code(0), "QQQQ");
    EXPECT_EQ(c.firstHour, kMaxHoursPerDay);
    EXPECT_EQ(c.otherFont.face, std::string(99, 'F'));
    EXPECT_EQ(c.otherFont.size, 8);
    EXPECT_EQ(f.ws.lastDirectory.string(), std::string(80, 'D'));
}
