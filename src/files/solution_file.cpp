#include "files/solution_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "files/byte_codec.h"
#include "files/data_file.h"
#include "files/file_paths.h"
#include "files/oem_code_page.h"
#include "files/safe_write.h"
#include "tables/working_tables.h"
#include "store/assignment_counters.h"
#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

const char* const kCannotOpen = "Imposible abrir archivo";
const char* const kIncompatible = "FICHERO DE RESULTADOS INCOMPATIBLE";
const char* const kTooBig =
    "Este resultado no caben en la memoria de ZEMTRA en su actual configuraci\xF3n. Consulte el manual.";

// A full solution is below 1 MB and a full free-text file below 500 kB.
constexpr size_t kReadLimit = 4u << 20;
constexpr size_t kSessionRecordSize = 78;
constexpr size_t kFreeTextRecordSize = 148;

void showError(Workspace& ws, const char* text) {
    ws.ui().message(text, kTitleAttention, MessageIcon::Error, buttons::Ok);
}

void showCannotOpen(Workspace& ws) {
    ws.ui().message(MessageId::CannotOpenFile, kCannotOpen, kTitleAttention, MessageIcon::Error, buttons::Ok);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// "MAGIC N": a white-space delimited word and a decimal integer. `end` is the position after the number.
bool parseHeader(std::string_view bytes, std::string& magic, long& n, size_t& end) {
    size_t i = 0;
    while (i < bytes.size() && isBlank(bytes[i])) ++i;
    const size_t start = i;
    while (i < bytes.size() && !isBlank(bytes[i]) && i - start <= 64) ++i;
    if (i == start || i - start > 64) return false;
    magic.assign(bytes.substr(start, i - start));
    while (i < bytes.size() && isBlank(bytes[i])) ++i;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '-' || bytes[i] == '+')) negative = bytes[i++] == '-';
    const size_t digits = i;
    long v = 0;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
        if (i - digits >= 9) return false;
        v = v * 10 + (bytes[i++] - '0');
    }
    if (i == digits) return false;
    n = negative ? -v : v;
    end = i;
    return true;
}

bool magicAccepted(const std::string& magic) {
    static const char prefix[] = "ZEMTRA-V";
    if (magic.size() < 9) return false;
    for (int k = 0; k < 8; ++k) {
        char c = magic[k];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != prefix[k]) return false;
    }
    return static_cast<unsigned char>(magic[8]) >= '4';
}

// The nine codes of a session record, trimmed of trailing blanks.
struct Codes {
    char subject[6] = {}, group[6] = {}, teacher[6] = {}, teacher2[6] = {}, room[6] = {}, room2[6] = {};
    char groupR[6] = {}, teacherR[6] = {}, roomR[6] = {};
};

void takeCode(ByteReader& r, char (&code)[6]) {
    r.text(code, 6, 5);
    code[5] = 0;
    for (size_t n = strnlen(code, 5); n > 0 && code[n - 1] == ' '; --n) code[n - 1] = 0;
}

int groupIndex(const TimetableStore& st, std::string_view code) {
    if (code.empty()) return NO_ENTITY;
    const int k = findEntityByAbbrev(st.groups, st.groupCount, code);
    return k >= 0 ? k : NO_ENTITY;
}

// Exact match gives the index, a match as a pattern the wildcard, nothing (or an empty code) none.
int teacherOrRoomIndex(const std::vector<EntityRecord>& table, int count, std::string_view code) {
    if (code.empty()) return NO_ENTITY;
    const int k = findEntityByAbbrev(table, count, code);
    return k >= 0 ? k : k == -1 ? WILDCARD_ENTITY : NO_ENTITY;
}

Session emptySession() {
    Session s;
    s.line = 0;
    s.subjectName = s.group = s.teacher = s.teacher2 = s.teacher2Copy = s.room = s.room2 = s.room2Copy = 0;
    s.groupR = s.teacherR = s.roomR = 0;
    s.connection = s.flexConnection = s.flexLevel = s.blockId = NO_ENTITY;
    s.unitIndex = 0;
    s.hours = 1;
    s.slot = 0;
    return s;
}

// A record without a subject code (the filler units of a connection are written all zero) names no
// line; a line found must be in use, never a blank one that happens to match empty codes.
int lineFor(const TimetableStore& st, const Codes& c, int connection, bool byConnection) {
    if (!c.subject[0]) return -1;
    const int line = byConnection ? findLine(st, c.subject, c.group, c.teacher, connection)
                                  : findLine(st, c.subject, c.group, c.teacher);
    return line >= 0 && st.lines[line].inUse() ? line : -1;
}

