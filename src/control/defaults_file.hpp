#pragma once

#include <span>
#include <string_view>

namespace talven {

// The keys of "input/defaults.txt", in the order in which a key text is tested against them.
std::span<const std::string_view> defaults_file_keys();

// Reads the run settings file "input/defaults.txt" (every key required, each key line followed by
// its value line), through the reader of key files (key_file.hpp). A missing file stops with
// error 1, a missing key or a file longer than a key file may be with error 2.
// Flags and counts outside their values stop with error 2 and a line naming the key; so does an
// empty value line, and a file name that is longer than its setting, holds a NUL, leaves the
// working folder or (for a result file) is no plain file name, names another file of the program
// or a folder in output/. File names are taken as written, without the blanks around a quoted one.
void read_defaults_file();
// SPINUP must leave steps to evaluate: below IDAY, once the simulation period is known.
void check_spinup_against_period();

}  // namespace talven
