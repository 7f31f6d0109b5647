/*
 * Looks up the catalogue entry whose dimension kind and exact name both match and copies its array
 * pointers; with no match, both pointers stay null.
 */
#include "calibration/parameter_targets.hpp"

#include "calibration/parameter_catalogue.hpp"

namespace talven {

ParameterTarget find_parameter_target(const ParameterName& name, int dims) {
    ParameterTarget target;
    for (const OptimizableParameter& p : OPTIMIZABLE_PARAMETERS) {
        if (p.dims() != dims || !(name == p.name())) continue;
        target.zone_vector = p.zone_vector;
        target.per_subbasin = p.per_subbasin();
        target.monthly = p.monthly;
        break;
    }
    return target;
}

}  // namespace talven
