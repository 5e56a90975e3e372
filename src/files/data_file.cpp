/*
 * Reads and writes the school data file: a text header of a magic word and fifteen integers, then
 * binary sections for subject names, group, teacher and room records each followed by their grids,
 * subject lines, assignment rows, the data comment and the connections' appearance. decodeDataFile
 * empties the store, checks the header against capacities and ranges, then reads the sections in
 * that order through a ByteReader, converting older record layouts as it goes. encodeDataFile
 * writes the same order in the current layout. readDataFile and writeDataFile add the disk access,
 * a busy indicator, the messages and the configuration file beside the data.
 */
#include "files/data_file.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "files/byte_codec.h"
#include "files/config_file.h"
#include "files/file_paths.h"
#include "files/oem_code_page.h"
#include "files/safe_write.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

const char* const kCannotOpen = "Imposible abrir archivo.";
const char* const kIncompatible = "Fichero de datos incompatible.";
const char* const kTooBig = "Este archivo no cabe en la memoria.";

// A valid data file at full capacity is below 1.5 MB; nothing past this many bytes is ever read.
constexpr size_t kReadLimit = 16u << 20;

// Selects the per-table differences: groups keep only their codes in the text area and no second
// text, and version "A" groups carry 4 preference bytes instead of 40.
enum class Kind { Group, Teacher, Room };

void showError(Workspace& ws, const char* text) {
    ws.ui().message(text, kTitleAttention, MessageIcon::Error, buttons::Ok);
}

void showCannotOpen(Workspace& ws) {
    ws.ui().message(MessageId::CannotOpenFile, kCannotOpen, kTitleAttention, MessageIcon::Error, buttons::Ok);
}

// ---------------------------------------------------------------------------------------------------
// Header: the magic and fifteen decimal integers, each followed by one blank.

struct Header {
    std::string magic;
    // Index meanings used by decodeDataFile: 0 days, 1 hours per day, 2 and 3 packed cuts, 4 and 5
    // teacher day maximum and minimum, 6 to 10 the name, group, teacher, room and line counts, 11
    // and 12 further cuts, 13 the half-hour flag, 14 the assignment count (read only from version
    // "A").
    long values[15] = {};
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Parses the header as a formatted read would: leading white space is skipped before the magic and
// before every integer. `end` is the position after the last integer.
bool parseHeader(std::string_view bytes, Header& h, size_t& end) {
    size_t i = 0;
    while (i < bytes.size() && isBlank(bytes[i])) ++i;
    const size_t start = i;
    while (i < bytes.size() && !isBlank(bytes[i]) && i - start <= 64) ++i;
    // An empty magic, or one longer than 64 characters, refuses the whole header.
    if (i == start || i - start > 64) return false;
    h.magic.assign(bytes.substr(start, i - start));
    for (long& v : h.values) {
        while (i < bytes.size() && isBlank(bytes[i])) ++i;
        bool negative = false;
        // A lone sign with no digit after it fails at the digit check below, as does a letter
        // where a number should be.
        if (i < bytes.size() && (bytes[i] == '-' || bytes[i] == '+')) negative = bytes[i++] == '-';
        const size_t digits = i;
        long value = 0;
        while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
            // At most nine digits are taken, so the value stays below one thousand million and
            // cannot overflow a long; "1234567890" is refused.
            if (i - digits >= 9) return false;  // no header value needs ten digits
            value = value * 10 + (bytes[i++] - '0');
        }
        if (i == digits) return false;
        v = negative ? -value : value;
    }
    // The caller skips exactly one byte after this position, the blank that ends the header,
    // before the binary sections start.
    end = i;
    return true;
}

char upperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The first eight characters must match the prefix ignoring ASCII case, and the ninth, the version
// character, must not sort below minimumVersion.
bool magicAccepted(const std::string& magic, char minimumVersion) {
    static const char prefix[] = "ZEMTRA-V";
    if (magic.size() < 9) return false;
    for (int k = 0; k < 8; ++k)
        if (upperAsciiChar(magic[k]) != prefix[k]) return false;
    // Compared as unsigned bytes; digits sort before capital letters in ASCII, so versions run "2"
    // to "9" then "A" to "F" and a test such as ver >= 'A' picks every letter version.
    return static_cast<unsigned char>(magic[8]) >= static_cast<unsigned char>(minimumVersion);
}

