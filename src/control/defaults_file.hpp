#pragma once

namespace talven {

// Reads the run settings file "input/defaults.txt" (17 required keys, each key line followed by
// its value line). A missing file stops with error 1, a missing key with error 2.
void read_defaults_file();

}  // namespace talven
