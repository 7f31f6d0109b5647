#pragma once
// Basin topology: routing order, links between subbasins, diversions.

namespace talven {

void determine_topology();

}  // namespace talven
