#include "snow/snow.hpp"

#include <algorithm>

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"
#include "snow/hydrological_year.hpp"
#include "snow/snow_class_step.hpp"
#include "snow/snow_classes.hpp"
#include "snow/snow_data.hpp"
#include "snow/snow_factors.hpp"
#include "snow/snow_melt.hpp"
#include "snow/snow_settling.hpp"
#include "snow/snow_transfer.hpp"

namespace talven {

namespace {

// Clears the zone's pending transfer and transfer marks at the start of a run.
void clear_transfer_state(int NB, int IZ) {
    SWWTRANS_B(NB, IZ) = 0.0f;
    SHTRANS_B(NB, IZ) = 0.0f;
    for (int k = 1; k <= IKL; ++k) KSWUMIN_TRANS(NB, IZ, k) = 0.0f;
    TONZ_TRANS_B(NB, IZ) = 0;
    TRANS_BOOKED_B(NB, IZ) = 0;
    TRANS_WARNED_B(NB, IZ) = 0;
}

}  // namespace

void compute_snow(int NB, int IZ, int ND) {
    // The class arrays have MAXKL slots: a class count beyond them stops before any class is
    // touched (the other invalid counts stop at the first snowfall).
    if (IKL < 1 || IKL > MAXKL) stop_invalid_snow_class_count(IKL);
    const int NZ = NZ_B(NB, IZ);
    const float rdt = RDT(ND);
    const float tzon = TZON_B(NB, IZ);
    const float psnow = PSNOWZON_B(NB, IZ);
    const float prain = PNETRAINZON_B(NB, IZ);
    const float baregr = BAREGR_B(NZ);

    if (ND == 1) clear_transfer_state(NB, IZ);

    // Rain on bare ground goes straight to the soil; the zone values describe this step only.
    PRAINSOILZON_B(NB, IZ) = baregr * prain;
    MELTZON_B(NB, IZ) = 0.0f;
    SWWZON_B(NB, IZ) = 0.0f;
    ETASZON_B(NB, IZ) = 0.0f;
    AWHCAPZON_B(NB, IZ) = 0.0f;
    MELTRZON_B(NB, IZ) = 0.0f;
    SHZON_B(NB, IZ) = 0.0f;
    SRHOZON_B(NB, IZ) = 0.0f;
    SCOVZON_B(NB, IZ) = 0.0f;
    SWWKLMAXZON_B(NB, IZ) = 0.0f;
    SWWKLMINZON_B(NB, IZ) = 0.0f;
    SMELTZON_B(NB, IZ) = 0.0f;

    TSOILZON_B(NB, IZ) = soil_temperature(TSOILZON_B(NB, IZ), tzon, rdt, TSOILMIN_B(NB), TSOILMAX_B(NB));

    if (ND == 1 && STATE_SOURCE == 0) REDMELT(NB, IZ) = 1.0f;
    REDMELT(NB, IZ) = melt_reduction(REDMELT(NB, IZ), psnow, CTRED_B(NB), rdt);

    CTPZON_B(NB, IZ) = seasonal_melt_factor_of(CTMIN_B(NZ), CTMAX_B(NZ), step_seasonal_cosine(ND));
    const float cta = CTPZON_B(NB, IZ) * REDMELT(NB, IZ);
    CTAZON_B(NB, IZ) = cta;

    // A water body passes snowfall on as melt water at once and keeps no snow.
    if (WATERBODY_B(NB, IZ) == 1) {
        MELTZON_B(NB, IZ) = psnow;
        PRAINSOILZON_B(NB, IZ) = prain;
        SMELTZON_B(NB, IZ) = psnow;
        return;
    }

    // A zone without snow in its snowiest class and without snowfall passes the rain on, unless
    // snow waits to be taken up or given away at the start of the hydrological year.
    const bool year_start = is_first_step_of_hydrological_year(ND);
    if (KSWIN_B(NB, IZ, IKL) <= 1e-6f && psnow <= 1e-6f &&
        !(year_start && (TRANS_BOOKED_B(NB, IZ) == 1 || has_pending_snow(NB, IZ)))) {
        PRAINSOILZON_B(NB, IZ) = prain;
        return;
    }

    // New snow: density, mean over the snow-accumulating share, distribution over the classes.
    const float rho_new = SNOWDET_B(NB) > 0.0f ? NSRHOMAX_B(NB) : 0.0f;
    const float inv_rho_new = 1.0f / rho_new;
    const float share = 1.0f - baregr;
    // A zone that is bare ground throughout keeps no new snow: its snowfall leaves as melt water
    // (below), and no distribution is made (it would divide by a zero share).
    const bool keeps_snow = share > 0.0f;
    const float mean = keeps_snow ? psnow / share : 0.0f;
    // A negative relative variance would give no real distribution; it counts as an even one.
    const float variance = std::max(mean * mean * NVAR_B(NZ), 0.0f);
    SnowClassValues X{};
    if (mean > 0.0f) distribute_snow_classes(mean, variance, X, IKL);

    const ZoneMelt zm = zone_snow_melt(tzon, TVAR_B(NZ), THRT_B(NZ), cta, rdt, prain, ELEV_B(NZ));
    const float evap_pot = ETPRZON_B(NB, IZ) * EVPSNO_B(NB);

    const SnowPackParameters par{SETCON_B(NB), SRHOMAX_B(NB), WHCAP_B(NB), DWHCAP_B(NB), CTNEG_B(NB)};
    const float ikl = static_cast<float>(IKL);
    float prainsoil = PRAINSOILZON_B(NB, IZ);
    // Zone values summed over the classes, each class weighted by its share of the zone. They are
    // kept side by side so that the eight sums of a class are formed together.
    float sum[kSnowClassParts] = {};

    // The forcing common to all classes, and the factors of the step that follow from it.
    SnowClassForcing in;
    in.evap_pot = evap_pot;
    in.rain = prain;
    in.tair = tzon;
    in.rdt = rdt;
    const SnowStepFactors factors = snow_step_factors(in, par);
    // Rain on the area of an empty class.
    const float empty_class_rain = (share * prain) / ikl;

    // At the start of the hydrological year every class first takes up the snow booked to the
    // zone (each class's take-up reads only its own values and the zone's booking).
    if (year_start) {
        for (int k = 1; k <= IKL; ++k) take_up_snow_class(NB, IZ, k);
    }

    // The zone's classes lie side by side in each class array (class k at index k - 1 of the
    // row); IKL is within the class slots (checked above).
    float* const ksw = &KSWIN_B(NB, IZ, 1);
    float* const ksh = &KSHIN_B(NB, IZ, 1);
    float* const ksrho = &KSRHOIN_B(NB, IZ, 1);
    float* const kmeltr = &KMELTRIN_B(NB, IZ, 1);
    float* const kswum = &KSWUMIN_B(NB, IZ, 1);
    const SnowClassRows rows{ksw, ksh, ksrho, kmeltr, kswum, psnow > 0.0f ? &X[1] : nullptr, inv_rho_new};
    SnowClassParts parts;
    const unsigned empty = step_snow_classes(rows, IKL, zm, in, par, factors, parts);

    for (int c = 0; c < IKL; ++c) {
        if ((empty >> c) & 1u) {
            // Empty class: the rain on its area reaches the soil; it adds nothing to the zone.
            prainsoil = prainsoil + empty_class_rain;
        } else {
            // The class's share of the zone values.
            const float* const value = parts.part[c];
            for (int i = 0; i < kSnowClassParts; ++i) sum[i] = (share * value[i]) / ikl + sum[i];
        }
    }

    float melt = sum[kPartOutflow];
    const float etas = sum[kPartEvap];
    const float cover = sum[kPartCover];
    if (!keeps_snow) melt = melt + psnow;
    PRAINSOILZON_B(NB, IZ) = prainsoil;
    MELTZON_B(NB, IZ) = melt;
    SWWZON_B(NB, IZ) = sum[kPartSwe];
    ETASZON_B(NB, IZ) = etas;
    AWHCAPZON_B(NB, IZ) = sum[kPartWhc];
    MELTRZON_B(NB, IZ) = sum[kPartLiquid];
    SHZON_B(NB, IZ) = sum[kPartDepth];
    SRHOZON_B(NB, IZ) = sum[kPartDensity];

    // Evaporation from snow uses up potential evapotranspiration before the soil.
    ETPRZON_B(NB, IZ) = ETPRZON_B(NB, IZ) - etas;
    SWWKLMINZON_B(NB, IZ) = KSWIN_B(NB, IZ, 1);
    SWWKLMAXZON_B(NB, IZ) = KSWIN_B(NB, IZ, IKL);
    SCOVZON_B(NB, IZ) = std::min(cover, 1.0f);
    // Water leaving the pack less the part of the net rain that did not reach the soil directly.
    SMELTZON_B(NB, IZ) = std::max(melt - prain + prainsoil, 0.0f);

    if (is_last_step_of_hydrological_year(ND)) book_snow_transfer(NB, IZ);
}

}  // namespace talven
