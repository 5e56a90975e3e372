/*
 * Turns a Configuration and the workspace's week parameters into the fixed 12438-byte
 * little-endian layout, and back. encodeConfiguration writes each cell layout with its fonts, then
 * the backup settings, ten 16-bit week values, the last directory, titles, day and hour names, the
 * main font, autoReorganise, three window rectangles, the states, splitters, reserved value and
 * weights. decodeConfiguration reads the same order and stops at the first item the bytes cannot
 * supply. readConfigurationFile sets the defaults before decoding, so decoding only overwrites
 * them, and writeConfigurationFile lets capturePlacements refresh the window fields just before
 * encoding.
 */
#include "files/config_file.h"

#include <cmath>
#include <cstring>
#include <system_error>

#include "files/byte_codec.h"
#include "files/file_paths.h"
#include "files/safe_write.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

// 4 bytes of colour, 100 of face, 4 of size and 4 zero bytes: 4 + 100 + 4 + 4 = 112.
constexpr size_t kFontRecordSize = 112;
constexpr size_t kCellLayoutRecordSize = 392;
constexpr size_t kHourNameRecordSize = 47;
constexpr size_t kLastDirectorySize = 81;
constexpr size_t kBackupNameSize = 256;

void writeFont(ByteWriter& w, const FontSpec& f) {
    w.i32(f.colour);
    // textOf keeps at most 99 characters, so the face always ends in a zero within its 100 bytes.
    w.textOf(f.face, 100);
    w.i32(f.size);
    w.zeros(4);
}

// Claims the whole 112-byte record first and decodes it with its own reader. The outer reader
// therefore advances exactly one record, and the inner reads cannot run past it.
bool readFont(ByteReader& r, FontSpec& f) {
    std::string_view rec;
    if (!r.view(rec, kFontRecordSize)) return false;
    ByteReader b(rec);
    f.colour = b.i32();
    char face[100];
    b.text(face);
    f.face = fieldText(face);
    // For example, 0 or 600 from the file become 8, while 12 is kept.
    const int32_t size = b.i32();
    // A size no window can show is taken as the default rather than handed to the toolkit.
    f.size = size >= 1 && size <= 500 ? size : 8;
    return true;
}

void writeLayout(ByteWriter& w, const CellLayout& l) {
    w.i32(l.lineCount);
    w.i32(l.lineHeight);
    w.i32(l.cellWidth);
    for (const auto& c : l.elementCodes) w.text(c);
    // Two zero bytes after the element codes, which readLayout skips, keep the rectangles at their
    // offsets.
    w.zeros(2);
    for (const CellRect& r : l.elementRects) {
        w.i32(r.left);
        w.i32(r.top);
        w.i32(r.right);
        w.i32(r.bottom);
    }
    w.i32(l.firstHour);
    w.i32(l.lastHour);
    // Each of the eight flags takes one byte, in the order readLayout reads them back.
    for (uint8_t b : {l.drawLines, l.roughPrint, l.inColour, l.teacherList, l.withComments, l.onePerPage,
                      l.mergeGroups, l.repeatInEveryCell})
        w.u8(b);
    w.i32(l.cursorSecondHalf);
    w.zeros(80);
    w.i32(0);  // entity table reference: in memory only
    w.i32(l.cursorEntity);
    w.i32(l.cursorDay);
    w.i32(l.cursorSlot);
    w.zeros(4);
    w.zeros(48);  // font references: in memory only
}

