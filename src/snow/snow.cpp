#include "snow/snow.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"
#include "control/zone_positions.hpp"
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
void clear_transfer_state(const ZoneRow& z, const ClassRow& classes) {
    z(SWWTRANS_B) = 0.0f;
    z(SHTRANS_B) = 0.0f;
    float* const kswum_trans = classes(KSWUMIN_TRANS);
    for (int k = 1; k <= IKL; ++k) kswum_trans[k - 1] = 0.0f;
    z(TONZ_TRANS_B) = 0;
    z(TRANS_BOOKED_B) = 0;
    z(TRANS_WARNED_B) = 0;
}

}  // namespace

void compute_snow(int NB, int IZ, int ND) {
    // The class arrays have MAXKL slots: a class count beyond them stops before any class is
    // touched (the other invalid counts stop at the first snowfall).
    if (IKL < 1 || IKL > MAXKL) stop_invalid_snow_class_count(IKL);
    const ZoneRow z(NB, IZ);
    const ZoneParameterRow zp(z(NZ_B));
    // The per-subbasin parameters share the zone parameter vectors, subbasin NB at position NB.
    const ZoneParameterRow sb(NB);
    const float rdt = RDT(ND);
    const float tzon = z(TZON_B);
    const float psnow = z(PSNOWZON_B);
    const float prain = z(PNETRAINZON_B);
    const float baregr = zp(BAREGR_B);

    // The zone's classes lie side by side in each class array (class k at index k - 1 of the
    // row); IKL is within the class slots (checked above).
    const ClassRow classes(NB, IZ);
    float* const ksw = classes(KSWIN_B);

    if (ND == 1) clear_transfer_state(z, classes);

    // Rain on bare ground goes straight to the soil; the zone values describe this step only.
    const float bare_rain = baregr * prain;
    z(PRAINSOILZON_B) = bare_rain;
    z(MELTZON_B) = 0.0f;
    z(SWWZON_B) = 0.0f;
    z(ETASZON_B) = 0.0f;
    z(AWHCAPZON_B) = 0.0f;
    z(MELTRZON_B) = 0.0f;
    z(SHZON_B) = 0.0f;
    z(SRHOZON_B) = 0.0f;
    z(SCOVZON_B) = 0.0f;
    z(SWWKLMAXZON_B) = 0.0f;
    z(SWWKLMINZON_B) = 0.0f;
    z(SMELTZON_B) = 0.0f;

    float& tsoil = z(TSOILZON_B);
    tsoil = soil_temperature(tsoil, tzon, rdt, sb(TSOILMIN_B), sb(TSOILMAX_B));

    float& redmelt = z(REDMELT);
    if (ND == 1 && STATE_SOURCE == 0) redmelt = 1.0f;
    const float red = melt_reduction(redmelt, psnow, sb(CTRED_B), rdt);
    redmelt = red;

    const float ctp = seasonal_melt_factor_of(zp(CTMIN_B), zp(CTMAX_B), step_seasonal_cosine(ND));
    z(CTPZON_B) = ctp;
    const float cta = ctp * red;
    z(CTAZON_B) = cta;

    // A water body passes snowfall on as melt water at once and keeps no snow.
    if (z(WATERBODY_B) == 1) {
        z(MELTZON_B) = psnow;
        z(PRAINSOILZON_B) = prain;
        z(SMELTZON_B) = psnow;
        return;
    }

    // A zone without snow in its snowiest class and without snowfall passes the rain on, unless
    // snow waits to be taken up or given away at the start of the hydrological year.
    const bool year_start = is_first_step_of_hydrological_year(ND);
    if (ksw[IKL - 1] <= 1e-6f && psnow <= 1e-6f &&
        !(year_start && (z(TRANS_BOOKED_B) == 1 || has_pending_snow(NB, IZ)))) {
        z(PRAINSOILZON_B) = prain;
        return;
    }

    // New snow: density, mean over the snow-accumulating share, distribution over the classes.
    const float rho_new = sb(SNOWDET_B) > 0.0f ? sb(NSRHOMAX_B) : 0.0f;
    const float inv_rho_new = 1.0f / rho_new;
    const float share = 1.0f - baregr;
    // A zone that is bare ground throughout keeps no new snow: its snowfall leaves as melt water
    // (below), and no distribution is made (it would divide by a zero share).
    const bool keeps_snow = share > 0.0f;
    const float mean = keeps_snow ? psnow / share : 0.0f;
    // A negative relative variance would give no real distribution; it counts as an even one.
    const float variance = std::max(mean * mean * zp(NVAR_B), 0.0f);
    SnowClassValues X{};
    if (mean > 0.0f) distribute_snow_classes(mean, variance, X, IKL);

    const ZoneMelt zm = zone_snow_melt(tzon, zp(TVAR_B), zp(THRT_B), cta, rdt, prain, zp(ELEV_B));
    const float etpr = z(ETPRZON_B);
    const float evap_pot = etpr * sb(EVPSNO_B);

    const SnowPackParameters par{sb(SETCON_B), sb(SRHOMAX_B), sb(WHCAP_B), sb(DWHCAP_B), sb(CTNEG_B)};
    const float ikl = static_cast<float>(IKL);
    // The rain on bare ground written above; nothing else has written the entry since.
    float prainsoil = bare_rain;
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

    float* const ksh = classes(KSHIN_B);
    float* const ksrho = classes(KSRHOIN_B);
    float* const kmeltr = classes(KMELTRIN_B);
    float* const kswum = classes(KSWUMIN_B);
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
    z(PRAINSOILZON_B) = prainsoil;
    z(MELTZON_B) = melt;
    z(SWWZON_B) = sum[kPartSwe];
    z(ETASZON_B) = etas;
    z(AWHCAPZON_B) = sum[kPartWhc];
    z(MELTRZON_B) = sum[kPartLiquid];
    z(SHZON_B) = sum[kPartDepth];
    z(SRHOZON_B) = sum[kPartDensity];

    // Evaporation from snow uses up potential evapotranspiration before the soil.
    z(ETPRZON_B) = etpr - etas;
    z(SWWKLMINZON_B) = ksw[0];
    z(SWWKLMAXZON_B) = ksw[IKL - 1];
    z(SCOVZON_B) = std::min(cover, 1.0f);
    // Water leaving the pack less the part of the net rain that did not reach the soil directly.
    z(SMELTZON_B) = std::max(melt - prain + prainsoil, 0.0f);

    if (is_last_step_of_hydrological_year(ND)) book_snow_transfer(NB, IZ);
}

}  // namespace talven
