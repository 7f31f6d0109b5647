#pragma once
// Opening and checking the result files of the step writers. A file that cannot be created or
// written ends the program with a message that names the file (at the latest when it is closed).
#include <bit>
#include <string>
#include <string_view>

#include "control/output_file.hpp"

namespace talven {

// Binary result files hold raw little-endian 4-byte records.
static_assert(std::endian::native == std::endian::little, "binary result files are written little-endian");

// Creates or truncates the file (or its temporary file, for a file written Whole); text files end
// their lines with CR LF.
void open_result_file(OutputFile& file, const std::string& path, bool text,
                      Placement placement = Placement::InPlace);
// Stops the program, in the words of open_result_file, when the file written Whole at `path`
// could not be made and put in place as things stand (whole_file_can_be_placed): looked at before
// the run that writes it.
void check_whole_result_file(const std::string& path);
// Stops the program when a write to the open file has failed, naming the file and the reason (the
// file is closed first: what it holds ends where its write failed).
void check_result_file(OutputFile& file, const std::string& path);

// Appends the label of a subbasin column: the stem directly followed by NB in four digits.
void put_label(std::string& line, std::string_view stem, int NB);
// Number of simulated subbasins.
int count_simulated_subbasins();

}  // namespace talven
