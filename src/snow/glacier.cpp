#include "snow/glacier.hpp"

namespace talven {

// Not built yet: does nothing.
void compute_glacier(int /*NB*/, int /*IZ*/, int /*ND*/, const Array2<float>& /*RADHO*/) {}

}  // namespace talven
