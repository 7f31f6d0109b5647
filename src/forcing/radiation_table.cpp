#include "forcing/radiation_table.hpp"

namespace talven {

// Not built yet: does nothing.
void read_radiation_matrix(Array2<float>& /*RADHO*/) {}

}  // namespace talven
