#include "dataentry/editing_rules.h"

namespace sestavan {

EditingCommands editingCommands(const EditingState& s) {
    EditingCommands c;
    if (s.onCross) {
        // A cell of the cross table: copy and delete need its line; paste a line kept before.
        c.copy = c.cut = c.erase = s.crossCellHoldsLine;
        c.paste = s.crossLineKept;
        return c;
    }
    if (!s.onGrid) return c;
    c.find = true;
    c.filter = s.subjectLines;
    const bool rows = !s.gridEmpty && s.selection;
    c.copy = rows;
    // Rows that must stay (an open solution refers to them) are neither cut, deleted nor suppressed;
    // their cells still take typed values.
    c.cut = c.erase = rows && !s.rowsLocked;
    c.insert = !s.rowsLocked;
    c.suppress = !s.rowsLocked && !s.gridEmpty;
    c.recover = !s.rowsLocked && s.kept == KeptRows::Suppressed && s.keptMatches;
    c.paste = (s.kept == KeptRows::CutOrCopied && s.keptMatches && !s.rowsLocked) || s.clipboardText;
    return c;
}

std::optional<std::pair<int, int>> shiftClickRun(const std::vector<int>& chosen, int clicked) {
    std::vector<int> others;
    for (int r : chosen)
        if (r != clicked) others.push_back(r);
    if (others.empty()) return std::nullopt;
    if (others.front() < clicked) return std::make_pair(others.front(), clicked);
    if (others.back() > clicked) return std::make_pair(clicked, others.back());
    return std::nullopt;
}

}  // namespace sestavan
