/*
 * Drives the per-step output of levels 1 and 2: each writer keeps its own SubbasinStep across
 * calls, aggregates the step for its level's quantity list and then hands the values to the file
 * writers in a fixed order.
 */
#include "results/step_output.hpp"

#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "results/met_glacier_files.hpp"
#include "results/monthly_variables_file.hpp"
#include "results/output_arrays.hpp"
#include "results/output_quantities.hpp"
#include "results/runoff_depth_binary.hpp"
#include "results/subbasin_aggregation.hpp"
#include "results/subbasin_series_files.hpp"

namespace talven {

void check_step_number(int ND) {
    if (ND > IDAY) stop_with_message("ERROR: ND > IDAY!");
}

void write_series_of_step(int ND, const SubbasinStep& s) {
    write_subbasin_series_files(ND, s[qty::T], s[qty::BW0], s[qty::QAB1], s[qty::QAB2], s[qty::QAB3], s[qty::BW3],
                                s[qty::SWW], s[qty::PRAIN], s[qty::PSNOW], s.QABGEB_B_SUM, s.ETATGEB_B_SUM,
                                s.PGEB_B_SUM);
}

void write_basic_step_output(int ND) {
    // Static so it survives between steps; its constructor allocates the arrays on the first call.
    static SubbasinStep level1;  // this level's values and hydrological-year sums
    check_step_number(ND);
    // The output arrays are allocated lazily on the first step that reaches either level.
    if (!output_arrays_allocated()) allocate_output_arrays();
    aggregate_subbasin_step(ND, LEVEL1_QUANTITIES, false, level1);
    write_series_of_step(ND, level1);
}

void write_extended_step_output(int ND) {
    static SubbasinStep level2;  // this level's values and hydrological-year sums
    static int NSTEPS = 0;       // steps of the running month
    check_step_number(ND);
    if (!output_arrays_allocated()) allocate_output_arrays();
    // with_depths true fills QOBSGEB_B and QSIMGEB_B, which level 1 never needs and
    // write_runoff_depth_binary reads two lines later.
    aggregate_subbasin_step(ND, LEVEL2_QUANTITIES, true, level2);
    write_series_of_step(ND, level2);
    write_runoff_depth_binary(ND, level2.QOBSGEB_B, level2.QSIMGEB_B);
    write_met_glacier_files(ND, level2);
    write_monthly_variables(ND, level2, NSTEPS);
}

}  // namespace talven
