#pragma once
// The question for a result-file name typed at the console (a saved runoff, statistics or
// parameter file, the monitor file of a calibration): the name is held to the rule of result
// names, and an existing file is overwritten only when the user says so.
#include <cstdint>
#include <string_view>

#include "control/result_file_names.hpp"

namespace talven {

enum class NameAnswer { Write, Refused, AnotherName };

// Write: go on and write output/<name> (a new empty file is left behind); Refused: the name cannot
// be used and a message says why (the words of result_name_fault, or a file that cannot be
// created or written), and the console counts it as a refused answer of the prompt that asks
// again; AnotherName: the file exists and the user wants another name. `whose` is
// Saved or Monitor (the lines of the monitor-file question are indented by three blanks).
// `cut_at_slash`: the name was read up to a slash that ended it (read_name_answer).
NameAnswer ask_result_file_use(std::string_view name, NamedResult whose = NamedResult::Saved, bool cut_at_slash = false);
// The same for a saved result as again = 0 to go on and write output/<name>, 1 to ask for another
// name.
void check_output_file_name(std::string_view name, std::int32_t& again, bool cut_at_slash = false);
// A result name taken without a question (the monitor file named in defaults.txt): true when it
// can be used and output/<name> can be written (made as an empty file when missing, an existing
// file kept as it is); otherwise false, after the refusal that a typed name would get.
// `line_fault`, when not empty, is what is wrong with the line the name was read from (a quote left
// open): the name is then refused in those words.
bool result_name_can_be_used(std::string_view name, NamedResult whose, std::string_view line_fault = {});
// What keeps a result name taken without a question from being used, in the words of its refusal
// at the console without "- give another name": the rule of result names, or what stands under the
// name (a symbolic link, a named pipe, device or socket, a file that cannot be written); empty when
// it can be used. Nothing is made or changed.
std::string taken_name_fault(std::string_view name, NamedResult whose);

}  // namespace talven
