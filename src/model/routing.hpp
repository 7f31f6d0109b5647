#pragma once
// Zone and subbasin routing with diversions.
//
// route_subbasin(NB, ND) routes the zone runoff of subbasin NB in step ND through its zones in
// routing order (upstream zones first): every zone turns its runoff depth into discharge, adds
// the discharge that reached it from upstream, passes both through its routing reservoir and
// hands the outflow to its downstream zone, less a diverted share that goes to its diversion
// target zone. The outflow of the outlet zone after its diverted share is the simulated
// discharge QSIM_T(NB, ND).
//
// The caller routes the simulated subbasins in ascending number after the zone work of the step,
// after clearing QZU4ZON_T and QZU4ZONEND_T and adding the inflows of the step
// (add_qsim_inflows, add_addflux_inflows). A subbasin without zones is left alone.

namespace talven {

void route_subbasin(int NB, int ND);

}  // namespace talven