// ---------------------------------------------------------------------------------------------------
// Records by version.

void defaultSubjectColours(SubjectName& s, int index) {
    s.backColour = defaultColour(index);
    s.backStyle = 4;
    s.fontColour = 0;
}

// Version "D" on stores the full record with colours; older versions lack fields and take
// defaults. Text widths follow the version: names of 21 bytes before "5", and from "5" to "B" 21
// or 41 bytes depending on shortNames.
void readSubjectName(ByteReader& r, SubjectName& s, char ver, bool shortNames, int index) {
    if (ver >= 'D') {
        r.text(s.name);
        r.text(s.abbrev);
        r.text(s.longAbbrev);
        s.weight = r.i8();
        s.backColour = r.i32();
        s.backStyle = r.i32();
        s.fontColour = r.i32();
        return;
    }
    if (ver == 'C') {
        r.text(s.name);
        r.text(s.abbrev);
        r.text(s.longAbbrev);
        s.weight = r.i8();
    } else if (ver >= '5') {
        r.text(s.name, shortNames ? 21 : 41);
        r.text(s.abbrev);
        s.weight = r.i8();
    } else {
        r.text(s.name, 21);
        r.text(s.abbrev);
        s.weight = 1;
    }
    // Versions before "D" store no colours, so each name gets the default colour for its position
    // and back style 4.
    defaultSubjectColours(s, index);
}

// The group codes packed in the text area each end within their own width.
void terminateGroupCodes(EntityRecord& g) {
    // The codes share the text area: level at offset 2 (6 bytes), course at offset 8 (4 bytes),
    // letter at offset 12 (2 bytes). Each last byte is zeroed so a code can never run into the
    // next one, and byte 1 ends whatever sits at the start.
    g.text[1] = 0;
    g.text[7] = 0;
    g.text[11] = 0;
    g.text[13] = 0;
}

// Takes one fixed-size record from the input, whose size depends only on the version (37, 98, 100
// bytes, or kEntityFileSize from "C"), and decodes it from its own view. False when the input
// holds fewer bytes than the record or the fields overrun it.
bool readEntity(ByteReader& in, EntityRecord& e, char ver, Kind kind) {
    int size;
    if (ver >= 'C') size = kEntityFileSize;
    else if (ver == 'B') size = 100;
    else if (ver == 'A') size = 98;
    else size = 37;
    std::string_view rec;
    // The whole record is consumed here, so a field layout that reads less than the record size
    // still leaves the input at the next record.
    if (!in.view(rec, static_cast<size_t>(size))) return false;
    ByteReader r(rec);
    if (ver >= 'C') {
        e.number = r.i16();
        r.text(e.text);
        r.text(e.abbrev);
        e.limits = r.i16();
        r.text(e.text2);
        e.loaded = r.u8();
        r.bytes(e.preferences, sizeof e.preferences);
    } else if (ver >= 'A') {
        r.text(e.text, 40);
        r.seek(41);
        r.text(e.abbrev, 4);
        r.seek(46);
        e.limits = r.i16();
        r.seek(49);
        // Only version "A" groups store 4 preference bytes; every other table and version from "A"
        // on stores 40.
        r.bytes(e.preferences, (ver == 'A' && kind == Kind::Group) ? 4 : 40);
    } else {
        r.text(e.text, 20);
        r.seek(21);
        r.text(e.abbrev, 4);
        r.seek(26);
        e.limits = r.i16();
    }
    if (kind == Kind::Group) {
        // A group keeps only its codes in the text area, and nothing in the second one.
        if (ver >= 'A') terminateGroupCodes(e);
        // From version "C" a group's text area past the 14 code bytes is cleared, so leftover name
        // text is dropped.
        if (ver >= 'C') std::memset(e.text + 14, 0, sizeof e.text - 14);
    }
    return r.ok();
}

