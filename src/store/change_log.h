// Which session moves from which slot to which: the current manual operation and the alternatives
// that advanced generation offers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sestavan {

// The session index that stands for a free text in a change entry.
inline constexpr int kFreeTextEntry = 20000;
inline constexpr int kChangeEntries = 200;
inline constexpr int kAlternatives = 200;
inline constexpr int kCurrentOperation = 200;  // the record of the manual operation

struct ChangeEntry {
    int32_t session = -1;
    int32_t to = -1;    // -1: taken away
    int32_t from = -1;  // -1: was unplaced
};

struct ChangeRecord {
    std::array<ChangeEntry, kChangeEntries> entries{};
    int32_t count = 0;
    // Figures of an alternative: teacher gaps, 'p' cells, 'x' cells, weighting, alternations not met,
    // overall value.
    std::array<float, 6> figures{};

    void clear() {
        entries.fill(ChangeEntry{});
        count = 0;
        figures.fill(0.0f);
    }
};

class ChangeLog {
public:
    ChangeLog() : records_(kAlternatives + 1) {}

    ChangeRecord& record(int i) { return records_[static_cast<size_t>(i)]; }
    const ChangeRecord& record(int i) const { return records_[static_cast<size_t>(i)]; }
    ChangeRecord& current() { return records_[kCurrentOperation]; }

    int alternativeCount = 0;
    int currentAlternative = 0;

    // Empties the record of the manual operation; called at the start of every manual operation.
    void newOperation() { current().clear(); }
    // Empties every record and forgets the alternatives.
    void clearChangeLog() {
        for (auto& r : records_) r.clear();
        alternativeCount = 0;
        currentAlternative = 0;
    }
    // Appends an entry to the manual operation's record; false when it is full.
    bool logEntry(int session, int to, int from) {
        ChangeRecord& r = current();
        if (r.count >= kChangeEntries) return false;
        r.entries[static_cast<size_t>(r.count++)] = ChangeEntry{session, to, from};
        return true;
    }

private:
    std::vector<ChangeRecord> records_;
};

}  // namespace sestavan
