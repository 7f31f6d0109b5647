#pragma once
// Potential evapotranspiration of a zone: from the data or from a temperature method of the
// Thornthwaite type, with the monthly systematic correction, the reduction during precipitation on
// the wet days of the month and the slope correction. Sets ETP0ZON_B, ETPEZON_B and the demand
// ETPRZON_B that interception, snow and soil satisfy in turn.
//
// The heat index and exponent of the temperature method depend only on the zone's twelve monthly
// mean temperatures, which stay fixed during a run; they are formed for each zone at the first step
// of every run (ND = 1) and kept for the later steps, so changes of TMMON_B between runs take effect.

namespace talven {

void compute_potential_et(int NB, int IZ, int ND);

}  // namespace talven