void resolveCodes(const TimetableStore& st, const Codes& c, Session& s, bool lineByConnection) {
    const int subject = findSubjectName(st, c.subject);
    s.subjectName = subject >= 0 && c.subject[0] ? subject : NO_ENTITY;
    s.line = lineFor(st, c, s.connection, lineByConnection);
    s.group = groupIndex(st, c.group);
    s.groupR = groupIndex(st, c.groupR);
    s.teacher = teacherOrRoomIndex(st.teachers, st.teacherCount, c.teacher);
    s.teacherR = teacherOrRoomIndex(st.teachers, st.teacherCount, c.teacherR);
    s.teacher2 = teacherOrRoomIndex(st.teachers, st.teacherCount, c.teacher2);
    s.teacher2Copy = isReal(s.teacher2) ? s.teacher2 : NO_ENTITY;
    s.room = teacherOrRoomIndex(st.rooms, st.roomCount, c.room);
    s.roomR = teacherOrRoomIndex(st.rooms, st.roomCount, c.roomR);
    s.room2 = teacherOrRoomIndex(st.rooms, st.roomCount, c.room2);
    s.room2Copy = isReal(s.room2) ? s.room2 : NO_ENTITY;
}

// Decodes record i of a file of version `ver` into a session.
bool decodeSession(const TimetableStore& st, ByteReader& in, char ver, Session& s) {
    size_t size;
    if (ver >= 'E') size = kSessionRecordSize;
    else if (ver == 'D') size = 69;
    else if (ver >= 'B') size = 48;
    else if (ver == 'A') size = 39;
    else if (ver == '9') size = 34;
    else size = 33;
    std::string_view rec;
    if (!in.view(rec, size)) return false;
    ByteReader r(rec);
    s = emptySession();
    Codes c;
    takeCode(r, c.subject);
    takeCode(r, c.group);
    takeCode(r, c.teacher);
    if (ver >= 'A') takeCode(r, c.teacher2);
    takeCode(r, c.room);
    takeCode(r, c.room2);
    if (ver >= 'D') {
        takeCode(r, c.groupR);
        takeCode(r, c.teacherR);
        takeCode(r, c.roomR);
    }
    bool lineByConnection = true;
    if (ver >= 'E') {
        r.skip(1);
        s.next = r.i16();
        s.flags = r.u8();
        r.skip(1);
        s.slot = r.i16();
        s.length = r.u8();
        r.skip(1);
        s.pupils = r.i16();
        s.hourType = static_cast<char>(r.u8());
        r.skip(1);
        s.connection = r.i16();
        s.connOffset = r.i16();
        s.unitIndex = r.i16();
        s.hours = r.i16();
        s.blockId = r.i16();
        r.skip(2);
        s.flexLevel = r.i16();
        s.flexConnection = r.i16();
        s.splitOff = r.u8();
        s.connRow = r.u8();
        s.connCol = r.u8();
    } else if (ver == 'D') {
        r.skip(1);
        s.next = r.i16();
        r.skip(1);
        s.flags = r.u8();
        s.slot = r.i16();
        s.length = r.u8();
        r.skip(1);
        s.pupils = r.i16();
        r.skip(1);
        s.hourType = static_cast<char>(r.u8());
        r.skip(1);
        s.connection = r.i16();
        s.unitIndex = r.i16();
        s.blockId = r.i16();
        r.skip(1);
        const uint8_t marker = r.u8();
        s.flexLevel = r.i16();
        if (s.connection < 1 || s.connection > 999) s.connection = NO_ENTITY;
        if (marker == 'F') {
            s.flexConnection = s.connection;
            s.connection = NO_ENTITY;
        }
    } else if (ver >= 'B') {
        s.next = r.i16();
        r.skip(1);
        s.flags = r.u8();
        s.slot = r.i16();
        s.length = r.u8();
        s.pupils = r.i16();
        s.hourType = static_cast<char>(r.u8());
        s.connection = r.i16();
        s.unitIndex = r.i16();
        s.blockId = r.i16();
        if (s.connection < 1 || s.connection > 999) s.connection = NO_ENTITY;
    } else {
        s.next = r.i16();
        s.flags = r.u8();
        if (ver <= '8') {
            // Up to version "8" positions and lengths were counted in hours.
            const uint8_t slot = r.u8();
            s.slot = slot == 255 ? -1 : 2 * slot;
            s.length = static_cast<uint8_t>(2 * r.u8());
        } else {
            s.slot = r.i16();
            s.length = r.u8();
        }
        s.pupils = r.i16();
        s.hourType = static_cast<char>(r.u8());
        for (char* code : {c.subject, c.group, c.teacher, c.teacher2, c.room, c.room2}) oemToAnsi(code, 6);
        lineByConnection = false;
    }
    if (!r.ok()) return false;
    resolveCodes(st, c, s, lineByConnection);
    if (!lineByConnection) s.connection = s.line >= 0 ? st.lines[s.line].connection : NO_ENTITY;
    // Only the fixed and marked bits are stored, and a session is never both.
    s.flags &= kSessionFixed | kSessionMarked;
    if (s.flags == (kSessionFixed | kSessionMarked)) s.flags = kSessionFixed;
    return true;
}

