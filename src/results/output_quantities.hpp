#pragma once
// The zone quantities that the step writers aggregate to subbasin values, in one fixed order
// (the order of the columns of the long-term mean files). One descriptor per quantity says
// where its zone values come from, where its long-term and zone period sums go, and whether it
// is a mean (a state, weighted by the step length in long-term means) or a total (a flux).
// Every loop of the step writers over quantities runs over this table or a list of its numbers.
#include <array>
#include <span>

#include "control/indexed_array.hpp"

namespace talven {

// Quantity numbers, 1..QUANTITY_COUNT, in the order of the table.
namespace qty {
inline constexpr int AWHCAP = 1, BF = 2, BFALF = 3, BW0 = 4, BW1 = 5, BW2 = 6, BW3 = 7, BW4 = 8,
                     BWI = 9, CTA = 10, CTP = 11, DATAN = 12, DATAP = 13, DATAT = 14, DELTAS = 15,
                     ETAG = 16, ETAI = 17, ETAS = 18, ETAT = 19, ETP0 = 20, ETPE = 21, ETPR = 22,
                     MELTR = 23, MELT = 24, N = 25, PNETRAIN = 26, PNET = 27, PRAINSOIL = 28,
                     PRAIN = 29, PSNOW = 30, P = 31, QAB = 32, QAB1 = 33, QAB2 = 34, QAB3 = 35,
                     QEX2 = 36, QVS0 = 37, QVS1 = 38, QVS2 = 39, SCOV = 40, SH = 41, SMELT = 42,
                     SRHO = 43, SWWKLMAX = 44, SWWKLMIN = 45, SWW = 46, TOTALS = 47, GLACMELT = 48,
                     GLACACC = 49, TSOIL = 50, T = 51;
}  // namespace qty

inline constexpr int QUANTITY_COUNT = 51;

enum class QuantityKind {
    Mean,   // a state or intensity: long-term values are means weighted by the step length
    Total,  // an amount per step: long-term values are sums
};

struct QuantityDescriptor {
    const char* name;                 // name in file heads ("BW0", "GLACMELT")
    const char* subbasin_name;        // name of the subbasin value ("BW0GEB_B", "MELTGLACGEB_B")
    const Array2<float>* zone;        // zone values of the current step (NB, IZ)
    Array2<float>* longterm_sum;      // long-term sum (NB, period 0:4)
    Array3<float>* zone_period_sum;   // zone period sum (period 0:16, NB, IZ)
    QuantityKind kind;
};

// The descriptor of quantity q (1..QUANTITY_COUNT).
const QuantityDescriptor& quantity(int q);

// Quantity lists of the output levels, in table order.
extern const std::array<int, 12> LEVEL1_QUANTITIES;  // subbasin series files and hydrological-year sums
extern const std::array<int, 17> LEVEL2_QUANTITIES;  // level 1 plus the meteorological, glacier and monthly tables
extern const std::array<int, QUANTITY_COUNT> ALL_QUANTITIES;  // 1..51, for the full output level

}  // namespace talven
