/*
 * Reads and rewrites the comments file, a 14-byte header followed by 316-byte records: a kind
 * letter, a five-byte abbreviation at offset 1 and the text at offset 6. Reading loads the whole
 * file into a string and scans its records in order, so an entity's first record wins. Writing
 * loads the file the same way, changes records in memory through CommentsFile::set and writes the
 * whole buffer back with writeFileSafely. The comment moves through the store's entityComment
 * buffer: readEntityComment fills it, and both writers take their text from it.
 */
#include "files/comments_file.h"

#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "files/data_file.h"
#include "files/file_paths.h"
#include "files/safe_write.h"
#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

constexpr size_t kHeaderSize = 14;
constexpr size_t kRecordSize = 316;
constexpr size_t kTextOffset = 6;
// The limit handed to readFileBytes: 64 << 20, that is 67108864 bytes.
constexpr size_t kReadLimit = 64u << 20;

const char* const kCannotOpenForReading = "Imposible abrir archivo de comentarios";
const char* const kCannotOpenForWriting = "Imposible abrir archivo de comentarios.";

// Rows are bounded by count, taken from entityCount, before the vector is indexed.
struct TableRef {
    const std::vector<EntityRecord>* records;
    int count;
};

TableRef tableOf(const TimetableStore& st, EntityKind t) { return {&entityTable(st, t), entityCount(st, t)}; }

// The letter a record of the file starts with: P teacher, G group, A room.
char kindLetter(EntityKind t) {
    switch (t) {
        case EntityKind::Teacher: return 'P';
        case EntityKind::Group: return 'G';
        case EntityKind::Room: break;
    }
    // Room, and any value the switch does not list, ends here.
    return 'A';
}

// The records of a comments file, as loaded in memory.
size_t recordCount(std::string_view bytes) {
    // Only whole records count. 14 + 2 * 316 + 100 = 746 bytes make (746 - 14) / 316 = 2 records,
    // and anything under 14 bytes makes none.
    return bytes.size() < kHeaderSize ? 0 : (bytes.size() - kHeaderSize) / kRecordSize;
}

int findRecord(std::string_view bytes, EntityKind t, std::string_view abbrev) {
    const size_t n = recordCount(bytes);
    for (size_t k = 0; k < n; ++k) {
        const char* r = bytes.data() + kHeaderSize + k * kRecordSize;
        // Both the kind letter and the abbreviation must match, so one abbreviation can have a
        // teacher record and a group record. The scan stops at the first match.
        if (r[0] == kindLetter(t) && fieldText(r + 1, 5) == abbrev) return static_cast<int>(k);
    }
    return kCommentNoRecord;
}

struct CommentsFile {
    std::string bytes;

    size_t records() const { return recordCount(bytes); }
    const char* record(size_t k) const { return bytes.data() + kHeaderSize + k * kRecordSize; }
    char* record(size_t k) { return bytes.data() + kHeaderSize + k * kRecordSize; }
    int find(EntityKind t, std::string_view abbrev) const { return findRecord(bytes, t, abbrev); }

    // Sets the comment of an entity: in place when it has a record, appended otherwise.
    void set(EntityKind t, std::string_view abbrev, std::string_view text) {
        // A missing or too short file starts from the magic text plus a space. The resize below
        // brings this to exactly 14 bytes.
        if (bytes.size() < kHeaderSize) {
            bytes.assign(kFileMagic);
            bytes += ' ';
        }
        // A short last record is not a record: it is dropped rather than written after.
        bytes.resize(kHeaderSize + records() * kRecordSize);
        // After the cut, a 746-byte file is 646 bytes, so an appended record starts at offset 646
        // on a record boundary.
        int k = find(t, abbrev);
        if (k < 0) {
            k = static_cast<int>(records());
            bytes.append(kRecordSize, '\0');
        }
        char* r = record(static_cast<size_t>(k));
        // The whole record is cleared before it is filled, so a shorter new text leaves no tail of
        // the old one.
        std::memset(r, 0, kRecordSize);
        r[0] = kindLetter(t);
        setField(r + 1, 5, abbrev);
        // Text beyond kEntityCommentMaxChars is cut off before it is stored in the
        // kEntityCommentSize-byte field.
        setField(r + kTextOffset, kEntityCommentSize, text.substr(0, kEntityCommentMaxChars));
    }
};

std::string_view storedComment(const TimetableStore& st) {
    // Takes entityComment up to kEntityCommentMaxChars characters; both writers store this rather
    // than the whole buffer.
    return fieldText(st.entityComment.data(), kEntityCommentMaxChars);
}

}  // namespace

