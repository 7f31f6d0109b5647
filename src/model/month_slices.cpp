/*
 * Keeps a copy of seven monthly zone parameters for one month, plus the month it holds;
 * refresh_month_slices fills the copy from the monthly arrays, month_value reads it only while
 * SLICE_MONTH matches, and forget_month_slices sends every read back to the monthly arrays.
 */
#include "model/month_slices.hpp"

#include "control/model_data.hpp"

namespace talven {

Array2<float> PCOR_M{Bounds{1, MAXNB}, Bounds{1, MAXIZ}};
Array2<float> TCOR_M{Bounds{1, MAXNB}, Bounds{1, MAXIZ}};
Array2<float> INTMAX_M{Bounds{1, MAXNB}, Bounds{1, MAXIZ}};
Array2<float> ETVEGCOR_M{Bounds{1, MAXNB}, Bounds{1, MAXIZ}};
Array2<float> ETSYSCOR_M{Bounds{1, MAXNB}, Bounds{1, MAXIZ}};
Array2<float> DAYSWET_M{Bounds{1, MAXNB}, Bounds{1, MAXIZ}};
Array2<float> DAYSDRY_M{Bounds{1, MAXNB}, Bounds{1, MAXIZ}};
int SLICE_MONTH = 0;

void forget_month_slices() { SLICE_MONTH = 0; }

void refresh_month_slices(int NM) {
    if (NM == SLICE_MONTH) return;
    // Cleared first, so a month outside 1 to 12 leaves the slices holding none and month_value
    // reads the monthly arrays.
    SLICE_MONTH = 0;
    if (NM < 1 || NM > 12) return;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            PCOR_M(NB, IZ) = PCOR_B(NB, IZ, NM);
            TCOR_M(NB, IZ) = TCOR_B(NB, IZ, NM);
            // The parentheses keep the name apart from the INTMAX_C macro of <cstdint>.
            INTMAX_M(NB, IZ) = (INTMAX_C)(NB, IZ, NM);
            ETVEGCOR_M(NB, IZ) = ETVEGCOR_C(NB, IZ, NM);
            ETSYSCOR_M(NB, IZ) = ETSYSCOR_B(NB, IZ, NM);
            DAYSWET_M(NB, IZ) = DAYSWET_B(NB, IZ, NM);
            DAYSDRY_M(NB, IZ) = DAYSDRY_B(NB, IZ, NM);
        }
    }
    // Set only once every zone has been copied.
    SLICE_MONTH = NM;
}

}  // namespace talven
