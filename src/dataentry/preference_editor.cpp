#include "dataentry/preference_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "prepare/feasibility_checks.h"
#include "store/notations.h"
#include "store/text_encoding.h"
#include "tables/table_pages.h"

namespace sestavan {

namespace {

constexpr const char* kMarks = ".pxzado";

TableId tableOf(PreferenceMode m) {
    switch (m) {
        case PreferenceMode::Teacher: return TableId::Prof;
        case PreferenceMode::Group: return TableId::Grup;
        case PreferenceMode::Room: return TableId::Aula;
        default: return TableId::Asig;
    }
}

std::string trimmed(std::string s) {
    trimLeft(s);
    trimRight(s);
    return s;
}

}  // namespace

PreferenceEditor::PreferenceEditor(Workspace& ws) : ws_(ws) {}

DbfTable* PreferenceEditor::table() const {
    if (!ws_.tables || mode_ == PreferenceMode::None) return nullptr;
    DbfTable& t = ws_.tables->table(tableOf(mode_));
    if (record_ < 0 || record_ >= t.recordSlots() || t.isDeleted(record_)) return nullptr;
    return &t;
}

EntityRecord* PreferenceEditor::storeEntity() const {
    TimetableStore& st = ws_.store;
    std::vector<EntityRecord>* t = nullptr;
    int count = 0;
    switch (mode_) {
        case PreferenceMode::Teacher: t = &st.teachers, count = st.teacherCount; break;
        case PreferenceMode::Group: t = &st.groups, count = st.groupCount; break;
        case PreferenceMode::Room: t = &st.rooms, count = st.roomCount; break;
        default: return nullptr;
    }
    const int i = findEntityByAbbrev(*t, count, abbrev_);
    return i >= 0 ? &(*t)[static_cast<size_t>(i)] : nullptr;
}

SubjectLine* PreferenceEditor::storeLine() const {
    const DbfTable* t = table();
    if (mode_ != PreferenceMode::Line || !t) return nullptr;
    auto text = [t, this](const char* f) { return trimmed(t->value(record_, t->fieldIndex(f))); };
    const long n = DbfTable::parseInteger(text("NCON"));
    const int line = findLine(ws_.store, text("ASIG"), text("GRUP"), text("PROF"),
                              n >= 1 && n < kConnectionCount ? static_cast<int>(n) : NO_ENTITY);
    return line >= 0 ? &ws_.store.lines[static_cast<size_t>(line)] : nullptr;
}

void PreferenceEditor::showEntity(PreferenceMode kind, int tableRecord) {
    mode_ = kind;
    record_ = tableRecord;
    reload();
}

void PreferenceEditor::showLine(int tableRecord) {
    mode_ = PreferenceMode::Line;
    record_ = tableRecord;
    reload();
}

void PreferenceEditor::clear() {
    mode_ = PreferenceMode::None;
    record_ = -1;
    reload();
}

void PreferenceEditor::reload() {
    const DbfTable* t = table();
    if (!t) mode_ = PreferenceMode::None;
    abbrev_.clear();
    text_.clear();
    if (t) {
        abbrev_ = trimmed(t->value(record_, t->fieldIndex(mode_ == PreferenceMode::Line ? "ASIG" : "ABREV")));
        text_ = trimmed(t->value(record_, t->fieldIndex("PREF")));
    }
    const Parameters& p = ws_.store.params;
    grid_.assign(kMaxWeekSlots, '.');
    if (t && mode_ != PreferenceMode::Line) {
        const std::string first = t->value(record_, t->fieldIndex("CUAD1"));
        // CUAD1 holds the first slots at its full width; a short one is padded with free slots.
        std::string all = first;
        all.resize(kCuad1Slots, '.');
        all += t->value(record_, t->fieldIndex("CUAD2"));
        for (int s = 0; s < p.weekSlots() && s < static_cast<int>(all.size()); ++s)
            grid_[static_cast<size_t>(s)] = std::strchr(kMarks, all[static_cast<size_t>(s)]) && all[static_cast<size_t>(s)]
                                                 ? all[static_cast<size_t>(s)]
                                                 : '.';
    }
    rebuildLayers();
}

void PreferenceEditor::rebuildLayers() {
    const Parameters& p = ws_.store.params;
    textMarks_.assign(kMaxWeekSlots, '.');
    if (mode_ != PreferenceMode::None) {
        const PreferenceCodes codes = parsePreferences(text_, p);
        applyCodes(textMarks_.data(), codes.data(), 1, p);
    }
    shown_.assign(static_cast<size_t>(mode_ == PreferenceMode::None ? 0 : p.weekSlots()), '.');
    for (size_t s = 0; s < shown_.size(); ++s)
        shown_[s] = textMarks_[s] != '.' || mode_ == PreferenceMode::Line ? textMarks_[s] : grid_[s];
}

std::string PreferenceEditor::caption() const {
    if (mode_ == PreferenceMode::None) return "Preferencias";
    return "Preferencias: " + toUtf8(abbrev_);
}

char PreferenceEditor::markOfKey(char key) {
    const char c = (key >= 'A' && key <= 'Z') ? static_cast<char>(key - 'A' + 'a') : key;
    return c && std::strchr(kMarks, c) ? c : '.';
}

char PreferenceEditor::nextMark(char mark) {
    const char* p = mark ? std::strchr(kMarks, mark) : nullptr;
    if (!p || !p[1]) return kMarks[0];
    return p[1];
}

bool PreferenceEditor::setMark(int slot, char mark) {
    if (!editable() || !inRange(slot) || setByText(slot)) return false;
    mark = markOfKey(mark);
    // A week of whole hours keeps both halves of an hour alike.
    const bool whole = ws_.store.params.halfHours == 0;
    const int from = whole ? slot & ~1 : slot, to = whole ? (slot | 1) : slot;
    bool changed = false;
    for (int s = from; s <= to && s < slotCount(); ++s) {
        changed |= grid_[static_cast<size_t>(s)] != mark;
        grid_[static_cast<size_t>(s)] = mark;
    }
    if (!changed) return false;
    writeGrid();
    rebuildLayers();
    return true;
}

bool PreferenceEditor::setText(const std::string& typed) {
    if (mode_ == PreferenceMode::None) return false;
    std::string t = trimmed(typed);
    const std::string formatted = formatPreferences(parsePreferences(t, ws_.store.params));
    // A part the notation does not know is dropped by the round trip: the text is refused.
    if (formatted.size() < t.size()) return false;
    if (t.size() > 100) return false;
    if (formatted == text_) return true;
    text_ = formatted;
    writeText();
    rebuildLayers();
    return true;
}

void PreferenceEditor::writeGrid() {
    DbfTable* t = table();
    const int n = ws_.store.params.weekSlots();
    const std::string all(grid_.begin(), grid_.begin() + n);
    if (t) {
        t->setValue(record_, t->fieldIndex("CUAD1"), all.substr(0, std::min<size_t>(all.size(), kCuad1Slots)));
        t->setValue(record_, t->fieldIndex("CUAD2"), all.size() > kCuad1Slots ? all.substr(kCuad1Slots) : std::string());
    }
    if (EntityRecord* e = storeEntity())
        for (int s = 0; s < n && s < static_cast<int>(e->availability.size()); ++s)
            e->availability[static_cast<size_t>(s)] = grid_[static_cast<size_t>(s)];
    ws_.dataModified = true;
}

void PreferenceEditor::writeText() {
    const PreferenceCodes codes = parsePreferences(text_, ws_.store.params);
    // The line is found by its old texts before its row changes.
    SubjectLine* line = storeLine();
    if (DbfTable* t = table()) t->setValue(record_, t->fieldIndex("PREF"), text_);
    if (mode_ == PreferenceMode::Line) {
        if (line) std::memcpy(line->preferences, codes.data(), codes.size());
    } else if (EntityRecord* e = storeEntity()) {
        std::memcpy(e->preferences, codes.data(), sizeof e->preferences);
    }
    ws_.dataModified = true;
}

void PreferenceEditor::copy() {
    if (mode_ == PreferenceMode::None) return;
    clipGrid_ = grid_;
    clipText_ = text_;
    clipboardFull_ = true;
}

void PreferenceEditor::cut() {
    if (mode_ == PreferenceMode::None) return;
    copy();
    if (editable()) {
        std::fill(grid_.begin(), grid_.end(), '.');
        writeGrid();
    }
    text_.clear();
    writeText();
    rebuildLayers();
}

bool PreferenceEditor::paste() {
    if (!clipboardFull_ || mode_ == PreferenceMode::None) return false;
    if (editable()) {
        grid_ = clipGrid_;
        writeGrid();
    }
    text_ = clipText_;
    writeText();
    rebuildLayers();
    return true;
}

double PreferenceEditor::totalHours() const {
    const DbfTable* t = table();
    if (!t) return 0;
    const TimetableStore& st = ws_.store;
    if (mode_ == PreferenceMode::Line)
        return 0.5 * std::max(0, halfHourCount(trimmed(t->value(record_, t->fieldIndex("NHORAS"))))) ;
    int slots = 0;
    for (int i = 0; i < st.lineCount; ++i) {
        const SubjectLine& l = st.lines[static_cast<size_t>(i)];
        if (!l.inUse()) continue;
        const char* f = mode_ == PreferenceMode::Teacher ? l.teacher : mode_ == PreferenceMode::Group ? l.group : l.room;
        if (fieldText(f, 5) == abbrev_) slots += std::max(0, halfHourCount(fieldText(l.hours)));
    }
    if (mode_ == PreferenceMode::Teacher)
        for (int a = 0; a < st.assignmentCount; ++a) {
            const Assignment& as = st.assignments[static_cast<size_t>(a)];
            for (int i = 0; i < 10; ++i)
                if (fieldText(as.teachers[i]) == abbrev_)
                    slots += assignmentHours(ws_, fieldText(as.subject), fieldText(as.level), fieldText(as.course)) *
                             as.groupCounts[i];
        }
    return 0.5 * slots;
}

double PreferenceEditor::realHours() const {
    if (mode_ == PreferenceMode::Line) return totalHours();
    const EntityRecord* e = storeEntity();
    if (!e) return 0;
    const TimetableStore& st = ws_.store;
    const EntityKind kind = mode_ == PreferenceMode::Teacher ? EntityKind::Teacher
                            : mode_ == PreferenceMode::Group ? EntityKind::Group
                                                             : EntityKind::Room;
    return 0.5 * classHoursOf(ws_, kind, static_cast<int>(e - entityTable(st, kind).data()));
}

double PreferenceEditor::availableHours() const {
    if (mode_ == PreferenceMode::None) return 0;
    const PreferenceCodes codes = parsePreferences(text_, ws_.store.params);
    return 0.5 * availableSlots(grid_.data(), codes.data(), ws_.store.params);
}

std::string PreferenceEditor::counterLine() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Tot:%3.1f Real:%3.1f Disp:%3.1f ", totalHours(), realHours(), availableHours());
    return buf;
}

}  // namespace sestavan
