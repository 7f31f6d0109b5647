#pragma once
// Interflow and base-flow reservoirs of a zone. The interflow reservoir receives the percolation
// of the fast-runoff reservoir, releases interflow above a threshold storage, spills an excess
// when full and percolates into the base-flow reservoir, which has a storage cap; while that
// reservoir is at its cap, percolation is limited to the base flow it passes on. Within a step the
// pair follows one of six flow regimes with closed-form solutions; the step is integrated regime
// by regime, switching at the earliest moment the state enters another regime.

namespace talven {

void compute_groundwater_flow(int NB, int IZ, int ND);

// Time within a sub-step at which the base-flow storage, fed at the mean percolation rate of the
// interval, reaches `target`:
//   f(t) = W3 G + (1 - G)/(b t) c [(q + H/TA)(t - (1 - F)/a) + W2 (1 - F)],  F = e^(-a t), G = e^(-b t)
// on the bracket [0, t] by regula falsi with every fourth step a bisection. `t` is the sub-step
// length on entry and the result on exit: 0 when W3 is within 0.0001 mm of the target, unchanged
// when the storage stays at or below the target for the whole sub-step, else the first trial time
// whose storage lies within 0.001 mm of the target (trials 1 to 20), 0.01 mm (trials 21 to 50) or
// 0.1 mm (trials 51 to 100). When none of the 100 trial times is taken, the console names the zone
// and step and the 101st trial ("N, T, BW3, PEX3:" with N 101, its time and storage and the
// target), "output/errorfile.txt" is written and the program stops after a wait for the Enter key.
void solve_ingwflow_crossing(float& t, double a, double b, float c, float H, float TA, float target, float W2,
                             float W3, float q, int NB, int IZ, int ND);

}  // namespace talven
