// What a timetable grid of the solution window shows, without painting: the view kinds, the grid
// geometry of single views and overviews, the cursor cell a grid cell stands for, the session and free
// text in a cell, and the summary label. (The texts of a cell come from output/cell_texts.h.) The window's
// models and delegate, the batch front end and the tests share these answers, so the mouse, the keyboard
// and the painting never disagree. No Qt here: the window only paints what this says.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/cell_layout.h"
#include "store/day_hour_names.h"
#include "solution/solution_editor.h"
#include "store/workspace.h"

namespace sestavan {

// The view kinds of a solution window.
enum ViewKind : int {
    kKindOther = 0,
    kKindTeacher = 1,
    kKindGroup = 2,
    kKindRoom = 3,
    kKindTeachers = 4,
    kKindGroups = 5,
    kKindRooms = 6,
};

inline bool isSingleView(int kind) { return kind >= kKindTeacher && kind <= kKindRoom; }
inline bool isOverview(int kind) { return kind >= kKindTeachers && kind <= kKindRooms; }
inline bool isGridKind(int kind) { return isSingleView(kind) || isOverview(kind); }
// The cell layout a kind is drawn with (one per view kind, in the configuration's order).
int layoutIndexOf(int kind);
EntityKind entityOfKind(int kind);

// The hours a layout shows, 0-based and clamped to the day: first..last inclusive.
struct HourRange {
    int first = 0;
    int last = -1;
    int count() const { return last - first + 1; }
};
HourRange visibleHours(const Parameters& p, const CellLayout& layout);

// A cell of a timetable as the operations address it (kind, row, day, half-hour index within the day).
inline int slotOf(const Parameters& p, const CursorCell& c) { return c.day * p.slotsPerDay() + c.halfHour; }
inline bool sameCell(const CursorCell& a, const CursorCell& b) {
    return a.kind == b.kind && a.row == b.row && a.day == b.day && a.halfHour == b.halfHour;
}

// The cursor cell of grid column col and row row, counted with the heading column and row as 0 (as
// the window's grids number them); lowerHalf says the lower half of the cell is meant. Nothing for a
// heading, a row past the entities, an hour outside the shown ones or a day past the week.
std::optional<CursorCell> gridCell(const TimetableStore& store, int kind, const CellLayout& layout, int currentEntity,
                                   int col, int row, bool lowerHalf);
// The grid column and row (heading counted as 0) that show a cursor cell, or (-1, -1).
std::pair<int, int> gridPosition(const TimetableStore& store, int kind, const CellLayout& layout, const CursorCell& c);

// Grid sizes in cells, heading column and row included.
int gridColumnCount(const TimetableStore& store, int kind, const CellLayout& layout);
int gridRowCount(const TimetableStore& store, int kind, const CellLayout& layout);

// The session in a cell's entity grid (-1 none), and the free text of the cell's entity there (-1 none).
int cellOccupant(const TimetableStore& store, const CursorCell& c);
int freeTextAt(const TimetableStore& store, const CursorCell& c);

// Sessions related to the one under the cursor (same subject line, or same connection when it has one).
bool relatedSessions(const TimetableStore& store, int cursorSession, int s);

// The summary label of a single view.
std::string summaryLabel(Workspace& ws, EntityKind e, int row);

// Per-teacher figures of "Info. prof": placed, unplaced, gaps and spans, all in slots.
struct TeacherFigures {
    int placed = 0, unplaced = 0, gaps = 0, span = 0;
};
TeacherFigures entityFigures(Workspace& ws, EntityKind e, int row);

}  // namespace sestavan
