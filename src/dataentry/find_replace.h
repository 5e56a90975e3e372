// Finding a text in one column of a grid's rows, as the window "Buscar" does it.
#pragma once

#include <string>
#include <string_view>

#include "tables/dbf_view.h"

namespace sestavan {

struct FindOptions {
    std::string text;         // Windows-1252
    bool wholeCell = false;   // "Palabra completa": the whole cell must equal the text
    bool ignoreCase = true;   // "Mayúsculas o minúsculas" checked: case does not matter
    bool down = true;         // "Abajo"; false for "Arriba"
};

// Whether a cell's text (right spaces aside) matches.
bool cellMatches(std::string_view cell, const FindOptions& o);
// The first row after `from` (before it going up) whose field matches; -1 when none does.
int findRow(const DbfView& v, int field, int from, const FindOptions& o);

}  // namespace sestavan
