// What the session editor changes in a solution besides placing: reassigning an unplaced session to
// another teacher, group or room, splitting a block into single hours, the free texts of a cell, and the
// tidying when the editor closes. Questions and errors go through the Host; each call leaves the store
// as it was when it refuses.
#pragma once

#include <array>
#include <string>

#include "store/workspace.h"

namespace sestavan {

// The codes typed in the three "Reasignar a:" lookups.
struct ReassignCodes {
    std::string teacher, group, room;
};

// The codes a session is reassigned to (empty where it is not), as the lookups show them.
ReassignCodes reassignedCodes(const TimetableStore& store, int session);

// Applies the typed codes to an unplaced session, teacher then group then room. A code equal to the
// session's own one (or empty) takes the reassignment away; another code (a pattern stands for any
// teacher, an unknown code for none) is given to the session and to the units of its block in the ring
// (the room also to the ring's sessions of the same teacher). When another session of the ring already
// has that teacher, group or room the person is asked first; a "no" leaves that reassignment and the
// following ones undone and answers false. A placed session is left alone (answers true).
bool applyReassignment(Workspace& ws, int session, const ReassignCodes& typed);

// Whether "Disgregar" can split the session's block: more than one hour and no flexible connection.
bool canSplitBlock(const TimetableStore& store, int session);
// Makes every unit of the session's block (of every line of its connection, when it has one) a one-hour
// session of its own, listed as split off. Units of a connection stay linked with the units taught at
// the same time. Placed units keep their cells. False when the session cannot be split.
bool splitBlock(Workspace& ws, int session);

// The first free-text record not in use, -1 when all are (the limit message is then shown).
int freeTextForEditing(Workspace& ws);
inline constexpr const char* kFreeTextLimit = "Se ha alcanzado el l\xEDmite de textos libres disponible (%d)";

// The free text of a cell as the "Texto libre" tab edits it.
struct FreeTextEdit {
    std::array<std::string, 5> lines;
    std::string teacher, group, room;
};
// Writes the texts and codes into record (or the first unused one when record is -1) at slot. Each
// code must name an entity whose cell is free of sessions ("Profesor desconocido", "El profesor tiene la
// celda ocupada por una sesión normal", ...: the error is shown and nothing changes, answer -1). Without
// any code the record is cleared. Answers the record written.
int writeFreeText(Workspace& ws, int record, int slot, const FreeTextEdit& edit);

// Tidies the ring of a session when the editor closes: a negative chosen teacher becomes none, and a
// wildcard teacher without chosen teacher gets one from the assignment row.
void finishSessionEdit(Workspace& ws, int session);

}  // namespace sestavan
