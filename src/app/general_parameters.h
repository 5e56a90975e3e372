// The week and the daily limits of the general parameters: days, hours per day, the six cuts, the
// teachers' maximum and minimum hours a day and the half-hour mode; and the resize of every grid when
// the week changes size.
#pragma once

#include <functional>

#include "store/workspace.h"

namespace sestavan {

// The values the general-parameters dialog shows and takes.
struct GeneralParameters {
    int days = 5;
    int hoursPerDay = 6;
    int cuts[6] = {0, 0, 0, 0, 0, 0};
    int maxHoursPerTeacherDay = 5;
    int minHoursPerTeacherDay = 2;
    bool halfHours = false;
};

GeneralParameters currentGeneralParameters(const Parameters& p);
// Puts back the cuts, limits and half hours taken before (the week size is not touched) and the data's
// modified mark: a dialog cancelled after a refused OK leaves the values it found.
void restoreGeneralParameters(Workspace& ws, const GeneralParameters& v, bool dataModified);

// What the dialog's OK ended in.
struct GeneralParametersResult {
    int modalResult = answer::Ok;  // answer::Ok, or answer::Abort to show the dialog again
    bool weekChanged = false;      // days or hours per day were changed (the grids were resized)
};

// The OK of the general-parameters dialog. Cuts, limits and half hours are taken at once, and a change of
// any of them marks the data modified; cuts that are not packed to the left or that lie past the day's
// last hour, and a minimum above the maximum, give Abort, so the dialog opens again with the values just
// stored. A new week
// size is refused while a solution is loaded and asked for otherwise; when it goes ahead,
// closeChildWindows runs before the grids are resized, and dataModified is set.
GeneralParametersResult acceptGeneralParameters(Workspace& ws, const GeneralParameters& v,
                                                const std::function<void()>& closeChildWindows);

// Resizes the availability and occupancy grids of every group, teacher and room in use to newDays days of
// newHours hours, keeping the part of the week both sizes share ('.' and -1 elsewhere). The current
// days and hoursPerDay must still describe the old grids; this does not change them. Nothing happens
// outside 1..7 days and 1..20 hours. When memory runs out the old grids are all kept and false returned.
bool resizeGrids(Workspace& ws, int newDays, int newHours);

}  // namespace sestavan
