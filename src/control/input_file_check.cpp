#include "control/input_file_check.hpp"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "control/console.hpp"
#include "control/file_names.hpp"
#include "control/free_reader.hpp"
#include "control/input_file_names.hpp"

namespace talven {

OpenFailure input_file_failure(const Text50& filename, const InputFileWords& words) {
    const std::string name = filename.str();
    // A name that breaks the rule of input names opens nothing and counts as missing.
    const bool valid_name = input_name_fault(name, Text50::length()) == NameFault::None;
    const std::string path = input_path(name);
    // A named pipe that may be read is not opened here: the open would wait for its writer, and
    // the pipe gives its bytes to one reader only, the one that reads it next. (Without the right
    // to read it, the open below fails at once and says so.)
    struct stat st {};
    if (valid_name && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode) && ::access(path.c_str(), R_OK) == 0)
        return {};
    OpenFailure why{OpenFailure::Cause::Missing};
    const int fd = valid_name ? open_input_file(path, why) : -1;
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    console_line("");
    // The caller's line stands first for every file that cannot be opened, whatever kept it from
    // being opened; then a folder of that name, or a file the system refuses, is named as such (it
    // is no file to read), and a missing file where the caller asks.
    if (!words.failure_line.empty()) free_line(words.failure_line);
    if (name.empty() && words.name_missing) {
        free_line("ERROR: the ", words.what, " has an empty name");
    } else if (!why.missing() || words.name_missing) {
        free_line("ERROR: the ", words.what, " \"", input_path(name), "\" ", why);
    }
    return why;
}

void check_input_file_exists(const Text50& filename, std::int32_t& file_ok, const InputFileWords& words) {
    file_ok = input_file_failure(filename, words).cause == OpenFailure::Cause::None ? 1 : 0;
}

}  // namespace talven
