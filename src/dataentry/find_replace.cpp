#include "dataentry/find_replace.h"

#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {
std::string folded(std::string_view s, bool upper) {
    std::string out(s);
    trimRight(out);
    if (upper)
        for (char& c : out) c = upperCp1252(c);
    return out;
}
}  // namespace

bool cellMatches(std::string_view cell, const FindOptions& o) {
    const std::string c = folded(cell, o.ignoreCase);
    const std::string t = folded(o.text, o.ignoreCase);
    if (o.wholeCell) return c == t;
    return !t.empty() && c.find(t) != std::string::npos;
}

int findRow(const DbfView& v, int field, int from, const FindOptions& o) {
    if (field < 0) return -1;
    const DbfTable& t = v.table();
    const int n = v.rowCount();
    for (int r = o.down ? from + 1 : from - 1; r >= 0 && r < n; r += o.down ? 1 : -1) {
        const int rec = v.recordAt(r);
        if (rec >= 0 && cellMatches(t.value(rec, field), o)) return r;
    }
    return -1;
}

}  // namespace sestavan
