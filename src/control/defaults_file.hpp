#pragma once

#include <span>
#include <string_view>

namespace talven {

// The keys of "input/defaults.txt", in the order in which a key text is tested against them.
std::span<const std::string_view> defaults_file_keys();

// Reads the run settings file "input/defaults.txt" (every key required, each key line followed by
// its value line), through the reader of key files (key_file.hpp). A missing file stops with
// error 1, a missing key or a file longer than a key file may be with error 2.
// Numbers are taken as written: their users decide what a value means (a switch other than 1 is
// off; an output level outside 0 to 3 stops the run at its first step). A file name that is longer
// than its setting, holds a NUL, leaves the working folder or (for a result file) is no plain file
// name, names another file of the program or a folder in output/ stops with error 2 and a line
// naming the key. File names are taken as written, without the blanks around a quoted one.
void read_defaults_file();

}  // namespace talven
