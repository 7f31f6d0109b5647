#include "snow/glacier.hpp"

#include <algorithm>
#include <cmath>

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"
#include "control/time_units.hpp"
#include "control/zone_positions.hpp"
#include "snow/hydrological_year.hpp"

namespace talven {

namespace {

// At the start of the hydrological year the snow of a glacier zone turns into firn but for a
// remainder: the share that becomes firn and ice, and the share that stays snow.
constexpr float kFirnShare = 0.95f;
constexpr float kSnowLeftShare = 0.05f;

// Firn from snow: 95 % of the zone's snow becomes firn and ice. Each class keeps 5 % of its
// water equivalent, frozen part and liquid water (a cold content stays) at its density, so its
// depth shrinks with it. Of the zone values only the water equivalent changes: the zone's snow
// depth of this step stays, and the snow routine of the next step forms it from the classes.
void snow_to_firn(int NB, int IZ) {
    ACCGLAC_B(NB, IZ) = SWWZON_B(NB, IZ) * kFirnShare + ACCGLAC_B(NB, IZ);
    SWWZON_B(NB, IZ) = SWWZON_B(NB, IZ) * kSnowLeftShare;
    for (int k = 1; k <= IKL; ++k) {
        KSWIN_B(NB, IZ, k) = KSWIN_B(NB, IZ, k) * kSnowLeftShare;
        KSWUMIN_B(NB, IZ, k) = KSWUMIN_B(NB, IZ, k) * kSnowLeftShare;
        if (KMELTRIN_B(NB, IZ, k) > 0.0f) KMELTRIN_B(NB, IZ, k) = KMELTRIN_B(NB, IZ, k) * kSnowLeftShare;
        const float rho = KSRHOIN_B(NB, IZ, k);
        KSHIN_B(NB, IZ, k) = rho != 0.0f ? KSWIN_B(NB, IZ, k) / rho : 0.0f;
    }
}

// Hourly radiation of the step: the table's value of the hour for a step of exactly one hour,
// else the mean of the month's 24 hourly values. The melt takes it times the step length, so a
// daily step gets the radiation of its 24 hours, as 24 hourly steps do (the mean times the step
// length a second time would count a day's radiation 24 times).
float step_radiation(const Array2<float>& RADHO, int month, int hour, float rdt) {
    if (rdt == 1.0f) return RADHO(month, hour + 1);
    float sum = 0.0f;
    for (int h = 1; h <= 24; ++h) sum = sum + RADHO(month, h);
    return sum * DAYS_PER_HOUR;
}

}  // namespace

void compute_glacier(int NB, int IZ, int ND, const Array2<float>& RADHO) {
    const ZoneRow z(NB, IZ);
    if (z(NC_B) != 8) {
        z(ACCGLAC_B) = 0.0f;
        z(MELTGLAC_B) = 0.0f;
        z(BWLRGLAC_B) = 0.0f;
        return;
    }
    const ZoneParameterRow zp(z(NZ_B));

    if (is_first_step_of_hydrological_year(ND) && z(SWWZON_B) > 0.0f) snow_to_firn(NB, IZ);

    const float tzon = z(TZON_B);
    const float bare = 1.0f - z(SCOVZON_B);
    const float icecov = zp(GLAC_ICECOV_B);
    if (!(bare > 0.0f && tzon > std::max(zp(THRT_B), 0.0f) && icecov > 0.0f)) {
        // No melt: the reservoir neither fills nor drains.
        z(MELTGLAC_B) = 0.0f;
        return;
    }

    const float rdt = RDT(ND);
    const float rad = step_radiation(RADHO, NMONTH(ND), NHOUR(ND), rdt);
    float melt = std::max(tzon, 0.0f) *
                 (zp(GLAC_GLFAKT_B) * 4.1666667e-6f * (rdt * rad) + zp(GLAC_CT_B) * DAYS_PER_HOUR * z(CTAZON_B) * rdt) *
                 bare;
    // The melt never exceeds the firn and ice store.
    float& acc = z(ACCGLAC_B);
    const float store = acc;
    acc = store - melt;
    if (acc <= 0.0f) {
        melt = store;
        acc = 0.0f;
    }

    const float tau = zp(GLAC_TAB_B);
    if (tau > 1e-5f) {
        // Exact release of a linear reservoir with the melt entering evenly over the step.
        const float s0 = z(BWLRGLAC_B);
        const float e = std::exp(-rdt / tau);
        const float out = melt + s0 - (melt / rdt) * tau + ((melt / rdt) * tau - s0) * e;
        z(MELTGLAC_B) = out * icecov;
        z(BWLRGLAC_B) = melt + s0 - out;
    } else {
        z(MELTGLAC_B) = melt * icecov;
        z(BWLRGLAC_B) = 0.0f;
    }
}

}  // namespace talven
