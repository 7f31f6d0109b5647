#pragma once
// The check of a result-file name typed at the console (a saved runoff, statistics or parameter
// file, the monitor file of a calibration), with the overwrite question for an existing file.
#include <cstdint>
#include <string_view>

#include "control/fixed_text.hpp"

namespace talven {

enum class NameAnswer { Write, Refused, AnotherName };

// Whose name is asked: a result saved from the save and print menu (or the parameter writer), or
// the monitor file of the calibration about to start (its lines are indented by three blanks).
enum class TypedResult { Saved, Monitor };

// Write: go on and write output/<name> (a new empty file is left behind); Refused: the name cannot
// be used and a message says why (not a plain file name, a saved result under the name of the
// monitor file of this calibration, a file the program writes by itself, a folder, a file that
// cannot be created or written); AnotherName: the file exists and the user wants another name.
NameAnswer ask_result_file_use(std::string_view name, TypedResult whose = TypedResult::Saved);
// The same for a saved result as again = 0 to go on and write output/<name>, 1 to ask for another
// name.
void check_output_file_name(const Text50& filename, std::int32_t& again);

}  // namespace talven
