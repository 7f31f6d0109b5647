#pragma once
// One step of a snow class pack after its melt is known: settling and water-holding capacity,
// liquid water, evaporation and outflow, refreezing and cold content, and the new class values.

namespace talven {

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
    float settling_divisor = 0.0f;  // (setcon / 48) * rdt + 1: implicit factor of the settling
    float refreeze = 0.0f;          // water that can refreeze in the step (mm)
    float cold_reach = 0.0f;        // rdt times the cold-penetration constant
};

SnowStepFactors snow_step_factors(const SnowClassForcing& in, const SnowPackParameters& par);

// Applies the step to a class that is not empty (it holds snow or receives new snow).
SnowClassResult settle_snow_class(const SnowClassState& old, const SnowClassForcing& in,
                                  const SnowPackParameters& par);
// The same with the zone's factors of the step already formed (in.rdt, in.tair and par as given
// to snow_step_factors).
SnowClassResult settle_snow_class(const SnowClassState& old, const SnowClassForcing& in,
                                  const SnowPackParameters& par, const SnowStepFactors& f);

}  // namespace talven
