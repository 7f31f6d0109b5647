#pragma once
// Evaluation of the objective table after a model run: the statistic of every objective
// (OF_VAL), the values to be minimised (OF_TRA) and their weighted combination (OFC_NEW).

namespace talven {

// For k = 1..OF_NUM (columns of objective_columns.hpp): statistic OF_ISPEC(k, OF_STATISTIC) of
// subbasin OF_ISPEC(k, OF_SUBBASIN) over the steps OF_ISPEC(k, OF_FIRST_STEP)..OF_ISPEC(k,
// OF_LAST_STEP), cut to 1..IDAY, whose observed discharge lies within the thresholds
// OF_RSPEC(k, OF_LOWER)..OF_RSPEC(k, OF_UPPER) and whose month is set in OF_MON(k,..); with
// OF_ISPEC(k, OF_LOG) = 1 on the natural logarithms of both discharges (a step without two
// positive values is then left out). A subbasin outside 1..NB_COUNT has no evaluated step. Writes OF_VAL(1..OF_NUM); stops the
// program on a statistic number outside 1..STAT_NUM.
void compute_statistics();
// OF_TRA(k) from OF_VAL(k) by the transformation code of the objective's statistic; stops the
// program on a code other than 1..4.
void transform_statistics();
// OFC_NEW := sum over k of OF_TRA(k) x OF_RSPEC(k, OF_WEIGHT), in increasing k. A NaN value with weight 0
// is left out; a NaN value with any other weight makes the combination NaN.
void combine_objectives();

}  // namespace talven
