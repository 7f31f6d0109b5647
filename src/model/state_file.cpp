#include "model/state_file.hpp"

namespace talven {

// Not built yet: does nothing.
void save_state_variables() {}
void load_state_variables() {}

}  // namespace talven
