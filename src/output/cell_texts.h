// What a timetable cell shows: for one teacher, group or room and one half-hour slot, the lines of the
// cell with the text of every element of the view's cell layout (subject, teacher, room, start time ...).
// The solution window paints these texts, the printed timetables and web pages lay them out, and the
// clipboard copy joins them; all of them ask here so the four never differ.
//
// Texts are Windows-1252, like every text of the core.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "store/cell_layout.h"
#include "store/day_hour_names.h"
#include "store/timetable_store.h"

namespace sestavan {

// The teacher, group and room a session is taught by, to and in: the reassigned one when set, else the
// line's; for a teacher or room still to be chosen ("*") the one chosen for the session. NO_ENTITY when
// the session has none.
int sessionTeacher(const Session& s);
int sessionGroup(const Session& s);
int sessionRoom(const Session& s);
// The session's entity of a kind.
int sessionEntity(const Session& s, EntityKind kind);

// One line of a cell.
struct CellLine {
    int session = -1;  // the session shown on this line, -1 for none
    // The text of each element slot of the layout (empty for unused slots and missing entities).
    std::array<std::string, kCellElements> texts;
    std::string freeText;  // the free text of an empty slot, one per line

    bool empty() const;
};

// The content of one half (or one whole hour) of a cell.
struct CellContent {
    std::vector<CellLine> lines;  // the layout's line count
    // The sessions here are the next units of exactly the blocks that started one step earlier: the cell
    // prints nothing of its own and the box above stretches over it (never on a day's first hour).
    bool continuation = false;
    int firstSession = -1;  // the session of line 0 (for the subject's colours), -1 when none
    bool hasFreeText = false;
    // Sessions that start here but find no line of the layout (three options at once in a cell of two
    // lines): the screen, the paper and the web pages show hiddenMark(hidden) so that nothing is cut
    // without a sign.
    int hidden = 0;
};

// "+n": the sign of a cell that holds more sessions than it has lines. Empty for none.
std::string hiddenMark(int hidden);

// Builds the cells of one view. It caches per entity what it needs more than once (the preference marks),
// so a whole page or week is cheap to fill.
class CellTexts {
public:
    CellTexts(const TimetableStore& store, const DayHourNames& names, const CellLayout& layout, EntityKind kind);

    // The cell of `entity` at week slot `slot` (the first slot of the hour, or with half hours either
    // half). Without half hours a cell covers the hour's two slots.
    CellContent cell(int entity, int slot) const;

    // The text of one element code for a session, or for an empty slot (only "Pref", "Hora" and "Dura"
    // may give text there). firstLine: the element stands on the first line of the cell or of its half.
    std::string elementText(std::string_view code, int entity, int session, int slot, bool firstLine) const;

    // The texts of a line joined by one space, in slot order (the clipboard's form); the free text when
    // the line has no session.
    static std::string joined(const CellLine& line);

    const CellLayout& layout() const { return layout_; }
    EntityKind kind() const { return kind_; }
    // Slots of one step of the cell grid: 1 with half hours, 2 without.
    int step() const { return store_.params.halfHours ? 1 : 2; }

private:
    char preferenceMark(int entity, int slot) const;
    std::string duration(int entity, int session, int slot) const;
    bool isContinuation(int entity, int slot, const std::vector<int>& here) const;
    std::vector<int> sessionsStartingAt(int entity, int slot) const;
    const FreeText* freeTextAt(int entity, int slot) const;

    const TimetableStore& store_;
    const DayHourNames& names_;
    CellLayout layout_;
    EntityKind kind_;
    int lastElement_ = -1;
    bool merge_ = false;
    mutable std::vector<std::string> prefGrids_;  // per entity, built on first use
};

}  // namespace sestavan
