#pragma once
// Long-term seasonal sums per subbasin (output work arrays ..._S, period slots 1..4): for every
// simulated subbasin and every step after the spin-up, the step length in hours (TDAYS_S), the
// hours and runoff depths of the steps with an observation (TQOBS_S, QOBSGEB_S, QSIMGEB_S) and
// every quantity, a mean quantity weighted by the step length, a total quantity as it is.
#include "results/subbasin_aggregation.hpp"

namespace talven {

// The call with ND = 1 zeroes slots 1..4 of every sum. A step ND > SPINUP is then added into the
// slot of its season. A counted step whose month is not 1..12 stops the program.
void add_long_term_sums(int ND, const SubbasinStep& s);

}  // namespace talven