int32_t clampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Reads a 392-byte layout record through its own reader. Counts and positions are clamped into
// range and flags become 0 or 1. The answer is false when the record is missing or its fields
// overrun it.
bool readLayout(ByteReader& r, CellLayout& l) {
    std::string_view rec;
    if (!r.view(rec, kCellLayoutRecordSize)) return false;
    ByteReader b(rec);
    // A line count of 0 becomes 1, and one above kCellElements becomes kCellElements.
    l.lineCount = clampInt(b.i32(), 1, kCellElements);
    l.lineHeight = b.i32();
    l.cellWidth = b.i32();
    for (auto& c : l.elementCodes) b.text(c);
    b.skip(2);
    for (CellRect& e : l.elementRects) {
        e.left = b.i32();
        e.top = b.i32();
        e.right = b.i32();
        e.bottom = b.i32();
    }
    l.firstHour = clampInt(b.i32(), 1, kMaxHoursPerDay);
    l.lastHour = clampInt(b.i32(), 1, kMaxHoursPerDay);
    for (uint8_t* f : {&l.drawLines, &l.roughPrint, &l.inColour, &l.teacherList, &l.withComments, &l.onePerPage,
                       &l.mergeGroups, &l.repeatInEveryCell})
        *f = b.u8() ? 1 : 0;
    l.cursorSecondHalf = b.i32() ? 1 : 0;
    // The 80 unused bytes and the 4-byte entity table reference are stepped over.
    b.skip(80);
    b.skip(4);
    // The cursor fields only ever name a position; the views check them against the current counts.
    l.cursorEntity = std::max<int32_t>(b.i32(), 0);
    // A day of -3 becomes 0; slots range over twice kMaxHoursPerDay.
    l.cursorDay = clampInt(b.i32(), 0, kMaxDays - 1);
    l.cursorSlot = clampInt(b.i32(), 0, kMaxHoursPerDay * 2 - 1);
    return b.ok();
}

// A length byte followed by up to ten characters.
void writeShortString(ByteWriter& w, const char (&field)[11]) {
    const std::string_view t = fieldText(field);
    // For "08:30" this writes 5, the five characters and five zero bytes: eleven bytes whatever
    // the length.
    const size_t n = std::min<size_t>(t.size(), 10);
    w.u8(static_cast<uint8_t>(n));
    w.bytes(t.data(), n);
    w.zeros(10 - n);
}

void readShortString(ByteReader& r, char (&field)[11]) {
    // A length over 10 is read as 10, and all ten bytes are consumed whatever the length. The
    // field is zeroed first, so the text ends at position n.
    const size_t n = std::min<size_t>(r.u8(), 10);
    char raw[10] = {};
    r.bytes(raw, 10);
    std::memset(field, 0, sizeof field);
    std::memcpy(field, raw, n);
}

bool weekValuesValid(const int16_t v[10]) {
    // Days must be 1..kMaxDays and hours 1..kMaxHoursPerDay; the six cuts and the teacher limits
    // may be 0..kMaxHoursPerDay.
    if (v[0] < 1 || v[0] > kMaxDays || v[1] < 1 || v[1] > kMaxHoursPerDay) return false;
    for (int k = 2; k < 10; ++k)
        if (v[k] < 0 || v[k] > kMaxHoursPerDay) return false;
    return true;
}

// The week of a configuration may replace the store's only when no grid depends on it.
bool weekMayChange(const Workspace& ws, int days, int hoursPerDay) {
    const Parameters& p = ws.store.params;
    // With no data loaded, any valid week is taken. With data, only one with the same days and
    // hours per day; its cuts and teacher limits may still differ.
    return !p.dataPresent || (p.days == days && p.hoursPerDay == hoursPerDay);
}

std::string directoryText(const std::filesystem::path& p) { return fromUtf8(p.string()); }

}  // namespace

void Configuration::setDefaults(int hoursPerDay) {
    setDefaultCellLayouts(layouts, hoursPerDay);
    names.setDefaults();
    mainFont = FontSpec{};
    mainFont.face = "Arial";
    backupName = "RESPALDO";
    backupMinutes = 10;
    dataWindow = {20, 20, 800, 500};
    solutionWindow = {10, 10, 800, 500};
    preferenceWindow = {0, 0, 0, 0};
    dataWindowState = solutionWindowState = kWindowMaximised;
    splitters = {450, 630, 630, 630, 666, 630};
    reserved = 0;
    weights = {50, 20, 10, 5, 50};
}

std::filesystem::path configurationPath(const Workspace& ws, ConfigurationMode mode) {
    if (mode == ConfigurationMode::StartUp) {
        const std::filesystem::path dir = ws.workDir.empty() ? std::filesystem::path(".") : ws.workDir;
        return siblingWithExtension(dir / "SESTAVAN.CFG", ".CFG");
    }
    if (ws.dataPath.empty()) return {};
    return siblingWithExtension(ws.dataPath, ".CFG");
}

