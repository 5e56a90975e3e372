// The four validations of the data: each writes a heading and one row per fault into the error table,
// and tidies what it reads (trailing blanks, characters after the session texts, unknown grid
// characters). While validationEnabled is off they do nothing.
#pragma once

#include <string_view>

#include "store/workspace.h"

namespace sestavan {

void checkSubjectNames(Workspace& ws);
// Recomputes the number of subject lines, then validates every line in use.
void checkSubjectLines(Workspace& ws);
void checkSubjectLine(Workspace& ws, int i);
// Validates every assignment row, then the rows against the subject lines with teacher '*'.
void checkAssignments(Workspace& ws);
// kind "Grup", "Prof" or "Aula" (any case); index -1 for every record. 1 when this call wrote a fault
// row (also for an unknown kind, which writes nothing), else 0.
int checkEntities(Workspace& ws, std::string_view kind, int index);

}  // namespace sestavan
