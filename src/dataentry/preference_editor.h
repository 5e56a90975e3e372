// The availability grid and preference text of one teacher, group, room or subject line, as the
// preference window shows and edits them: three layers of marks (the grid, what the preference text
// sets, and what is shown), the editing of a slot and of the text, the window's own clipboard and the
// counter line. Every change is written at once into the record's row of its working table and into
// the store, so nothing typed waits on a focus change.
#pragma once

#include <string>
#include <vector>

#include "store/workspace.h"
#include "tables/working_tables.h"

namespace sestavan {

enum class PreferenceMode { None, Teacher, Group, Room, Line };

class PreferenceEditor {
public:
    explicit PreferenceEditor(Workspace& ws);

    // A teacher, group or room: its row in its working table.
    void showEntity(PreferenceMode kind, int tableRecord);
    // A subject line: its row in the subject-line table (the store line is found by its texts).
    void showLine(int tableRecord);
    void clear();
    // Rebuilds the layers from the row (after a change made elsewhere).
    void reload();

    PreferenceMode mode() const { return mode_; }
    // "Preferencias: " and the abbreviation, or the line's subject (UTF-8).
    std::string caption() const;
    // Entities take marks in their grid; a subject line shows its text's marks only.
    bool editable() const { return mode_ != PreferenceMode::None && mode_ != PreferenceMode::Line; }
    int slotCount() const { return static_cast<int>(shown_.size()); }
    static int slotOf(const Parameters& p, int day, int hour, int half) {
        return day * p.hoursPerDay * 2 + hour * 2 + half;
    }
    char shown(int slot) const { return inRange(slot) ? shown_[static_cast<size_t>(slot)] : '.'; }
    // Whether the preference text decides the slot (the grid cannot change it there).
    bool setByText(int slot) const { return inRange(slot) && textMarks_[static_cast<size_t>(slot)] != '.'; }
    const std::string& text() const { return text_; }

    // The mark a typed key enters: the marks themselves, capitals as small letters, anything else '.'.
    static char markOfKey(char key);
    // The mark after this one in the space bar's round . p x z a d o.
    static char nextMark(char mark);
    // Sets a slot (both halves of the hour when the week has no half hours). False when the slot keeps
    // its mark: a subject line, a slot the text decides, or the same mark.
    bool setMark(int slot, char mark);
    // A new preference text: false (and nothing changed) when it does not read back as typed.
    bool setText(const std::string& text);

    // The window's clipboard of one grid and one text.
    void copy();
    void cut();
    bool paste();
    bool canPaste() const { return clipboardFull_; }

    // The counter line "Tot:... Real:... Disp:..." in hours.
    double totalHours() const;
    double realHours() const;
    double availableHours() const;
    std::string counterLine() const;

private:
    bool inRange(int slot) const { return slot >= 0 && slot < slotCount(); }
    DbfTable* table() const;
    EntityRecord* storeEntity() const;
    SubjectLine* storeLine() const;
    void rebuildLayers();
    void writeGrid();
    void writeText();

    Workspace& ws_;
    PreferenceMode mode_ = PreferenceMode::None;
    int record_ = -1;        // row in the working table
    std::string abbrev_;     // the entity's abbreviation, or the line's subject
    std::vector<char> grid_, textMarks_, shown_;
    std::string text_;
    std::vector<char> clipGrid_;
    std::string clipText_;
    bool clipboardFull_ = false;
};

}  // namespace sestavan
