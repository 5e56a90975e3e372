#include "dataentry/cross_table.h"

#include <algorithm>
#include <cstdlib>

#include "store/notations.h"
#include "store/text_encoding.h"

namespace sestavan {

namespace {

constexpr int32_t kBlack = 0x000000;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kGrey = 0x808080;
constexpr int32_t kYellow = 0x00FFFF;

bool realConnection(int v) { return v >= 1 && v < kConnectionCount; }

std::string numberOrEmpty(int v) { return v == 0 ? std::string() : std::to_string(v); }
std::string connectionOrEmpty(int v) { return isReal(v) && v >= 0 && v < kConnectionCount ? std::to_string(v) : std::string(); }
std::string charOrEmpty(char c) { return c && c != ' ' ? std::string(1, c) : std::string(); }

// A typed number: 0 for an empty or unreadable text.
long numberOf(const std::string& text) {
    std::string t = text;
    trimLeft(t);
    trimRight(t);
    if (t.empty()) return 0;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    return end && *end == 0 ? v : 0;
}

// A connection, flexible connection or level: none for 0 or less, an empty text, or past the numbers.
int16_t connectionOf(const std::string& text, int limit) {
    const long v = numberOf(text);
    return v >= 1 && v < limit ? static_cast<int16_t>(v) : static_cast<int16_t>(NO_ENTITY);
}

}  // namespace

CrossTable::CrossTable(Workspace& ws) : ws_(ws), st_(ws.store) { build(); }

CrossAxis CrossTable::thirdKind() const {
    for (CrossAxis k : {CrossAxis::Teachers, CrossAxis::Groups, CrossAxis::Subjects})
        if (k != rowKind_ && k != columnKind_) return k;
    return CrossAxis::Subjects;
}

bool CrossTable::setRowKind(CrossAxis k) {
    if (k == columnKind_) return false;
    rowKind_ = k;
    build();
    return true;
}

bool CrossTable::setColumnKind(CrossAxis k) {
    if (k == rowKind_) return false;
    columnKind_ = k;
    build();
    return true;
}

const std::vector<std::string>& CrossTable::abbrevs(CrossAxis k) const { return entityAbbrevs_[static_cast<int>(k)]; }

const char* CrossTable::field(const SubjectLine& l, CrossAxis k) const {
    switch (k) {
        case CrossAxis::Teachers: return l.teacher;
        case CrossAxis::Groups: return l.group;
        case CrossAxis::Subjects: return l.subject;
    }
    return l.subject;
}

char* CrossTable::field(SubjectLine& l, CrossAxis k) const {
    return const_cast<char*>(field(static_cast<const SubjectLine&>(l), k));
}

int CrossTable::indexOf(CrossAxis k, const char* abbrev) const {
    const auto& m = entityIndex_[static_cast<int>(k)];
    const auto it = m.find(std::string(fieldText(abbrev, 5)));
    return it == m.end() ? -1 : it->second;
}

void CrossTable::build() {
    auto collect = [this](CrossAxis k, int count, auto&& abbrevOf) {
        auto& list = entityAbbrevs_[static_cast<int>(k)];
        auto& index = entityIndex_[static_cast<int>(k)];
        list.clear();
        index.clear();
        for (int i = 0; i < count; ++i) {
            list.emplace_back(abbrevOf(i));
            index.emplace(list.back(), i);  // the first of equal abbreviations
        }
    };
    collect(CrossAxis::Teachers, std::min(st_.teacherCount, static_cast<int>(st_.teachers.size())),
            [this](int i) { return fieldText(st_.teachers[static_cast<size_t>(i)].abbrev); });
    collect(CrossAxis::Groups, std::min(st_.groupCount, static_cast<int>(st_.groups.size())),
            [this](int i) { return fieldText(st_.groups[static_cast<size_t>(i)].abbrev); });
    collect(CrossAxis::Subjects, std::min(st_.subjectNameCount, static_cast<int>(st_.subjectNames.size())),
            [this](int i) { return fieldText(st_.subjectNames[static_cast<size_t>(i)].abbrev); });
    rowAbbrevs_ = abbrevs(rowKind_);
    columnAbbrevs_ = abbrevs(columnKind_);
    map_.assign(static_cast<size_t>((rows() + 1) * (columns() + 1)), -1);
    const int n = std::min(st_.lineCount, static_cast<int>(st_.lines.size()));
    for (int i = 0; i < n; ++i) {
        const SubjectLine& l = st_.lines[static_cast<size_t>(i)];
        if (!l.inUse()) continue;
        // An unknown entity puts the line in the headings, where it is not shown.
        cell(indexOf(rowKind_, field(l, rowKind_)) + 1, indexOf(columnKind_, field(l, columnKind_)) + 1) = i;
    }
    pending_.clear();
}

int CrossTable::lineAt(int r, int c) const {
    if (!valid(r, c)) return -1;
    return map_[static_cast<size_t>(r * (columns() + 1) + c)];
}

std::string CrossTable::cellText(int r, int c) const {
    const int line = lineAt(r, c);
    if (line < 0) return {};
    return std::string(fieldText(field(st_.lines[static_cast<size_t>(line)], thirdKind()), 5)).substr(0, 4);
}

bool CrossTable::joins(const SubjectLine& l, int r, int c) const {
    return l.inUse() && fieldText(field(l, rowKind_), 5) == rowHeading(r) &&
           fieldText(field(l, columnKind_), 5) == columnHeading(c);
}

int CrossTable::joiningLines(int r, int c) const {
    if (!valid(r, c)) return 0;
    int n = 0;
    for (int i = 0; i < st_.lineCount; ++i) n += joins(st_.lines[static_cast<size_t>(i)], r, c);
    return n;
}

bool CrossTable::hasMoreLines(int r, int c) const {
    const int n = joiningLines(r, c);
    return n > 1 || (n == 1 && lineAt(r, c) < 0);
}

CrossCellColours CrossTable::colours(int r, int c, int activeR, int activeC) const {
    const bool active = r == activeR && c == activeC;
    if (active && hasMoreLines(r, c)) return {kGrey, kYellow};
    const int line = lineAt(r, c);
    if (line < 0) return {};
    const SubjectLine& l = st_.lines[static_cast<size_t>(line)];
    const int activeLine = lineAt(activeR, activeC);
    if (realConnection(l.connection)) {
        // The lines taught at the same time as the active one stand out together.
        if (activeLine >= 0 && st_.lines[static_cast<size_t>(activeLine)].connection == l.connection)
            return {kBlack, kWhite};
        const Connection& con = st_.connections[static_cast<size_t>(l.connection)];
        return {con.backColour, con.fontColour};
    }
    if (active) return {kBlack, kWhite};
    const int s = findSubjectName(st_, fieldText(l.subject));
    if (s < 0) return {};
    const SubjectName& sn = st_.subjectNames[static_cast<size_t>(s)];
    return {sn.backColour, sn.fontColour};
}

CrossLineFields CrossTable::panel(int r, int c) const {
    CrossLineFields f;
    const int line = lineAt(r, c);
    if (line < 0) {
        auto set = [&f](CrossAxis k, const std::string& v) {
            (k == CrossAxis::Teachers ? f.teacher : k == CrossAxis::Groups ? f.group : f.subject) = v;
        };
        if (valid(r, c)) {
            set(rowKind_, rowHeading(r));
            set(columnKind_, columnHeading(c));
        }
        return f;
    }
    const SubjectLine& l = st_.lines[static_cast<size_t>(line)];
    f.subject = fieldText(l.subject);
    f.teacher = fieldText(l.teacher);
    f.group = fieldText(l.group);
    f.room = fieldText(l.room);
    f.pupils = numberOrEmpty(l.pupils);
    f.hours = fieldText(l.hours);
    f.sessions = fieldText(l.sessions);
    f.type = charOrEmpty(l.hourType);
    f.building = charOrEmpty(l.building);
    f.connection = connectionOrEmpty(l.connection);
    f.flexConnection = connectionOrEmpty(l.flexConnection);
    f.flexLevel = connectionOrEmpty(l.flexLevel);
    f.connectedSessions = fieldText(l.connectedSessions);
    return f;
}

void CrossTable::chooseThird(int r, int c, const std::string& abbrev) {
    if (!valid(r, c)) return;
    const int line = lineAt(r, c);
    if (line < 0) {
        pending_ = abbrev;
        return;
    }
    SubjectLine& l = st_.lines[static_cast<size_t>(line)];
    if (fieldText(field(l, thirdKind()), 5) == abbrev) return;
    // A line keeps a subject: an empty one would free its record.
    if (thirdKind() == CrossAxis::Subjects && abbrev.empty()) return;
    setField(field(l, thirdKind()), 5, abbrev);
    modified();
}

int CrossTable::firstFreeLine() const {
    const int n = std::min(kSubjectLineCapacity, static_cast<int>(st_.lines.size()));
    for (int i = 0; i < n; ++i)
        if (!st_.lines[static_cast<size_t>(i)].inUse()) return i;
    return -1;
}

int CrossTable::placeLine(const SubjectLine& line, int r, int c) {
    const int rec = firstFreeLine();
    if (rec < 0) return -1;
    SubjectLine& l = st_.lines[static_cast<size_t>(rec)];
    l = line;
    setField(field(l, rowKind_), 5, rowHeading(r));
    setField(field(l, columnKind_), 5, columnHeading(c));
    if (!l.inUse()) {
        // Only the subject's own kind can leave it empty here: the line would not be one.
        l = SubjectLine{};
        return -1;
    }
    st_.lineCount = std::max(st_.lineCount, rec + 1);
    cell(r, c) = rec;
    modified();
    return rec;
}

bool CrossTable::applyPanel(int r, int c, const CrossLineFields& f) {
    if (!valid(r, c)) return false;
    int line = lineAt(r, c);
    if (line < 0) {
        if (pending_.empty()) return false;
        SubjectLine fresh;
        setField(field(fresh, thirdKind()), 5, pending_);
        line = placeLine(fresh, r, c);
        if (line < 0) return false;
        pending_.clear();
    }
    SubjectLine& l = st_.lines[static_cast<size_t>(line)];
    const CrossLineFields before = panel(r, c);
    setField(l.room, f.room);
    l.pupils = static_cast<int16_t>(std::clamp<long>(numberOf(f.pupils), 0, 32767));
    setField(l.hours, f.hours);
    setField(l.sessions, f.sessions);
    l.hourType = f.type.empty() || f.type[0] == ' ' ? 0 : f.type[0];
    l.building = f.building.empty() || f.building[0] == ' ' ? 0 : f.building[0];
    l.connection = connectionOf(f.connection, kConnectionCount);
    l.flexConnection = connectionOf(f.flexConnection, kConnectionCount);
    l.flexLevel = connectionOf(f.flexLevel, 10);
    setField(l.connectedSessions, f.connectedSessions);
    const CrossLineFields after = panel(r, c);
    if (before.room != after.room || before.pupils != after.pupils || before.hours != after.hours ||
        before.sessions != after.sessions || before.type != after.type || before.building != after.building ||
        before.connection != after.connection || before.flexConnection != after.flexConnection ||
        before.flexLevel != after.flexLevel || before.connectedSessions != after.connectedSessions)
        modified();
    return true;
}

void CrossTable::otherLine(int r, int c) {
    if (!valid(r, c)) return;
    // The lines of a cell come round from the latest to the earliest, then an empty cell, ready for a
    // new line, and then the latest again.
    const int current = lineAt(r, c);
    const int from = current < 0 ? st_.lineCount - 1 : current - 1;
    int found = -1;
    for (int i = from; i >= 0 && found < 0; --i)
        if (joins(st_.lines[static_cast<size_t>(i)], r, c)) found = i;
    cell(r, c) = found;
    pending_.clear();
}

void CrossTable::newLine(int r, int c) {
    if (!valid(r, c)) return;
    cell(r, c) = -1;
    pending_.clear();
}

void CrossTable::clearLine(int line) {
    st_.lines[static_cast<size_t>(line)] = SubjectLine{};
    modified();
}

bool CrossTable::moveLine(int fromR, int fromC, int toR, int toC) {
    const int line = lineAt(fromR, fromC);
    if (line < 0 || !valid(toR, toC) || (fromR == toR && fromC == toC)) return false;
    const SubjectLine moved = st_.lines[static_cast<size_t>(line)];
    clearLine(line);
    otherLine(fromR, fromC);
    if (placeLine(moved, toR, toC) >= 0) return true;
    // No record to take it: it stays where it was.
    st_.lines[static_cast<size_t>(line)] = moved;
    cell(fromR, fromC) = line;
    return false;
}

bool CrossTable::copy(int r, int c) {
    const int line = lineAt(r, c);
    if (line < 0) return false;
    clipboard_ = st_.lines[static_cast<size_t>(line)];
    return true;
}

bool CrossTable::cut(int r, int c) {
    const int line = lineAt(r, c);
    if (!copy(r, c)) return false;
    clearLine(line);
    otherLine(r, c);
    return true;
}

bool CrossTable::remove(int r, int c) {
    const int line = lineAt(r, c);
    if (line < 0) return false;
    clearLine(line);
    cell(r, c) = -1;
    return true;
}

bool CrossTable::paste(int r, int c) {
    if (!clipboard_.inUse() || !valid(r, c)) return false;
    return placeLine(clipboard_, r, c) >= 0;
}

}  // namespace sestavan
