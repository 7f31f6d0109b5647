#include "statistics/runoff_report.hpp"

namespace talven {

// Not built yet: does nothing.
void write_runoff_file() {}

}  // namespace talven
