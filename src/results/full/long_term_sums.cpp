/*
 * Keeps the long-term seasonal sums: the step-1 call zeroes slots 1..4, each later step past the
 * spin-up adds into the slot of its month's season, and write_seasonal_means_file later turns
 * these sums into values in place.
 */
#include "results/full/long_term_sums.hpp"

#include "control/console.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "results/full/seasons.hpp"
#include "results/output_arrays.hpp"
#include "results/output_quantities.hpp"

namespace talven {

namespace {

void zero_seasons() {
    for (int NB = 1; NB <= NB_COUNT; ++NB)
        for (int p = 1; p <= 4; ++p) {
            TQOBS_S(NB, p) = 0.0;
            QOBSGEB_S(NB, p) = 0.0f;
            QSIMGEB_S(NB, p) = 0.0f;
            TDAYS_S(NB, p) = 0.0;
            for (int q = 1; q <= QUANTITY_COUNT; ++q) (*quantity(q).longterm_sum)(NB, p) = 0.0f;
        }
}

[[noreturn]] void stop_on_month() {
    free_line("ERROR: invalid month");
    wait_for_enter();
    stop_with_message("NMONTH(ND) is not between 1 and 12");
}

}  // namespace

void add_long_term_sums(int ND, const SubbasinStep& s) {
    // Zeroing at step 1 comes before the spin-up test, so the sums start empty even when step 1
    // lies in the spin-up.
    if (ND == 1) zero_seasons();
    if (ND <= SPINUP) return;

    const float rdt = RDT(ND);
    const int p = season_of_month(NMONTH(ND));
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        // The month check sits inside the subbasin loop, so an invalid month stops the run only
        // when some subbasin is simulated.
        if (p == 0) stop_on_month();
        // TQOBS_S and both runoff depths count the same observed steps, so the later seasonal
        // scaling by TQOBS_S matches the depths it scales.
        if (s.QOBS_NODATAFLAG(NB) == 0) {
            TQOBS_S(NB, p) = TQOBS_S(NB, p) + static_cast<double>(rdt);
            QOBSGEB_S(NB, p) = QOBSGEB_S(NB, p) + s.QOBSGEB_B(NB);
            QSIMGEB_S(NB, p) = QSIMGEB_S(NB, p) + s.QSIMGEB_B(NB);
        }
        TDAYS_S(NB, p) = TDAYS_S(NB, p) + static_cast<double>(rdt);
        for (int q = 1; q <= QUANTITY_COUNT; ++q) {
            const QuantityDescriptor& d = quantity(q);
            float& sum = (*d.longterm_sum)(NB, p);
            if (d.kind == QuantityKind::Mean) {
                const float weighted = s[q](NB) * rdt;  // rounded to 32 bits before it is added
                sum = sum + weighted;
            } else {
                sum = sum + s[q](NB);
            }
        }
    }
}

}  // namespace talven
