#pragma once
// Meteorological settings and the zone precipitation, temperature and evapotranspiration files.

namespace talven {

void read_met_defaults();
void read_zone_meteo_step(int ND);

}  // namespace talven