// Version "9" kept a group's level, course and letter in one 20-character name.
void convertVersion9Group(EntityRecord& g) {
    // Splits an old name by position: characters from index 6 become the level, all but the last
    // become the course, and the last becomes the letter, then each code is cut at its width. For
    // "ABCDEFGH" (n = 8): level "GH", course "ABC" (cut at byte 11), letter "H". Names shorter
    // than 6 characters get an empty level.
    char old[21];
    std::memcpy(old, g.text, 20);
    old[20] = 0;
    const size_t n = strnlen(old, 20);
    std::memset(g.text, 0, sizeof g.text);
    // Each field is written over the previous one where they overlap; every copy stays in the area.
    char* level = g.text + 2;
    for (size_t k = 6; k <= n; ++k) level[k - 6] = k < n ? old[k] : 0;
    if (n > 0) {
        char* course = g.text + 8;
        std::memcpy(course, old, n - 1);
        course[n - 1] = 0;
    }
    if (n > 1) {
        g.text[12] = old[n - 1];
        g.text[13] = 0;
    }
    terminateGroupCodes(g);
}

// A group whose codes are all empty takes them from its abbreviation.
void deriveGroupCodes(EntityRecord& g) {
    // Codes read or converted from the file win; only a group with no level, course or letter is
    // filled in.
    if (g.level()[0] || g.course()[0] || g.groupLetter()[0]) return;
    const std::string_view a = fieldText(g.abbrev);
    const size_t n = a.size();
    if (n == 0) return;
    char* level = g.text + 2;
    char* course = g.text + 8;
    char* letter = g.text + 12;
    std::memset(level, 0, 6);
    std::memset(course, 0, 4);
    std::memset(letter, 0, 2);
    // Examples: "1BA" gives level "1", course "B", letter "A"; "2ESOB" gives level "2E", course
    // "S", letter "B"; a one-character "X" gives "X" for all three.
    if (n <= 3) level[0] = a[0];
    else {
        level[0] = a[0];
        level[1] = a[1];
    }
    if (n <= 2) course[0] = a[0];
    else if (n == 3) course[0] = a[1];
    else course[0] = a[2];
    letter[0] = a[n - 1];
}

// Record size by version: 42 bytes before "9", 100 for "9" and "A", 102 for "B" and "C", 106 for
// "D", kSubjectLineFileSize from "E". As in readEntity the full record is consumed before its
// fields are decoded.
bool readLine(ByteReader& in, SubjectLine& l, char ver) {
    int size;
    if (ver >= 'E') size = kSubjectLineFileSize;
    else if (ver == 'D') size = 106;
    else if (ver == 'C' || ver == 'B') size = 102;
    else if (ver >= '9') size = 100;
    else size = 42;
    std::string_view rec;
    if (!in.view(rec, static_cast<size_t>(size))) return false;
    ByteReader r(rec);
    r.text(l.subject);
    r.text(l.group);
    r.text(l.teacher);
    r.text(l.room);
    if (ver >= 'E') {
        l.building = static_cast<char>(r.u8());
        r.text(l.hours);
        r.text(l.sessions);
        l.pupils = r.i16();
        l.hourType = static_cast<char>(r.u8());
        r.skip(1);
        l.connection = r.i16();
        l.flexConnection = r.i16();
        r.skip(2);
        l.flexLevel = r.i16();
        r.text(l.connectedSessions);
        r.text(l.preferences);
    } else if (ver == 'D') {
        r.skip(1);
        r.text(l.hours, 4);
        r.text(l.sessions, 15);
        l.pupils = r.i16();
        l.hourType = static_cast<char>(r.u8());
        r.skip(1);
        const int16_t connection = r.i16();
        const uint8_t flag = r.u8();
        r.skip(1);
        l.flexLevel = r.i16();
        r.text(l.connectedSessions, 15);
        r.text(l.preferences, 41);
        // In version "D" one connection field served both kinds; a flag of 'F' marks it as a
        // flexible connection, and the plain connection is then set to NO_ENTITY.
        if (flag == 'F') {
            l.flexConnection = connection;
            l.connection = NO_ENTITY;
        } else {
            l.connection = connection;
        }
    } else if (ver == 'C' || ver == 'B') {
        if (ver == 'C') r.skip(1);
        r.text(l.hours, 4);
        r.text(l.sessions, 15);
        if (ver == 'B') r.skip(1);
        l.pupils = r.i16();
        l.hourType = static_cast<char>(r.u8());
        r.skip(1);
        l.connection = r.i16();
        r.text(l.connectedSessions, 15);
        r.text(l.preferences, 41);
    } else if (ver >= '9') {
        r.text(l.hours, 4);
        r.text(l.sessions, 15);
        l.pupils = r.i16();
        l.hourType = static_cast<char>(r.u8());
        l.connection = r.i16();
        r.text(l.connectedSessions, 15);
        r.text(l.preferences, 41);
        if (ver == '9')
            for (int k = 0; k < 10; ++k) {
                char& day = l.preferences[4 * k];
                // Version "9" wrote the day of each of the ten 4-byte preference entries as a
                // digit; adding 16 turns '1' into 'A' and '9' into 'I'.
                if (day >= '1' && day <= '9') day = static_cast<char>(day + 16);
            }
    } else {
        const uint8_t hours = r.u8();
        // Before version "9" the hours were one binary byte; it becomes decimal text, so a byte of
        // 4 gives "4".
        std::snprintf(l.hours, sizeof l.hours, "%u", static_cast<unsigned>(hours));
        r.text(l.sessions, 8);
        l.pupils = r.i16();
        l.hourType = static_cast<char>(r.u8());
        l.connection = r.i16();
        r.text(l.connectedSessions, 8);
    }
    return r.ok();
}

