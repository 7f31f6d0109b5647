#pragma once
// Monthly mean temperatures computed from the zone temperature data.

namespace talven {

void compute_tmmon();

}  // namespace talven
