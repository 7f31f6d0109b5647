/*
 * Sums 52 zone values per period over the steps after the spin-up, then turns the sums into means.
 * make_members builds, once, the member table that pairs each quantity's current-step zone array
 * with its period-sum array. add_zone_period_sums must be called for every step from ND = 1 on:
 * step 1 zeroes counts and sums, and each step past SPINUP adds into period 0, its month and its
 * season. form_zone_period_means runs after the last step and replaces every sum with its mean;
 * PERIOD_COUNT carries the divisors between the two.
 */
#include "results/full/zone_period_sums.hpp"

#include <algorithm>
#include <limits>

#include "control/model_data.hpp"
#include "results/full/seasons.hpp"
#include "results/output_arrays.hpp"
#include "results/output_quantities.hpp"

namespace talven {

// One count per period 0..16, zeroed at ND = 1 and used as the divisor by form_zone_period_means.
Array1<int> PERIOD_COUNT(Bounds{0, 16});

namespace {

// The loop fills QUANTITY_COUNT slots plus the one outflow slot; that total must equal
// ZONE_PERIOD_MEMBERS for k to stay inside the array.
std::array<ZonePeriodMember, ZONE_PERIOD_MEMBERS> make_members() {
    std::array<ZonePeriodMember, ZONE_PERIOD_MEMBERS> members{};
    std::size_t k = 0;
    for (int q = 1; q <= QUANTITY_COUNT; ++q) {
        const QuantityDescriptor& d = quantity(q);
        members[k++] = {q, d.zone, d.zone_period_sum};
        // The outflow member has quantity 0, which put_zone_column_name writes as QAB4ZON, and it
        // sits right after QAB3 in table order.
        if (q == qty::QAB3) members[k++] = {0, &QAB4ZON_T, &MQAB4ZON_T};
    }
    return members;
}

// The cells (p, NB, 1..n) of a sum, n = IZONE_B(NB) > 0; the zones lie side by side.
float* zone_cells(Array3<float>& a, int p, int NB, [[maybe_unused]] int n) {
#ifdef TALVEN_CHECK_BOUNDS
    (void)a(p, NB, n);  // the last cell must lie inside the array
#endif
    // With TALVEN_CHECK_BOUNDS the probe of cell n catches a zone count beyond the array before
    // callers walk n cells from this pointer.
    return &a(p, NB, 1);
}

const float* zone_values(const Array2<float>& a, int NB, [[maybe_unused]] int n) {
#ifdef TALVEN_CHECK_BOUNDS
    (void)a(NB, n);
#endif
    // Current-step values of zones 1..n of subbasin NB, read as n adjacent floats.
    return &a(NB, 1);
}

}  // namespace

const std::array<ZonePeriodMember, ZONE_PERIOD_MEMBERS>& zone_period_members() {
    // Built on the first call and shared afterwards, so every caller sees the same member order.
    static const std::array<ZonePeriodMember, ZONE_PERIOD_MEMBERS> members = make_members();
    return members;
}

void add_zone_period_sums(int ND) {
    const auto& members = zone_period_members();
    if (ND == 1) {
        // All 17 periods of every subbasin with zones are zeroed, simulated or not, so a new run
        // starts from zero.
        for (int p = 0; p <= 16; ++p) {
            PERIOD_COUNT(p) = 0;
            for (int NB = 1; NB <= NB_COUNT; ++NB) {
                const int n = IZONE_B(NB);
                if (n <= 0) continue;
                for (const ZonePeriodMember& m : members) {
                    float* cells = zone_cells(*m.sum, p, NB, n);
                    std::fill(cells, cells + n, 0.0f);
                }
            }
        }
    }
    // Spin-up steps are not counted; with SPINUP >= 1 this includes step 1 itself, after its
    // zeroing.
    if (ND <= SPINUP) return;

    // The periods of the step: the whole run, its month and its season (by test, so that a month
    // outside 1..12 adds to the whole run only).
    const int month = NMONTH(ND);
    int periods[3];
    int count = 0;
    periods[count++] = 0;
    // Month 7 with season 3 gives periods 0, 7 and 15; a season of 0 or less adds no season
    // period.
    if (month >= 1 && month <= 12) periods[count++] = month;
    const int season = season_of_month(month);
    if (season > 0) periods[count++] = 12 + season;
    // One increment per period per step, shared by every zone and member.
    for (int k = 0; k < count; ++k) PERIOD_COUNT(periods[k]) = PERIOD_COUNT(periods[k]) + 1;

    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        const int n = IZONE_B(NB);
        if (n <= 0) continue;
        for (const ZonePeriodMember& m : members) {
            const float* values = zone_values(*m.zone, NB, n);
            for (int k = 0; k < count; ++k) {
                float* cells = zone_cells(*m.sum, periods[k], NB, n);
                // The same step values go into each of the up to three periods.
                for (int i = 0; i < n; ++i) cells[i] = cells[i] + values[i];
            }
        }
    }
}

void form_zone_period_means() {
    const auto& members = zone_period_members();
    for (int p = 0; p <= 16; ++p) {
        const int c = PERIOD_COUNT(p);
        const float divisor = static_cast<float>(c);
        for (int NB = 1; NB <= NB_COUNT; ++NB) {
            if (BASIN_SIM(NB) != 1) continue;
            const int n = IZONE_B(NB);
            if (n <= 0) continue;
            for (const ZonePeriodMember& m : members) {
                float* cells = zone_cells(*m.sum, p, NB, n);
                // A count of 0 gives NaN rather than a division by zero; the zone-mean tables
                // write it as -9999.
                if (c == 0)
                    std::fill(cells, cells + n, std::numeric_limits<float>::quiet_NaN());
                else
                    for (int i = 0; i < n; ++i) cells[i] = cells[i] / divisor;
            }
        }
    }
}

}  // namespace talven
