#pragma once
// The fixed names of the files that the program reads from input/, whatever the settings name:
// the run settings, the settings of the zone-value files, the radiation table and the states of an
// earlier run; and the error log that it writes in the working folder itself. Every reader and
// every message takes its name from here (the files named by a setting are named by it).
#include <string>
#include <string_view>

namespace talven {

inline constexpr std::string_view DEFAULTS_NAME = "defaults.txt";
inline constexpr std::string_view MET_DEFAULTS_NAME = "MetDefaults.txt";
inline constexpr std::string_view RADIATION_TABLE_NAME = "radmat.par";
inline constexpr std::string_view STATE_FILE_NAME = "statevar.dmp";  // also written to output/
// In the working folder, beside input/ and output/.
inline constexpr std::string_view ERROR_LOG_NAME = "errorfile.log";

// The folder of the files read, beside output/ in the working folder.
inline constexpr std::string_view INPUT_FOLDER = "input/";

// "input/<name>".
inline std::string input_path(std::string_view name) { return std::string(INPUT_FOLDER).append(name); }

}  // namespace talven
