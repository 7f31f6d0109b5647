#pragma once
// Text of an input made fit to be shown: on the console, on standard error and in errorfile.log.
// An input may hold any byte (a damaged file, a name typed with a control key); a control byte
// written raw would not show where it stands, and some (escape, carriage return, backspace, and a
// terminal's control sequence introducer CSI, byte 0x9B or U+009B in UTF-8) would move the
// terminal's cursor or rewrite what is shown. Each is written by its name in angle brackets
// instead:
// - the control bytes 0-31 and 127 by their ASCII names: a NUL byte as "<NUL>", byte 1 as "<SOH>",
//   an escape as "<ESC>", a tab as "<HT>", a carriage return as "<CR>", byte 127 as "<DEL>";
// - the C1 controls U+0080 to U+009F, written in UTF-8 as C2 80 to C2 9F, by their ISO 6429 names:
//   C2 9B as "<CSI>", C2 85 as "<NEL>", C2 80 as "<PAD>";
// - the bidirectional-text controls U+202A to U+202E and U+2066 to U+2069, which make a terminal
//   reorder the rest of the line, by their Unicode abbreviations: E2 80 AE (U+202E) as "<RLO>",
//   E2 80 AA to E2 80 AE as "<LRE>", "<RLE>", "<PDF>", "<LRO>", "<RLO>", E2 81 A6 to E2 81 A9 as
//   "<LRI>", "<RLI>", "<FSI>", "<PDI>";
// - every byte that is no part of a valid UTF-8 character (a lone 0x80-0xBF, 0x9B among them, a
//   first byte without its continuation bytes, C0, C1 and F5-FF, an encoded surrogate or an
//   over-long form) by its value in hexadecimal: "<0x9B>", "<0xFF>".
// A line end stays a line end: the text may be a message of several lines. Every other byte
// stands unchanged: the printable ASCII and every other character of valid UTF-8 (letters outside
// ASCII among them).
#include <string>
#include <string_view>

namespace talven {

// Text of an input written into a text file by lines (errorfile.log) is taken as it stands, a tab
// or an escape too, save what would end a line there or cut it short: a NUL byte (the end of the
// text for a reader that takes a line as a C string), LF, VT, FF and CR, NEL (C2 85) and the line
// and paragraph separators U+2028 and U+2029 (E2 80 A8, E2 80 A9), the line ends of Unicode. Each
// is written by its name in angle brackets: "<NUL>", "<LF>", "<VT>", "<FF>", "<CR>", "<NEL>",
// "<LSEP>", "<PSEP>".
std::string line_kept_text(std::string_view text);

// True when the text holds a byte that showable_text writes by its name.
bool holds_control_byte(std::string_view text);
// The text with each such byte (or C1 or bidirectional-text control) written by its name.
std::string showable_text(std::string_view text);

}  // namespace talven
