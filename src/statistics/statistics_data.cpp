/*
 * Defines the statistics data declared in the header, with every array sized from its fixed bounds
 * at program start and the peak settings starting at 15 and 48.
 */
#include "statistics/statistics_data.hpp"

namespace talven {

Array1<FixedText<6>> STAT_NAME{Bounds{1, MAXSTAT}};
Array1<Text50> STAT_DESC{Bounds{1, MAXSTAT}};
Array1<int> STAT_OPER{Bounds{1, MAXSTAT}};

int PEAK_COUNT = 15;
int PEAK_RADIUS = 48;

// With OF_NUM at 0, no row of the objective table is in use until something fills it.
int OF_NUM = 0;
Array2<int> OF_ISPEC{Bounds{1, MAXOF}, Bounds{1, OF_ISPEC_COLUMNS}};
Array2<float> OF_RSPEC{Bounds{1, MAXOF}, Bounds{1, OF_RSPEC_COLUMNS}};
Array2<int> OF_MON{Bounds{1, MAXOF}, Bounds{1, 12}};
Array1<float> OF_VAL{Bounds{1, MAXOF}};
Array1<float> OF_TRA{Bounds{1, MAXOF}};
float OFC_NEW = 0.0f;

}  // namespace talven
