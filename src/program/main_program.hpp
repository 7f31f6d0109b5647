#pragma once

namespace talven {

// One start of the program: banner, model data, set-up dialogue, input data, then either the
// calibration or the single run with its reports and the end block. Never returns: every end goes
// through the stop path (exit status 0, or 1 after an error or a file that could not be written).
[[noreturn]] int main_program();

}  // namespace talven
