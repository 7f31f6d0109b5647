#pragma once
// Zone and subbasin routing with diversions.

namespace talven {

void route_subbasin(int NB, int ND);

}  // namespace talven
