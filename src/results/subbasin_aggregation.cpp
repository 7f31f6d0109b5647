/*
 * Turns one step's zone values and outlet discharges into subbasin values along the chain that
 * aggregate_subbasin_step runs. The catchment areas computed at step 1 are globals reused by every
 * later step, so each run must begin with ND = 1.
 */
#include "results/subbasin_aggregation.hpp"

#include "basin/topology.hpp"
#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"
#include "control/step_stamps.hpp"
#include "control/stop.hpp"
#include "results/output_arrays.hpp"

namespace talven {

namespace {

// Marks a missing observed depth and, outside catchment mode, a missing local observed discharge
// in QOBSL_B too.
constexpr float MISSING_DEPTH = -0.01f;

bool simulated(int NB) { return BASIN_SIM(NB) == 1; }

}  // namespace

SubbasinStep::SubbasinStep() {
    const Bounds nb{1, MAXNB};
    for (int q = 1; q <= QUANTITY_COUNT; ++q) (*this)[q].allocate(nb);
    for (Array1<float>* a : {&QSIMGEB_B, &QOBSGEB_B, &PGEB_B_SUM, &ETATGEB_B_SUM, &QABGEB_B_SUM}) a->allocate(nb);
    QOBS_NODATAFLAG.allocate(nb);
}

void compute_catchment_areas() {
    for (int i = 1; i <= NB_COUNT; ++i) {
        EZFL_T(i) = EZFL_B(i);
        EZFL_T_SIM(i) = EZFL_B(i);
        // Adds each tributary's catchment area to i; EZFL_T_SIM takes only simulated tributaries,
        // while i's own area always counts. This relies on tributaries coming before i so that
        // their sums are already complete.
        for_each_tributary(i, [i](int j) {
            EZFL_T(i) = EZFL_T(i) + EZFL_T(j);
            if (simulated(j)) EZFL_T_SIM(i) = EZFL_T_SIM(i) + EZFL_T_SIM(j);
        });
    }
}

void compute_local_discharge(int ND, bool with_depths, SubbasinStep& s) {
    const bool catchment_mode = SC_FLAG == 1;
    for (int c = 1; c <= NB_COUNT; ++c) {
        if (!simulated(c)) continue;
        float qsim = QSIM_T(c, ND);
        float qobs = QOBS_T(c, ND);
        bool missing = QOBS_T(c, ND) < 0.0f;
        // Local discharge is the outlet value minus every tributary outlet: QSIM_T of 10 with
        // tributaries at 3 and 4 gives 3 m3/s. Any negative observation among them marks the local
        // observation missing.
        for_each_tributary(c, [&](int j) {
            qsim = qsim - QSIM_T(j, ND);
            qobs = qobs - QOBS_T(j, ND);
            if (QOBS_T(j, ND) < 0.0f) missing = true;
        });
        QSIML_B(c, ND) = qsim;
        if (!catchment_mode && missing) qobs = MISSING_DEPTH;
        QOBSL_B(c, ND) = qobs;

        if (!with_depths) continue;
        const float rdt = RDT(ND);
        if (catchment_mode) {
            // The depth over the whole catchment; only the observation at c's own outlet decides.
            s.QSIMGEB_B(c) = runoff_depth(QSIM_T(c, ND), rdt, EZFL_T(c));
            if (QOBS_T(c, ND) >= 0.0f) {
                s.QOBSGEB_B(c) = runoff_depth(QOBS_T(c, ND), rdt, EZFL_T(c));
                s.QOBS_NODATAFLAG(c) = 0;
            } else {
                s.QOBSGEB_B(c) = MISSING_DEPTH;
                s.QOBS_NODATAFLAG(c) = 1;
            }
        } else {
            // Outside catchment mode the depth uses the local discharge over the subbasin's own
            // area; for example 10 m3/s over 864 km2 in 24 h gives 10 * 3600 * 24 / (864 * 1000) =
            // 1 mm.
            s.QSIMGEB_B(c) = runoff_depth(QSIML_B(c, ND), rdt, EZFL_B(c));
            if (missing) {
                s.QOBSGEB_B(c) = MISSING_DEPTH;
                s.QOBS_NODATAFLAG(c) = 1;
            } else {
                s.QOBSGEB_B(c) = runoff_depth(QOBSL_B(c, ND), rdt, EZFL_B(c));
                s.QOBS_NODATAFLAG(c) = 0;
            }
        }
    }
}

void compute_area_means(std::span<const int> quantities, SubbasinStep& s) {
    // The zone source and the subbasin value of every listed quantity, looked up once per call.
    std::array<const Array2<float>*, QUANTITY_COUNT> zone{};
    std::array<Array1<float>*, QUANTITY_COUNT> value{};
    const std::size_t count = quantities.size();
    if (count > zone.size()) stop_with_message("ERROR: more quantities than the output table holds");
    for (std::size_t k = 0; k < count; ++k) {
        zone[k] = quantity(quantities[k]).zone;
        value[k] = &s[quantities[k]];
    }
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (std::size_t k = 0; k < count; ++k) (*value[k])(NB) = 0.0f;
        if (!simulated(NB)) continue;
        const float area = DFGEB_B(NB);
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            // One weight per zone, shared by every quantity.
            const float w = DFZON_B(NZ_B(NB, IZ)) / area;
            for (std::size_t k = 0; k < count; ++k) {
                float& x = (*value[k])(NB);
                x = (*zone[k])(NB, IZ) * w + x;
            }
        }
    }
}

