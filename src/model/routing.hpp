#pragma once
// Zone and subbasin routing with diversions.
//
// route_subbasin(NB, ND, QAB) routes the zone runoff of subbasin NB in step ND through its zones in
// routing order (upstream zones first): every zone turns its runoff depth into discharge, adds
// the discharge that reached it from upstream, passes both through its routing reservoir and
// hands the outflow to its downstream zone, less a diverted share that goes to its diversion
// target zone. The outflow of the outlet zone after its diverted share is the simulated
// discharge QSIM_T(NB, ND).
//
// The caller routes the simulated subbasins in ascending number after the zone work of the step,
// after clearing QZU4ZON_T and QZU4ZONEND_T (clear_routing_inflows) and adding the inflows of the
// step (add_qsim_inflows, add_addflux_inflows). A subbasin without zones is left alone.
#include "control/indexed_array.hpp"

namespace talven {

// Routes with the zone runoff of the step from QAB (NB 1:16, IZ 1:1000): in a model run a copy of
// QABZON_B made by the zones of the step, while the zones of the next step already write QABZON_B.
void route_subbasin(int NB, int ND, const Array2<float>& QAB);

// Clears the upstream inflows (QZU4ZON_T, QZU4ZONEND_T) of every zone of the flat zone list
// before the inflows of a step are added.
void clear_routing_inflows();

}  // namespace talven
