#pragma once
// The bound rule of the dynamically dimensioned search: a perturbed value outside its bounds is
// mirrored at the bound it crossed; when the mirror image lies beyond the other bound, the
// crossed bound itself is taken. A value equal to a bound stays.

namespace talven {

float dds_reflect(float XNEW, float XLC, float XUC);

}  // namespace talven
