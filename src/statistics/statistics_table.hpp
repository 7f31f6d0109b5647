#pragma once
// Catalogue of the goodness-of-fit statistics.

namespace talven {

// Fills STAT_NUM and slots 1..21 of STAT_NAME, STAT_DESC and STAT_OPER; slot 22 stays empty.
void init_statistics_table();

}  // namespace talven