bool readAssignment(ByteReader& r, Assignment& a) {
    r.text(a.subject);
    r.text(a.level);
    r.text(a.course);
    for (auto& t : a.teachers) r.text(t);
    for (auto& c : a.groupCounts) c = r.i8();
    r.skip(sizeof a.placedCounts);  // working counters; they mean nothing in a file
    std::memset(a.placedCounts, 0, sizeof a.placedCounts);
    return r.ok();
}

// Allocates an entity's grids for the current week. False after reporting the stage that failed.
bool allocateEntityGrids(Workspace& ws, EntityRecord& e, const char* availabilityStage, const char* occupancyStage) {
    const int n = ws.store.params.weekSlots();
    try {
        // A new grid starts with every slot '.' and every occupancy -1, so slots the file does not
        // set keep these values.
        e.availability.assign(static_cast<size_t>(n), '.');
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(ws.ui(), availabilityStage);
        return false;
    }
    try {
        e.occupancy.assign(static_cast<size_t>(n), -1);
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(ws.ui(), occupancyStage);
        return false;
    }
    return true;
}

bool readGrid(ByteReader& r, EntityRecord& e, const Parameters& p, char ver) {
    // From version "9" the file holds one byte per week slot. Older files held one character per
    // hour, and each is copied into two consecutive slots.
    if (ver > '8') return r.bytes(e.availability.data(), static_cast<size_t>(p.weekSlots()));
    // Up to version "8" a grid held one character per hour: it stands for both halves.
    const int hours = p.days * p.hoursPerDay;
    std::string_view g;
    if (!r.view(g, static_cast<size_t>(hours))) return false;
    for (int h = 0; h < hours; ++h) e.availability[2 * h] = e.availability[2 * h + 1] = g[h];
    return true;
}

// Versions before "B" stored texts in the OEM code page; names, abbreviations, codes, preferences,
// line texts and the data comment are converted in place.
void convertOemTexts(TimetableStore& st) {
    for (int i = 0; i < st.subjectNameCount; ++i) {
        oemToAnsi(st.subjectNames[i].name);
        oemToAnsi(st.subjectNames[i].abbrev);
    }
    for (int i = 0; i < st.groupCount; ++i) {
        EntityRecord& g = st.groups[i];
        oemToAnsi(g.abbrev);
        oemToAnsi(g.text, sizeof g.text);  // the name area
        oemToAnsi(g.text + 2, 6);          // level
        oemToAnsi(g.text + 8, 4);          // course
        oemToAnsi(g.text + 12, 2);         // letter
        for (char& c : g.preferences) c = oemToAnsiChar(c);
    }
    for (auto* table : {&st.teachers, &st.rooms}) {
        const int count = table == &st.teachers ? st.teacherCount : st.roomCount;
        for (int i = 0; i < count; ++i) {
            EntityRecord& e = (*table)[i];
            oemToAnsi(e.abbrev);
            oemToAnsi(e.text, sizeof e.text);
            for (char& c : e.preferences) c = oemToAnsiChar(c);
        }
    }
    for (int i = 0; i < st.lineCount; ++i) {
        SubjectLine& l = st.lines[i];
        oemToAnsi(l.subject);
        oemToAnsi(l.group);
        oemToAnsi(l.teacher);
        oemToAnsi(l.room);
        oemToAnsi(l.preferences);
    }
    oemToAnsi(st.dataComment.data(), st.dataComment.size());
}

