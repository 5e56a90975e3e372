// A view of a table, as the grids and forms of the data window use it: the records in the order of a
// tag (or in file order), narrowed by an optional filter of field conditions and an optional link to the
// current record of a master view, with a current row and an edit buffer. Several views may show one
// table; each change is posted to the table, which every view then sees.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/dbf_table.h"

namespace sestavan {

// One condition of a filter; a record passes the filter when it meets every condition.
struct FieldCondition {
    enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Contains, StartsWith };
    std::string field;
    Op op = Op::Equal;
    std::string value;
    bool caseSensitive = true;
};

class DbfView {
public:
    enum class State { Browse, Edit, Insert };

    explicit DbfView(DbfTable& table) : table_(&table) {}
    DbfTable& table() { return *table_; }
    const DbfTable& table() const { return *table_; }

    // Order: a tag name, or empty for file order. False when the table has no such tag.
    bool setTag(std::string_view tag);
    const std::string& tag() const { return tag_; }
    void setFilter(std::vector<FieldCondition> conditions);
    const std::vector<FieldCondition>& filter() const { return filter_; }
    // Shows only the records whose detailField equals masterField of the master's current record.
    void setMasterLink(DbfView* master, std::string masterField, std::string detailField);
    void clearMasterLink() { master_ = nullptr; }
    DbfView* master() const { return master_; }

    // Rows of the view.
    int rowCount() const;
    int recordAt(int row) const;
    int rowOf(int rec) const;

    // The current row; -1 when the view is empty.
    int position() const;
    int currentRecord() const;
    bool eof() const { return atEof_ || rowCount() == 0; }
    // Moving posts a pending edit first.
    void first();
    void last();
    bool next();
    bool prior();
    bool moveTo(int row);
    bool gotoRecord(int rec);

    // Values of the current row (of the edit buffer while editing).
    std::string text(std::string_view field) const;
    long long intValue(std::string_view field) const;
    double floatValue(std::string_view field) const;
    // Setting a value starts editing the current row when it is not being edited yet.
    bool setText(std::string_view field, std::string_view value);
    bool setInt(std::string_view field, long long value);
    bool setFloat(std::string_view field, double value);

    State state() const { return state_; }
    // A new row (dBASE rows have no place of their own: it shows where its key puts it once posted).
    // onNewRecord then gives it its defaults (in a detail view, the key of the master's record); it
    // may refuse the row.
    bool append();
    bool edit();
    bool post();
    void cancel();
    // Deletes the current row unless beforeDelete refuses it.
    bool remove();

    // Moves to the first row whose key on the view's tag equals the key (one text per tag field).
    bool findKey(const std::vector<std::string>& key);
    // Moves to the first row whose key is at or after the key.
    bool findNearest(const std::vector<std::string>& key);

    // Table rules (see dataentry/table_rules.h). onNewRecord returns false to cancel the insert, which
    // leaves the view on its first row; beforeDelete returns false to refuse the delete.
    std::function<bool(DbfView&)> onNewRecord;
    std::function<bool(DbfView&)> beforeDelete;
    std::function<void(DbfView&)> afterPost;

private:
    const std::vector<int>& rows() const;
    bool passes(int rec) const;
    int currentTag() const;
    int fieldOrFail(std::string_view field) const;
    bool browseMode();

    DbfTable* table_;
    std::string tag_;
    mutable int tagIndex_ = -1;
    std::vector<FieldCondition> filter_;
    DbfView* master_ = nullptr;
    std::string masterField_, detailField_;

    State state_ = State::Browse;
    std::vector<std::string> buffer_;
    int editRecord_ = -1;
    uint64_t editEpoch_ = 0;
    mutable int currentRec_ = -1;
    mutable int currentRow_ = 0;
    bool atEof_ = false;

    mutable std::vector<int> rows_;
    mutable uint64_t rowsVersion_ = 0;
    mutable uint64_t rowsSettings_ = 0;
    mutable std::string rowsMasterKey_;
    uint64_t settings_ = 1;
};

}  // namespace sestavan
