#pragma once
// The calibration monitor file "output/" + OPTFILE: the log of one calibration pass. It is open
// from the end of the settings step until the result report has been written. Rows and closing
// lines go first to the console and then, unchanged, to the file.
#include <string_view>

#include "calibration/calibration_data.hpp"
#include "calibration/optimization_method.hpp"

namespace talven {

// Creates or replaces "output/" + trimmed OPTFILE; false when it cannot be created.
bool open_monitor_file();
// Writes what is buffered and closes the file (nothing when it is not open). A failed write is
// reported on the console and recorded as a file not written; the program goes on. Lines that
// cannot be written whole are cut off, so the file ends with a whole line.
void close_monitor_file();
// Hands every complete line written so far to the system in one write; a failed write stops the
// program with a message naming the file, after the lines not written whole have been cut off.
void write_monitor_through();
bool monitor_file_is_open();

// A line in the monitor file only (nothing when the file is not open).
void monitor_line(std::string_view text);
// The same line on the console, then in the monitor file.
void console_and_monitor_line(std::string_view text);

// The text of one monitor row of the current evaluation for OPTMETHOD's family: OPT_ITER (I5);
// `second` as the particle number (particle families) or the archive size (archive family);
// OFC_OPT and OFC_NEW (combined families); OF_VAL(1..OF_NUM); P_VAL(1..P_NUM); every number
// after the first as 1X,F10.4 or 1X,I5.
std::string monitor_row_text(int second, const ParameterVector& P_VAL);
// Writes that row to the console, then to the monitor file, and hands it to the system at once.
void write_monitor_row(int second, const ParameterVector& P_VAL);

}  // namespace talven
