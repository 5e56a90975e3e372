// A dBASE table of the working directory: its field definitions, its records held in memory, its tags
// (ordered views by a key) and its .dbf file, written through shapelib. Every change is written to the
// file at once, so the file is a valid dBASE table that any reader opens at any moment. Tags live in
// memory only; no index file is written (the header says there is none).
//
// Values are kept as texts: character fields hold their Windows-1252 bytes without the trailing blanks
// dBASE pads them with; numeric fields hold their decimal text, empty for a blank (null) value.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sestavan {

enum class FieldType {
    Character,  // C(n)
    SmallInt,   // S: a dBASE numeric field N(6,0)
    Integer,    // I: N(11,0)
    Float,      // F: N(20,4)
};

struct FieldDef {
    std::string name;
    FieldType type = FieldType::Character;
    int width = 0;     // for Character the number of characters; numeric types take their standard width
    int decimals = 0;

    static FieldDef text(std::string name, int width) { return {std::move(name), FieldType::Character, width, 0}; }
    static FieldDef small(std::string name) { return {std::move(name), FieldType::SmallInt, 6, 0}; }
    static FieldDef integer(std::string name) { return {std::move(name), FieldType::Integer, 11, 0}; }
    static FieldDef real(std::string name) { return {std::move(name), FieldType::Float, 20, 4}; }
    bool isNumeric() const { return type != FieldType::Character; }
};

// A tag orders the records by its key: one field, or the concatenation of several character fields
// (the expression "TURNO+NIVEL+CURSO+GRUPO"). Ascending and case-sensitive; equal keys keep record order.
struct TagDef {
    std::string name;
    std::vector<std::string> fields;
};

class DbfTable {
public:
    DbfTable(std::string name, std::filesystem::path path, std::vector<FieldDef> fields, std::vector<TagDef> tags = {});
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }
    const std::vector<FieldDef>& fields() const { return fields_; }
    const std::vector<TagDef>& tags() const { return tags_; }
    // Index of a field by name (case ignored), -1 when the table has none.
    int fieldIndex(std::string_view name) const;
    int tagIndex(std::string_view name) const;

    // Deletes the file (and an index file of the same name) and creates the table empty from its
    // definitions. The table is left open.
    bool create();
    // Opens the file: the fields come from the file (tags naming fields it lacks are dropped) and every
    // record is read into memory. A malformed or truncated file is refused with a message in lastError().
    bool open(bool readOnly = false);
    void close();
    // The most live records open() keeps (0, the default: all). Reading stops there, so a table given by
    // another program takes no more memory than the store can use; the live rows after them are only
    // counted (rowsLeftUnread) and the table refuses changes until it is emptied or created again.
    void setRecordLimit(int liveRecords) { recordLimit_ = liveRecords; }
    int rowsLeftUnread() const { return rowsLeftUnread_; }
    bool isOpen() const { return handle_ != nullptr; }
    // Removes every record: the file is created again, empty, with the same fields.
    bool emptyTable();
    // A Spanish description of the last failure.
    const std::string& lastError() const { return error_; }

    // Records, numbered in file order. Deleted records keep their number until the table is emptied.
    int recordSlots() const { return static_cast<int>(records_.size()); }
    int liveCount() const { return live_; }
    bool isDeleted(int rec) const { return records_[rec].deleted; }
    const std::string& value(int rec, int field) const { return records_[rec].values[field]; }
    const std::vector<std::string>& values(int rec) const { return records_[rec].values; }

    // Appends a record (values in field order, missing ones empty); returns its number or -1.
    int appendRecord(std::vector<std::string> values);
    bool updateRecord(int rec, std::vector<std::string> values);
    bool setValue(int rec, int field, std::string_view value);
    bool deleteRecord(int rec);

    // While a bulk load runs the header's record count is written once at its end instead of after
    // every record.
    void beginBulk() { ++bulk_; }
    void endBulk();

    // The live records in the order of a tag.
    const std::vector<int>& tagOrder(int tag) const;
    // The live records in file order.
    const std::vector<int>& naturalOrder() const;
    // Compares record rec with a key (one text per tag field, trailing fields may be left out) on a tag:
    // negative, zero or positive.
    int compareKey(int tag, int rec, const std::vector<std::string>& key) const;

    // Changes with every change of the records; views use it to know when to rebuild their order.
    uint64_t version() const { return version_; }
    // Changes whenever the records are replaced as a whole (created, opened, emptied): record numbers
    // taken before then no longer name the same records.
    uint64_t epoch() const { return epoch_; }

    // The text kept for a value given to a field: cut to the field's width, trailing blanks removed;
    // numbers as plain decimal text.
    std::string normalise(int field, std::string_view value) const;

    // Number formatting and reading shared by the views.
    static long long parseInteger(std::string_view text);  // empty or malformed gives 0
    static bool parseNumber(std::string_view text, double& out);

private:
    struct Record {
        std::vector<std::string> values;
        bool deleted = false;
    };
    bool writeRecord(int rec);
    bool writeHeaderCount();
    bool failWith(std::string message);
    void touch() { ++version_; }
    std::string encode(const Record& r) const;
    int compareRecords(int tag, int a, int b) const;

    std::string name_;
    std::filesystem::path path_;
    std::vector<FieldDef> fields_;
    std::vector<TagDef> tags_;
    std::vector<std::vector<int>> tagFields_;  // resolved field indices per tag
    std::vector<Record> records_;
    int live_ = 0;
    void* handle_ = nullptr;  // shapelib's DBFHandle
    bool readOnly_ = false;
    int bulk_ = 0;
    bool headerStale_ = false;
    std::string error_;
    uint64_t version_ = 1;
    uint64_t epoch_ = 1;
    mutable std::vector<std::vector<int>> orders_;
    mutable std::vector<uint64_t> orderVersions_;
    mutable std::vector<int> natural_;
    mutable uint64_t naturalVersion_ = 0;
    std::vector<int> offsets_;
    int recordLength_ = 0;
    int recordLimit_ = 0;
    bool cut_ = false;
    int rowsLeftUnread_ = 0;
};

}  // namespace sestavan