std::string encodeConfiguration(const Workspace& ws, const Configuration& c) {
    ByteWriter w;
    w.reserve(kConfigurationFileSize);
    for (const CellLayout& l : c.layouts) {
        writeLayout(w, l);
        writeFont(w, l.otherFont);
        for (const FontSpec& f : l.elementFonts) writeFont(w, f);
    }
    w.textOf(c.backupName, kBackupNameSize);
    w.f64(c.backupMinutes);
    const Parameters& p = ws.store.params;
    for (int32_t v : {p.days, p.hoursPerDay, p.cuts[0], p.cuts[1], p.cuts[2], p.cuts[3], p.cuts[4], p.cuts[5],
                      p.maxHoursPerTeacherDay, p.minHoursPerTeacherDay})
        w.i16(static_cast<int16_t>(v));
    // A folder whose name does not fit is not remembered rather than remembered wrongly.
    const std::string dir = directoryText(ws.lastDirectory);
    // A directory of 80 bytes fits with its terminating zero; one of 81 bytes or more is written
    // as 81 zero bytes.
    w.textOf(dir.size() < kLastDirectorySize ? dir : std::string(), kLastDirectorySize);
    for (const auto& t : c.names.printTitles) w.text(t);
    for (const auto& d : c.names.dayNames) w.text(d);
    for (const HourName& h : c.names.hourNames) {
        w.text(h.number);
        w.text(h.label);
        writeShortString(w, h.startTime);
        writeShortString(w, h.duration);
    }
    writeFont(w, c.mainFont);
    w.i16(p.autoReorganise ? 1 : 0);
    for (const CellRect* r : {&c.dataWindow, &c.solutionWindow, &c.preferenceWindow}) {
        w.i32(r->left);
        w.i32(r->top);
        w.i32(r->right);
        w.i32(r->bottom);
    }
    w.i32(c.dataWindowState);
    w.i32(c.solutionWindowState);
    for (int32_t s : c.splitters) w.i32(s);
    w.i32(c.reserved);
    for (int32_t v : c.weights) w.i32(v);
    return std::move(w.buffer());
}

void decodeConfiguration(Workspace& ws, Configuration& c, std::string_view bytes, ConfigurationMode mode) {
    ByteReader r(bytes);
    // Items are taken one by one; a file that ends early leaves the defaults for the rest.
    for (CellLayout& l : c.layouts) {
        // Each layout is decoded into a copy and stored only when it and all its fonts were read,
        // so a layout cut short keeps its earlier values.
        CellLayout read = l;
        if (!readLayout(r, read) || !readFont(r, read.otherFont)) return;
        for (FontSpec& f : read.elementFonts)
            if (!readFont(r, f)) return;
        l = read;
    }
    {
        char name[kBackupNameSize];
        if (!r.text(name)) return;
        c.backupName = fieldText(name);
        if (c.backupName.empty()) c.backupName = "RESPALDO";
    }
    // These checks stop decoding before a number would be taken from missing bytes, which the
    // reader hands back as zero.
    if (!r.has(8)) return;
    double minutes = r.f64();
    if (std::isnan(minutes)) minutes = 10;
    // For example, 0.5 becomes 1 and 1e9 becomes 100000.
    c.backupMinutes = minutes < 1 ? 1 : minutes > 100000 ? 100000 : minutes;

    if (!r.has(20)) return;
    int16_t week[10];
    // All ten values are consumed even when the week is refused, so the fields after it stay
    // aligned.
    for (int16_t& v : week) v = r.i16();
    if (weekValuesValid(week) && weekMayChange(ws, week[0], week[1])) {
        Parameters& p = ws.store.params;
        p.days = week[0];
        p.hoursPerDay = week[1];
        for (int k = 0; k < 6; ++k) p.cuts[k] = week[2 + k];
        p.maxHoursPerTeacherDay = week[8];
        p.minHoursPerTeacherDay = week[9];
    }
    {
        char dir[kLastDirectorySize];
        if (!r.text(dir)) return;
        // The directory bytes are always consumed, but only a start-up read with a non-empty name
        // replaces lastDirectory.
        if (mode == ConfigurationMode::StartUp && dir[0]) ws.lastDirectory = toUtf8(fieldText(dir));
    }
    for (auto& t : c.names.printTitles)
        if (!r.text(t)) return;
    for (auto& d : c.names.dayNames)
        if (!r.text(d)) return;
    // Each hour name is a 47-byte record with its own reader; the number and label are cut at
    // their maximum lengths.
    for (HourName& h : c.names.hourNames) {
        std::string_view rec;
        if (!r.view(rec, kHourNameRecordSize)) return;
        ByteReader b(rec);
        HourName read;
        b.text(read.number);
        read.number[kHourNumberMaxChars] = 0;
        b.text(read.label);
        read.label[kHourLabelMaxChars] = 0;
        readShortString(b, read.startTime);
        readShortString(b, read.duration);
        h = read;
    }
    if (!readFont(r, c.mainFont)) return;
    if (!r.has(2)) return;
    ws.store.params.autoReorganise = r.i16() ? 1 : 0;
    for (CellRect* rect : {&c.dataWindow, &c.solutionWindow, &c.preferenceWindow}) {
        if (!r.has(16)) return;
        rect->left = r.i32();
        rect->top = r.i32();
        rect->right = r.i32();
        rect->bottom = r.i32();
    }
    // 56 bytes hold two window states, six splitters, the reserved value and five weights: 14
    // values of 4 bytes.
    if (!r.has(56)) return;
    // A state outside normal..minimised reads as normal.
    auto state = [](int32_t v) { return v >= kWindowNormal && v <= kWindowMinimised ? v : kWindowNormal; };
    c.dataWindowState = state(r.i32());
    c.solutionWindowState = state(r.i32());
    for (int32_t& s : c.splitters) s = r.i32();
    c.reserved = r.i32();
    for (int32_t& v : c.weights) v = r.i32();
}

