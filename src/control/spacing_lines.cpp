/*
 * Writes the console's blank lines and separator line through the console's own writers.
 */
#include "control/spacing_lines.hpp"

#include "control/console.hpp"

namespace talven {

void write_blank_lines(int n) { console_empty_lines(n); }

void write_separator_line() { console_line(" -------------------------------------------------"); }

}  // namespace talven
