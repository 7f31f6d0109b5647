#include "model/time_loop.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "basin/zone_parameters.hpp"
#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "forcing/zone_value_files.hpp"
#include "model/fast_runoff.hpp"
#include "model/groundwater.hpp"
#include "model/inflows.hpp"
#include "model/month_slices.hpp"
#include "model/interception.hpp"
#include "model/potential_et.hpp"
#include "model/routing.hpp"
#include "model/step_barrier.hpp"
#include "model/soil_water.hpp"
#include "model/zone_forcing.hpp"
#include "model/zone_totals.hpp"
#include "results/full/full_step_output.hpp"
#include "results/step_output.hpp"
#include "results/zone_rasters.hpp"
#include "snow/glacier.hpp"
#include "snow/snow.hpp"
#include "snow/snow_factors.hpp"

namespace talven {

namespace {

// No exception may leave a section of the parallel region: anything a routine throws ends the
// program through the one stop path.
[[noreturn]] void stop_on_exception(std::exception_ptr failure) {
    std::string text = "ERROR: the model run failed";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        text += ": ";
        text += e.what();
    } catch (...) {
    }
    stop_with_message(text);
}

// Step ND, first section: the zone meteorological values and, in a single run, the progress;
// then the values every zone of the step shares (monthly slices, seasonal cosine).
void load_step_forcing(int ND, float& progress_threshold) {
    read_zone_meteo_step(ND);
    if (RUN_MODE == 0) print_progress(ND, progress_threshold);
    refresh_month_slices(NMONTH(ND));
    remember_seasonal_cosine(JDAY(ND), RDT(ND));
}

// Step ND in run mode 0 after the routing: grid files and the per-step output of the chosen level.
void write_step_outputs(int ND) {
    if (RASTER_FLAG == 1) {
        if (ND == 1) read_zones_for_cells();
        if (RASTER_FLAG == 1 && ND_START <= ND && ND <= ND_END) write_zone_rasters(ND);
    }
    switch (OUTPUTTYPE) {
        case 0:
            break;
        case 1:
            write_basic_step_output(ND);
            break;
        case 2:
            write_extended_step_output(ND);
            break;
        case 3:
            write_full_step_output(ND);
            break;
        default:
            free_line("No valid OUTPUTTYPE selected");
            free_line("check defaults file");
            free_line("programm terminated, press any key");
            wait_for_enter();
            stop_program(1);
    }
}

// Step ND, third section: snow transfers, inflows, routing in increasing subbasin number, then the
// outputs of a single run or the snow depth of a calibration run.
void route_and_report_step(int ND, Array1<float>& SHGEB_B) {
    apply_snow_transfers();
    if (QSIM_FLAG == 1) add_qsim_inflows(ND);
    if (ADDFLUXCONT == 1) add_addflux_inflows(ND);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) == 1) route_subbasin(NB, ND);
    }
    if (RUN_MODE == 0) {
        write_step_outputs(ND);
    } else if (RUN_MODE == 1) {
        store_subbasin_snow_depth(ND, SHGEB_B);
    }
}

}  // namespace

void simulate_zone(int k, int ND, const Array2<float>& RADHO) {
    const int NB = NB_NZ(k);
    const int IZ = IZ_NZ(k);
    if (NB < 1 || NB > NB_COUNT || IZ < 1 || IZ > IZONE_B(NB)) return;
    QZU4ZON_T(NB, IZ) = 0.0f;
    QZU4ZONEND_T(NB, IZ) = 0.0f;
    if (BASIN_SIM(NB) != 1) return;
    compute_zone_forcing(NB, IZ, ND);
    compute_potential_et(NB, IZ, ND);
    compute_interception(NB, IZ, ND);
    compute_snow(NB, IZ, ND);
    compute_glacier(NB, IZ, ND, RADHO);
    compute_soil_water(NB, IZ, ND);
    compute_fast_runoff(NB, IZ, ND);
    compute_groundwater_flow(NB, IZ, ND);
    compute_zone_totals(NB, IZ);
}

