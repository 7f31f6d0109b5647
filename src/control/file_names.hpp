#pragma once
// Rules for file names that come from input files or the console: relative, no ".." component,
// not absolute, never longer than the setting that holds them. A colon is an ordinary character
// of a file name. Result files are created only inside output/.
#include <cstddef>
#include <string>
#include <string_view>

namespace talven {

// True for a relative name without a ".." component (sub-folders allowed), not empty.
bool is_safe_relative_name(std::string_view name);
// True for a plain file name: safe and without any folder part.
bool is_plain_file_name(std::string_view name);

// What is wrong with the name of a file that the program reads from input/ (a name from
// defaults.txt, MetDefaults.txt or typed at the console). `field` is the number of bytes of the
// setting that holds it (a character outside ASCII takes two to four of them in UTF-8): a longer
// name would be cut to another file's name.
enum class NameFault { None, Empty, Nul, TooLong, Outside };
NameFault input_name_fault(std::string_view name, std::size_t field);
// The words that follow "the file name of KEY in FILE " for a fault other than None: "is empty",
// "holds a NUL character" (the name itself is not shown), "(<name>) is longer than the 50 bytes of
// its setting", "(<name>) must be a relative name inside the working folder, without a \"..\"
// folder part".
std::string name_fault_text(NameFault fault, std::string_view name, std::size_t field);

// The file name that a value line of a settings file gives, as the free-form reader takes it but
// uncut: its first item (a quoted name whole, slashes included; an unquoted one up to the first
// blank, tab, comma or slash, so that "sub/prec.txt" names "sub") without the blanks and tabs
// around it that quotes may hold. False for a line whose first item is an unquoted slash ("/",
// "/x.txt"), which ends the read before a value: the setting keeps its value.
bool settings_file_name(std::string_view line, std::string& name);
// The same rule for a typed name: the first item as written without the blanks and tabs around it.
std::string file_name_as_written(std::string_view line);
// A name whose line opens a quote and does not close it (first_item_quote_left_open) is refused,
// never taken up to the line end; these words follow "the file name of KEY in FILE ".
inline constexpr std::string_view OPEN_QUOTE_TEXT = "opens a quote that its line does not close";

}  // namespace talven
