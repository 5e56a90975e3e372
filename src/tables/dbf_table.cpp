/*
 * Implements DbfTable over shapelib. open() checks the header with inspectDbfHeader, then reads
 * every record through shapelib into memory as text; each change is encoded back into a
 * fixed-width tuple and written at once. shapelib reaches the disk only through the hooks built by
 * makeHooks, which take their path from thread-local state, so makeHooks must run on the same
 * thread just before each DBFCreateLL or DBFOpenLL. version_ rises with each change and keys the
 * cached natural and tag orders; epoch_ rises when the records are replaced as a whole.
 */
#include "tables/dbf_table.h"

#include <shapefil.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tables/dbf_layout.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

// shapelib derives the file name from the base name plus ".dbf" or ".DBF" and also looks for a code-page
// file beside it. Tables keep the exact name they were given ("confgen.DBF", "Depart.dbf", a temporary
// name), so the file hooks open the one path set here and never touch any other file.
thread_local std::string tExactPath;
// Holds the last error message shapelib reported on this thread; makeHooks clears it.
thread_local std::string tShapeError;

// The suffix is compared as given against the lowered name, so it must be written in lower case:
// "X.CPG" matches ".cpg".
bool endsWithNoCase(const char* s, const char* suffix) {
    const size_t n = std::strlen(s), m = std::strlen(suffix);
    if (n < m) return false;
    for (size_t i = 0; i < m; ++i)
        if (std::tolower(static_cast<unsigned char>(s[n - m + i])) != suffix[i]) return false;
    return true;
}

// The name shapelib passes is ignored. A code-page request gets no file, and any other name opens
// the path set by makeHooks.
SAFile hookOpen(const char* name, const char* access) {
    if (endsWithNoCase(name, ".cpg")) return nullptr;
    return reinterpret_cast<SAFile>(std::fopen(tExactPath.c_str(), access));
}
SAOffset hookRead(void* p, SAOffset size, SAOffset n, SAFile f) {
    return std::fread(p, size, n, reinterpret_cast<FILE*>(f));
}
SAOffset hookWrite(void* p, SAOffset size, SAOffset n, SAFile f) {
    return std::fwrite(p, size, n, reinterpret_cast<FILE*>(f));
}
SAOffset hookSeek(SAFile f, SAOffset offset, int whence) {
    return static_cast<SAOffset>(std::fseek(reinterpret_cast<FILE*>(f), static_cast<long>(offset), whence));
}
SAOffset hookTell(SAFile f) { return static_cast<SAOffset>(std::ftell(reinterpret_cast<FILE*>(f))); }
int hookFlush(SAFile f) { return std::fflush(reinterpret_cast<FILE*>(f)); }
int hookClose(SAFile f) { return std::fclose(reinterpret_cast<FILE*>(f)); }
// Answers success without deleting anything.
int hookRemove(const char*) { return 0; }
void hookError(const char* message) { tShapeError = message ? message : ""; }
double hookAtof(const char* s) { return std::atof(s); }

// Starts from shapelib's default hooks, so any hook not replaced here keeps its default.
SAHooks makeHooks(const std::filesystem::path& path) {
    tExactPath = path.string();
    tShapeError.clear();
    SAHooks h;
    SASetupDefaultHooks(&h);
    h.FOpen = hookOpen;
    h.FRead = hookRead;
    h.FWrite = hookWrite;
    h.FSeek = hookSeek;
    h.FTell = hookTell;
    h.FFlush = hookFlush;
    h.FClose = hookClose;
    h.Remove = hookRemove;
    h.Error = hookError;
    h.Atof = hookAtof;
    return h;
}

DBFHandle H(void* h) { return static_cast<DBFHandle>(h); }

// Every numeric type is written as an N field; width and decimals tell them apart when the file is
// read back.
char nativeType(const FieldDef& f) { return f.isNumeric() ? 'N' : 'C'; }

// Strips blanks and zero bytes from both ends, so "  12.5 " becomes "12.5".
std::string trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\0')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
    return std::string(s.substr(b, e - b));
}

