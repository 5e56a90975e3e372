/*
 * Keeps one row of counts per item, in the order items were first reported, and finds rows by
 * linear search on the item text. Each of the exact, approximated and omitted calls adds to a row,
 * and the last two also add to a per-reason count. add merges another report into this one. text
 * renders everything as a fixed-width table, then the reasons, then the activities that could not
 * be placed.
 */
#include "import/fet_report.h"

#include <cstdio>

#include "store/text_encoding.h"

namespace sestavan {

// Creates the row on first use at the end of rows_, which is what keeps first-report order. The
// returned reference points into the vector, so it holds only until the next new item is added.
FetReportRow& FetReport::at(const std::string& item) {
    for (FetReportRow& r : rows_)
        if (r.item == item) return r;
    FetReportRow r;
    r.item = item;
    rows_.push_back(std::move(r));
    return rows_.back();
}

void FetReport::exact(const std::string& item, int n) { at(item).exact += n; }

// The reason's count grows by the same n as the total, so for each row the how counts sum to
// approximated.
void FetReport::approximated(const std::string& item, const std::string& how, int n) {
    FetReportRow& r = at(item);
    r.approximated += n;
    r.how[how] += n;
}

void FetReport::omitted(const std::string& item, const std::string& why, int n) {
    FetReportRow& r = at(item);
    r.omitted += n;
    r.why[why] += n;
}

void FetReport::unmapped(int activityId, const std::string& why) { unmapped_.emplace_back(activityId, why); }

// Items new to this report are appended in other's order. Reasons with identical text merge their
// counts, and unmapped activities are appended after the ones already here.
void FetReport::add(const FetReport& other) {
    for (const FetReportRow& o : other.rows_) {
        FetReportRow& r = at(o.item);
        r.exact += o.exact;
        r.approximated += o.approximated;
        r.omitted += o.omitted;
        for (const auto& [how, n] : o.how) r.how[how] += n;
        for (const auto& [why, n] : o.why) r.why[why] += n;
    }
    unmapped_.insert(unmapped_.end(), other.unmapped_.begin(), other.unmapped_.end());
}

const FetReportRow* FetReport::row(const std::string& item) const {
    for (const FetReportRow& r : rows_)
        if (r.item == item) return &r;
    return nullptr;
}

int FetReport::totalExact() const {
    int n = 0;
    for (const FetReportRow& r : rows_) n += r.exact;
    return n;
}
int FetReport::totalApproximated() const {
    int n = 0;
    for (const FetReportRow& r : rows_) n += r.approximated;
    return n;
}
int FetReport::totalOmitted() const {
    int n = 0;
    for (const FetReportRow& r : rows_) n += r.omitted;
    return n;
}

namespace {
// Pads a Windows-1252 text to a width in characters (one byte each).
std::string pad(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}
// Right-aligns n in width columns. For example, num(7, 10) gives nine spaces then "7". A wider
// number is not cut, it only pushes the following columns right.
std::string num(int n, int width) {
    char b[16];
    std::snprintf(b, sizeof b, "%*d", width, n);
    return b;
}
}  // namespace

std::string FetReport::text() const {
    std::string t = w("Informe de importación desde FET");
    if (!source.empty()) t += ": " + source;
    t += "\n";
    if (!institution.empty()) t += w("Centro: ") + institution + "\n";
    t += "\n";
    // The item column is at least 10 wide, or as wide as the longest item in bytes. The headings'
    // widths (10, 13 and 11) match the num widths below, so the numbers line up under them.
    size_t width = 10;
    for (const FetReportRow& r : rows_) width = std::max(width, r.item.size());
    t += pad(w("Elemento"), width) + w("   Exactos  Aproximados   Omitidos\n");
    for (const FetReportRow& r : rows_)
        t += pad(r.item, width) + num(r.exact, 10) + num(r.approximated, 13) + num(r.omitted, 11) + "\n";
    t += pad(w("Total"), width) + num(totalExact(), 10) + num(totalApproximated(), 13) + num(totalOmitted(), 11) + "\n";

    // The "what to check" heading is printed once, before the first row that has any reason. Rows
    // with counts but no reasons are skipped here.
    bool heading = false;
    for (const FetReportRow& r : rows_) {
        if (r.how.empty() && r.why.empty()) continue;
        if (!heading) t += w("\nQué revisar a mano:\n");
        heading = true;
        t += r.item + ":\n";
        for (const auto& [how, n] : r.how) t += w("  aproximado (") + std::to_string(n) + "): " + how + "\n";
        for (const auto& [why, n] : r.why) t += w("  omitido (") + std::to_string(n) + "): " + why + "\n";
    }
    if (!unmapped_.empty()) {
        t += w("\nActividades que no se han podido pasar (") + std::to_string(unmapped_.size()) + "):\n";
        for (const auto& [id, why] : unmapped_) t += w("  actividad ") + std::to_string(id) + ": " + why + "\n";
    }
    return t;
}

}  // namespace sestavan
