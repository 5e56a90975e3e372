// Which editing commands of the data window apply to what the timetabler stands on: the tab, the grid
// with the cursor, its chosen rows, the rows last kept, and whether an open solution holds the
// entities in place. A command that does not apply is greyed out rather than silently doing nothing.
#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace sestavan {

// How the rows kept for pasting or recovering got there.
enum class KeptRows { None, CutOrCopied, Suppressed };

struct EditingState {
    // The cursor is in a grid of rows (not the cross table, the summary or the comments).
    bool onGrid = false;
    // The grid's table has no rows.
    bool gridEmpty = true;
    // At least one row or cell of the grid is chosen.
    bool selection = false;
    // The grid takes no new rows and loses none (the entities while a solution is open).
    bool rowsLocked = false;
    // The grid is the subject lines'.
    bool subjectLines = false;
    // The kept rows, and whether they came from the grid's own table.
    KeptRows kept = KeptRows::None;
    bool keptMatches = false;
    // The clipboard holds text another program (a spreadsheet) can have put there.
    bool clipboardText = false;

    // The cross table: the active cell holds a line, and a line was cut or copied from a cell.
    bool onCross = false;
    bool crossCellHoldsLine = false;
    bool crossLineKept = false;
};

struct EditingCommands {
    bool cut = false, copy = false, paste = false, erase = false;
    bool insert = false, suppress = false, recover = false;
    bool filter = false, find = false;
    // The preference window's switch can be turned on any tab: it shows where it applies.
    bool preferences = true;
};

EditingCommands editingCommands(const EditingState& s);

// The rows a Shift-click chooses. `chosen` lists the rows already chosen in the order they were
// chosen: the run goes from the first of them down to the clicked row when that one lies above it,
// otherwise from the clicked row down to the last of them when that one lies below; otherwise nothing
// is added. The clicked row itself does not count as chosen. The run, first and last row included.
std::optional<std::pair<int, int>> shiftClickRun(const std::vector<int>& chosen, int clicked);

}  // namespace sestavan
