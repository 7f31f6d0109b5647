#pragma once
// Per-step result files of output levels 1 and 2.

namespace talven {

void write_basic_step_output(int ND);
void write_extended_step_output(int ND);

}  // namespace talven