void print_progress(int ND, float& progress_threshold) {
    if (progress_threshold == 0.0f) {
        console_line(" simulate subbasins...");
        console_prompt(" progress in simulation period (percent):");
    }
    const float x = static_cast<float>(ND) * 100.0f / static_cast<float>(IDAY);
    if (x >= progress_threshold) {
        std::string value;
        fmt::put_i(value, static_cast<int>(progress_threshold), 4);
        console_prompt(value);
        progress_threshold = progress_threshold + 10.0f;
        if (progress_threshold == 110.0f) console_line("");
    }
}

void store_subbasin_snow_depth(int ND, Array1<float>& SHGEB_B) {
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        float depth = 0.0f;
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            depth = depth + (DFZON_B(NZ_B(NB, IZ)) / DFGEB_B(NB)) * SHZON_B(NB, IZ);
        }
        SHGEB_B(NB) = depth;
    }
    if (SC_FLAG == 1) {
        // Upstream subbasins carry lower numbers, so their entries are already catchment means.
        for (int NB = 1; NB <= NB_COUNT; ++NB) {
            if (BASIN_SIM(NB) != 1) continue;
            float volume = SHGEB_B(NB) * DFGEB_B(NB);
            for (int j = 1; j < NB; ++j) {
                if (LINK_TO(j) == NB) volume = volume + SHGEB_B(j) * DFGEB_T(j);
            }
            SHGEB_B(NB) = volume / DFGEB_T(NB);
        }
    }
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) == 1) SHGEB_STORE(NB, ND) = SHGEB_B(NB);
    }
}

void simulate_time_steps(const Array2<float>& RADHO, Array1<float>& SHGEB_B, float& progress_threshold) {
    const int steps = IDAY;
    const int zones = ZONE_COUNT;
    try {
        for (int ND = 1; ND <= steps; ++ND) {
            load_step_forcing(ND, progress_threshold);
            for (int k = 1; k <= zones; ++k) simulate_zone(k, ND, RADHO);
            route_and_report_step(ND, SHGEB_B);
        }
    } catch (...) {
        stop_on_exception(std::current_exception());
    }
}

StepTeam::StepTeam(int threads_of_team)
    : threads(threads_of_team),
      chunk(std::max(1, ZONE_COUNT / (threads_of_team * 16))),
      barrier(threads_of_team, step_spin_count()) {}

void simulate_time_steps_in_team(const Array2<float>& RADHO, Array1<float>& SHGEB_B, float& progress_threshold,
                                 StepTeam& team, int thread) {
    const int steps = IDAY;
    const int zones = ZONE_COUNT;
    const int chunk = team.chunk;
    for (int ND = 1; ND <= steps; ++ND) {
        if (thread == 0) {
            // The routing of the previous step and the forcing of this one, in the order of a run
            // on one thread; no zone of the team works meanwhile.
            try {
                if (ND > 1) route_and_report_step(ND - 1, SHGEB_B);
                load_step_forcing(ND, progress_threshold);
            } catch (...) {
                stop_on_exception(std::current_exception());
            }
            team.next_zone.store(1, std::memory_order_relaxed);
        }
        team.barrier.arrive_and_wait();  // the forcing of the step is loaded

        // The zones of the step in chunks, taken by whichever thread is free; a zone's results do
        // not depend on the thread that computes it.
        try {
            for (;;) {
                const int first = team.next_zone.fetch_add(chunk, std::memory_order_relaxed);
                if (first > zones) break;
                const int last = std::min(zones, first + chunk - 1);
                for (int k = first; k <= last; ++k) simulate_zone(k, ND, RADHO);
            }
        } catch (...) {
            stop_on_exception(std::current_exception());
        }
        team.barrier.arrive_and_wait();  // every zone of the step is done
    }
    if (thread == 0 && steps >= 1) {
        try {
            route_and_report_step(steps, SHGEB_B);
        } catch (...) {
            stop_on_exception(std::current_exception());
        }
    }
}

}  // namespace talven
