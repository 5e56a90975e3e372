#include "store/notations.h"

#include <algorithm>
#include <cstring>

#include "store/host.h"
#include "store/text_encoding.h"

namespace sestavan {

void trimRight(std::string& t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
}

void trimLeft(std::string& t) {
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    t.erase(0, i);
}

int halfHourCount(std::string_view text) {
    std::string t(text);
    trimRight(t);
    trimLeft(t);
    bool half = false;
    if (!t.empty() && t.back() == kHalfSign) {
        half = true;
        t.pop_back();
    }
    long value = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        if (value > 1000000) return -1;  // no week has that many hours
    }
    return static_cast<int>(2 * value + (half ? 1 : 0));
}

std::string formatHalfHours(int n) {
    if (n == 1) return std::string(1, kHalfSign);
    std::string s = std::to_string(n / 2);
    if (n % 2 != 0) s += kHalfSign;
    return s;
}

int sessionTokenAt(std::string_view text, int k) {
    size_t i = 0;
    for (int token = 0; i < text.size(); ++token) {
        const char c = text[i];
        int value;
        if (c == '(' || c == ')' || c == '.') {
            value = c;
            ++i;
        } else if (i + 1 < text.size() && text[i + 1] == kHalfSign) {
            value = 2 * (c - '0') + 1;
            i += 2;
        } else {
            value = 2 * (c - '0');
            ++i;
        }
        if (token == k) return value;
    }
    return 0;
}

bool patternMatches(std::string_view pattern, std::string_view candidate, bool foldCase) {
    std::string p(pattern), c(candidate);
    if (foldCase) {
        for (char& ch : p) ch = upperCp1252(ch);
        for (char& ch : c) ch = upperCp1252(ch);
    }
    const size_t m = p.size();
    if (p == c) return true;
    const size_t last = p.rfind('*');
    if (last == 0 && m == 1) return true;
    if (last != 0) {
        // A plain text, or one whose last '*' ends it: the text before the '*' begins the candidate.
        if (last == std::string::npos || last != m - 1) return false;
        return c.size() >= m - 1 && c.compare(0, m - 1, p, 0, m - 1) == 0;
    }
    // The pattern begins with its only '*': the rest occurs anywhere in the candidate.
    return c.find(std::string_view(p).substr(1)) != std::string::npos;
}

int findEntityByAbbrev(const std::vector<EntityRecord>& table, int count, std::string_view text, int skip) {
    count = std::min<int>(count, static_cast<int>(table.size()));
    for (int i = 0; i < count; ++i)
        if (i != skip && fieldText(table[i].abbrev) == text) return i;
    for (int i = 0; i < count; ++i)
        if (patternMatches(text, fieldText(table[i].abbrev), false)) return -1;
    return -2;
}

int findSubjectName(const TimetableStore& store, std::string_view abbrev, int skip) {
    const int n = std::min<int>(store.subjectNameCount, static_cast<int>(store.subjectNames.size()));
    for (int i = 0; i < n; ++i)
        if (i != skip && fieldText(store.subjectNames[i].abbrev) == abbrev) return i;
    return -1;
}

namespace {
bool sameTexts(const SubjectLine& l, std::string_view subject, std::string_view group, std::string_view teacher) {
    return fieldText(l.subject) == subject && fieldText(l.group) == group && fieldText(l.teacher) == teacher;
}
}  // namespace

int findLine(const TimetableStore& store, std::string_view subject, std::string_view group, std::string_view teacher,
             int connection) {
    const int n = std::min<int>(store.lineCount, static_cast<int>(store.lines.size()));
    for (int i = 0; i < n; ++i)
        if (sameTexts(store.lines[i], subject, group, teacher) && store.lines[i].connection == connection) return i;
    return findLine(store, subject, group, teacher);
}

int findLine(const TimetableStore& store, std::string_view subject, std::string_view group, std::string_view teacher) {
    const int n = std::min<int>(store.lineCount, static_cast<int>(store.lines.size()));
    for (int i = 0; i < n; ++i)
        if (sameTexts(store.lines[i], subject, group, teacher)) return i;
    return -1;
}

