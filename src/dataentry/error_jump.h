// Where a row of the error table sends the cursor: the tab's table and the field at fault, read from
// the row's table name, field code and, where one code covers several fields, its message.
#pragma once

#include <string>
#include <string_view>

namespace sestavan {

// The dBASE field of the record that the error row (TABLA, ITEM, TEXTO in Windows-1252) is about;
// empty when the row names no field (the entity checks, headings, unknown codes).
std::string faultyField(std::string_view tabla, int item, std::string_view texto);

}  // namespace sestavan
