#include "model/run_model.hpp"

namespace talven {

// Not built yet: does nothing.
void run_model() {}

}  // namespace talven
