#pragma once
// The routing order of the zones of one subbasin.
#include <vector>

namespace talven {

// Ranks the zones 1..n of one subbasin. down[iz] (iz = 1..n; entry 0 unused) is the zone of the
// same subbasin into which zone iz drains, 0 when it drains anywhere else. For every rank the
// walk starts at the lowest-numbered unranked zone and goes upstream, always to the
// lowest-numbered unranked zone that drains directly into the current one, until it reaches a
// zone into which no unranked zone drains; that zone takes the rank. So every zone is ranked
// after all zones that drain into it. Because the walk of the next rank retraces the same path up
// to the zone below the one just ranked, the path is kept on a stack and the work stays small
// also for a long chain numbered against the flow.
// On return order[q] is the zone ranked q and rank[iz] the rank of zone iz (both 1-based, size n+1).
void rank_zones(int n, const std::vector<int>& down, std::vector<int>& order, std::vector<int>& rank);

}  // namespace talven
