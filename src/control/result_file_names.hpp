#pragma once
// The rule for the name of a result file that the user names: a runoff, statistics or parameter
// file saved at the console, the monitor file of a calibration, and the result files named in
// defaults.txt. Such a file lies in output/, or in a folder below it that exists (a name with a
// folder part is given in quotes, since a slash ends an unquoted name), under a name that fits the
// 50 bytes of its setting and that no other file of the program is written under.
#include <cstddef>
#include <string>
#include <string_view>

#include "control/fixed_text.hpp"

namespace talven {

// Bytes of a result-file name: the settings that hold the names have 50 characters, and a longer
// name would be cut to another file's name.
inline constexpr std::size_t RESULT_NAME_BYTES = Text50::length();

// Whose name: a result saved at the console, which in a calibration must not replace the monitor
// file of the pass; the monitor file of a pass; a result file named in defaults.txt.
enum class NamedResult { Saved, Monitor, Setting };

// What is wrong with a result-file name, as a clause for a message; empty for a name that can be
// used. In this order: an empty name, a NUL character (the name itself is not shown), more than
// RESULT_NAME_BYTES bytes, an absolute name, a ".." folder part or a backslash, a name that ends
// in a folder ("runs/", "."); for a name with a folder part, a folder below output/ that does not
// exist or that leads out of output/ through a link, and a file that lands where the program
// writes one of its own (in output/ itself, in the folder of the Monte Carlo run files, under a
// temporary name); the monitor file of the calibration under way (a saved result only), a file
// that the program writes by itself at the output level in use, an existing folder, a named pipe,
// device or socket. A colon is an ordinary character of a name. `cut_at_slash`: the name was read
// up to a slash that ended it, which the words of a name that ends in no file say.
std::string result_name_fault(std::string_view name, NamedResult whose, bool cut_at_slash = false);

// True when two result names lead to one file of output/: the same name, or two spellings of one
// place ("runs/q.txt" and "./runs//q.txt", or a folder reached through a link).
bool same_result_file(std::string_view a, std::string_view b);

}  // namespace talven
