#pragma once
// Catalogue of the goodness-of-fit statistics.

namespace talven {

void init_statistics_table();

}  // namespace talven
