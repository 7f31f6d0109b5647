#pragma once
// The model array that an optimizable parameter drives, found by its catalogue name (the array
// name without _B or _C) and its dimension kind: kind 2 a zone-parameter vector indexed by the
// global zone number, of which thirteen hold one value per subbasin at entry NB; kind 3 a monthly
// array indexed (NB, IZ, NM). Names compare exactly, case-sensitive, ignoring trailing blanks.
#include "calibration/calibration_data.hpp"

namespace talven {

struct ParameterTarget {
    Array1<float>* zone_vector = nullptr;  // kind 2: the zone-parameter vector
    bool per_subbasin = false;             // kind 2: the value of subbasin NB sits at entry NB
    Array3<float>* monthly = nullptr;      // kind 3: the monthly array
    bool found() const { return zone_vector != nullptr || monthly != nullptr; }
};

// The target of `name` among the names of kind `dims` (2 or 3); found() is false when no name of
// that kind is equal (or for any other kind).
ParameterTarget find_parameter_target(const ParameterName& name, int dims);

}  // namespace talven
