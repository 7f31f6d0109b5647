#include "forcing/qsim_file.hpp"

namespace talven {

// Not built yet: does nothing.
void read_qsim_file() {}

}  // namespace talven
