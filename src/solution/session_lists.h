// The eight lists of sessions by state that the solution window shows on its tabs ("Sin colocar",
// "Colocadas", "Fijas", "Marcadas", "Reasignadas", "No cumplen prohib.", "No cumplen prefer.", "No cumplen
// alter."), as rows and filled into their working tables. Only first parts of sessions are listed.
#pragma once

#include <string>
#include <vector>

#include "store/workspace.h"
#include "tables/working_tables.h"

namespace sestavan {

enum class SessionList { Unplaced, Placed, Fixed, Marked, Reassigned, NotProhibitions, NotPreferences, NotAlternation };

// One row, its values in the working table's field order: POSICION, NUM, ASIG, PROF, PROFR, GRUP, GRUPR,
// AULA, AULAR, SESION, TIPO, CON, CONFLEX, NIVELCON, DIAHORA.
struct SessionListRow {
    int session = -1;
    std::vector<std::string> values;
};

TableId sessionListTable(SessionList list);
std::vector<SessionListRow> sessionListRows(const Workspace& ws, SessionList list);
// Empties the list's working table and fills it; false when the workspace has no working tables.
bool fillSessionList(Workspace& ws, SessionList list);

}  // namespace sestavan