// Every `next` must lead round a ring back to its session. Sessions that hang off a ring without
// being part of one, or point outside the table, are made rings of their own.
void repairRings(TimetableStore& st, int count) {
    std::vector<int> into(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        int& n = st.sessions[i].next;
        if (n < 0 || n >= count) n = i;
        ++into[n];
    }
    std::vector<int> tails;
    std::vector<char> onRing(static_cast<size_t>(count), 1);
    for (int i = 0; i < count; ++i)
        if (into[i] == 0) tails.push_back(i);
    while (!tails.empty()) {
        const int t = tails.back();
        tails.pop_back();
        onRing[t] = 0;
        if (--into[st.sessions[t].next] == 0) tails.push_back(st.sessions[t].next);
    }
    for (int i = 0; i < count; ++i)
        if (!onRing[i]) st.sessions[i].next = i;
}

int gridEntity(int reassigned, int own, int chosen) {
    if (isReal(reassigned)) return reassigned;
    if (isReal(own)) return own;
    if (own == WILDCARD_ENTITY && isReal(chosen)) return chosen;
    return NO_ENTITY;
}

void markGrid(std::vector<EntityRecord>& table, int count, int entity, int slot, int length, int session) {
    if (!isReal(entity) || entity >= count) return;
    std::vector<int32_t>& grid = table[entity].occupancy;
    for (int k = 0; k < length; ++k)
        if (slot + k < static_cast<int>(grid.size())) grid[slot + k] = session;
}

bool decodeFreeText(ByteReader& in, char ver, FreeText& t, int weekSlots) {
    size_t size = ver <= '8' ? 146 : ver == 'A' ? 147 : kFreeTextRecordSize;
    std::string_view rec;
    if (!in.view(rec, size)) return false;
    ByteReader r(rec);
    t = FreeText{};
    if (ver <= '8') {
        // Up to version "8" positions were counted in hours, as the sessions of those files are.
        const uint8_t slot = r.u8();
        t.slot = slot == 255 ? -1 : static_cast<int16_t>(2 * slot);
    } else if (ver == 'A') {
        const uint8_t slot = r.u8();
        r.skip(1);
        t.slot = slot == 255 ? -1 : slot;
    } else {
        t.slot = r.i16();
    }
    r.text(t.teacherAbbrev);
    r.text(t.groupAbbrev);
    r.text(t.roomAbbrev);
    for (auto& line : t.lines) r.text(line);
    if (!r.ok()) return false;
    if (ver < 'B') {
        oemToAnsi(t.teacherAbbrev);
        oemToAnsi(t.groupAbbrev);
        oemToAnsi(t.roomAbbrev);
        for (auto& line : t.lines) oemToAnsi(line);
    }
    // A text outside the week would be drawn outside every grid.
    if (t.slot < -1 || t.slot >= weekSlots) t.slot = -1;
    return true;
}

void writeCode(ByteWriter& w, const std::vector<EntityRecord>& table, int count, int index) {
    if (isReal(index) && index >= 0 && index < count) w.text(table[index].abbrev);
    else w.zeros(5);
}

}  // namespace

