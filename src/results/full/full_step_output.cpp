#include "results/full/full_step_output.hpp"

namespace talven {

// Not built yet: does nothing.
void write_full_step_output(int /*ND*/) {}

}  // namespace talven
