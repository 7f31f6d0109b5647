/*
 * Finds a method's row by a linear search of the table in menu order and returns the first row
 * whose name matches, or nullptr. The two queries build on that lookup: a name with no row counts
 * as not weighted and falls back to the Combined row family.
 */
#include "calibration/optimization_method.hpp"

namespace talven {

const OptimizationMethod* find_optimization_method(const MethodName& name) {
    for (const OptimizationMethod& method : optimization_methods())
        if (name == method.name) return &method;
    return nullptr;
}

bool is_weighted_method(const MethodName& method) {
    const OptimizationMethod* row = find_optimization_method(method);
    return row != nullptr && row->objectives == Objectives::Weighted;
}

RowFamily row_family(const MethodName& method) {
    const OptimizationMethod* row = find_optimization_method(method);
    return row != nullptr ? row->row_family : RowFamily::Combined;
}

}  // namespace talven
