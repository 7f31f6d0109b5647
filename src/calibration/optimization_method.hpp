#pragma once
// The optimization methods as one table: for each method its name, the most parameters it
// accepts, how it treats the objectives, the layout of its monitor rows, its settings with their
// defaults, and the routine that runs it. The method menu, its help, the settings questions, the
// parameter questions, the monitor file and the dispatch of the calibration all read this table;
// a method is added by adding its row (and its routine).
#include <span>
#include <string_view>

#include "calibration/calibration_data.hpp"

namespace talven {

struct CalibrationPass;

// Row layout families of the monitor table.
enum class RowFamily {
    Combined,          // OF_opt, OF_new (Rosenbrock, DDS, SCE, DStep)
    ParticleCombined,  // particle, OF_opt, OF_new (PSO)
    Particle,          // particle (moPSO)
    Archive,           // #sets (Monte Carlo, moMC, moDDS, moDStep)
};

// How the objectives enter the search.
enum class Objectives {
    Weighted,  // weighted and combined into one value
    Separate,  // each kept on its own
};

// The real setting OPT_SETTING of a method: what it means, hence its question and listing line.
enum class RealSetting {
    Unused,        // neither asked nor listed
    Accuracy,      // accuracy of optimization (asked)
    Convergence,   // convergence criterion PECNTO (asked)
    Perturbation,  // neighborhood perturbation size (asked)
    Inertia,       // inertia weight (listed, not asked)
};

// The population OPT_NPOP of a method.
enum class Population {
    None,       // not set, neither asked nor listed
    Complexes,  // number of complexes
    Particles,  // number of particles
};

// What the parameter questions ask beside the bounds of each parameter (P_STEP).
enum class ParameterStep {
    None,
    Initial,   // the initial step size of the search
    Discrete,  // the number of discrete steps
};

struct OptimizationMethod {
    std::string_view name;           // OPTMETHOD, and the name in the menu
    std::string_view help;           // its lines of the menu's help, each ending in '\n'
    int max_parameters;              // P_MAXNUM (at most MAXPARAM)
    Objectives objectives;
    RowFamily row_family;
    RealSetting real_setting;
    float real_default;              // OPT_SETTING by default (set for every method)
    Population population;
    int population_default;          // OPT_NPOP by default, where the method has a population
    bool seeded;                     // draws random numbers: the seed is asked and listed
    ParameterStep step;
    bool run_files;                  // writes a run file for every model run (its folder is made first)
    void (*run)(CalibrationPass&);   // the routine that runs the method on the pass
};

// The table, in the order of the method menu (answer 1 first). It is defined in src/methods
// (method_table.cpp), beside the routines its rows name: the one call of the calibration into the
// folder above it, which the calibration never includes.
std::span<const OptimizationMethod> optimization_methods();

// The row of the method of that name; nullptr for any other name ("none" before the menu).
const OptimizationMethod* find_optimization_method(const MethodName& name);

// The methods of the weighted group (objectives weighted and combined into one value).
bool is_weighted_method(const MethodName& method);
// The monitor-row family of the method (Combined for a name that is no method).
RowFamily row_family(const MethodName& method);

}  // namespace talven
