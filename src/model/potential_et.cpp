#include "model/potential_et.hpp"

#include <cmath>

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"
#include "control/time_units.hpp"
#include "control/zone_positions.hpp"
#include "model/month_slices.hpp"

namespace talven {

namespace {

// Monthly day-length factors of the temperature method.
constexpr float GBFAK[12] = {0.76f, 0.80f, 1.02f, 1.14f, 1.31f, 1.33f,
                             1.34f, 1.23f, 1.05f, 0.93f, 0.77f, 0.72f};

// Spacing of 32-bit reals at 1.0: temperatures at or below 0 degrees C are raised to it before any
// power is taken, so the method gives a tiny positive value instead of failing.
constexpr float EPS = 1.1920929e-7f;

// Larger of a value and EPS; a value that is not a number stays not a number.
inline float at_least_eps(float v) { return v < EPS ? EPS : v; }

// Heat index (64-bit sum) and exponent of every zone for the current run.
Array2<double> HEATINDEX_B{Bounds{1, MAXNB}, Bounds{1, MAXIZ}};
Array2<float> HEATEXP_B{Bounds{1, MAXNB}, Bounds{1, MAXIZ}};

void form_heat_index(const ZoneRow& z) {
    double I = 0.0;
    for (int m = 1; m <= 12; ++m) {
        const float t = at_least_eps(TMMON_B(z.NB(), z.IZ(), m));
        const float term = std::pow(t * 0.2f, 1.514f);  // 32-bit power
        I += static_cast<double>(term);
    }
    z(HEATINDEX_B) = I;
    z(HEATEXP_B) =
        static_cast<float>(static_cast<double>(0.9262f) / (static_cast<double>(2.42f) - std::log10(I)));
}

}  // namespace

void compute_potential_et(int NB, int IZ, int ND) {
    const ZoneRow z(NB, IZ);
    const ZoneParameterRow zp(z(NZ_B));
    const int NM = NMONTH(ND);
    const float rdt = RDT(ND);

    // Wet share of the month.
    const float dry = month_value(DAYSDRY_M, DAYSDRY_B, z, NM);
    float fw = 1.0f;
    if (dry > 0.0f) {
        const float wet = month_value(DAYSWET_M, DAYSWET_B, z, NM);
        fw = wet / (wet + dry);
    }

    if (ND == 1) form_heat_index(z);

    // Base value of the step.
    float E;
    if (ETPCONTROL == 1) {
        E = z(DATAEZON_B);
    } else {
        const float T = at_least_eps(z(TZON_B));
        const double I = z(HEATINDEX_B);
        const float a = z(HEATEXP_B);
        const double x = static_cast<double>(10.0f * T) / I;
        // 17.6 x GBFAK x (10 T / I)^a mm per 30 days, spread evenly over the hours of the step.
        const double q = std::pow(x, static_cast<double>(a)) * (1.0 / 30.0) *
                         static_cast<double>(rdt * DAYS_PER_HOUR);
        E = (GBFAK[NM - 1] * 17.6f) * static_cast<float>(q);
    }

    const float etp0 = E * month_value(ETSYSCOR_M, ETSYSCOR_B, z, NM);
    z(ETP0ZON_B) = etp0;

    // Reduction on the wet share of the step: the precipitation intensity relative to the
    // intensity EVPNS_B at which evapotranspiration stops. No precipitation over a zero divisor
    // (not a number) keeps the full value.
    float r = 1.0f - z(PZON_B) / ((EVPNS_B(NB) * fw) * rdt);
    if (!(r <= 1.0f)) r = 1.0f;
    if (r < 0.0f) r = 0.0f;

    const float etpe = etp0 * ((1.0f - fw) + r * fw) * zp(ETSLPCOR_B);
    z(ETPEZON_B) = etpe;
    z(ETPRZON_B) = etpe;
}

}  // namespace talven
