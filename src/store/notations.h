// The notations of the short text fields: half-hour counts, session texts, preference codes and
// abbreviation patterns, with the lookups and grid compositions built on them.
#pragma once

#include <array>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "store/timetable_store.h"

namespace sestavan {

class Host;

// Token values of a session text besides lengths.
inline constexpr int kTokenOpen = '(';
inline constexpr int kTokenClose = ')';
inline constexpr int kTokenEmpty = '.';

// The every-day designator of a preference code.
inline constexpr char kEveryDay = '@';

using PreferenceCodes = std::array<char, 40>;  // ten 4-byte codes

void trimRight(std::string& text);
void trimLeft(std::string& text);

// Half-hour count of an hours text ("3½" -> 7), or -1 when it is not one. An empty text gives 0.
int halfHourCount(std::string_view text);
// "½" for 1, "3½" for 7, "4" for 8.
std::string formatHalfHours(int count);

// The value of token k of a session text: a length in slots, or '(' ')' '.', or 0 past the end.
int sessionTokenAt(std::string_view text, int k);

// Whether an abbreviation pattern ("*", "A*", "*1" or a plain text) matches a candidate.
bool patternMatches(std::string_view pattern, std::string_view candidate, bool foldCase);

// Index of the first record (other than skip) whose abbreviation equals the text; -1 when none does
// but the text matches some abbreviation as a pattern; -2 when nothing matches.
int findEntityByAbbrev(const std::vector<EntityRecord>& table, int count, std::string_view text, int skip = -1);
int findSubjectName(const TimetableStore& store, std::string_view abbrev, int skip = -1);
// The first line with these subject, group and teacher texts and this connection number; failing that
// the first with the three texts; -1 when none.
int findLine(const TimetableStore& store, std::string_view subject, std::string_view group, std::string_view teacher,
             int connection);
int findLine(const TimetableStore& store, std::string_view subject, std::string_view group, std::string_view teacher);

// Preference texts ("Lx(0,2)Mp(3,4½)") and their stored codes.
PreferenceCodes parsePreferences(std::string_view text, const Parameters& params);
std::string formatPreferences(const char* codes);  // 40 bytes
inline std::string formatPreferences(const PreferenceCodes& codes) { return formatPreferences(codes.data()); }

// Writes the codes of fixed days and of every day into a grid. Pass 0 leaves out the kinds 'a', 'd'
// and 'o'; any other pass writes every kind. Floating codes are never written.
void applyCodes(char* grid, const char* codes, int pass, const Parameters& params);
// Merges a source grid into a target grid, slot by slot over the week (see the pass rules in the .cpp).
void mergeGrids(char* target, const char* source, int pass, const Parameters& params);
// applyCodes into a fresh all-'.' grid, then mergeGrids of that into the target, in the same pass.
void applyCodesMerged(char* target, const char* codes, int pass, const Parameters& params);

// Combines into grid the availability and preference codes of a line's teacher, group and room and the
// line's own codes; for a connected line, those of every line of the connection.
void lineAvailability(const TimetableStore& store, int line, char* grid, int pass);

// Number of usable slots of a grid, with the codes (40 bytes) applied when given.
int availableSlots(const char* grid, const char* codes, const Parameters& params);

// Per hour of the week: usable and forbidden first half, usable and forbidden second half.
using HourCounts = std::array<int, 4>;
// Sums the grids of the matching teachers, groups or rooms, or with no kind those of the matching
// subject lines. counts gets days x hoursPerDay entries.
void availabilitySummary(const TimetableStore& store, Host& host, std::string_view subject, std::string_view group,
                         std::string_view teacher, std::string_view room, std::optional<EntityKind> kind,
                         std::vector<HourCounts>& counts);

// The Shell sort used by the session numbering and the placement search; the order it leaves equal
// items in is part of the behaviour.
template <typename Compare, typename Swap>
void shellSort(int n, Compare&& compare, Swap&& swap) {
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int i = 1; i <= n - gap; ++i) {
            int b = i;
            while (compare(b - 1, b - 1 + gap) > 0) {
                swap(b - 1, b - 1 + gap);
                b -= gap;
                if (b <= 0) break;
            }
        }
    }
}

}  // namespace sestavan
