#include "basin/parameter_file.hpp"

namespace talven {

// Not built yet: does nothing.
void read_parameter_file() {}

}  // namespace talven
