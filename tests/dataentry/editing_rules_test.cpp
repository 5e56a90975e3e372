// Which editing commands apply where the cursor stands, and the run of rows a Shift-click chooses.
#include <gtest/gtest.h>

#include "dataentry/editing_rules.h"

using namespace sestavan;

namespace {

EditingState grid() {
    EditingState s;
    s.onGrid = true;
    s.gridEmpty = false;
    return s;
}

std::string flags(const EditingCommands& c) {
    // One letter per command, '-' when greyed: cut copy paste delete insert suppress recover filter find.
    std::string f;
    for (auto [on, letter] : {std::pair{c.cut, 'X'}, {c.copy, 'C'}, {c.paste, 'V'}, {c.erase, 'B'}, {c.insert, 'I'},
                              {c.suppress, 'S'}, {c.recover, 'R'}, {c.filter, 'F'}, {c.find, 'U'}})
        f += on ? letter : '-';
    return f;
}

TEST(EditingRules, CommandsFollowTheGridItsRowsAndWhatWasKept) {
    struct Case {
        const char* what;
        EditingState state;
        const char* expected;
    };
    std::vector<Case> cases;
    cases.push_back({"no grid (summary, comments)", EditingState{}, "---------"});
    cases.push_back({"a grid with nothing chosen", grid(), "----IS--U"});
    EditingState chosen = grid();
    chosen.selection = true;
    cases.push_back({"rows chosen", chosen, "XC-BIS--U"});
    EditingState empty = grid();
    empty.gridEmpty = true;
    empty.selection = true;
    cases.push_back({"an empty table: only a new line and find", empty, "----I---U"});
    EditingState lines = chosen;
    lines.subjectLines = true;
    cases.push_back({"the subject lines add the filter", lines, "XC-BIS-FU"});
    EditingState copied = grid();
    copied.kept = KeptRows::CutOrCopied;
    copied.keptMatches = true;
    cases.push_back({"rows copied from this table paste", copied, "--V-IS--U"});
    EditingState otherTable = copied;
    otherTable.keptMatches = false;
    cases.push_back({"rows of another table do not", otherTable, "----IS--U"});
    EditingState spreadsheet = otherTable;
    spreadsheet.clipboardText = true;
    cases.push_back({"text from a spreadsheet pastes anywhere", spreadsheet, "--V-IS--U"});
    EditingState suppressed = grid();
    suppressed.kept = KeptRows::Suppressed;
    suppressed.keptMatches = true;
    cases.push_back({"a suppressed row is recovered, not pasted", suppressed, "----ISR-U"});
    EditingState locked = chosen;
    locked.rowsLocked = true;
    locked.kept = KeptRows::Suppressed;
    locked.keptMatches = true;
    cases.push_back({"entities held by an open solution keep their rows", locked, "-C------U"});
    EditingState cross;
    cross.onCross = true;
    cases.push_back({"an empty cross cell", cross, "---------"});
    cross.crossCellHoldsLine = true;
    cases.push_back({"a cross cell with its line", cross, "XC-B-----"});
    cross.crossCellHoldsLine = false;
    cross.crossLineKept = true;
    cases.push_back({"an empty cross cell after a copy", cross, "--V------"});
    for (const Case& c : cases) {
        const EditingCommands got = editingCommands(c.state);
        EXPECT_EQ(flags(got), c.expected) << c.what;
        EXPECT_TRUE(got.preferences) << c.what;
    }
}

TEST(EditingRules, ShiftClickRunsFromTheFirstChosenDownOrToTheLastChosen) {
    struct Case {
        std::vector<int> chosen;
        int clicked;
        std::optional<std::pair<int, int>> run;
    };
    const Case cases[] = {
        {{}, 5, std::nullopt},
        {{2}, 6, std::pair{2, 6}},
        {{8}, 3, std::pair{3, 8}},
        // The first chosen decides before the last.
        {{7, 1}, 4, std::nullopt},
        {{7, 9}, 4, std::pair{4, 9}},
        {{1, 7}, 4, std::pair{1, 4}},
        // The clicked row itself does not count.
        {{4}, 4, std::nullopt},
        {{4, 9}, 4, std::pair{4, 9}},
        // First chosen below the click and last above it: nothing.
        {{9, 2}, 5, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(shiftClickRun(c.chosen, c.clicked), c.run) << c.clicked;
}

}  // namespace
