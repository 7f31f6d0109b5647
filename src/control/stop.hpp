#pragma once
// The one end of the program: flushes the console and every open result file and exits.
// Exit status 0 is the normal end (and the calibration's quit), 1 every error stop.
// Safe from a worker thread of a parallel region: the first caller ends the process.
#include <string_view>

namespace talven {

class FreeReader;

[[noreturn]] void stop_program(int status);
// Writes the message on standard error, then stops with status 1.
[[noreturn]] void stop_with_message(std::string_view message);
// Read-error report of a free-form read that failed (bad item or end of input), then status 1.
[[noreturn]] void stop_with_read_error(const FreeReader& reader);

}  // namespace talven
