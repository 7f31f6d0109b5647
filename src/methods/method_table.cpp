// The table of the optimization methods, beside the routines its rows name: each row hands the
// pass's vectors and settings to its routine in the order the routine takes them.
#include "calibration/calibration_pass.hpp"
#include "calibration/optimization_method.hpp"
#include "methods/optimization_methods.hpp"

namespace talven {

namespace {

using O = Objectives;
using F = RowFamily;
using R = RealSetting;
using N = Population;
using S = ParameterStep;

// Rows that differ only in settings can share a routine. rows_fit checks every row at compile
// time. optimization_methods() hands the rows out in this order.
constexpr OptimizationMethod kMethods[] = {
    {"Rosenbrock",
     "  Rosenbrock: a gradient based, local optimization\n"
     "    method (Rosenbrock, 1960)\n",
     20, O::Weighted, F::Combined, R::Accuracy, 0.0001f, N::None, 0, false, S::Initial, false,
     [](CalibrationPass& p) {
         // Rosenbrock is the only routine here that takes both P_STEP and OPT_SETTING, so it is
         // the only one whose call passes all eight arguments of the common order.
         optimize_rosenbrock(p.P_VAL, p.P_LCSTR, p.P_UCSTR, p.P_STEP, p.P_OPT, p.P_MSTART, p.OPT_SETTING,
                             p.OPT_MAXITER);
     }},
    {"Monte Carlo",
     "  Monte Carlo: a random (uniform distribution),\n"
     "    global optimzation method\n",
     MAXPARAM, O::Weighted, F::Archive, R::Unused, 0.0001f, N::None, 0, true, S::None, true,
     [](CalibrationPass& p) {
         // optimize_montecarlo takes no OPT_SETTING, which fits this row's Unused setting.
         optimize_montecarlo(p.P_VAL, p.P_LCSTR, p.P_UCSTR, p.P_OPT, p.P_MSTART, p.OPT_MAXITER);
     }},
    {"DDS",
     "  DDS: Dynamically Dimensioned Search, a random\n"
     "    (Gaussian), global optimization method\n"
     "    (Tolson and Shoemaker, 2007)\n",
     MAXPARAM, O::Weighted, F::Combined, R::Perturbation, 0.2f, N::None, 0, true, S::None, false,
     [](CalibrationPass& p) {
         // DDS, SCE, PSO, moDDS and moPSO take the same seven arguments: no P_STEP, with
         // OPT_SETTING before OPT_MAXITER.
         optimize_dds(p.P_VAL, p.P_LCSTR, p.P_UCSTR, p.P_OPT, p.P_MSTART, p.OPT_SETTING, p.OPT_MAXITER);
     }},
    {"SCE",
     "  SCE: Shuffled Complex Evolution, an evolutionary,\n"
     "    global optimization method (Duan et al., 1992)\n",
     20, O::Weighted, F::Combined, R::Convergence, 0.001f, N::Complexes, 3, true, S::None, false,
     [](CalibrationPass& p) {
         optimize_sce(p.P_VAL, p.P_LCSTR, p.P_UCSTR, p.P_OPT, p.P_MSTART, p.OPT_SETTING, p.OPT_MAXITER);
     }},
    {"PSO",
     "  PSO: Particle Swarm Optimization, an evolutionary,\n"
     "    global optimization method\n"
     "    (Kennedy and Eberhart, 1995)\n",
     MAXPARAM, O::Weighted, F::ParticleCombined, R::Inertia, 0.9f, N::Particles, 20, true, S::None, false,
     [](CalibrationPass& p) {
         optimize_pso(p.P_VAL, p.P_LCSTR, p.P_UCSTR, p.P_OPT, p.P_MSTART, p.OPT_SETTING, p.OPT_MAXITER);
     }},
    {"moMC",
     "  moMC: a multi-objective optimization method, which\n"
     "    is based on the Monte Carlo method\n",
     MAXPARAM, O::Separate, F::Archive, R::Unused, 0.0001f, N::None, 0, true, S::None, true,
     [](CalibrationPass& p) {
         // Same routine and same row values as Monte Carlo except Separate objectives; the routine
         // itself judges every candidate through the Pareto archive either way.
         optimize_montecarlo(p.P_VAL, p.P_LCSTR, p.P_UCSTR, p.P_OPT, p.P_MSTART, p.OPT_MAXITER);
     }},
    {"moDDS",
     "  moDDS: a multi-objective optimization method, which\n"
     "    is based on the DDS method\n",
     MAXPARAM, O::Separate, F::Archive, R::Perturbation, 0.2f, N::None, 0, true, S::None, false,
     [](CalibrationPass& p) {
         optimize_modds(p.P_VAL, p.P_LCSTR, p.P_UCSTR, p.P_OPT, p.P_MSTART, p.OPT_SETTING, p.OPT_MAXITER);
     }},
    {"moPSO",
     "  moPSO: a multi-objective optimization method, which\n"
     "    is based on the PSO method (Coello Coello and Lechuga, 2002)\n",
     MAXPARAM, O::Separate, F::Particle, R::Inertia, 0.9f, N::Particles, 20, true, S::None, false,
     [](CalibrationPass& p) {
         optimize_mopso(p.P_VAL, p.P_LCSTR, p.P_UCSTR, p.P_OPT, p.P_MSTART, p.OPT_SETTING, p.OPT_MAXITER);
     }},
    {"DStep",
     "  DStep: discrete step optimization; iterations\n"
     "    increase exponentially(!) with number of parameters\n",
     10, O::Weighted, F::Combined, R::Unused, 0.0001f, N::None, 0, false, S::Discrete, false,
     [](CalibrationPass& p) {
         // Grid search takes P_STEP as the per-parameter grid counts and no OPT_SETTING; its
         // parameter limit of 10 equals GRID_MAXPAR.
         optimize_dstep(p.P_VAL, p.P_LCSTR, p.P_UCSTR, p.P_STEP, p.P_OPT, p.P_MSTART, p.OPT_MAXITER);
     }},
    {"moDStep",
     "  moDStep: multi-objective discrete step optimization\n",
     10, O::Separate, F::Archive, R::Unused, 0.0001f, N::None, 0, false, S::Discrete, false,
     [](CalibrationPass& p) {
         // Same arguments as DStep. Its limit of 10 matches the ten nested loops of ParameterGrid,
         // which reads counts only for parameters up to GRID_MAXPAR.
         optimize_modstep(p.P_VAL, p.P_LCSTR, p.P_UCSTR, p.P_STEP, p.P_OPT, p.P_MSTART, p.OPT_MAXITER);
     }},
};

// A name longer than OPTMETHOD holds would be cut to another text; more parameters than the
// calibration vectors hold would run past them.
constexpr bool rows_fit() {
    // Fails on the first row whose name is longer than MethodName::length() or whose parameter
    // limit lies outside 1..MAXPARAM. For example, a limit of 0 would leave no parameter to
    // optimize.
    for (const OptimizationMethod& m : kMethods)
        if (m.name.size() > MethodName::length() || m.max_parameters < 1 || m.max_parameters > MAXPARAM) return false;
    return true;
}
// Because rows_fit is constexpr, a bad row stops the build instead of surfacing during a
// calibration.
static_assert(rows_fit(), "every method's name fits OPTMETHOD and its parameters the calibration vectors");

}  // namespace

// The span views the static array, so the rows stay valid for the whole program.
std::span<const OptimizationMethod> optimization_methods() { return kMethods; }

}  // namespace talven