std::string trimRight(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
    return std::string(s.substr(0, e));
}

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Maps a field of the file back to a FieldType: N(10,2) gives Float, N(6,0) SmallInt and N(8,0)
// Integer. Any type letter other than N or F is read as Character.
FieldType typeOfLayout(const DbfFieldLayout& f) {
    if (f.type == 'N' || f.type == 'F') {
        if (f.decimals > 0) return FieldType::Float;
        return f.width <= 6 ? FieldType::SmallInt : FieldType::Integer;
    }
    return FieldType::Character;
}

// Compares two character values as dBASE keys: padded with blanks to the field's width, byte by byte.
int comparePadded(std::string_view a, std::string_view b) {
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
        const auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

// A text that does not parse counts as blank, and two blanks compare equal.
int compareNumbers(std::string_view a, std::string_view b) {
    double x = 0, y = 0;
    const bool hx = DbfTable::parseNumber(a, x), hy = DbfTable::parseNumber(b, y);
    if (!hx || !hy) return hx == hy ? 0 : (hx ? 1 : -1);  // a blank number sorts first
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

// Numeric types take their standard widths whatever was passed. A tag naming an unknown field
// keeps -1 in tagFields_ here; open() drops such tags.
DbfTable::DbfTable(std::string name, std::filesystem::path path, std::vector<FieldDef> fields, std::vector<TagDef> tags)
    : name_(std::move(name)), path_(std::move(path)), fields_(std::move(fields)), tags_(std::move(tags)) {
    for (auto& f : fields_) {
        if (f.type == FieldType::SmallInt) f.width = 6, f.decimals = 0;
        if (f.type == FieldType::Integer) f.width = 11, f.decimals = 0;
        if (f.type == FieldType::Float && f.width == 0) f.width = 20, f.decimals = 4;
    }
    tagFields_.clear();
    for (const auto& t : tags_) {
        std::vector<int> idx;
        for (const auto& fn : t.fields) idx.push_back(fieldIndex(fn));
        tagFields_.push_back(std::move(idx));
    }
}

DbfTable::~DbfTable() { close(); }

int DbfTable::fieldIndex(std::string_view name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (sameNoCase(fields_[i].name, name)) return static_cast<int>(i);
    return -1;
}

int DbfTable::tagIndex(std::string_view name) const {
    for (size_t i = 0; i < tags_.size(); ++i)
        if (sameNoCase(tags_[i].name, name)) return static_cast<int>(i);
    return -1;
}

bool DbfTable::failWith(std::string message) {
    error_ = std::move(message);
    return false;
}

// Removal errors are ignored through ec, since a target that is not there is no fault. create()
// ends in open(), so the fields, offsets and record length in use afterwards come from the new
// file.
bool DbfTable::create() {
    close();
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    auto mdx = path_;
    // replace_extension changes mdx itself, so the second call turns .mdx into .MDX. Both
    // spellings are tried for file systems that tell case apart.
    std::filesystem::remove(mdx.replace_extension(".mdx"), ec);
    std::filesystem::remove(mdx.replace_extension(".MDX"), ec);

    // Built under a temporary name and renamed over the target, so a failure never leaves half a table.
    auto tmp = path_;
    tmp += ".nuevo";
    // The hooks are bound to the temporary path, so shapelib writes exactly there.
    SAHooks hooks = makeHooks(tmp);
    DBFHandle h = DBFCreateLL(tmp.string().c_str(), "LDID/87", &hooks);  // 0x57: Windows ANSI (1252)
    if (!h)
        return failWith(w("No se puede crear la tabla ") + name_ + " (" + path_.string() + ").");
    for (const auto& f : fields_) {
        if (DBFAddNativeFieldType(h, f.name.c_str(), nativeType(f), f.width, f.decimals) < 0) {
            DBFClose(h);
            std::filesystem::remove(tmp, ec);
            return failWith(w("Definición de campo no válida en la tabla ") + name_ + ": " + f.name);
        }
    }
    DBFClose(h);
    // The target was removed above, so the rename puts the new file in its place.
    std::filesystem::rename(tmp, path_, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return failWith(w("No se puede crear la tabla ") + name_ + " (" + path_.string() + ").");
    }
    return open();
}

// State is reset before anything is checked, so a failed open leaves no records in memory. The
// epoch rises, so record numbers that views took before are known to be stale.
bool DbfTable::open(bool readOnly) {
    close();
    records_.clear();
    live_ = 0;
    touch();
    ++epoch_;
    cut_ = false;
    rowsLeftUnread_ = 0;
    std::error_code ec;
    const auto kind = std::filesystem::status(path_, ec).type();
    if (kind == std::filesystem::file_type::not_found)
        return failWith(w("No se encuentra la tabla ") + name_ + " (" + path_.string() + ").");
    // A pipe would make the reader wait for a writer and a device may never end: only a regular file
    // is a table.
    if (ec || kind != std::filesystem::file_type::regular)
        return failWith(w("No se puede leer la tabla ") + name_ + " (" + path_.string() + ").");
    const auto size = std::filesystem::file_size(path_, ec);
    if (ec) return failWith(w("No se encuentra la tabla ") + name_ + " (" + path_.string() + ").");

    // The header is checked by our own reader before shapelib sees the file.
    std::vector<uint8_t> head(static_cast<size_t>(std::min<uintmax_t>(size, 65536)));
    {
        std::ifstream in(path_, std::ios::binary);
        if (!in || !in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())))
            return failWith(w("No se puede leer la tabla ") + name_ + " (" + path_.string() + ").");
    }
    DbfLayout layout;
    std::string why;
    if (!inspectDbfHeader(head.data(), head.size(), size, layout, why))
        return failWith(w("La tabla ") + name_ + " (" + path_.string() + w(") no es válida: ") + w(why) + ".");

    // Rebinds the hooks to the table's own path, because create() had bound them to the temporary
    // name.
    SAHooks hooks = makeHooks(path_);
    DBFHandle h = DBFOpenLL(path_.string().c_str(), readOnly ? "rb" : "rb+", &hooks);
    if (!h && !readOnly) {
        // A table the process may read but not write (a read-only folder) is still read; a later change
        // is refused with a message.
        h = DBFOpenLL(path_.string().c_str(), "rb", &hooks);
        readOnly = true;
    }
    if (!h) return failWith(w("No se puede abrir la tabla ") + name_ + " (" + path_.string() + ").");
    handle_ = h;
    readOnly_ = readOnly;

    // The fields are those of the file.
    std::vector<FieldDef> fields;
    offsets_.clear();
    // The definitions given to the constructor are replaced by the file's. The offsets come from
    // our own layout rather than from shapelib.
    for (const auto& lf : layout.fields) {
        FieldDef f{lf.name, typeOfLayout(lf), lf.width, lf.decimals};
        fields.push_back(f);
        offsets_.push_back(lf.offset);
    }
    fields_ = std::move(fields);
    recordLength_ = layout.recordLength;
    std::vector<TagDef> tags;
    tagFields_.clear();
    // Tags are resolved against the file's fields, and a tag naming a field the file lacks is
    // dropped. This keeps tags_ and tagFields_ the same length and every index in tagFields_
    // valid.
    for (const auto& t : tags_) {
        std::vector<int> idx;
        bool ok = true;
        for (const auto& fn : t.fields) {
            idx.push_back(fieldIndex(fn));
            ok = ok && idx.back() >= 0;
        }
        if (!ok) continue;
        tags.push_back(t);
        tagFields_.push_back(std::move(idx));
    }
    tags_ = std::move(tags);

    const int n = DBFGetRecordCount(h);
    // shapelib's count must agree with the one our reader checked against the file size.
    if (n < 0 || static_cast<uint32_t>(n) != layout.recordCount) {
        close();
        return failWith(w("La tabla ") + name_ + w(" no es válida: número de registros erróneo."));
    }
    // With a limit, the records held stop at that many live ones (or twice as many slots, deleted ones
    // included), so memory follows what the store can take and not the size of the file; the live rows
    // after them are only counted.
    const size_t held = recordLimit_ > 0 ? std::min<size_t>(static_cast<size_t>(n), 2 * static_cast<size_t>(recordLimit_))
                                         : static_cast<size_t>(n);
    // With a limit of 100 and 1000 records in the file, at most 200 slots are reserved.
    records_.reserve(held);
    for (int r = 0; r < n; ++r) {
        const char* raw = DBFReadTuple(h, r);
        if (!raw) {
            close();
            records_.clear();
            live_ = 0;
            cut_ = false;
            rowsLeftUnread_ = 0;
            return failWith(w("La tabla ") + name_ + w(" está truncada o dañada (registro ") + std::to_string(r + 1) + ").");
        }
        // Once cut_ is set, every remaining row is skipped, and only the live ones (flag not '*')
        // are counted. With a limit of 100 and no deleted rows in 1000, holding stops after record
        // 100 and the other 900 are counted.
        if (cut_ || (recordLimit_ > 0 && (live_ >= recordLimit_ || records_.size() >= held))) {
            cut_ = true;
            if (raw[0] != '*') ++rowsLeftUnread_;
            continue;
        }
        Record& rec = records_.emplace_back();
        rec.deleted = raw[0] == '*';
        rec.values.resize(fields_.size());
        for (size_t f = 0; f < fields_.size(); ++f) {
            // The layout check guaranteed that offset plus width stays within the record length,
            // so the view stays inside the tuple.
            const std::string_view cell(raw + offsets_[f], static_cast<size_t>(fields_[f].width));
            // Numbers are right-aligned in dBASE, so they lose blanks on both sides; text keeps
            // its leading blanks.
            rec.values[f] = fields_[f].isNumeric() ? trimmed(cell) : trimRight(cell);
        }
        if (!rec.deleted) ++live_;
    }
    return true;
}

