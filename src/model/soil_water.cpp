#include "model/soil_water.hpp"

#include <algorithm>
#include <cmath>

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"
#include "control/zone_positions.hpp"
#include "model/month_slices.hpp"

namespace talven {

// The soil drains towards the wilting point and never holds less: a store that started below it
// would drain a negative amount, a negative recharge, and the wilting-point limit of the first
// step would lift it with water from nowhere. So a run starts the store at the wilting point at
// least, whether the store comes from the initial soil moisture or from a state file. A water
// body has no soil that drains: its store is used by no routine, and it keeps the store given.
float soil_store_at_start(float store, int NB, int IZ) {
    if (WATERBODY_B(NB, IZ) == 1) return store;
    const int NZ = NZ_B(NB, IZ);
    const float wilting_point = PWP_B(NZ) * M_B(NZ);
    return store < wilting_point ? wilting_point : store;
}

// The soil store takes the water reaching the soil surface and splits it between storage and
// recharge to the fast-runoff reservoir by a power law of the relative soil moisture; it evaporates
// in proportion to the available water and the snow-free share, drains towards the wilting point
// when the soil is not frozen, and stays between wilting point and field capacity. Steps longer
// than a day are divided into sub-steps of one day to one week, sized so that the store changes by
// about one hundredth of its field capacity per sub-step. Sub-steps are computed in 64 bits.
void compute_soil_water(int NB, int IZ, int ND) {
    const ZoneRow z(NB, IZ);
    const int NM = NMONTH(ND);

    // The monthly vegetation factor turns the remaining demand into the demand on the soil.
    const float etpr = z(ETPRZON_B) * month_value(ETVEGCOR_M, ETVEGCOR_C, z, NM);
    z(ETPRZON_B) = etpr;

    float etag;
    if (z(WATERBODY_B) == 1) {
        // Open water evaporates at the corrected potential rate and passes everything else on.
        etag = etpr;
        z(QVS0ZON_B) = (z(MELTZON_B) + z(PRAINSOILZON_B)) - etag;
        z(BFZON_B) = 1.0f;
        z(BFALFZON_B) = 1.0f;
    } else {
        const ZoneParameterRow zp(z(NZ_B));
        const float fc = zp(FK_B) * zp(M_B);   // field-capacity storage
        const float wpf = zp(PWP_B) * zp(M_B);  // wilting-point storage

        // Snow cover averaged over the step; the first step of a run has no earlier value.
        const float scov = z(SCOVZON_B);
        const float sc = (ND == 1) ? scov : (z(KEEPSCOVZON_B) + scov) * 0.5f;
        z(KEEPSCOVZON_B) = scov;

        const double FC = fc;
        const double WP = wpf;
        const double rdt = RDT(ND);
        const double demand = etpr;
        const double IN = static_cast<double>(z(MELTZON_B) + z(PRAINSOILZON_B));
        const double rfc = 1.0 / FC;
        const double snow_free = 1.0 - static_cast<double>(sc);
        const double h = static_cast<double>(0.01f) * FC;
        const double limit_fc = static_cast<double>(zp(FKFAK_B)) * FC - WP;
        const double beta = zp(BETA_B);
        const double kbf = zp(KBF_B);
        const double small = static_cast<double>(1e-6f);
        const float tsoil = z(TSOILZON_B);
        const bool frozen = tsoil <= 0.0f;  // 0 degrees C counts as frozen
        const bool thawed = tsoil > 0.0f;
        const double evpsno = EVPSNO_B(NB);

        double BW = z(BW0ZON_B);
        double ETAG = 0.0;
        double QVS0 = 0.0;
        double t = 0.0;
        double r = 0.0;
        do {
            const double avail = BW - WP;
            r = std::max(std::min(avail / limit_fc, 1.0), 0.0);  // soil-evaporation factor
            const double p = std::pow(BW * rfc, beta);             // share of the input recharged
            double ET = (r * snow_free) * demand;                  // demand of the whole step
            if (frozen) ET = ET * evpsno;

            // Time in which the net input would change the store by one hundredth of FC.
            double dt = std::max(std::min(std::fabs((rdt * h) / (IN - (p * IN + ET))), 168.0), 24.0);
            if (t + dt > rdt) {
                dt = rdt - t;
                t = rdt;
            } else {
                t = t + dt;
            }

            double D = 0.0;
            if (thawed) D = (1.0 - std::exp(-dt / kbf)) * avail;

            double Es = ET * dt / rdt;
            double Ps = (p * IN) * dt / rdt;
            const double Is = dt * IN / rdt;
            const double O = (Ps + Es) + D;
            double BWn = (BW - O) + Is;

            if (BWn < WP) {
                // Outflows scaled down together so that the store ends at the wilting point.
                if (!(O <= small)) {
                    const double f = (BWn - WP) / O + 1.0;
                    Es = Es * f;
                    Ps = Ps * f;
                    D = D * f;
                }
                BWn = WP;
            } else if (BWn > FC) {
                // The excess above field capacity leaves with recharge and drainage.
                const double S = D + Ps;
                if (!(S <= small)) {
                    const double f = (BWn - FC) / S + 1.0;
                    Ps = Ps * f;
                    D = D * f;
                }
                BWn = FC;
            }

            QVS0 = QVS0 + (Ps + D);
            ETAG = ETAG + Es;
            BW = BWn;
        } while (t < rdt);

        const float bw0 = static_cast<float>(BW);
        z(BW0ZON_B) = bw0;
        z(QVS0ZON_B) = static_cast<float>(QVS0);
        etag = static_cast<float>(ETAG);
        z(BFZON_B) = bw0 / fc;
        z(BFALFZON_B) = static_cast<float>(r);
    }

    z(ETAGZON_B) = etag;
    z(ETATZON_B) = (z(ETAIZON_B) + z(ETASZON_B)) + etag;
    z(ETPRZON_B) = etpr - etag;
}

}  // namespace talven
