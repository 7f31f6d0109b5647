#pragma once
// Inputs that the program reads more than once, each from its start: only a regular file can be
// read again so. A named pipe, a process substitution or a device gives its bytes once (a second
// open waits for a new writer or goes on where the first read stopped), so such an input is
// refused before it is read, not found faulty at its second read. Each caller names its input and
// why it is read again.
#include <string>
#include <string_view>

namespace talven {

// The caller's words of a refusal: what comes before the quoted path, what follows it, and why the
// input is read again.
struct ReadAgainWords {
    std::string_view before;
    std::string_view after;
    std::string_view reason;
};

// The text that refuses the input at `path` when it cannot be read again from its start: `before`,
// the path in quotes, `after`, why not ("is a named pipe, not a regular file", a device, a socket,
// "is not a regular file") and, after a colon, `reason`: "ERROR: \"input/MetDefaults.txt\" is a
// named pipe, not a regular file: a calibration reads it again for every model run". Empty for a
// regular file, and for a folder or a path that cannot be looked at, whose reader says why.
std::string read_again_refusal(const std::string& path, const ReadAgainWords& words);

}  // namespace talven
