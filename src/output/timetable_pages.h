// The printed timetables as pages: one weekly timetable per teacher, group or room (several across a
// wide sheet, or one per sheet) and the overviews that give each entity one row.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "output/print_page.h"
#include "output/timetable_selection.h"
#include "store/cell_layout.h"
#include "store/day_hour_names.h"
#include "store/timetable_store.h"

namespace sestavan {

struct PrintOptions {
    TimetableSelection selection;
    Paper paper = Paper::A4;
    bool landscape = false;
    std::string schoolName;              // Windows-1252; printed in every header
    std::string programName = "Sestavan";
    std::string dateTime;                // of the list reports, e.g. "13/12/2026 10:30"
    PrintFont listFont;                  // the table font the list reports measure and print in
    // The individual comment of an entity (Windows-1252), for "Añadir comentarios".
    std::function<std::string(int entity)> comment;
};

// The school's name as the headers print it: the first line of the data comment.
std::string schoolNameOf(const TimetableStore& store);

// One timetable per selected entity of the kind, laid out by the view's layout and its print flags
// (draft, colour, lines, comments, subject list, one per sheet).
PrintDocument buildSingleTimetables(const TimetableStore& store, const DayHourNames& names, const CellLayout& layout,
                                    EntityKind kind, const PrintOptions& options);
// The overview: one row per selected entity, a column per day and hour shown, as many column pages as
// the columns need.
PrintDocument buildOverview(const TimetableStore& store, const DayHourNames& names, const CellLayout& layout,
                            EntityKind kind, const PrintOptions& options);

// The subject lines listed under an entity's timetable: subject abbreviation, group, subject name and
// teacher, one row per subject line that has sessions for it, at most 50.
struct SubjectListRow {
    std::string subject, group, subjectName, teacher;
};
std::vector<SubjectListRow> subjectList(const TimetableStore& store, EntityKind kind, int entity);

}  // namespace sestavan

namespace sestavan {
struct Workspace;
// The individual comments of a kind's entities, read once from the data's comments file; an entity
// without one gets an empty text.
std::function<std::string(int entity)> entityComments(const Workspace& ws, EntityKind kind);
}  // namespace sestavan
