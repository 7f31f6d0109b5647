/*
 * Defines the catalogue arrays the calibration reads and fills them from the constexpr table. A
 * namespace-scope check requires every entry of PER_SUBBASIN_PARAMETERS to be the zone vector of
 * some table row. init_parameter_catalogue then copies name, kind and bounds for IDs 1..PARA_COUNT
 * into the arrays of PARA_SLOTS entries.
 */
#include "calibration/parameter_catalogue.hpp"

#include <algorithm>

#include "control/table_checks.hpp"

namespace talven {

Array1<ParameterName> PARA_NAME;
Array1<int> PARA_DIMS;
Array1<float> PARA_LCSTR;
Array1<float> PARA_UCSTR;

namespace {

constexpr bool is_optimizable(const Array1<float>* vector) {
    return std::any_of(OPTIMIZABLE_PARAMETERS.begin(), OPTIMIZABLE_PARAMETERS.end(),
                       [vector](const OptimizableParameter& p) { return p.zone_vector == vector; });
}

TALVEN_ADDRESS_CHECK(std::all_of(PER_SUBBASIN_PARAMETERS.begin(), PER_SUBBASIN_PARAMETERS.end(), is_optimizable),
              "every per-subbasin parameter is optimizable");

}  // namespace

void init_parameter_catalogue() {
    // The arrays are allocated only on the first call. A later call keeps them and overwrites
    // entries 1..PARA_COUNT in place.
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
        // The default bounds are copied as given in the table, lower into PARA_LCSTR and upper
        // into PARA_UCSTR.
        PARA_LCSTR(id) = p.lower;
        PARA_UCSTR(id) = p.upper;
    }
}

}  // namespace talven
