#pragma once
// The error log "errorfile.log" and the numbered stops that write it.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "control/error_numbers.hpp"
#include "control/fixed_text.hpp"
#include "control/free_reader.hpp"

namespace talven {

// Rewrites "errorfile.log" in the working folder for the current ERROR_NUMBER. No console output.
// If the log cannot be written, its content goes to standard error instead; so it does when a
// symbolic link, folder, named pipe, device or socket stands under the name (left as it is: the
// log is written through no link and into a regular file only). `file_name`, when
// given, is the name that the message shows in place of the setting's (see error_message_line).
// A name or setting stands in the log as written, a tab too, save what would break the log's
// lines: a NUL byte, a line end (line_kept_text), written by its name ("<NUL>", "<CR>"). On
// standard error every control byte is written by its name (showable_text).
void write_error_log(std::optional<std::string_view> file_name = std::nullopt);

// A numbered failure: sets ERROR_NUMBER, writes the log, writes the console lines (formatted
// lines exactly as given), waits for the Enter key when asked and stops with status 1.
[[noreturn]] void stop_with_error(ErrorNumber number, std::initializer_list<std::string_view> console_lines,
                                  bool wait = true);
// The same for a file name that is refused: the log names the file as written, not as its setting
// holds it (a longer name cut to the setting's length is the name of another file).
[[noreturn]] void stop_with_error_naming(ErrorNumber number, std::string_view name_as_written,
                                         std::initializer_list<std::string_view> console_lines);

// The message line that the log writes for a failure number (empty when the number has none). A
// message that names a file names it by its setting (without its trailing blanks), or by
// `file_name` when that is given. The messages of `defaults.txt` (1), the parameter file (3) and
// the data file (4) say "does not exist" whatever kept the file from being opened (a folder, a
// file that cannot be read): the console's line before the stop says which.
std::string error_message_line(int number, std::optional<std::string_view> file_name = std::nullopt);

}  // namespace talven
