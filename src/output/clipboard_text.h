// The clipboard copy of the timetables of a view: tab-separated rows that a word processor or a
// spreadsheet pastes as tables. Single timetables give one block each; overviews one row per entity and
// cell line.
#pragma once

#include <string>

#include "output/timetable_selection.h"
#include "store/cell_layout.h"
#include "store/day_hour_names.h"
#include "store/timetable_store.h"

namespace sestavan {

inline constexpr size_t kClipboardLimit = 100000;

struct ClipboardOptions {
    TimetableSelection selection;
    bool marks = true;   // "QINICIO" / "QFIN" around each block (single timetables)
    bool ident = false;  // a row with the entity's abbreviation (single timetables)
    bool days = false;   // a row of day names
    bool hours = false;  // hour labels
};

struct ClipboardText {
    std::string text;  // Windows-1252
    bool cut = false;  // the copy was longer than the clipboard buffer and ends at the last whole row that fit
};

// The text of the view (one of the six CellLayoutView values) with its layout. currentEntity is the
// entity the view shows; without one (-1) nothing is copied.
ClipboardText clipboardText(const TimetableStore& store, const DayHourNames& names, const CellLayout& layout,
                            int view, int currentEntity, const ClipboardOptions& options);

}  // namespace sestavan
