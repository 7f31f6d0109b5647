#include "results/full/full_step_output.hpp"

#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "results/full/long_term_sums.hpp"
#include "results/full/long_term_files.hpp"
#include "results/full/monitor_files.hpp"
#include "results/full/runoff_depth_text.hpp"
#include "results/full/zone_mean_tables.hpp"
#include "results/full/zone_period_sums.hpp"
#include "results/full/zone_snapshots.hpp"
#include "results/met_glacier_files.hpp"
#include "results/monthly_variables_file.hpp"
#include "results/output_arrays.hpp"
#include "results/output_quantities.hpp"
#include "results/runoff_depth_binary.hpp"
#include "results/step_output.hpp"
#include "results/subbasin_aggregation.hpp"

namespace talven {

void write_full_step_output(int ND) {
    static SubbasinStep level3;  // this level's subbasin values and hydrological-year sums
    static int NSTEPS = 0;       // steps of the running month

    check_step_number(ND);
    if (!output_arrays_allocated()) allocate_output_arrays();

    // Runoff depths of the step and the text file that lists them.
    if (ND == 1) compute_catchment_areas();
    compute_local_discharge(ND, true, level3);
    write_runoff_depth_text(ND, level3);

    // Subbasin values of all quantities: area means, or catchment means in the catchment mode.
    compute_area_means(ALL_QUANTITIES, level3);
    if (SC_FLAG == 1) compute_catchment_means(ALL_QUANTITIES, level3);
    update_hydro_year_sums(ND, level3);

    // The files shared with the lower levels, with the monitor files before the monthly table.
    write_series_of_step(ND, level3);
    write_runoff_depth_binary(ND, level3.QOBSGEB_B, level3.QSIMGEB_B);
    write_met_glacier_files(ND, level3);
    write_monitor_files(ND, level3);
    write_monthly_variables(ND, level3, NSTEPS);

    // Long-term seasonal sums after the spin-up; their means at the last step.
    add_long_term_sums(ND, level3);
    if (ND == IDAY) {
        // The step files are closed, whole; the files of the run's end are made from here on.
        note_step_files_complete(ND);
        write_seasonal_means_file();
        write_annual_means_file();
    }

    write_zone_snapshot(ND);
    if (OUTCONTROL <= 0) return;

    // Zone period sums after the spin-up; their means and tables at the last step.
    add_zone_period_sums(ND);
    if (ND != IDAY) return;
    form_zone_period_means();
    write_zone_mean_tables();
}

}  // namespace talven