void readConfigurationFile(Workspace& ws, Configuration& c, const std::filesystem::path& path, ConfigurationMode mode) {
    std::error_code ec;
    // In data mode a missing file returns before any default is set, so the configuration and week
    // in memory stay as they are. A file that exists but is under 11000 bytes is deleted.
    if (mode == ConfigurationMode::Data) {
        if (path.empty() || !std::filesystem::exists(path, ec)) return;
        const auto size = std::filesystem::file_size(path, ec);
        // When the size cannot be learned, this check is skipped and the one after reading
        // decides.
        if (!ec && size < kConfigurationMinimumSize) {
            std::filesystem::remove(path, ec);
            return;
        }
    }
    Parameters& p = ws.store.params;
    c.setDefaults(p.hoursPerDay);
    // Without data, the week returns to 5 days of 6 hours. The layouts are reset again because
    // setDefaults used the previous hours per day.
    if (!p.dataPresent) {
        p.days = 5;
        p.hoursPerDay = 6;
        for (int32_t& cut : p.cuts) cut = 0;
        p.maxHoursPerTeacherDay = 5;
        p.minHoursPerTeacherDay = 2;
        setDefaultCellLayouts(c.layouts, p.hoursPerDay);
    }
    if (mode == ConfigurationMode::StartUp)
        ws.lastDirectory = ws.workDir.empty() ? std::filesystem::current_path(ec) : ws.workDir;
    // Turned on before decoding; the file's value replaces it only if decoding gets that far.
    p.autoReorganise = 1;

    std::string bytes;
    // At most 12438 bytes are read; a failed read leaves the defaults just set.
    if (!readFileBytes(path, bytes, kConfigurationFileSize)) return;
    // Repeated here for start-up mode, which skipped the size check above.
    if (bytes.size() < kConfigurationMinimumSize) {
        std::filesystem::remove(path, ec);
        return;
    }
    decodeConfiguration(ws, c, bytes, mode);
}

void readConfiguration(Workspace& ws, Configuration& c, ConfigurationMode mode) {
    readConfigurationFile(ws, c, configurationPath(ws, mode), mode);
}

bool writeConfigurationFile(Workspace& ws, Configuration& c, const std::filesystem::path& path) {
    if (path.empty()) return false;
    // Placements are captured before encoding so the current windows go into the file; without a
    // capture function, the stored fields are written as they are.
    if (c.capturePlacements) c.capturePlacements(c);
    return writeFileSafely(path, encodeConfiguration(ws, c));
}

bool writeConfiguration(Workspace& ws, Configuration& c, ConfigurationMode mode) {
    return writeConfigurationFile(ws, c, configurationPath(ws, mode));
}

}  // namespace sestavan