// Returns at once when nothing is open. It clears headerStale_, so a later endBulk writes nothing
// for this handle.
void DbfTable::close() {
    if (!handle_) return;
    DBFClose(H(handle_));
    handle_ = nullptr;
    headerStale_ = false;
}

// create() reopens with open()'s default, for writing, so a table that was open read-only is
// reopened read-only here. The new open also clears cut_, which lifts a record limit's refusal of
// changes.
bool DbfTable::emptyTable() {
    const bool wasReadOnly = readOnly_;
    if (!create()) return false;
    if (wasReadOnly) return open(true);
    return true;
}

// With width 5, "ABCDEFG" becomes "ABCDE", and AB followed by a zero byte and CD becomes "AB". A
// numeric value is only trimmed; it is not checked or formatted.
std::string DbfTable::normalise(int field, std::string_view value) const {
    const FieldDef& f = fields_[static_cast<size_t>(field)];
    if (!f.isNumeric()) {
        std::string s(value.substr(0, static_cast<size_t>(f.width)));
        // A zero byte ends a text of the store; what follows it is not part of the value.
        if (auto z = s.find('\0'); z != std::string::npos) s.resize(z);
        return trimRight(s);
    }
    return trimmed(value);
}

std::string DbfTable::encode(const Record& r) const {
    // The tuple starts as all blanks. Text is therefore left-aligned and padded, and a blank
    // number stays all blanks.
    std::string out(static_cast<size_t>(recordLength_), ' ');
    out[0] = r.deleted ? '*' : ' ';
    for (size_t f = 0; f < fields_.size(); ++f) {
        const FieldDef& def = fields_[f];
        const std::string& v = r.values[f];
        char* cell = out.data() + offsets_[f];
        const size_t width = static_cast<size_t>(def.width);
        if (!def.isNumeric()) {
            std::memcpy(cell, v.data(), std::min(width, v.size()));
            continue;
        }
        double d = 0;
        if (!parseNumber(v, d)) continue;  // blank: a null number
        char buf[64];
        size_t n = 0;
        if (d > -1e18 && d < 1e18) {
            // A field without decimals takes the whole part: "42.7" in N(6,0) is written as "
            // 42". "3.5" in N(20,4) becomes "3.5000", right-aligned in 20 bytes.
            const auto res = def.decimals > 0
                                 ? std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, def.decimals)
                                 : std::to_chars(buf, buf + sizeof buf, static_cast<long long>(d));
            n = res.ec == std::errc() ? static_cast<size_t>(res.ptr - buf) : sizeof buf;
        } else {
            n = sizeof buf;
        }
        if (n > width)
            std::memset(cell, '*', width);  // dBASE's mark of a number too wide for its field
        else
            std::memcpy(cell + (width - n), buf, n);
    }
    return out;
}

