#pragma once

namespace talven {

// One start of the program: banner, model data, set-up dialogue, input data, then either the
// calibration (which never returns) or the single run with its reports and the end block.
// Returns the exit status of the normal end (0).
int main_program();

}  // namespace talven
