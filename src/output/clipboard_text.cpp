#include "output/clipboard_text.h"

#include <algorithm>
#include <vector>

#include "output/cell_texts.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {
// Rows are written as cells each followed by a tab; the last tab becomes a line feed unless the row
// keeps it (the overview's entity rows).
class Rows {
public:
    explicit Rows(size_t limit) : limit_(limit) {}
    void row(const std::vector<std::string>& cells, bool keepLastTab = false) {
        std::string r;
        for (const std::string& c : cells) {
            r += c;
            r += '\t';
        }
        if (keepLastTab || r.empty())
            r += '\n';
        else
            r.back() = '\n';
        if (cut_ || out_.size() + r.size() > limit_) {
            cut_ = true;
            return;
        }
        out_ += r;
    }
    ClipboardText result() { return {std::move(out_), cut_}; }

private:
    size_t limit_;
    std::string out_;
    bool cut_ = false;
};

std::string hourLabel(const DayHourNames& names, int hour0) {
    const int pos = 2 * hour0;
    return pos >= 0 && pos < kHourNameCount ? std::string(fieldText(names.hourNames[pos].label)) : std::string();
}
}  // namespace

ClipboardText clipboardText(const TimetableStore& store, const DayHourNames& names, const CellLayout& layout,
                            int view, int currentEntity, const ClipboardOptions& options) {
    if (view < 0 || view >= kCellLayoutCount) return {};
    const EntityKind kind = kCellLayoutViews[static_cast<size_t>(view)].entity;
    const bool single = view % 2 == 0;
    const int count = entityCount(store, kind);
    if (currentEntity < 0 || currentEntity >= count) return {};

    const Parameters& p = store.params;
    const int days = std::clamp(p.days, 0, kMaxDays);
    const int perDay = p.slotsPerDay();
    const int firstHour = std::max(1, layout.firstHour);
    const int lastHour = std::min(layout.lastHour, p.hoursPerDay);
    const int L = std::clamp(layout.lineCount, 1, kCellElements);
    // Lines of each half: the first half of an hour gets the larger share with half hours.
    const int halves = p.halfHours ? 2 : 1;
    const int linesOf[2] = {p.halfHours ? (L + 1) / 2 : L, L / 2};

    const std::vector<EntityRecord>& table = entityTable(store, kind);
    TimetableSelection sel = options.selection;
    sel.currentAbbrev = fieldText(table[static_cast<size_t>(currentEntity)].abbrev);
    const CellTexts texts(store, names, layout, kind);
    auto cellText = [&](int e, int d, int h0, int half, int line) {
        const CellContent c = texts.cell(e, d * perDay + 2 * h0 + half);
        return line < static_cast<int>(c.lines.size()) ? CellTexts::joined(c.lines[static_cast<size_t>(line)])
                                                        : std::string();
    };

    Rows rows(kClipboardLimit);
    if (single) {
        const std::vector<std::string> closing(static_cast<size_t>(days));
        for (int e = 0; e < count; ++e) {
            const EntityRecord& rec = table[static_cast<size_t>(e)];
            if (!copySelects(sel, rec, e + 1)) continue;
            auto headed = [&](std::string first) {
                std::vector<std::string> r(static_cast<size_t>(std::max(days, 1)));
                r[0] = std::move(first);
                return r;
            };
            if (options.marks) rows.row(headed("QINICIO"));
            if (options.ident) rows.row(headed(std::string(fieldText(rec.abbrev))));
            if (options.days) {
                std::vector<std::string> r{""};
                for (int d = 0; d < days; ++d) r.emplace_back(names.dayName(d));
                rows.row(r);
            }
            for (int h0 = firstHour - 1; h0 < lastHour; ++h0)
                for (int half = 0; half < halves; ++half)
                    for (int line = 0; line < linesOf[half]; ++line) {
                        std::vector<std::string> r;
                        if (options.hours) r.push_back(line == 0 ? hourLabel(names, h0) : std::string());
                        for (int d = 0; d < days; ++d) r.push_back(cellText(e, d, h0, half, line));
                        rows.row(r);
                    }
            if (options.marks) rows.row(headed("QFIN"));
        }
        rows.row(closing);
        return rows.result();
    }

    if (options.days) {
        std::vector<std::string> r{""};
        for (int d = 0; d < days; ++d)
            for (int h0 = firstHour - 1; h0 < lastHour; ++h0)
                r.push_back(h0 == firstHour - 1 ? std::string(names.dayName(d)) : std::string());
        rows.row(r);
    }
    if (options.hours) {
        std::vector<std::string> r{""};
        for (int d = 0; d < days; ++d)
            for (int h0 = firstHour - 1; h0 < lastHour; ++h0) r.push_back(hourLabel(names, h0));
        rows.row(r);
    }
    for (int e = 0; e < count; ++e) {
        const EntityRecord& rec = table[static_cast<size_t>(e)];
        if (!copySelects(sel, rec, e + 1)) continue;
        const std::string label(kind == EntityKind::Teacher ? fieldText(rec.text) : fieldText(rec.abbrev));
        for (int half = 0; half < halves; ++half)
            for (int line = 0; line < linesOf[half]; ++line) {
                std::vector<std::string> r{half == 0 && line == 0 ? label : std::string()};
                for (int d = 0; d < days; ++d)
                    for (int h0 = firstHour - 1; h0 < lastHour; ++h0) r.push_back(cellText(e, d, h0, half, line));
                rows.row(r, true);
            }
    }
    return rows.result();
}

}  // namespace sestavan
