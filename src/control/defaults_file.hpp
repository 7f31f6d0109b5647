#pragma once

#include <span>
#include <string>
#include <string_view>

namespace talven {

// The keys of "input/defaults.txt", in the order in which a key text is tested against them.
std::span<const std::string_view> defaults_file_keys();

// Reads the run settings file "input/defaults.txt" (every key required, each key line followed by
// its value line), through the reader of key files (key_file.hpp). A missing file stops with
// error 1, a missing key with error 2.
// Numbers are taken as written: their users decide what a value means (a switch other than 1 is
// off; an output level outside 0 to 3 stops the run at its first step). A file name that is longer
// than its setting, holds a NUL, leaves the working folder or (for a result file) is no plain file
// name, names another file of the program or a folder in output/ stops with error 2 and a line
// naming the key; so does a name whose line opens a quote that it does not close. File names are
// taken as written, without the blanks around a quoted one. Only the names of files the run uses
// are refused: ADDFLUXFILE where ADDFLUXCONT is 1, OPTFILE never here (a calibration checks it
// when it starts, check_monitor_file_name); an empty name of the parameter or data file is left to
// their test in the set-up (errors 3, 4).
void read_defaults_file();

// The monitor-file name (OPTFILE) as defaults.txt writes it, whole (its setting holds 50 bytes),
// and whether its line opens a quote that it does not close: for the calibration, which refuses
// such a name (check_monitor_file_name) and, in a later pass, asks for another.
struct NameAsWritten {
    std::string name;
    bool quote_left_open = false;
};
const NameAsWritten& monitor_file_name_as_written();
// The monitor-file name of defaults.txt, tested once when a calibration starts (a single run
// writes no monitor file): a name that cannot be used (result_file_names.hpp; a symbolic link,
// named pipe, device or socket under it, a file that cannot be written) or whose line opens a
// quote that it does not close stops with error 2 and a line naming the key, as the other result
// names of defaults.txt do when the file is read. Nothing is made.
void check_monitor_file_name();
// 'the file name of KEY in "defaults.txt" opens a quote that its line does not close': the words
// that refuse the name of such a key.
std::string open_quote_words(std::string_view key);

}  // namespace talven
