#include "calibration/parameter_catalogue.hpp"

#include <algorithm>

#include "control/table_checks.hpp"

namespace talven {

Array1<ParameterName> PARA_NAME;
Array1<int> PARA_DIMS;
Array1<float> PARA_LCSTR;
Array1<float> PARA_UCSTR;

namespace {

constexpr bool has_array_name(const OptimizableParameter& p) {
    const std::string_view n = p.array_name;
    return n.size() > 2 && n.size() <= 2 + ParameterName::length() &&
           (n.ends_with("_B") || n.ends_with("_C"));
}

constexpr bool has_one_target(const OptimizableParameter& p) {
    return (p.zone_vector != nullptr) != (p.monthly != nullptr);
}

constexpr bool is_monthly_parameter(const Array3<float>* a) {
    return std::any_of(MONTHLY_PARAMETERS.begin(), MONTHLY_PARAMETERS.end(),
                       [a](const MonthlyParameter& m) { return m.monthly == a; });
}

// A zone parameter vector or one of the monthly arrays of the parameter file.
constexpr bool drives_a_parameter_array(const OptimizableParameter& p) {
    return p.monthly != nullptr ? is_monthly_parameter(p.monthly) : is_zone_parameter_vector(p.zone_vector);
}

constexpr bool share_name_or_array(const OptimizableParameter& a, const OptimizableParameter& b) {
    return a.name() == b.name() || (a.zone_vector && a.zone_vector == b.zone_vector) ||
           (a.monthly && a.monthly == b.monthly);
}

constexpr bool is_optimizable(const Array1<float>* vector) {
    return std::any_of(OPTIMIZABLE_PARAMETERS.begin(), OPTIMIZABLE_PARAMETERS.end(),
                       [vector](const OptimizableParameter& p) { return p.zone_vector == vector; });
}

TALVEN_TABLE_CHECK(std::all_of(OPTIMIZABLE_PARAMETERS.begin(), OPTIMIZABLE_PARAMETERS.end(), has_array_name),
              "every optimizable parameter names its model array: a name that fits PARA_NAME, then _B or _C");
TALVEN_TABLE_CHECK(std::all_of(OPTIMIZABLE_PARAMETERS.begin(), OPTIMIZABLE_PARAMETERS.end(), has_one_target),
              "every optimizable parameter drives one array");
TALVEN_TABLE_CHECK(std::all_of(OPTIMIZABLE_PARAMETERS.begin(), OPTIMIZABLE_PARAMETERS.end(), drives_a_parameter_array),
              "an optimizable parameter drives a zone parameter vector or a monthly parameter");
TALVEN_TABLE_CHECK(no_two_alike(OPTIMIZABLE_PARAMETERS, share_name_or_array),
              "two optimizable parameters share a name or an array");
TALVEN_TABLE_CHECK(std::all_of(PER_SUBBASIN_PARAMETERS.begin(), PER_SUBBASIN_PARAMETERS.end(), is_optimizable),
              "every per-subbasin parameter is optimizable");

}  // namespace

void init_parameter_catalogue() {
    if (!PARA_NAME.allocated()) {
        PARA_NAME.allocate(Bounds{1, PARA_SLOTS});
        PARA_DIMS.allocate(Bounds{1, PARA_SLOTS});
        PARA_LCSTR.allocate(Bounds{1, PARA_SLOTS});
        PARA_UCSTR.allocate(Bounds{1, PARA_SLOTS});
    }
    for (int id = 1; id <= PARA_COUNT; ++id) {
        const OptimizableParameter& p = optimizable_parameter(id);
        PARA_NAME(id) = p.name();
        PARA_DIMS(id) = p.dims();
        PARA_LCSTR(id) = p.lower;
        PARA_UCSTR(id) = p.upper;
    }
}

}  // namespace talven
