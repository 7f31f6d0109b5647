#pragma once
// The check that an input file named at the console or in a key file exists and can be opened.
#include <cstdint>
#include <string_view>

#include "control/fixed_text.hpp"
#include "control/free_reader.hpp"

namespace talven {

// What check_input_file_exists writes for a file that cannot be opened: the line for a file that
// cannot be opened (none when empty), written first whatever the cause, and the kind of file in the
// line after it that names a folder or a file the system refuses ("ERROR: the data file
// \"input/q.txt\" is a folder, not a file"). With `name_missing`, a missing file is named in such
// a line too ("ERROR: the data file \"input/q.txt\" does not exist").
struct InputFileWords {
    std::string_view what = "file";
    std::string_view failure_line = "ERROR: could not find file!";
    bool name_missing = false;
};
// Opens input/<name> as an existing file and closes it again: file_ok = 1 when that succeeds;
// otherwise file_ok = 0 after an empty line and the line of `words` that says why. Never stops.
void check_input_file_exists(const Text50& filename, std::int32_t& file_ok, const InputFileWords& words = {});
// The same check, giving why the file cannot be opened (Cause::None when it can).
OpenFailure input_file_failure(const Text50& filename, const InputFileWords& words = {});

}  // namespace talven
