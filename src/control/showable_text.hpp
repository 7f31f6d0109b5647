#pragma once
// Text of an input made fit to be shown: on the console, on standard error and in errorfile.log.
// An input may hold any byte (a damaged file, a name typed with a control key); a control byte
// written raw would not show where it stands, and some (escape, carriage return, backspace) would
// move the terminal's cursor or rewrite what is shown. Each is written by its standard ASCII name
// in angle brackets instead: a NUL byte as "<NUL>", byte 1 as "<SOH>", an escape as "<ESC>", a
// tab as "<HT>", a carriage return as "<CR>", byte 127 as "<DEL>". A line end stays a line end:
// the text may be a message of several lines. Every other byte stands unchanged (letters outside
// ASCII in UTF-8 among them).
#include <string>
#include <string_view>

namespace talven {

// True when the text holds a byte that showable_text writes by its name.
bool holds_control_byte(std::string_view text);
// The text with each control byte written by its name.
std::string showable_text(std::string_view text);

}  // namespace talven
