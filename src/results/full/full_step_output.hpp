#pragma once
// Per-step result files of output level 3.

namespace talven {

void write_full_step_output(int ND);

}  // namespace talven