// Leaves the store empty and without data after a refused file.
void refuse(Workspace& ws, const char* text) {
    // Clears the store the same way decodeDataFile does on entry, so after any refusal no partial
    // data stays marked as present.
    TimetableStore& st = ws.store;
    st.releaseGrids();
    st.clearData();
    st.clearSessions(true);
    st.params.dataPresent = 0;
    st.params.solutionLoaded = 0;
    showError(ws, text);
}

}  // namespace

// -----------------------------------------------------------------------------------------------------

bool decodeDataFile(Workspace& ws, std::string_view bytes) {
    TimetableStore& st = ws.store;
    // Without allocated tables nothing is read and no message is shown.
    if (!st.allocated()) return false;
    ws.errorRowsWritten = false;
    st.params.solutionLoaded = 0;
    // The store is emptied before the header is even checked, so every later refusal finds it
    // already empty.
    st.releaseGrids();
    st.clearData();
    st.clearSessions(true);

    Header h;
    size_t headerEnd = 0;
    if (!parseHeader(bytes, h, headerEnd) || !magicAccepted(h.magic, '2')) {
        refuse(ws, kIncompatible);
        return false;
    }
    char ver = h.magic[8];
    // A version character above the current one is read with the current layout.
    if (static_cast<unsigned char>(ver) > static_cast<unsigned char>(kCurrentVersion)) ver = kCurrentVersion;
    const bool shortNames = h.magic.size() > 10 && h.magic[10] == '0';

    const long days = h.values[0], hoursPerDay = h.values[1];
    const long names = h.values[6], groups = h.values[7], teachers = h.values[8], rooms = h.values[9];
    const long lines = h.values[10];
    const long assignments = ver >= 'A' ? h.values[14] : 0;
    // Counts above capacity are reported as too big; negative counts fall to the validity check
    // below and are reported as incompatible.
    if (names > kSubjectNameCapacity || lines > kSubjectLineCapacity || groups > kGroupCapacity ||
        teachers > kTeacherCapacity || rooms > kRoomCapacity || assignments > kAssignmentCapacity) {
        refuse(ws, kTooBig);
        return false;
    }
    // Header values 2 and 3 pack two cuts each as low + 21 * high; a value of 47 gives cut 5 and
    // cut 2 (47 % 21 = 5, 47 / 21 = 2).
    long cuts[6] = {h.values[2] % 21, h.values[3] % 21, h.values[11], h.values[12], h.values[2] / 21, h.values[3] / 21};
    bool valid = names >= 0 && groups >= 0 && teachers >= 0 && rooms >= 0 && lines >= 0 && assignments >= 0 &&
                 days >= 1 && days <= kMaxDays && hoursPerDay >= 1 && hoursPerDay <= kMaxHoursPerDay &&
                 h.values[2] >= 0 && h.values[3] >= 0;
    for (long c : cuts) valid = valid && c >= 0 && c <= kMaxHoursPerDay;
    for (int k : {4, 5}) valid = valid && h.values[k] >= 0 && h.values[k] <= kMaxHoursPerDay;
    if (!valid) {
        refuse(ws, kIncompatible);
        return false;
    }

    Parameters& p = st.params;
    p.days = static_cast<int32_t>(days);
    p.hoursPerDay = static_cast<int32_t>(hoursPerDay);
    for (int k = 0; k < 6; ++k) p.cuts[k] = static_cast<int32_t>(cuts[k]);
    p.maxHoursPerTeacherDay = static_cast<int32_t>(h.values[4]);
    p.minHoursPerTeacherDay = static_cast<int32_t>(h.values[5]);
    p.halfHours = h.values[13] != 0 ? 1 : 0;

    ByteReader r(bytes);
    r.seek(headerEnd);
    // The binary sections start right after the single blank that follows the last header integer.
    r.skip(1);  // the blank after the header

    // Any short or malformed section ends the read here, leaving the store empty and showing the
    // incompatibility message.
    auto truncated = [&] {
        refuse(ws, kIncompatible);
        return false;
    };

    // Reads past the end only mark the reader as failed, so one check after the loop is enough
    // before the count is published.
    for (int i = 0; i < names; ++i) readSubjectName(r, st.subjectNames[i], ver, shortNames, i);
    if (!r.ok()) return truncated();
    st.subjectNameCount = static_cast<int>(names);

    struct Table {
        std::vector<EntityRecord>* records;
        int* count;
        long n;
        Kind kind;
        const char* stages[2];
    };
    // The stage texts are what reportOutOfMemory shows if a grid cannot be allocated for that
    // table.
    const Table tables[3] = {
        {&st.groups, &st.groupCount, groups, Kind::Group, {"EN LEER 1", "EN LEER 2"}},
        {&st.teachers, &st.teacherCount, teachers, Kind::Teacher, {"EN LEER 3", "EN LEER 4"}},
        {&st.rooms, &st.roomCount, rooms, Kind::Room, {"EN LEER 5", "EN LEER 6"}},
    };
    // For each table the file holds all records first and then all grids, in the same order the
    // writer uses.
    for (const Table& t : tables) {
        for (int i = 0; i < t.n; ++i)
            if (!readEntity(r, (*t.records)[i], ver, t.kind)) return truncated();
        *t.count = static_cast<int>(t.n);
        if (t.kind == Kind::Teacher) {
            for (int i = 0; i < t.n; ++i) {
                if (ws.onDepartmentRead) ws.onDepartmentRead(fieldText(st.teachers[i].text2));
                // Version "2" stored no per-teacher day limits, so each teacher takes the header's
                // maximum hours per day and a minimum of 0.
                if (ver == '2') st.teachers[i].setDayLimits(p.maxHoursPerTeacherDay, 0);
            }
        }
        for (int i = 0; i < t.n; ++i) {
            EntityRecord& e = (*t.records)[i];
            // On allocation failure the out-of-memory report has already been shown, so the store
            // is cleared without the incompatibility message.
            if (!allocateEntityGrids(ws, e, t.stages[0], t.stages[1])) {
                st.releaseGrids();
                st.clearData();
                p.dataPresent = 0;
                return false;
            }
            if (!readGrid(r, e, p, ver)) return truncated();
            e.loaded = 1;
            if (t.kind == Kind::Group) {
                // Groups up to version "8" have no codes, and a version "9" group has its name
                // split into codes; either way empty codes are then taken from the abbreviation.
                if (ver <= '8') std::memset(e.text, 0, sizeof e.text);
                else if (ver == '9') convertVersion9Group(e);
                deriveGroupCodes(e);
            }
        }
    }

    for (int i = 0; i < lines; ++i)
        if (!readLine(r, st.lines[i], ver)) return truncated();
    st.lineCount = static_cast<int>(lines);
    // Half hours are switched on when any line uses them, even if the header flag was 0.
    if (st.halfHourUsage() != 0) p.halfHours = 1;

    if (ver >= 'A') {
        for (int i = 0; i < assignments; ++i)
            if (!readAssignment(r, st.assignments[i])) return truncated();
        st.assignmentCount = static_cast<int>(assignments);
    }
    if (ver >= '4') {
        if (!r.bytes(st.dataComment.data(), st.dataComment.size())) return truncated();
        // The last byte is forced to zero so the comment is terminated whatever the file held.
        st.dataComment.back() = 0;
    }
    if (ver >= 'D') {
        // Each connection record is 32 bytes from "E" and 16 in "D"; only the three colour values
        // are kept, and the skipped fields are rebuilt from the lines.
        for (int c = 0; c < kConnectionCount; ++c) {
            Connection& k = st.connections[c];
            r.skip(4);  // members reference
            k.backColour = r.i32();
            k.backStyle = r.i32();
            k.fontColour = r.i32();
            if (ver >= 'E') r.skip(16);  // flexible mark, cells reference, rows, columns
        }
        if (!r.ok()) return truncated();
    }
    // Members and cells are cleared for every version, since they are derived from the lines and
    // not taken from the file.
    for (Connection& k : st.connections) {
        k.members.clear();
        k.cells.clear();
        k.flexible = k.rows = k.cols = 0;
    }
    if (ver < 'B') convertOemTexts(st);
    if (ver < 'C') {
        for (auto* t : {&st.groups, &st.teachers, &st.rooms}) {
            const int count = t == &st.groups ? st.groupCount : t == &st.teachers ? st.teacherCount : st.roomCount;
            // Versions before "C" had no record numbers; each table is numbered 10, 20, 30 and so
            // on by position.
            for (int i = 0; i < count; ++i) (*t)[i].number = static_cast<int16_t>(i * 10 + 10);
        }
    }
    // Only a complete read marks the data present, with no solution loaded and nothing modified.
    p.dataPresent = 1;
    p.solutionLoaded = 0;
    p.solutionDirty = 0;
    ws.solutionInStep = false;
    ws.dataModified = false;
    return true;
}

