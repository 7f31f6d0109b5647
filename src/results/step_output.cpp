#include "results/step_output.hpp"

namespace talven {

// Not built yet: does nothing.
void write_basic_step_output(int /*ND*/) {}
void write_extended_step_output(int /*ND*/) {}

}  // namespace talven
