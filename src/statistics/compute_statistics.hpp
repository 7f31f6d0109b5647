#pragma once
// Evaluation of the objective table after a model run: the statistic of every objective
// (OF_VAL), the values to be minimised (OF_TRA) and their weighted combination (OFC_NEW).

namespace talven {

// For k = 1..OF_NUM: statistic OF_ISPEC(k,1) of subbasin OF_ISPEC(k,2) over the steps
// OF_ISPEC(k,3)..OF_ISPEC(k,4), cut to 1..IDAY, whose observed discharge lies within the
// thresholds OF_RSPEC(k,1..2) and whose month is set in OF_MON(k,..); with OF_ISPEC(k,5) = 1 on
// the natural logarithms of both discharges (a step without two positive values is then left
// out). A subbasin outside 1..NB_COUNT has no evaluated step. Writes OF_VAL(1..OF_NUM); stops the
// program on a statistic number outside 1..STAT_NUM.
void compute_statistics();
// OF_TRA(k) from OF_VAL(k) by the transformation code of the objective's statistic; stops the
// program on a code other than 1..4.
void transform_statistics();
// OFC_NEW := sum over k of OF_TRA(k) x OF_RSPEC(k,3), in increasing k. A NaN value with weight 0
// is left out; a NaN value with any other weight makes the combination NaN.
void combine_objectives();

}  // namespace talven
