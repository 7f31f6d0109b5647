#pragma once
// The centre of a moDDS candidate: the archive member around which the candidate is built.
#include "methods/pareto_archive.hpp"

namespace talven {

// Member int(n * u + 1.0) of n members, n when that exceeds n (u a uniform deviate).
int modds_random_member(int n, float u);

// The member whose transformed value of objective k lies nearest to the point u * (hi - lo) + lo
// between the smallest (lo) and the largest (hi) value of objective k in the archive; of equally
// near members the lowest-numbered. A member whose value is NaN takes part in neither the range
// nor the distance. Without a range (hi = lo, or no member with a number) the member is drawn
// with the same u (modds_random_member).
int modds_centre_for_objective(const ParetoArchive& archive, int k, float u);

}  // namespace talven
