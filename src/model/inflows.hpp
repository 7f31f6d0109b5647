#pragma once
// Inflows from outside the simulated zones, added before the routing of a step into the mean and
// end-of-step upstream inflow (QZU4ZON_T, QZU4ZONEND_T) of the zones that receive them. Each
// value is taken as constant over the step; the routing then treats it like the outflow of an
// upstream zone. The caller clears both accumulators earlier in the step and calls
// add_qsim_inflows, then add_addflux_inflows, then routes the subbasins.

namespace talven {

// Discharge of the subbasins that are not simulated, from the QSim series (when QSIM_FLAG is 1),
// into the zone that receives the outflow of the subbasin's outlet zone. The value is added
// unchanged: a negative one lowers the inflow of the receiving zone. QSIM_T of every not-simulated
// subbasin is set to the discharge it delivered in step ND (0 when nothing was delivered).
void add_qsim_inflows(int ND);

// Every additional-inflow series j with a receiving zone (TONZ_QADD(j) != 0) into that zone
// (when ADDFLUXCONT is 1).
void add_addflux_inflows(int ND);

}  // namespace talven