// Writes the record as held in memory to the same number in the file. For appendRecord, that
// number is one past the file's last record.
bool DbfTable::writeRecord(int rec) {
    if (!handle_ || readOnly_) return failWith(w("La tabla ") + name_ + w(" no está abierta para escribir."));
    // The records of a cut table stop before the file's: a record written by number could land on a
    // row that was never read.
    if (cut_) return failWith(w("La tabla ") + name_ + w(" tiene más filas de las que caben y no se puede cambiar."));
    std::string raw = encode(records_[static_cast<size_t>(rec)]);
    if (!DBFWriteTuple(H(handle_), rec, raw.data()))
        return failWith(w("No se puede escribir en la tabla ") + name_ + " (" + path_.string() + ").");
    headerStale_ = true;
    // Outside a bulk load, the header's record count is rewritten after every record.
    if (bulk_ == 0) return writeHeaderCount();
    return true;
}

bool DbfTable::writeHeaderCount() {
    if (!handle_ || !headerStale_) return true;
    DBFUpdateHeader(H(handle_));
    headerStale_ = false;
    return true;
}

// Nested bulk loads are counted, and the header is written when the outermost one ends. An endBulk
// without a matching beginBulk does nothing.
void DbfTable::endBulk() {
    if (bulk_ > 0 && --bulk_ == 0) writeHeaderCount();
}

