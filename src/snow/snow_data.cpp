/*
 * Defines the three per-zone transfer tables, one int per zone (NB, IZ).
 */
#include "snow/snow_data.hpp"

#include "control/model_data.hpp"

namespace talven {

Array2<int> TONZ_TRANS_B{Bounds{1, MAXNB}, Bounds{1, MAXIZ}};
Array2<int> TRANS_BOOKED_B{Bounds{1, MAXNB}, Bounds{1, MAXIZ}};
Array2<int> TRANS_WARNED_B{Bounds{1, MAXNB}, Bounds{1, MAXIZ}};

}  // namespace talven