bool decodeSolution(Workspace& ws, std::string_view bytes) {
    TimetableStore& st = ws.store;
    if (!st.allocated()) return false;
    st.clearSessions(true);
    st.freeTextCount = 0;
    st.params.solutionLoaded = 0;
    std::string magic;
    long n = 0;
    size_t end = 0;
    if (!parseHeader(bytes, magic, n, end) || !magicAccepted(magic) || n < 0) {
        showError(ws, kIncompatible);
        return false;
    }
    if (n + 1 > kSessionCapacity) {
        showError(ws, kTooBig);
        return false;
    }
    char ver = magic[8];
    if (static_cast<unsigned char>(ver) > static_cast<unsigned char>(kCurrentVersion)) ver = kCurrentVersion;
    ws.solutionVersion = magic[8];

    ByteReader r(bytes);
    r.seek(end);
    r.skip(1);
    const int count = static_cast<int>(n) + 1;
    const int weekSlots = st.params.weekSlots();
    st.lastSessionIndex = count - 1;
    int shown = -1;
    for (int i = 0; i < count; ++i) {
        Session& s = st.sessions[i];
        if (!decodeSession(st, r, ver, s)) {
            st.clearSessions(true);
            showError(ws, kIncompatible);
            return false;
        }
        if (s.length == 1) st.params.halfHours = 1;
        if (s.slot < 0 || s.slot >= weekSlots) s.slot = -1;
        const int p = static_cast<int>(static_cast<long>(i) * 100 / count);
        if (p % 10 == 0 && p != shown) {
            char text[40];
            std::snprintf(text, sizeof text, "Cargando:      %d%%", p);
            ws.ui().setStatus(0, text);
            shown = p;
        }
    }
    repairRings(st, count);
    for (int i = 0; i < count; ++i) {
        recountAssignment(st, i);
        const Session& s = st.sessions[i];
        // A session whose line is no longer in the data still holds its hours until the rebuild.
        if (s.slot < 0) continue;
        markGrid(st.groups, st.groupCount, isReal(s.groupR) ? s.groupR : s.group, s.slot, s.length, i);
        markGrid(st.teachers, st.teacherCount, gridEntity(s.teacherR, s.teacher, s.teacher2), s.slot, s.length, i);
        markGrid(st.rooms, st.roomCount, gridEntity(s.roomR, s.room, s.room2), s.slot, s.length, i);
    }
    if (!r.bytes(st.solutionComment.data(), st.solutionComment.size())) {
        st.clearSessions(true);
        showError(ws, kIncompatible);
        return false;
    }
    st.solutionComment.back() = 0;
    if (ver < 'B') oemToAnsi(st.solutionComment.data(), st.solutionComment.size());
    return true;
}

bool decodeFreeTexts(Workspace& ws, std::string_view bytes) {
    TimetableStore& st = ws.store;
    std::string magic;
    long m = 0;
    size_t end = 0;
    // A damaged free-text file costs its texts, not the solution.
    if (!parseHeader(bytes, magic, m, end) || magic.size() < 9) return false;
    ws.solutionVersion = magic[8];
    char ver = magic[8];
    if (static_cast<unsigned char>(ver) > static_cast<unsigned char>(kCurrentVersion)) ver = kCurrentVersion;
    if (m < 0) m = 0;
    if (m > kFreeTextCapacity) m = kFreeTextCapacity;
    ByteReader r(bytes);
    r.seek(end);
    r.skip(1);
    int read = 0;
    for (; read < m; ++read)
        if (!decodeFreeText(r, ver, st.freeTexts[read], st.params.weekSlots())) break;
    if (read < m) st.freeTexts[read] = FreeText{};
    st.freeTextCount = read;
    return read == m;
}

bool readSolution(Workspace& ws, const std::filesystem::path& path) {
    TimetableStore& st = ws.store;
    std::string bytes;
    if (!readFileBytes(path, bytes, kReadLimit)) {
        showCannotOpen(ws);
        return false;
    }
    {
        BusyScope busy(ws.ui(), " - Cargando: " + pathText(path));
        if (!decodeSolution(ws, bytes)) return false;
        const std::filesystem::path texts = freeTextPathFor(path);
        std::error_code ec;
        if (std::filesystem::exists(texts, ec)) {
            std::string textBytes;
            if (!readFileBytes(texts, textBytes, kReadLimit)) {
                st.clearSessions(true);
                showCannotOpen(ws);
                return false;
            }
            decodeFreeTexts(ws, textBytes);
        }
        // The cell-texts table offers every text of the solution again.
        for (int i = 0; i < st.freeTextCount; ++i) {
            const FreeText& t = st.freeTexts[i];
            if (t.slot == -1) continue;
            for (const auto& line : t.lines)
                if (line[0]) addCellText(ws, fieldText(line));
        }
    }
    st.params.solutionLoaded = 1;
    st.params.solutionDirty = 0;
    ws.solutionInStep = false;
    return true;
}

