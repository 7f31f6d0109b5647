#pragma once
// The rule for the name of a result file that the user names: a runoff, statistics or parameter
// file saved at the console, the monitor file of a calibration, and the result files named in
// defaults.txt. Such a file lies directly in output/, under a name that fits the 50 bytes of its
// setting and that no other file of the program is written under.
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
// RESULT_NAME_BYTES bytes, no plain file name (a folder part, a colon, "." or ".."), the monitor
// file of the calibration under way (a saved result only), a file that the program writes by
// itself at the output level in use, an existing folder of output/, a named pipe, device or socket
// of output/.
std::string result_name_fault(std::string_view name, NamedResult whose);

}  // namespace talven
