/*
 * DbfView is a cursor over one DbfTable. rows() builds the record numbers the view shows from the
 * table's natural or tag order, narrowed by a master link and by filter conditions. It caches them
 * against the table's version, the view's settings_ counter and the master's current key. The
 * current position is kept as a record number, with its row as fallback. edit() and append() fill
 * a buffer that post() hands to updateRecord or appendRecord, and an edit whose table epoch has
 * changed is dropped.
 */
#include "tables/dbf_view.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "store/text_encoding.h"

namespace sestavan {

namespace {
// Upper-cases byte by byte with upperCp1252, for filters that ignore case.
std::string upperText(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upperCp1252(c);
    return out;
}

int compareBytes(std::string_view a, std::string_view b) {
    const int c = a.compare(b);  // char_traits<char>::compare orders as unsigned bytes
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
}  // namespace

// An empty name goes back to file order, and an unknown name returns false and keeps the current
// tag. The name is stored so currentTag can find the tag again after a reload.
bool DbfView::setTag(std::string_view tag) {
    if (tag.empty()) {
        tag_.clear();
        tagIndex_ = -1;
        ++settings_;
        return true;
    }
    const int t = table_->tagIndex(tag);
    if (t < 0) return false;
    tag_ = table_->tags()[static_cast<size_t>(t)].name;
    tagIndex_ = t;
    ++settings_;
    return true;
}

// Any pending edit is posted before the rows change under it.
void DbfView::setFilter(std::vector<FieldCondition> conditions) {
    browseMode();
    filter_ = std::move(conditions);
    ++settings_;
}

void DbfView::setMasterLink(DbfView* master, std::string masterField, std::string detailField) {
    browseMode();
    master_ = master;
    masterField_ = std::move(masterField);
    detailField_ = std::move(detailField);
    ++settings_;
}

int DbfView::currentTag() const {
    // A table opened again from another file may have fewer tags: the view's tag is found by its name.
    if (tagIndex_ >= 0 && (tagIndex_ >= static_cast<int>(table_->tags().size()) ||
                           table_->tags()[static_cast<size_t>(tagIndex_)].name != tag_))
        tagIndex_ = table_->tagIndex(tag_);
    return tagIndex_;
}

// Conditions are joined by "and", and the first one that fails rejects the record. A number is
// compared by value only when both sides parse; otherwise both sides are compared as text, so a
// blank number compares as an empty text.
bool DbfView::passes(int rec) const {
    for (const auto& c : filter_) {
        const int f = table_->fieldIndex(c.field);
        if (f < 0) continue;  // a condition on a field the table lacks narrows nothing
        const std::string& v = table_->value(rec, f);
        int cmp = 0;
        const bool numeric = table_->fields()[static_cast<size_t>(f)].isNumeric();
        double x = 0, y = 0;
        if (numeric && DbfTable::parseNumber(v, x) && DbfTable::parseNumber(c.value, y)) {
            cmp = x < y ? -1 : (x > y ? 1 : 0);
        } else {
            const std::string a = c.caseSensitive ? v : upperText(v);
            // The condition's value is normalised like a stored one, so it is cut to the field's
            // width.
            const std::string b = c.caseSensitive ? table_->normalise(f, c.value) : upperText(table_->normalise(f, c.value));
            if (c.op == FieldCondition::Op::Contains) {
                if (a.find(b) == std::string::npos) return false;
                continue;
            }
            if (c.op == FieldCondition::Op::StartsWith) {
                if (a.compare(0, b.size(), b) != 0) return false;
                continue;
            }
            cmp = compareBytes(a, b);
        }
        bool ok = true;
        switch (c.op) {
            case FieldCondition::Op::Equal: ok = cmp == 0; break;
            case FieldCondition::Op::NotEqual: ok = cmp != 0; break;
            case FieldCondition::Op::Less: ok = cmp < 0; break;
            case FieldCondition::Op::LessOrEqual: ok = cmp <= 0; break;
            case FieldCondition::Op::Greater: ok = cmp > 0; break;
            case FieldCondition::Op::GreaterOrEqual: ok = cmp >= 0; break;
            case FieldCondition::Op::Contains:
            // These are reached only when both sides parsed as numbers, and there they test
            // equality.
            case FieldCondition::Op::StartsWith: ok = cmp == 0; break;
        }
        if (!ok) return false;
    }
    return true;
}

const std::vector<int>& DbfView::rows() const {
    // masterKey stays empty without a master. It holds a marker not starting with '=' when the
    // master has no current record, and otherwise '=' followed by the master's value, so an empty
    // master value still differs from no record. A master at "A1" gives "=A1".
    std::string masterKey;
    if (master_) {
        const int mr = master_->currentRecord();
        masterKey = mr < 0 ? std::string("\x01") : master_->text(masterField_);
        if (mr >= 0) masterKey.insert(0, 1, '=');
    }
    if (rowsVersion_ == table_->version() && rowsSettings_ == settings_ && rowsMasterKey_ == masterKey) return rows_;
    const int tag = currentTag();
    const std::vector<int>& base = tag >= 0 ? table_->tagOrder(tag) : table_->naturalOrder();
    rows_.clear();
    const int detail = master_ ? table_->fieldIndex(detailField_) : -1;
    for (int rec : base) {
        if (master_) {
            // When the master has no current record, or the table lacks the detail field, the view
            // shows no rows.
            if (masterKey[0] != '=' || detail < 0) continue;
            // The detail value must equal the master's text exactly, and case counts.
            if (table_->value(rec, detail) != std::string_view(masterKey).substr(1)) continue;
        }
        if (!filter_.empty() && !passes(rec)) continue;
        rows_.push_back(rec);
    }
    rowsVersion_ = table_->version();
    rowsSettings_ = settings_;
    rowsMasterKey_ = std::move(masterKey);
    return rows_;
}

int DbfView::rowCount() const { return static_cast<int>(rows().size()); }

int DbfView::recordAt(int row) const {
    const auto& r = rows();
    return row >= 0 && row < static_cast<int>(r.size()) ? r[static_cast<size_t>(row)] : -1;
}

// A linear search of the rows; returns -1 when the record is not shown.
int DbfView::rowOf(int rec) const {
    const auto& r = rows();
    auto it = std::find(r.begin(), r.end(), rec);
    return it == r.end() ? -1 : static_cast<int>(it - r.begin());
}

// When the current record is still shown, its row is stored back in currentRow_. Otherwise the old
// row is clamped, so row 7 in a view that now has 5 rows becomes row 4.
int DbfView::position() const {
    const int n = rowCount();
    if (n == 0) return -1;
    const int row = currentRec_ >= 0 ? rowOf(currentRec_) : -1;
    if (row >= 0) return currentRow_ = row;
    // The current record left the view (deleted, filtered out): the row at its place becomes current.
    return std::clamp(currentRow_, 0, n - 1);
}

int DbfView::currentRecord() const {
    if (state_ == State::Insert) return -1;
    return recordAt(position());
}

bool DbfView::browseMode() {
    if (state_ == State::Browse) return true;
    return post();
}

void DbfView::first() { moveTo(0); }
void DbfView::last() { moveTo(rowCount() - 1); }

// On the last row or in an empty view the cursor stays where it is, posts any edit and marks end
// of file.
bool DbfView::next() {
    const int p = position();
    if (p < 0 || p + 1 >= rowCount()) {
        browseMode();
        atEof_ = true;
        return false;
    }
    return moveTo(p + 1);
}

bool DbfView::prior() {
    const int p = position();
    if (p <= 0) return false;
    return moveTo(p - 1);
}

// Rows outside the range are clamped, so moveTo(10) on 3 rows goes to row 2. An empty view has no
// current record.
bool DbfView::moveTo(int row) {
    browseMode();
    atEof_ = false;
    const int n = rowCount();
    if (n == 0) {
        currentRec_ = -1;
        currentRow_ = 0;
        return false;
    }
    row = std::clamp(row, 0, n - 1);
    currentRow_ = row;
    currentRec_ = recordAt(row);
    return true;
}

// Returns false when the record is not in the view: deleted, filtered out or under another master
// record.
bool DbfView::gotoRecord(int rec) {
    browseMode();
    const int row = rowOf(rec);
    if (row < 0) return false;
    return moveTo(row);
}

int DbfView::fieldOrFail(std::string_view field) const { return table_->fieldIndex(field); }

// While editing or inserting, the buffer answers instead of the table. An unknown field gives an
// empty text.
std::string DbfView::text(std::string_view field) const {
    const int f = fieldOrFail(field);
    if (f < 0) return {};
    if (state_ != State::Browse) {
        // An edit of a table emptied or reloaded since shows nothing; posting it will drop it.
        if (editEpoch_ != table_->epoch() || static_cast<size_t>(f) >= buffer_.size()) return {};
        return buffer_[static_cast<size_t>(f)];
    }
    const int rec = currentRecord();
    return rec < 0 ? std::string() : table_->value(rec, f);
}

// Blank or malformed text reads as 0.
long long DbfView::intValue(std::string_view field) const { return DbfTable::parseInteger(text(field)); }

double DbfView::floatValue(std::string_view field) const {
    double d = 0;
    return DbfTable::parseNumber(text(field), d) ? d : 0.0;
}

// Already editing or inserting counts as success, with the buffer kept; with no current record the
// edit is refused.
bool DbfView::edit() {
    if (state_ != State::Browse) return true;
    const int rec = currentRecord();
    if (rec < 0) return false;
    buffer_ = table_->values(rec);
    editRecord_ = rec;
    editEpoch_ = table_->epoch();
    state_ = State::Edit;
    return true;
}

bool DbfView::setText(std::string_view field, std::string_view value) {
    const int f = fieldOrFail(field);
    if (f < 0) return false;
    // An edit left over from before a reload is dropped, and a fresh one is started on the current
    // record.
    if (state_ != State::Browse && editEpoch_ != table_->epoch()) cancel();
    if (state_ == State::Browse && !edit()) return false;
    buffer_[static_cast<size_t>(f)] = table_->normalise(f, value);
    return true;
}

bool DbfView::setInt(std::string_view field, long long value) { return setText(field, std::to_string(value)); }

bool DbfView::setFloat(std::string_view field, double value) {
    char buf[64];
    // Uses four fixed decimals, so 2.5 is set as "2.5000" and then normalised for the field.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 4);
    return setText(field, std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

bool DbfView::append() {
    if (!browseMode()) return false;
    buffer_.assign(table_->fields().size(), std::string());
    editRecord_ = -1;
    editEpoch_ = table_->epoch();
    state_ = State::Insert;
    atEof_ = false;
    // onNewRecord may fill defaults or refuse. On refusal the insert is dropped and the view goes
    // to its first row.
    if (onNewRecord && !onNewRecord(*this)) {
        cancel();
        first();
        return false;
    }
    return true;
}

// A failed write keeps the state and the buffer, so the caller may correct the values and post
// again; the reason is in the table's lastError().
bool DbfView::post() {
    if (state_ == State::Browse) return true;
    if (editEpoch_ != table_->epoch()) {
        // The table was emptied or reloaded under the edit: the rows it belonged with are gone.
        cancel();
        return false;
    }
    if (state_ == State::Insert) {
        const int rec = table_->appendRecord(buffer_);
        if (rec < 0) return false;
        currentRec_ = rec;
    } else {
        if (!table_->updateRecord(editRecord_, buffer_)) return false;
        currentRec_ = editRecord_;
    }
    state_ = State::Browse;
    buffer_.clear();
    editRecord_ = -1;
    // afterPost runs once the view is back in browse state, so it sees the stored record as
    // current.
    if (afterPost) afterPost(*this);
    return true;
}

void DbfView::cancel() {
    state_ = State::Browse;
    buffer_.clear();
    editRecord_ = -1;
}

// Deleting during an insert only drops the buffer, and beforeDelete may refuse the delete.
// Afterwards the row at the same place becomes current; deleting the last of records 3, 7 and 9
// leaves 7 current.
bool DbfView::remove() {
    if (state_ == State::Insert) {
        cancel();
        return true;
    }
    if (!browseMode()) return false;
    const int row = position();
    const int rec = recordAt(row);
    if (rec < 0) return false;
    if (beforeDelete && !beforeDelete(*this)) return false;
    if (!table_->deleteRecord(rec)) return false;
    currentRec_ = -1;
    currentRow_ = row;
    const int n = rowCount();
    if (n > 0) currentRec_ = recordAt(std::min(row, n - 1));
    return true;
}

// Succeeds only on a record whose key equals the given one on the tag. Otherwise the position and
// the end-of-file mark are restored.
bool DbfView::findKey(const std::vector<std::string>& key) {
    browseMode();
    const int savedRec = currentRec_, savedRow = currentRow_;
    const bool savedEof = atEof_;
    if (findNearest(key)) {
        const int rec = currentRecord();
        if (rec >= 0 && table_->compareKey(currentTag(), rec, key) == 0) return true;
    }
    // Not found: the view stays where it was.
    currentRec_ = savedRec;
    currentRow_ = savedRow;
    atEof_ = savedEof;
    return false;
}

bool DbfView::findNearest(const std::vector<std::string>& key) {
    const int tag = currentTag();
    if (tag < 0) return false;
    browseMode();
    const auto& r = rows();
    // The rows are a subsequence of the tag's order, so they stay sorted by its key. lower_bound
    // finds the first row at or after the key, so with keys A, C and E a search for B gives C. The
    // 0 is only a placeholder.
    auto it = std::lower_bound(r.begin(), r.end(), 0, [&](int rec, int) { return table_->compareKey(tag, rec, key) < 0; });
    if (it == r.end()) {
        atEof_ = true;
        return false;
    }
    return moveTo(static_cast<int>(it - r.begin()));
}

}  // namespace sestavan
