// Carrying a solution over to changed data ("reorganización"). Sessions are derived from the subject
// lines, so after the data change they are numbered again; the old timetable is then laid onto the new
// sessions block by block, wherever an old block is still the same lesson: positions, fixed and marked
// states, the chosen and the reassigned teachers, groups and rooms go with it. Sessions that no longer
// fit are left unplaced and the user is told.
#pragma once

#include <string_view>

#include "store/workspace.h"

namespace sestavan {

// Texts of the rebuild (Windows-1252).
inline constexpr const char* kRebuildNoMemory = "Memoria insuficiente para regenerar.";
inline constexpr const char* kNoSolutionInMemory = "No hay soluci\xF3n en memoria.";
inline constexpr const char* kNoSubjectsToPlace = "No hay asignaturas para colocar.";
inline constexpr const char* kKeepFreeTexts = "Esta soluci\xF3n contiene textos libres. \xBF" "Conservarlos?";
inline constexpr const char* kSessionsRemoved =
    "Se han quitado algunas sesiones debido a los cambios efectuados en los datos.\n\n";
inline constexpr const char* kAutoReorganiseOn =
    "Tenga en cuenta que est\xE1 activada la reorganizaci\xF3n autom\xE1tica.";

// Renumbers the sessions from the current data and carries the current timetable over to them. Free
// texts stay. On success the solution is in step with the data and its version becomes "F"; false when
// memory runs out or the session numbering refuses the data (it has said why): the timetable then stays
// as it was, still out of step.
bool rebuildSolution(Workspace& ws);

// The rebuild as the menu command and the generation run start it: refuses without a solution or
// without subject lines; for the generation modes "PonerNoColocadas" and "PonerTodas" (mode) asks
// whether to keep the free texts first. Automatic reorganisation is off while it runs.
bool reorganise(Workspace& ws, std::string_view mode = {});

// The menu command "&Reorganizar sistema" once the data window has stored its pending edits: the
// solution is taken as out of step and rebuilt.
bool reorganiseSystem(Workspace& ws);

}  // namespace sestavan
