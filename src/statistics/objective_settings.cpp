#include "statistics/objective_settings.hpp"

namespace talven {

// Not built yet: does nothing.
void default_objective_settings() {}
void edit_statistic_settings() {}

}  // namespace talven
