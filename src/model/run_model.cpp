#include "model/run_model.hpp"

#include <omp.h>

#include <algorithm>
#include <optional>

#include "basin/topology.hpp"
#include "basin/zone_parameters.hpp"
#include "control/console.hpp"
#include "control/indexed_array.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "control/platform.hpp"
#include "control/time_units.hpp"
#include "forcing/radiation_table.hpp"
#include "model/discharge_check.hpp"
#include "model/month_slices.hpp"
#include "model/soil_water.hpp"
#include "model/state_file.hpp"
#include "control/team_size.hpp"
#include "model/time_loop.hpp"
#include "snow/snow_classes.hpp"

namespace talven {

void compute_subbasin_areas() {
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        float area = 0.0f;
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) area = area + DFZON_B(NZ_B(NB, IZ));
        DFGEB_B(NB) = area;
        float catchment = DFGEB_B(NB);
        for_each_tributary(NB, [&](int j) { catchment = catchment + DFGEB_T(j); });
        DFGEB_T(NB) = catchment;
    }
}

void set_initial_states() {
    const float classes = static_cast<float>(IKL);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            const int NZ = NZ_B(NB, IZ);
            BWIZON_B(NB, IZ) = 0.0f;
            // The initial soil moisture is given as a fraction of the field-capacity storage; the
            // store starts at the wilting point at least (a water body's as given).
            BW0ZON_B(NB, IZ) = soil_store_at_start((BW0INI_B(NB, IZ) * FK_B(NZ)) * M_B(NZ), NB, IZ);
            BW1ZON_B(NB, IZ) = BW1INI_B(NB, IZ);
            BW2ZON_B(NB, IZ) = std::min(BW2INI_B(NB, IZ), PEX2_B(NZ));
            // PEX3_B is the base flow (mm per day) at the cap; the storage cap is that rate over TAB3_B.
            const float base_flow_cap = (PEX3_B(NZ) * DAYS_PER_HOUR) * TAB3_B(NZ);
            BW3ZON_B(NB, IZ) = std::min(BW3INI_B(NB, IZ), base_flow_cap);
            BW4ZON_B(NB, IZ) = BW4INI_B(NB, IZ);
            QZU4ZONSTART_T(NB, IZ) = 0.0f;
            TSOILZON_B(NB, IZ) = TSOILINI_B(NB, IZ);

            float snow = 0.0f;
            for (int k = 1; k <= IKL; ++k) {
                KSWIN_B(NB, IZ, k) = KSWINI_B(NB, IZ);
                KSHIN_B(NB, IZ, k) = KSHINI_B(NB, IZ);
                KMELTRIN_B(NB, IZ, k) = KMELTRINI_B(NB, IZ);
                KSWUMIN_B(NB, IZ, k) = KSWIN_B(NB, IZ, k) - std::max(KMELTRIN_B(NB, IZ, k), 0.0f);
                const bool has_depth = KSHIN_B(NB, IZ, k) > 0.0f;
                const bool has_water = KSWIN_B(NB, IZ, k) > 0.0f;
                if (has_depth && has_water) {
                    KSRHOIN_B(NB, IZ, k) = KSWIN_B(NB, IZ, k) / KSHIN_B(NB, IZ, k);
                } else if (has_depth || has_water) {
                    KSRHOIN_B(NB, IZ, k) = SRHOMAX_B(NB);
                } else {
                    KSRHOIN_B(NB, IZ, k) = 0.0f;
                }
                snow = snow + ((1.0f - BAREGR_B(NZ)) * KSWIN_B(NB, IZ, k)) / classes;
            }
            SWWZON_B(NB, IZ) = snow;

            ACCGLAC_B(NB, IZ) = GLAC_INI_B(NB, IZ);
            BWLRGLAC_B(NB, IZ) = 0.0f;
            TOTALSZON_B(NB, IZ) = BWIZON_B(NB, IZ) + SWWZON_B(NB, IZ) + BW0ZON_B(NB, IZ) + BW1ZON_B(NB, IZ) +
                                  BW2ZON_B(NB, IZ) + BW3ZON_B(NB, IZ);
        }
    }
}

void initialize_run_states() {
    // The snow-class arrays have MAXKL slots: a class count beyond them stops before any class
    // state is set or read (the other invalid counts stop at the first snowfall).
    if (IKL > MAXKL) stop_invalid_snow_class_count(IKL);
    if (STATE_SOURCE == 1) {
        load_state_variables();
    } else {
        set_initial_states();
    }
}

void run_model() {
    if (RUN_MODE == 0) {
        console_empty_lines(3);
        free_line("%%%%%%%%%%%%%%% run model %%%%%%%%%%%%%%%");
        free_line("initialize variables for each subbasin...");
    }
    float progress_threshold = 0.0f;
    Array1<float> SHGEB_B(Bounds{1, MAXNB});
    Array2<float> RADHO(Bounds{1, 12}, Bounds{1, 24});

    compute_subbasin_areas();
    initialize_run_states();
    forget_discharge_failure();

    const long long start_seconds = clock_seconds();
    read_radiation_matrix(RADHO);

    // Step outputs of a single run are written step by step from here on.
    set_step_outputs_in_progress(RUN_MODE == 0);
    // The team of the run (see team_size.hpp); a small basin runs on one thread without a
    // parallel region.
    const int threads = run_team_size();
    forget_month_slices();
    if (threads == 1) {
        set_fp_mode();
        set_last_run_threads(1);
        simulate_time_steps(RADHO, SHGEB_B, progress_threshold);
    } else {
        const RuntimeKeepsTeam keep;
        std::optional<StepTeam> team;
#pragma omp parallel num_threads(threads) shared(RADHO, SHGEB_B, progress_threshold, team)
        {
            set_fp_mode();
            // The runtime may still give fewer threads than asked for (inside another parallel
            // region, or with other threads of the program counted against its limit): the team is
            // the threads it gave. The zones go to the threads in chunks, and a zone's results do
            // not depend on the thread that computes it, so any team gives the same results.
            const int granted = omp_get_num_threads();
            if (granted == 1) {
                set_last_run_threads(1);
                simulate_time_steps(RADHO, SHGEB_B, progress_threshold);
            } else {
#pragma omp single
                {
                    team.emplace(granted);
                    set_last_run_threads(granted);
                }
                simulate_time_steps_in_team(RADHO, SHGEB_B, progress_threshold, *team, omp_get_thread_num());
            }
        }
    }

    forget_month_slices();
    set_step_outputs_in_progress(false);
    const long long end_seconds = clock_seconds();
    const float minutes = elapsed_minutes(start_seconds, end_seconds);
    console_line("");
    free_line("-------------------------------------");
    free_line("Time elapsed: ", minutes, " minutes");
    free_line("-------------------------------------");
    console_line("");

    if (RUN_MODE == 0) save_state_variables();
}

}  // namespace talven