void compute_catchment_means(std::span<const int> quantities, SubbasinStep& s) {
    for (int i = 1; i <= NB_COUNT; ++i) {
        if (!simulated(i)) continue;
        for (int q : quantities) {
            Array1<float>& x = s[q];
            // Turns i's area mean into an area total, adds the catchment total of each simulated
            // tributary (already a catchment mean, being processed first), and divides by
            // EZFL_T_SIM(i): an own area of 50 at 2 and a tributary catchment of 150 at 4 give
            // (100 + 600) / 200 = 3.5.
            x(i) = x(i) * EZFL_B(i);
            for_each_tributary(i, [&](int j) {
                if (simulated(j)) x(i) = x(j) * EZFL_T_SIM(j) + x(i);
            });
            x(i) = x(i) / EZFL_T_SIM(i);
        }
    }
}

void update_hydro_year_sums(int ND, SubbasinStep& s) {
    // The year of these sums begins at the step stamped 1 September 00:xx; of several steps of that
    // hour (steps shorter than an hour), at the first.
    const bool restart = ND == 1 || first_step_stamped(ND, 9, 1, 0);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (restart) {
            s.PGEB_B_SUM(NB) = 0.0f;
            s.ETATGEB_B_SUM(NB) = 0.0f;
            s.QABGEB_B_SUM(NB) = 0.0f;
        }
        // Subbasins that are not simulated are zeroed on restart but never summed, so their sums
        // stay 0 from step 1.
        if (!simulated(NB)) continue;
        s.PGEB_B_SUM(NB) = s.PGEB_B_SUM(NB) + s[qty::P](NB);
        s.ETATGEB_B_SUM(NB) = s.ETATGEB_B_SUM(NB) + s[qty::ETAT](NB);
        s.QABGEB_B_SUM(NB) = s.QABGEB_B_SUM(NB) + s[qty::QAB](NB);
    }
}

void aggregate_subbasin_step(int ND, std::span<const int> quantities, bool with_depths, SubbasinStep& s) {
    if (ND == 1) compute_catchment_areas();
    compute_local_discharge(ND, with_depths, s);
    compute_area_means(quantities, s);
    // Area means must precede catchment means, and the sums come last so that they add this step's
    // final subbasin values of P, ETAT and QAB.
    if (SC_FLAG == 1) compute_catchment_means(quantities, s);
    update_hydro_year_sums(ND, s);
}

}  // namespace talven
