// What a data-window cell or form field takes as it is typed: a number field takes digits only, a
// text never grows past its field's width, and the notations of the subject lines (hours, sessions,
// connection numbers) take only what they can mean. Each check answers with the reason, in Spanish,
// so the timetabler sees why a key or a value was refused instead of losing it without a word. The
// checks accept every beginning of a valid value, so they can run at every key.
#pragma once

#include <string>
#include <string_view>

namespace sestavan {

// How a field's text is read.
enum class FieldInput { Text, Number, Hours, Sessions, Digits };

// The kind of a field of the working tables by its dBASE name and type; numeric columns are numbers.
FieldInput fieldInputOf(std::string_view field, bool numericColumn);

// Why value (Windows-1252) cannot stand in a field of that kind and width; empty when it can.
// The text is UTF-8, for the status line and the cell's tooltip.
std::string inputRefusal(FieldInput kind, std::string_view value, int width);

// The explanation of a notation shown where it is typed (UTF-8); empty for plain fields.
std::string notationHint(std::string_view field);

}  // namespace sestavan
