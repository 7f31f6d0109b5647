#pragma once
// Writes an optimizer's value of one optimized parameter into the model elements it drives, by
// the absolute, relative, mixed or lumped modification method, clamped to the parameter's bounds.
#include "basin/parameter_columns.hpp"
#include "calibration/calibration_data.hpp"

namespace talven {

// Writes P_VAL(I) into every element selected for parameter I (the list P_ELEMENTS(I), which
// holds the elements with P_USED(I, NB, IZ, NM) = 1), each computed from its own start value
// P_START(I, NB, IZ, NM). An invalid dimension kind, modification method or name writes its
// message, waits for the Enter key and stops with status 1.
void apply_parameter_value(int I, const ParameterVector& P_VAL, const ParameterVector& P_LCSTR,
                           const ParameterVector& P_UCSTR, const ParameterVector& P_MSTART);

// An element of an optimized parameter whose value the model cannot run.
struct UnusableValue {
    SelectedElement element;  // NM 0 for a per-zone parameter
    bool per_subbasin = false;  // the value is that of subbasin element.NB
    float value = 0.0f;  // no finite number (holds_as_float false), or outside `range`
    ValueRange range = ValueRange::Any;
};

// The first element of parameter I, in the order of its list, whose value as it stands the
// parameter file's reader would refuse in the column of its model array: a value that is no finite
// 32-bit number (NaN, which the clamp to the bounds lets through), or one outside the column's
// valid range there where the model reads that column (the glacier columns in glacier zones only);
// false when there is none. The bounds are taken as typed and every element moves from its own
// start value, so a value within the bounds may still lie outside the range.
bool find_unusable_value(int I, UnusableValue& found);

}  // namespace talven
