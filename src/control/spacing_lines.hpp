#pragma once
// The console's spacing: runs of empty lines and the separator line between sections.

namespace talven {

// n empty console lines; none for n <= 0.
void write_blank_lines(int n);
// The console separator line " -------------------------------------------------".
void write_separator_line();

}  // namespace talven
