#pragma once
// The settings of the chosen optimization method as the settings view, the confirmation of the
// settings and the monitor-file header list them.
#include <string>
#include <vector>

namespace talven {

// The settings lines of OPTMETHOD, in their order: its real setting (accuracy, convergence
// criterion, perturbation size or inertia weight) as F9.5, the number of complexes or particles
// and the seed as free-form lines; only the lines that belong to the method.
std::vector<std::string> method_settings_lines(float OPT_SETTING);

}  // namespace talven
