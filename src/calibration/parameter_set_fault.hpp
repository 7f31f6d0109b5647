#pragma once
// Whether the model can be run with the values a calibration candidate has written into the zones.
// The bounds of a parameter are taken as typed and every element moves from its own start value,
// so a candidate within its bounds may put an element where the model's formulas are not defined
// (a negative interception storage, a time constant of 0, the NaN of an infinity added to its
// negative) or leave a zone's soil no room: values that the parameter file's reader would refuse.
// Such a candidate is not run: its run has no value.
#include <string>

namespace talven {

// Why the model cannot run the values that apply_parameter_value has written for parameters
// 1..P_NUM: the first element, by parameter and in the order of its list, whose value is no finite
// number ("the value NaN of SPARE1_ in subbasin 1, zone 1 is not a finite number") or lies outside
// the valid range of its column ("the value 0 of TAB1 in subbasin 1, zone 3 must be above 0"), else
// the first land zone whose field capacity FK_ lies below its wilting point PWP_. Empty when the
// model can run them.
std::string parameter_set_fault();

}  // namespace talven