bool readDataFile(Workspace& ws, const std::filesystem::path& path) {
    std::string bytes;
    // Files longer than kReadLimit are not read whole; the decoder then sees at most that many
    // bytes.
    if (!readFileBytes(path, bytes, kReadLimit)) {
        showCannotOpen(ws);
        return false;
    }
    bool ok;
    {
        // The busy indicator lasts only for decoding and is gone before any later step.
        BusyScope busy(ws.ui(), " - Cargando: " + pathText(path));
        ok = decodeDataFile(ws, bytes);
    }
    if (!ok) return false;
    // Paths change only after a successful decode, so a refused file leaves the previous paths in
    // place.
    ws.dataPath = path;
    ws.solutionPath = path.parent_path();
    ws.lastDirectory = path.parent_path();
    if (ws.configuration) readConfiguration(ws, *ws.configuration, ConfigurationMode::Data);
    return true;
}

// -----------------------------------------------------------------------------------------------------

namespace {

// Writes one record in the current layout; its byte count must equal kEntityFileSize, which the
// reader consumes per record from version "C". The final 12 zero bytes stand where the grid
// references sit, and the grids follow separately.
void writeEntity(ByteWriter& w, const EntityRecord& e, Kind kind, int weekSlots) {
    w.i16(e.number);
    if (kind == Kind::Group) {
        // A group writes only its 14 code bytes and zeros for the rest of the text area and for
        // the second text, matching what the reader keeps.
        w.text(e.text, 14, 14);
        w.zeros(sizeof e.text - 14);
    } else {
        w.text(e.text);
    }
    w.text(e.abbrev);
    w.i16(e.limits);
    if (kind == Kind::Group) w.zeros(sizeof e.text2);
    else w.text(e.text2);
    w.u8(e.loaded);
    w.bytes(e.preferences, sizeof e.preferences);
    w.zeros(4);
    w.zeros(8);  // the in-memory grid references
    (void)weekSlots;
}

// Writes exactly weekSlots bytes; a grid shorter than that is padded with '.', the value a fresh
// grid holds.
void writeGrid(ByteWriter& w, const EntityRecord& e, int weekSlots) {
    const size_t n = static_cast<size_t>(weekSlots);
    const size_t have = std::min(n, e.availability.size());
    w.bytes(e.availability.data(), have);
    for (size_t k = have; k < n; ++k) w.u8('.');
}

}  // namespace

