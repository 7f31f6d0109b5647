#include "statistics/statistics_table.hpp"

namespace talven {

// Not built yet: does nothing.
void init_statistics_table() {}

}  // namespace talven
