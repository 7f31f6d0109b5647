#pragma once
// Goodness-of-fit statistics of every objective.

namespace talven {

void compute_statistics();

}  // namespace talven
