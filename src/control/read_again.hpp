#pragma once
// Inputs that the program reads more than once: every model run of a calibration reads the
// zone-value files, "MetDefaults.txt", "radmat.par" and the state file again from their start, and
// the output-tables run of a calibration reads the zones-for-cells file after its check has read it.
// Only a regular file can be read again from its start: a named pipe, a process substitution or a
// device gives its bytes once (a second open waits for a new writer or goes on where the first
// read stopped), so such an input is refused before it is read, not found faulty at its second read.
#include <string>

namespace talven {

// Why the input at `path` cannot be read again from its start ("is a named pipe, not a regular
// file"); empty for a regular file and for a path that cannot be looked at, whose reader says why.
std::string why_not_readable_again(const std::string& path);

}  // namespace talven