namespace {
constexpr std::string_view kDayLetters = "LMXJVSD";
constexpr std::string_view kKinds = ".pxzoad";

bool isKind(char c) { return kKinds.find(c) != std::string_view::npos; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

PreferenceCodes parsePreferences(std::string_view text, const Parameters& params) {
    PreferenceCodes out{};
    const int maxTime = 2 * params.hoursPerDay;
    char day = 0;
    int codes = 0;
    size_t pos = 0;
    while (codes < 10) {
        const size_t open = text.find('(', pos);
        if (open == std::string_view::npos || open >= 80) break;
        if (open >= 2) {
            const char c = text[open - 2];
            const size_t letter = kDayLetters.find(upperCp1252(c));
            if (c >= '1' && c <= '0' + params.days) day = c;
            else if (letter != std::string_view::npos) day = static_cast<char>('A' + letter);
        } else if (open == 1) {
            day = kEveryDay;
        }
        if (open == 0) break;
        const char kind = lowerAscii(text[open - 1]);
        if (!isKind(kind)) break;
        const size_t comma = text.find(',', open + 1);
        if (comma == std::string_view::npos) break;
        const int from = std::clamp(halfHourCount(text.substr(open + 1, comma - open - 1)), 0, maxTime);
        const size_t close = text.find(')', comma + 1);
        if (close == std::string_view::npos) break;
        const int to = std::clamp(halfHourCount(text.substr(comma + 1, close - comma - 1)), 0, maxTime);
        if (to < from) break;
        char* code = out.data() + 4 * codes;
        code[0] = day;
        code[1] = kind;
        code[2] = static_cast<char>('0' + from);
        code[3] = static_cast<char>('0' + to);
        ++codes;
        pos = close + 1;
    }
    return out;
}

std::string formatPreferences(const char* codes) {
    std::string out;
    for (int i = 0; i < 10; ++i) {
        const char* code = codes + 4 * i;
        const auto day = static_cast<unsigned char>(code[0]);
        if (day < '0') continue;
        if (day >= '1' && day <= '9') out += static_cast<char>(day);
        else if (day >= 'A' && day < 'A' + kDayLetters.size()) out += kDayLetters[day - 'A'];
        out += code[1];
        out += '(';
        out += formatHalfHours(static_cast<unsigned char>(code[2]) - '0');
        out += ',';
        out += formatHalfHours(static_cast<unsigned char>(code[3]) - '0');
        out += ')';
    }
    return out;
}

void applyCodes(char* grid, const char* codes, int pass, const Parameters& params) {
    const int perDay = params.slotsPerDay();
    for (int i = 0; i < 10; ++i) {
        const char* code = codes + 4 * i;
        const char day = code[0];
        const bool everyDay = day == kEveryDay;
        if (!everyDay && (day < 'A' || day >= 'A' + params.days)) continue;
        const char kind = code[1];
        if (pass == 0 && (kind == 'a' || kind == 'd' || kind == 'o')) continue;
        const int from = std::max(0, code[2] - '0');
        const int to = std::min(code[3] - '0', perDay);
        for (int d = everyDay ? 0 : day - 'A'; d < (everyDay ? params.days : day - 'A' + 1); ++d)
            for (int s = from; s < to; ++s) grid[d * perDay + s] = kind;
    }
}

void mergeGrids(char* target, const char* source, int pass, const Parameters& params) {
    const int n = params.weekSlots();
    if (pass == 0) {
        // '.' < 'p' < 'x' < 'z' in character order: the stronger restriction wins.
        for (int s = 0; s < n; ++s) {
            const char c = source[s];
            if ((c == '.' || c == 'p' || c == 'x' || c == 'z') && c > target[s]) target[s] = c;
        }
    } else if (pass == 1) {
        for (int s = 0; s < n; ++s) {
            const char c = source[s];
            char& t = target[s];
            if (c == 'a') {
                if (t == '.' || t == 'd') t = 'a';
            } else if (c == 'd') {
                if (t == 'a') t = 'd';
            } else if (c == 'o') {
                if (t == '.' || t == 'p' || t == 'a' || t == 'd') t = 'o';
            }
        }
    }
}

void applyCodesMerged(char* target, const char* codes, int pass, const Parameters& params) {
    char fresh[kMaxWeekSlots];
    std::memset(fresh, '.', sizeof fresh);
    applyCodes(fresh, codes, pass, params);
    mergeGrids(target, fresh, pass, params);
}

namespace {
void mergeEntity(const std::vector<EntityRecord>& table, int count, std::string_view abbrev, char* grid, int pass,
                 const Parameters& params, bool withCodes) {
    const int e = findEntityByAbbrev(table, count, abbrev);
    if (e < 0) return;
    const EntityRecord& rec = table[e];
    if (static_cast<int>(rec.availability.size()) >= params.weekSlots())
        mergeGrids(grid, rec.availability.data(), pass, params);
    if (withCodes) applyCodesMerged(grid, rec.preferences, pass, params);
}

void mergeLine(const TimetableStore& store, const SubjectLine& l, char* grid, int pass, bool entityCodes) {
    const Parameters& p = store.params;
    mergeEntity(store.teachers, store.teacherCount, fieldText(l.teacher), grid, pass, p, entityCodes);
    mergeEntity(store.groups, store.groupCount, fieldText(l.group), grid, pass, p, entityCodes);
    mergeEntity(store.rooms, store.roomCount, fieldText(l.room), grid, pass, p, entityCodes);
    applyCodesMerged(grid, l.preferences, pass, p);
}
}  // namespace

void lineAvailability(const TimetableStore& store, int line, char* grid, int pass) {
    const SubjectLine& l = store.lines[line];
    if (!isReal(l.connection)) {
        mergeLine(store, l, grid, pass, true);
        return;
    }
    const int n = std::min<int>(store.lineCount, static_cast<int>(store.lines.size()));
    for (int i = 0; i < n; ++i)
        if (store.lines[i].inUse() && store.lines[i].connection == l.connection) mergeLine(store, store.lines[i], grid, pass, true);
}

int availableSlots(const char* grid, const char* codes, const Parameters& params) {
    const int n = params.weekSlots();
    char copy[kMaxWeekSlots];
    std::memcpy(copy, grid, n);
    if (codes) applyCodesMerged(copy, codes, 0, params);
    int count = 0;
    for (int s = 0; s < n; ++s) {
        const char c = copy[s];
        if (c == '.' || c == 'p' || c == 'o' || c == 'a' || c == 'd') ++count;
    }
    if (!codes) return count;
    const int perDay = params.slotsPerDay();
    for (int i = 0; i < 10; ++i) {
        const char* code = codes + 4 * i;
        if (code[0] < '1' || code[0] > '9') continue;
        const int from = std::max(0, code[2] - '0');
        const int to = std::min(code[3] - '0', perDay);
        const int e = std::max(0, to - from) * std::min(code[0] - '0', params.days);
        count -= e;
        // Slots of the code's hours that are forbidden anyway were not counted as usable.
        int back = 0;
        for (int d = 0; d < params.days && back < e; ++d)
            for (int s = from; s < to && back < e; ++s) {
                const char c = copy[d * perDay + s];
                if (c == 'x' || c == 'z') ++back;
            }
        count += back;
    }
    return count;
}

void availabilitySummary(const TimetableStore& store, Host& host, std::string_view subject, std::string_view group,
                         std::string_view teacher, std::string_view room, std::optional<EntityKind> kind,
                         std::vector<HourCounts>& counts) {
    BusyScope busy(host, " - Un momento ");
    const Parameters& p = store.params;
    const int n = p.weekSlots();
    counts.assign(static_cast<size_t>(p.days * p.hoursPerDay), HourCounts{0, 0, 0, 0});
    auto add = [&](const char* grid) {
        for (int s = 0; s < n; ++s) {
            const char c = grid[s];
            const int half = s % 2;
            HourCounts& h = counts[static_cast<size_t>(s / 2)];
            if (c == '.' || c == 'a' || c == 'd' || c == 'o' || c == 'p') ++h[half * 2];
            else if (c == 'x' || c == 'z') ++h[half * 2 + 1];
        }
    };
    if (!kind) {
        const int lines = std::min<int>(store.lineCount, static_cast<int>(store.lines.size()));
        std::vector<char> visited(static_cast<size_t>(lines), 0);
        auto matches = [&](const SubjectLine& l) {
            return patternMatches(group, fieldText(l.group), false) && patternMatches(teacher, fieldText(l.teacher), false) &&
                   patternMatches(room, fieldText(l.room), false);
        };
        for (int i = 0; i < lines; ++i) {
            const SubjectLine& l = store.lines[i];
            if (visited[i] || !l.inUse() || !patternMatches(subject, fieldText(l.subject), false) || !matches(l)) continue;
            char grid[kMaxWeekSlots];
            std::memset(grid, '.', sizeof grid);
            visited[i] = 1;
            if (!isReal(l.connection)) {
                mergeLine(store, l, grid, 0, false);
            } else {
                for (int j = 0; j < lines; ++j) {
                    const SubjectLine& m = store.lines[j];
                    if (!m.inUse() || m.connection != l.connection) continue;
                    mergeLine(store, m, grid, 0, false);
                    if (matches(m)) visited[j] = 1;
                }
            }
            add(grid);
        }
        return;
    }
    const std::vector<EntityRecord>& table = entityTable(store, *kind);
    const int count = entityCount(store, *kind);
    const std::string_view pattern = *kind == EntityKind::Group ? group : *kind == EntityKind::Teacher ? teacher : room;
    for (int i = 0; i < count; ++i) {
        const EntityRecord& e = table[static_cast<size_t>(i)];
        if (patternMatches(pattern, fieldText(e.abbrev), false) && static_cast<int>(e.availability.size()) >= n)
            add(e.availability.data());
    }
}

}  // namespace sestavan