// The resize drops extra values and fills missing ones with empty text. If the write fails, the
// record is taken out again so memory matches the file.
int DbfTable::appendRecord(std::vector<std::string> values) {
    Record r;
    values.resize(fields_.size());
    for (size_t f = 0; f < fields_.size(); ++f) r.values.push_back(normalise(static_cast<int>(f), values[f]));
    records_.push_back(std::move(r));
    const int rec = static_cast<int>(records_.size()) - 1;
    if (!writeRecord(rec)) {
        records_.pop_back();
        return -1;
    }
    ++live_;
    touch();
    return rec;
}

bool DbfTable::updateRecord(int rec, std::vector<std::string> values) {
    if (rec < 0 || rec >= recordSlots()) return failWith("Registro inexistente en la tabla " + name_ + ".");
    values.resize(fields_.size());
    // Keeps a copy so a failed write can restore the record; the deleted flag is left as it was.
    Record old = records_[static_cast<size_t>(rec)];
    for (size_t f = 0; f < fields_.size(); ++f)
        records_[static_cast<size_t>(rec)].values[f] = normalise(static_cast<int>(f), values[f]);
    if (!writeRecord(rec)) {
        records_[static_cast<size_t>(rec)] = std::move(old);
        return false;
    }
    touch();
    return true;
}

// The whole record is copied and sent through updateRecord, so the value is normalised and written
// like any other update.
bool DbfTable::setValue(int rec, int field, std::string_view value) {
    if (rec < 0 || rec >= recordSlots() || field < 0 || field >= static_cast<int>(fields_.size()))
        return failWith("Registro o campo inexistente en la tabla " + name_ + ".");
    std::vector<std::string> v = records_[static_cast<size_t>(rec)].values;
    v[static_cast<size_t>(field)] = std::string(value);
    return updateRecord(rec, std::move(v));
}

