#pragma once
// What the runoff and the statistics file share: opening a report file inside
// output/, the title line with the time of writing, and the lines on input files and period.
#include <string>
#include <string_view>

#include "control/fixed_text.hpp"
#include "control/output_file.hpp"

namespace talven {

// Creates or replaces output/<name> (CR LF line ends). A name that would leave output/, or a
// file that cannot be created, ends the program with a message naming the file; so does a write
// found failed when the file is closed.
void open_report_file(OutputFile& file, const Text50& name);
// Stops the program, in the words of open_report_file, when output/<name> could not be made and
// put in place as things stand (whole_file_can_be_placed): looked at before the run that writes it.
void check_report_file(const Text50& name);

// The project title with all its 50 characters and ", ", or `untitled` when the title is
// "[none]", then the current local time as hh:mm dd.mm.yyyy.
std::string report_title_line(std::string_view untitled);
// The input-file and simulation-period lines, from "input files:" to " time steps:".
void write_input_and_period_lines(OutputFile& file);
// A date as year (I5), month, day, hour and minute (I3 each).
void put_date(std::string& line, int year, int month, int day, int hour, int minute);

}  // namespace talven
