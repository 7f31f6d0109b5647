#pragma once
// The error log "errorfile.log" and the small console and file helpers that many routines share.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "control/error_numbers.hpp"
#include "control/fixed_text.hpp"
#include "control/free_reader.hpp"
#include "control/indexed_array.hpp"

namespace talven {

// Rewrites "errorfile.log" in the working folder for the current ERROR_NUMBER. No console output.
// If the log cannot be written, its content goes to standard error instead. `file_name`, when
// given, is the name that the message shows in place of the setting's (see error_message_line).
// A NUL byte of a name or setting is written as "<NUL>", any other control byte by its name too
// (showable_text): the log holds text only.
// `reason`, when given, is why the file of the number could not be taken (see error_message_line).
void write_error_log(std::optional<std::string_view> file_name = std::nullopt, std::string_view reason = {});
// Fills values(1..8) with year, month, day, UTC offset (minutes), hour, minute, second, millisecond.
void get_date_time_values(Array1<std::int32_t>& values);
// Appends the time stamp "hh:mm dd.mm.yyyy" of DATE_VALUES (as last filled); the parameter file
// separates day, month and year by blanks instead.
void put_time_stamp(std::string& out, char date_separator = '.');
// n empty console lines; none for n <= 0.
void write_blank_lines(int n);
// The console separator line " -------------------------------------------------".
void write_separator_line();
// What check_input_file_exists writes for a file that cannot be opened: the kind of file in the
// line that names a folder or a file the system refuses ("ERROR: the data file \"input/q.txt\" is
// a folder, not a file"), and the line for a missing file (none when empty). With `name_missing`,
// a missing file is named in such a line too, after that one ("ERROR: the data file
// \"input/q.txt\" does not exist").
struct InputFileWords {
    std::string_view what = "file";
    std::string_view missing_line = "ERROR: could not find file!";
    bool name_missing = false;
};
// Opens input/<name> as an existing file and closes it again: file_ok = 1 when that succeeds;
// otherwise file_ok = 0 after an empty line and the line of `words` that says why. Never stops.
void check_input_file_exists(const Text50& filename, std::int32_t& file_ok, const InputFileWords& words = {});
// The same check, giving why the file cannot be opened (Cause::None when it can).
OpenFailure input_file_failure(const Text50& filename, const InputFileWords& words = {});

// A numbered failure: sets ERROR_NUMBER, writes the log, writes the console lines (formatted
// lines exactly as given), waits for the Enter key when asked and stops with status 1.
[[noreturn]] void stop_with_error(ErrorNumber number, std::initializer_list<std::string_view> console_lines,
                                  bool wait = true);
// The same for a file name that is refused: the log names the file as written, not as its setting
// holds it (a longer name cut to the setting's length is the name of another file).
[[noreturn]] void stop_with_error_naming(ErrorNumber number, std::string_view name_as_written,
                                         std::initializer_list<std::string_view> console_lines);

// The same for a file that could not be opened or holds nothing: the log says why, in the words of
// the console (`defaults.txt` a folder: " \"defaults.txt\" is a folder, not a file - check input
// folder"; an empty parameter file: " Parameterfile is empty - check input folder").
[[noreturn]] void stop_with_open_error(ErrorNumber number, const OpenFailure& why,
                                       std::initializer_list<std::string_view> console_lines);
[[noreturn]] void stop_with_reason(ErrorNumber number, std::string_view reason,
                                   std::initializer_list<std::string_view> console_lines);

// The message line that the log writes for a failure number (empty when the number has none). A
// message that names a file names it by its setting (without its trailing blanks), or by
// `file_name` when that is given. The messages of `defaults.txt` (1), the parameter file (3) and
// the data file (4) say "does not exist", or the `reason` when one is given ("is a folder, not a
// file", "cannot be opened (Permission denied)", "is empty").
std::string error_message_line(int number, std::optional<std::string_view> file_name = std::nullopt,
                               std::string_view reason = {});

}  // namespace talven
