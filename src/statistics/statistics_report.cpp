#include "statistics/statistics_report.hpp"

namespace talven {

// Not built yet: does nothing.
void print_statistics() {}
void write_statistics_file() {}

}  // namespace talven
