#pragma once
// One step of a snow class pack after its melt is known: settling and water-holding capacity,
// liquid water, evaporation and outflow, refreezing and cold content, and the new class values.

#include <algorithm>
#include <cmath>

namespace talven {

// A class holding no more water than this (mm) is empty.
inline constexpr float kSnowEmptyLimit = 1e-5f;
// The pack temperature (degrees below 0) of a cold content per mm of frozen water.
inline constexpr float kColdContentTemperature = 312.1495f;
// The cold content (mm) per metre of cold pack, unit density and degree: 1000 / kColdContentTemperature.
inline constexpr float kColdContentPerDegree = 3.203593f;
// Millimetres to metres (pack depths).
inline constexpr float kMetresPerMillimetre = 0.001f;

// Values of a snow class (the class arrays KSWIN_B, KSHIN_B, KSRHOIN_B, KMELTRIN_B, KSWUMIN_B).
struct SnowClassState {
    float swe = 0.0f;      // water equivalent, frozen part plus liquid water (mm)
    float depth = 0.0f;    // depth (mm)
    float density = 0.0f;  // water equivalent / depth; 0 for an empty class
    float liquid = 0.0f;   // liquid water held (mm); negative: cold content
    float frozen = 0.0f;   // frozen part of the water equivalent (mm)
};

// Forcing of the class in the step.
struct SnowClassForcing {
    float melt = 0.0f;       // class melt (mm)
    float new_snow = 0.0f;   // new snow water equivalent (mm)
    float new_depth = 0.0f;  // depth of the new snow (mm)
    float evap_pot = 0.0f;   // potential evaporation from snow (mm)
    float rain = 0.0f;       // net rain (mm)
    float tair = 0.0f;       // air temperature of the zone (degrees)
    float rdt = 0.0f;        // step length (h)
};

// Snow parameters of the subbasin.
struct SnowPackParameters {
    float setcon = 0.0f;   // settling constant (per day)
    float srhomax = 0.0f;  // largest snow density
    float whcap = 0.0f;    // water-holding capacity at the largest density (share of frozen water)
    float dwhcap = 0.0f;   // increase of that capacity per unit of density below the largest
    float ctneg = 0.0f;    // refreezing factor (mm per degree below 0 and day)
};

// What the step of a class hands to the zone values, and the new class values.
struct SnowClassResult {
    float whc = 0.0f;      // water-holding capacity (share)
    float evap = 0.0f;     // evaporation from the class snow (mm)
    float outflow = 0.0f;  // liquid water leaving the class (mm)
    float cover = 0.0f;    // 1 while the class holds snow, else 0
    SnowClassState state;
};

// Factors of a step that are the same for every class of a zone (they depend on the step length,
// the air temperature and the subbasin's snow parameters only); formed once per zone and step.
struct SnowStepFactors {
    float settling_rate = 0.0f;     // (setcon / 24) * rdt: settling over the step
    float settling_divisor = 0.0f;  // (setcon / 48) * rdt + 1: one plus half the settling (implicit)
    float refreeze = 0.0f;          // water that can refreeze in the step (mm)
    float cold_reach = 0.0f;        // rdt times the cold-penetration constant
};

SnowStepFactors snow_step_factors(const SnowClassForcing& in, const SnowPackParameters& par);

namespace detail {

// Depth of a pack of depth h holding frozen (or total) water w after settling for the step: an
// implicit half-step relaxation of the depth towards w / srhomax at the rate setcon per day.
// Returns the depth before the division by the implicit factor f.settling_divisor.
inline float settling_numerator(float h, float w, const SnowStepFactors& f, const SnowPackParameters& p) {
    return h + f.settling_rate * (w / p.srhomax + (-0.5f) * h);
}

}  // namespace detail

// The same with the zone's factors of the step already formed (in.rdt, in.tair and par as given
// to snow_step_factors). Defined here so that the class loop of a zone can inline it.
inline SnowClassResult settle_snow_class(const SnowClassState& old, const SnowClassForcing& in,
                                         const SnowPackParameters& par, const SnowStepFactors& f) {
    const float W0 = old.swe;
    const float H0 = old.depth;
    const float rho0 = old.density;
    const float L0 = old.liquid;
    const float F0 = old.frozen;
    SnowClassResult r;

    // Water-holding capacity from the settled density of the old pack; snow that fell in this
    // step holds no liquid water yet.
    float a = 0.0f;
    if (W0 > kSnowEmptyLimit) {
        const float d = detail::settling_numerator(H0, W0, f, par);
        const float g = f.settling_divisor;
        const float rho_s = std::min(par.srhomax, g * W0 / d);
        a = par.whcap - (rho_s - par.srhomax) * par.dwhcap;
    }
    r.whc = a;

    // Liquid water, evaporation and outflow.
    const float L = in.melt + in.rain + L0;                // a cold content absorbs melt and rain first
    const float N = std::max(std::min(L0, 0.0f) + in.melt, 0.0f);  // net melt
    const float G = in.new_snow - N + F0;                  // frozen water before evaporation
    const float E = std::max(std::min(in.evap_pot, G), 0.0f);
    const float K = std::max((F0 - (N + E)) * a, 0.0f);    // liquid water the old pack can hold
    const float O = std::max(L - K, 0.0f);
    float W = std::max(in.new_snow + in.rain + W0 - (E + O), 0.0f);
    if (W <= kSnowEmptyLimit) W = 0.0f;
    r.evap = E;
    r.outflow = O;

    if (W <= kSnowEmptyLimit) {
        // The class has lost its snow: all its water left as outflow or evaporation.
        r.cover = 0.0f;
        r.state = SnowClassState{};
        return r;
    }

    // Refreezing and cold content.
    const float tneg = std::min(in.tair, 0.0f);
    const float R = f.refreeze;                           // water that can refreeze in the step
    const float Q = std::min(L, K);                       // liquid water retained
    const float Z = std::min(R, std::max(Q, 0.0f));       // water refrozen
    float C = 0.0f;                                       // growth of the cold content
    if (Q - R <= 0.0f && F0 > 0.0f) {
        const float theta = std::min(L0, 0.0f) * kColdContentTemperature / F0;  // pack temperature of the old cold content
        float z;  // depth reached by the cold in the step (m), at most the pack depth
        if (rho0 > 0.0f) {
            z = std::min(std::sqrt(f.cold_reach / rho0), H0 * kMetresPerMillimetre);
        } else {
            z = H0 * kMetresPerMillimetre;
        }
        C = z * kColdContentPerDegree * (theta - tneg) * rho0;
        if (C != 0.0f) C = C - std::min(std::fabs(L0 / C), 1.0f) * ((1.0f - std::sqrt(z / (H0 * kMetresPerMillimetre))) * C);
        if (Z > 0.0f) C = std::max(C - Z, 0.0f);
    }

    // Depth: the frozen part settles, and the pack with its new snow loses depth in proportion
    // to the net melt's share of its frozen water.
    float D = detail::settling_numerator(H0, F0, f, par) / f.settling_divisor;
    D = std::max(D, F0 / par.srhomax);
    const float p = F0 > 0.0f ? F0 : W0;
    float h = in.new_depth - (D + in.new_depth) * N / (in.new_snow + p) + D;
    float rho = h > 0.0f ? W / h : 0.0f;

    const float Qr = Q - Z;  // liquid water left after refreezing
    const float liquid = Qr > 0.0f ? Qr : std::min(Qr - C, 0.0f);
    const float frozen = W - std::max(liquid, 0.0f);
    if (rho > par.srhomax) {
        rho = par.srhomax;
        h = W / par.srhomax;
    }

    r.cover = 1.0f;
    r.state = SnowClassState{W, h, rho, liquid, frozen};
    return r;
}

}  // namespace talven
