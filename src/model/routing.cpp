#include "model/routing.hpp"

namespace talven {

// Not built yet: does nothing.
void route_subbasin(int /*NB*/, int /*ND*/) {}

}  // namespace talven