std::string encodeSolution(TimetableStore& st) {
    const int last = std::clamp(st.lastSessionIndex, 0, kSessionCapacity - 1);
    ByteWriter w;
    w.reserve(32 + (last + 1) * kSessionRecordSize + kDataCommentSize);
    char header[64];
    std::snprintf(header, sizeof header, "%s %d ", kFileMagic, last);
    w.str(header);
    for (int i = 0; i <= last; ++i) {
        Session& s = st.sessions[i];
        s.flags &= kSessionFixed | kSessionMarked;
        if (s.line < 0) {
            w.zeros(45);
        } else {
            if (isReal(s.subjectName) && s.subjectName < st.subjectNameCount) w.text(st.subjectNames[s.subjectName].abbrev);
            else w.zeros(5);
            writeCode(w, st.groups, st.groupCount, s.group);
            if (s.teacher == WILDCARD_ENTITY) {
                w.textOf("*", 5);
                writeCode(w, st.teachers, st.teacherCount, s.teacher2);
            } else {
                writeCode(w, st.teachers, st.teacherCount, s.teacher);
                w.zeros(5);
            }
            if (s.room == WILDCARD_ENTITY) {
                w.textOf("*", 5);
                writeCode(w, st.rooms, st.roomCount, s.room2);
            } else {
                writeCode(w, st.rooms, st.roomCount, s.room);
                w.zeros(5);
            }
            writeCode(w, st.groups, st.groupCount, s.groupR);
            writeCode(w, st.teachers, st.teacherCount, s.teacherR);
            writeCode(w, st.rooms, st.roomCount, s.roomR);
        }
        w.zeros(1);
        w.i16(static_cast<int16_t>(s.next));
        w.u8(s.flags);
        w.zeros(1);
        w.i16(static_cast<int16_t>(s.slot));
        w.u8(s.length);
        w.zeros(1);
        w.i16(static_cast<int16_t>(s.pupils));
        w.u8(static_cast<uint8_t>(s.hourType));
        w.zeros(1);
        w.i16(s.connection);
        w.i16(s.connOffset);
        w.i16(s.unitIndex);
        w.i16(s.hours);
        w.i16(s.blockId);
        w.zeros(2);
        w.i16(s.flexLevel);
        w.i16(s.flexConnection);
        w.u8(s.splitOff);
        w.u8(s.connRow);
        w.u8(s.connCol);
        w.zeros(1);
    }
    w.bytes(st.solutionComment.data(), st.solutionComment.size());
    return std::move(w.buffer());
}

std::string encodeFreeTexts(const TimetableStore& st) {
    int used = 0;
    for (const FreeText& t : st.freeTexts)
        if (t.slot != -1) ++used;
    ByteWriter w;
    w.reserve(32 + used * kFreeTextRecordSize);
    char header[64];
    std::snprintf(header, sizeof header, "%s %d ", kFileMagic, used);
    w.str(header);
    for (const FreeText& t : st.freeTexts) {
        if (t.slot == -1) continue;
        w.i16(t.slot);
        w.text(t.teacherAbbrev);
        w.text(t.groupAbbrev);
        w.text(t.roomAbbrev);
        for (const auto& line : t.lines) w.text(line);
        w.zeros(1);
    }
    return std::move(w.buffer());
}

bool writeSolution(Workspace& ws, const std::filesystem::path& path) {
    TimetableStore& st = ws.store;
    if (!st.allocated()) return false;
    bool ok;
    {
        BusyScope busy(ws.ui(), " - Salvando: " + pathText(path));
        ok = writeFileSafely(path, encodeSolution(st)) && writeFileSafely(freeTextPathFor(path), encodeFreeTexts(st));
    }
    if (!ok) {
        showCannotOpen(ws);
        return false;
    }
    st.params.solutionDirty = 0;
    return true;
}

std::string solutionMismatch(const TimetableStore& store) {
    const int sessions = std::min(store.lastSessionIndex + 1, static_cast<int>(store.sessions.size()));
    int lineless = 0;
    for (int i = 0; i < sessions; ++i)
        if (store.sessions[static_cast<size_t>(i)].line < 0) ++lineless;
    if (sessions <= 0 || 2 * lineless <= sessions) return {};
    return w("La solución no corresponde a los datos (") + std::to_string(lineless) + " de " + std::to_string(sessions) +
           w(" sesiones sin línea).");
}

}  // namespace sestavan