int findCommentRecord(std::string_view bytes, EntityKind table, std::string_view abbrev, std::string* text) {
    const int k = findRecord(bytes, table, abbrev);
    // text is touched only when a record was found, so on kCommentNoRecord a caller's string keeps
    // its value.
    if (k >= 0 && text) {
        const char* r = bytes.data() + kHeaderSize + static_cast<size_t>(k) * kRecordSize;
        *text = std::string(fieldText(r + kTextOffset, kEntityCommentMaxChars));
    }
    return k;
}

std::filesystem::path commentsPath(const Workspace& ws) {
    // With no data file there is no comments file: the reader answers kCommentNoFile and the
    // writers report a failure.
    if (ws.dataPath.empty()) return {};
    return siblingWithExtension(ws.dataPath, ".KOM");
}

int readEntityComment(Workspace& ws, EntityKind table, int row) {
    TimetableStore& st = ws.store;
    // The comment is cleared before any check, so every early return leaves entityComment empty.
    st.entityComment.fill(0);
    const std::filesystem::path path = commentsPath(ws);
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return kCommentNoFile;
    CommentsFile file;
    if (!readFileBytes(path, file.bytes, kReadLimit)) {
        // An unreadable file is reported to the user and then treated as holding no record.
        ws.ui().message(MessageId::CannotOpenFile, kCannotOpenForReading, kTitleAttention, MessageIcon::Error, buttons::Ok);
        return kCommentNoRecord;
    }
    const TableRef t = tableOf(st, table);
    // The row is checked only after the file is read, so an unreadable file is reported even for
    // an out-of-range row.
    if (row < 0 || row >= t.count) return kCommentNoRecord;
    std::string text;
    const int k = findCommentRecord(file.bytes, table, fieldText((*t.records)[row].abbrev), &text);
    if (k >= 0) setField(st.entityComment.data(), st.entityComment.size(), text);
    return k;
}

int writeEntityCommentForPattern(Workspace& ws, EntityKind table, std::string_view pattern) {
    TimetableStore& st = ws.store;
    const std::string text(storedComment(st));
    const std::filesystem::path path = commentsPath(ws);
    CommentsFile file;
    std::error_code ec;
    // A missing file is not an error: the buffer stays empty and set builds the header. Only a
    // missing data path, or an existing file that cannot be read, stops the write.
    if (path.empty() || (std::filesystem::exists(path, ec) && !readFileBytes(path, file.bytes, kReadLimit))) {
        ws.ui().message(MessageId::CannotOpenFile, kCannotOpenForWriting, kTitleAttention, MessageIcon::Error, buttons::Ok);
        return -1;
    }
    const TableRef t = tableOf(st, table);
    int written = 0;
    for (int i = 0; i < t.count; ++i) {
        const std::string_view abbrev = fieldText((*t.records)[i].abbrev);
        // Each matching row rewrites or appends its own record in the one buffer, and the file is
        // written once after the loop.
        if (!patternMatches(pattern, abbrev, false)) continue;
        file.set(table, abbrev, text);
        ++written;
    }
    // When no abbreviation fits, nothing is written and an existing file is left untouched.
    if (written == 0) return 0;
    if (!writeFileSafely(path, file.bytes)) {
        ws.ui().message(MessageId::CannotOpenFile, kCannotOpenForWriting, kTitleAttention, MessageIcon::Error, buttons::Ok);
        return -1;
    }
    return written;
}

bool writeEntityComment(Workspace& ws, EntityKind table, int row) {
    TimetableStore& st = ws.store;
    const TableRef t = tableOf(st, table);
    // A bad row is refused before the file is touched, and without a message.
    if (row < 0 || row >= t.count) return false;
    const std::string text(storedComment(st));
    const std::filesystem::path path = commentsPath(ws);
    CommentsFile file;
    std::error_code ec;
    if (path.empty() || (std::filesystem::exists(path, ec) && !readFileBytes(path, file.bytes, kReadLimit))) {
        ws.ui().message(MessageId::CannotOpenFile, kCannotOpenForWriting, kTitleAttention, MessageIcon::Error, buttons::Ok);
        return false;
    }
    file.set(table, fieldText((*t.records)[row].abbrev), text);
    if (!writeFileSafely(path, file.bytes)) {
        ws.ui().message(MessageId::CannotOpenFile, kCannotOpenForWriting, kTitleAttention, MessageIcon::Error, buttons::Ok);
        return false;
    }
    return true;
}

}  // namespace sestavan
