#pragma once
// Aggregation of the zone values and outlet discharges of one time step to subbasin values: the
// catchment areas, the local discharge and runoff depths, the area means of a list of quantities,
// their catchment means and the sums since the start of the hydrological year. One set of routines
// serves every output level; each step writer owns one SubbasinStep with its values.
//
// The subbasins are taken in increasing number, each after its tributaries (for_each_tributary).
#include <array>
#include <span>

#include "control/indexed_array.hpp"
#include "results/output_quantities.hpp"

namespace talven {

// The values of one step writer: subbasin values of the current step and the running sums that
// it carries from one step to the next. Every array is indexed by subbasin NB 1..16.
struct SubbasinStep {
    SubbasinStep();

    // Subbasin value of quantity q at the current step: GEB[q](NB), q 1..QUANTITY_COUNT.
    std::array<Array1<float>, QUANTITY_COUNT + 1> GEB;
    Array1<float>& operator[](int q) { return GEB[static_cast<std::size_t>(q)]; }
    const Array1<float>& operator[](int q) const { return GEB[static_cast<std::size_t>(q)]; }

    // Runoff depths of the step (mm per step); QOBSGEB_B is -0.01 where the observation is missing.
    Array1<float> QSIMGEB_B;
    Array1<float> QOBSGEB_B;
    Array1<int> QOBS_NODATAFLAG;  // 1 = the observed runoff depth of the step is missing

    // Sums since the first step of the run or the start of the hydrological year.
    Array1<float> PGEB_B_SUM;
    Array1<float> ETATGEB_B_SUM;
    Array1<float> QABGEB_B_SUM;
};

// Runoff depth in mm of a discharge q (m3/s) over an area (km2) during a step of rdt hours.
inline float runoff_depth(float q, float rdt, float area) { return q * 3600.0f * rdt / (area * 1000.0f); }

// Catchment areas EZFL_T and EZFL_T_SIM of every subbasin (simulated or not). Run at step 1.
void compute_catchment_areas();

// Local discharge QSIML_B, QOBSL_B of every simulated subbasin at step ND and, with
// `with_depths`, the runoff depths and missing-observation flags of `s`.
void compute_local_discharge(int ND, bool with_depths, SubbasinStep& s);

// Area means over the zones of every simulated subbasin for the listed quantities; the values of
// subbasins that are not simulated are set to 0.
void compute_area_means(std::span<const int> quantities, SubbasinStep& s);

// Catchment means of the listed quantities (catchment mode): every simulated subbasin's value
// becomes the area-weighted mean over its own area and the simulated catchments draining into it.
void compute_catchment_means(std::span<const int> quantities, SubbasinStep& s);

// Sums of P, ETAT and QAB since step 1 or the start of the hydrological year (1 September 00:00):
// zeroed at step 1 and restarted at every step stamped 1 September, hour 0 (the minute not looked
// at) whose step before is not so stamped. Steps that are never stamped so (daily steps at another
// hour) never restart them.
void update_hydro_year_sums(int ND, SubbasinStep& s);

// The whole aggregation of one step for the levels that write no file in between: catchment
// areas (at step 1), local discharge (and runoff depths), area means, catchment means when
// SC_FLAG = 1, and the hydrological-year sums.
void aggregate_subbasin_step(int ND, std::span<const int> quantities, bool with_depths, SubbasinStep& s);

}  // namespace talven
