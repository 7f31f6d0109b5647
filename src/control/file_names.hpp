#pragma once
// Rules for file names that come from input files or the console: relative, no ".." component,
// not absolute. Result files are created only inside output/.
#include <string_view>

namespace talven {

// True for a relative name without a ".." component (sub-folders allowed), not empty.
bool is_safe_relative_name(std::string_view name);
// True for a plain file name: safe and without any folder part.
bool is_plain_file_name(std::string_view name);

}  // namespace talven
