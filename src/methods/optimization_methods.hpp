#pragma once
// The ten optimization methods, called by the calibration dispatch with the calibration vectors
// of the pass (all by reference). Each evaluates candidates through the evaluation chain, writes
// its monitor rows and closing lines and returns; the best set is left in P_OPT (the
// multi-objective methods: the set chosen from the front). Every method takes the vectors and
// settings it uses in one order: P_VAL, P_LCSTR, P_UCSTR, P_STEP, P_OPT, P_MSTART, OPT_SETTING,
// OPT_MAXITER (the meanings in calibration_pass.hpp).
#include "calibration/calibration_data.hpp"

namespace talven {

using PV = ParameterVector;

void optimize_rosenbrock(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_STEP, PV& P_OPT, PV& P_MSTART,
                         float& OPT_SETTING, int& OPT_MAXITER);
// Monte Carlo and moMC.
void optimize_montecarlo(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_OPT, PV& P_MSTART, int& OPT_MAXITER);
void optimize_dds(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_OPT, PV& P_MSTART, float& OPT_SETTING,
                  int& OPT_MAXITER);
void optimize_sce(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_OPT, PV& P_MSTART, float& OPT_SETTING,
                  int& OPT_MAXITER);
void optimize_pso(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_OPT, PV& P_MSTART, float& OPT_SETTING,
                  int& OPT_MAXITER);
void optimize_modds(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_OPT, PV& P_MSTART, float& OPT_SETTING,
                    int& OPT_MAXITER);
void optimize_mopso(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_OPT, PV& P_MSTART, float& OPT_SETTING,
                    int& OPT_MAXITER);
void optimize_dstep(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_STEP, PV& P_OPT, PV& P_MSTART,
                    int& OPT_MAXITER);
void optimize_modstep(PV& P_VAL, PV& P_LCSTR, PV& P_UCSTR, PV& P_STEP, PV& P_OPT, PV& P_MSTART,
                      int& OPT_MAXITER);

}  // namespace talven