// The record keeps its slot and its number, and only its flag becomes '*'. A record that is
// already deleted is refused.
bool DbfTable::deleteRecord(int rec) {
    if (rec < 0 || rec >= recordSlots() || records_[static_cast<size_t>(rec)].deleted)
        return failWith("Registro inexistente en la tabla " + name_ + ".");
    records_[static_cast<size_t>(rec)].deleted = true;
    if (!writeRecord(rec)) {
        records_[static_cast<size_t>(rec)].deleted = false;
        return false;
    }
    --live_;
    touch();
    return true;
}

// Compares the tag's fields in turn, and the first difference decides. Numeric fields compare by
// value; the others compare as padded bytes.
int DbfTable::compareRecords(int tag, int a, int b) const {
    for (int f : tagFields_[static_cast<size_t>(tag)]) {
        const std::string& x = records_[static_cast<size_t>(a)].values[static_cast<size_t>(f)];
        const std::string& y = records_[static_cast<size_t>(b)].values[static_cast<size_t>(f)];
        const int c = fields_[static_cast<size_t>(f)].isNumeric() ? compareNumbers(x, y) : comparePadded(x, y);
        if (c != 0) return c;
    }
    return 0;
}

int DbfTable::compareKey(int tag, int rec, const std::vector<std::string>& key) const {
    const auto& tf = tagFields_[static_cast<size_t>(tag)];
    // A key with fewer parts compares only the leading fields, so a partial key matches every
    // record that starts with it. Each part is normalised like a stored value, so "AB  " finds
    // "AB".
    for (size_t i = 0; i < tf.size() && i < key.size(); ++i) {
        const int f = tf[i];
        const std::string& x = records_[static_cast<size_t>(rec)].values[static_cast<size_t>(f)];
        const std::string y = normalise(f, key[i]);
        const int c = fields_[static_cast<size_t>(f)].isNumeric() ? compareNumbers(x, y) : comparePadded(x, y);
        if (c != 0) return c;
    }
    return 0;
}

// The order is rebuilt only when version_ has moved. naturalVersion_ starts at 0 and version_ at
// 1, so the first call always builds it.
const std::vector<int>& DbfTable::naturalOrder() const {
    if (naturalVersion_ != version_) {
        natural_.clear();
        natural_.reserve(static_cast<size_t>(live_));
        for (int r = 0; r < recordSlots(); ++r)
            if (!records_[static_cast<size_t>(r)].deleted) natural_.push_back(r);
        naturalVersion_ = version_;
    }
    return natural_;
}

const std::vector<int>& DbfTable::tagOrder(int tag) const {
    // The caches are resized when the tag count changes, as after open() drops tags. A version of
    // 0 never matches version_, so new entries are built on first use.
    if (orders_.size() != tags_.size()) {
        orders_.assign(tags_.size(), {});
        orderVersions_.assign(tags_.size(), 0);
    }
    auto& order = orders_[static_cast<size_t>(tag)];
    if (orderVersions_[static_cast<size_t>(tag)] != version_) {
        order = naturalOrder();
        // stable_sort keeps file order among records with equal keys.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compareRecords(tag, a, b) < 0; });
        orderVersions_[static_cast<size_t>(tag)] = version_;
    }
    return order;
}

long long DbfTable::parseInteger(std::string_view text) {
    double d = 0;
    if (!parseNumber(text, d)) return 0;
    // The range check keeps the cast defined. The fraction is cut toward zero, so "-3.9" gives -3.
    if (!(d > -9.2e18 && d < 9.2e18)) return 0;
    return static_cast<long long>(d);
}

// Only fixed notation is accepted: " 12.50 " and "+7" parse, while "1e5", "1,5", "12a" and
// infinite values do not. The plus sign is removed because from_chars does not accept one.
bool DbfTable::parseNumber(std::string_view text, double& out) {
    // Independent of the process locale: a number in a table always has a decimal point.
    std::string t = trimmed(text);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty()) return false;
    double d = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d, std::chars_format::fixed);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(d)) return false;
    out = d;
    return true;
}

}  // namespace sestavan