std::string encodeDataFile(const TimetableStore& st) {
    const Parameters& p = st.params;
    // Counts are clamped once so the header and the sections written below agree even for
    // out-of-range counts.
    const int names = std::clamp(st.subjectNameCount, 0, kSubjectNameCapacity);
    const int groups = std::clamp(st.groupCount, 0, kGroupCapacity);
    const int teachers = std::clamp(st.teacherCount, 0, kTeacherCapacity);
    const int rooms = std::clamp(st.roomCount, 0, kRoomCapacity);
    const int lines = std::clamp(st.lineCount, 0, kSubjectLineCapacity);
    const int assignments = std::clamp(st.assignmentCount, 0, kAssignmentCapacity);
    const int slots = p.weekSlots();

    ByteWriter w;
    // A size estimate only; the writer grows past it if needed.
    w.reserve(256 + names * 68 + (groups + teachers + rooms) * (144 + slots) + lines * 136 + assignments * 85 +
              kDataCommentSize + kConnectionCount * 32);
    char header[256];
    // The trailing blank after the last integer is the one byte the reader skips before the binary
    // sections. Cuts 0 and 4, and 1 and 5, are packed as low + 21 * high, the inverse of the
    // reader's % 21 and / 21.
    std::snprintf(header, sizeof header, "%s %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d ", kFileMagic, p.days,
                  p.hoursPerDay, p.cuts[0] + 21 * p.cuts[4], p.cuts[1] + 21 * p.cuts[5], p.maxHoursPerTeacherDay,
                  p.minHoursPerTeacherDay, names, groups, teachers, rooms, lines, p.cuts[2], p.cuts[3],
                  p.halfHours ? 1 : 0, assignments);
    w.str(header);

    for (int i = 0; i < names; ++i) {
        const SubjectName& s = st.subjectNames[i];
        w.text(s.name);
        w.text(s.abbrev);
        w.text(s.longAbbrev);
        w.i8(s.weight);
        w.i32(s.backColour);
        w.i32(s.backStyle);
        w.i32(s.fontColour);
    }
    const struct {
        const std::vector<EntityRecord>* records;
        int n;
        Kind kind;
    } tables[3] = {{&st.groups, groups, Kind::Group}, {&st.teachers, teachers, Kind::Teacher}, {&st.rooms, rooms, Kind::Room}};
    for (const auto& t : tables) {
        for (int i = 0; i < t.n; ++i) writeEntity(w, (*t.records)[i], t.kind, slots);
        for (int i = 0; i < t.n; ++i) writeGrid(w, (*t.records)[i], slots);
    }
    for (int i = 0; i < lines; ++i) {
        const SubjectLine& l = st.lines[i];
        w.text(l.subject);
        w.text(l.group);
        w.text(l.teacher);
        w.text(l.room);
        w.u8(static_cast<uint8_t>(l.building));
        w.text(l.hours);
        w.text(l.sessions);
        w.i16(l.pupils);
        w.u8(static_cast<uint8_t>(l.hourType));
        // Lines are written in the layout the reader takes from version "E".
        w.zeros(1);
        w.i16(l.connection);
        w.i16(l.flexConnection);
        w.zeros(2);
        w.i16(l.flexLevel);
        w.text(l.connectedSessions);
        w.text(l.preferences);
    }
    for (int i = 0; i < assignments; ++i) {
        const Assignment& a = st.assignments[i];
        w.text(a.subject);
        w.text(a.level);
        w.text(a.course);
        for (const auto& t : a.teachers) w.text(t);
        for (int8_t c : a.groupCounts) w.i8(c);
        // The placed counters are written too, although the reader skips them and resets them to
        // zero.
        for (int8_t c : a.placedCounts) w.i8(c);
    }
    w.bytes(st.dataComment.data(), st.dataComment.size());
    for (int c = 0; c < kConnectionCount; ++c) {
        const Connection& k = st.connections[c];
        // The member lists and flexible marks are derived from the lines before every use, so the file
        // holds zeros for them; the store keeps its own (the working tables and the periodic backup
        // must not lose them).
        w.i32(0);
        w.i32(k.backColour);
        w.i32(k.backStyle);
        w.i32(k.fontColour);
        w.i32(0);
        w.zeros(12);  // cells reference, rows, columns: derived
    }
    return std::move(w.buffer());
}

bool writeDataFile(Workspace& ws, const std::filesystem::path& path) {
    if (!ws.store.allocated()) return false;
    bool ok;
    {
        BusyScope busy(ws.ui(), " - Salvando: " + pathText(path));
        // The busy indicator covers encoding and writing; the message comes only after it is gone.
        ok = writeFileSafely(path, encodeDataFile(ws.store));
    }
    if (!ok) {
        showCannotOpen(ws);
        return false;
    }
    ws.dataModified = false;
    // The configuration goes beside the data file with a .CFG extension, reusing an existing file
    // whose name differs only in case.
    if (ws.configuration) writeConfigurationFile(ws, *ws.configuration, siblingWithExtension(path, ".CFG"));
    return true;
}

}  // namespace sestavan
