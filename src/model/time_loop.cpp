#include "model/time_loop.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "basin/topology.hpp"
#include "basin/zone_parameters.hpp"
#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "control/team_size.hpp"
#include "control/zone_positions.hpp"
#include "forcing/zone_value_files.hpp"
#include "model/discharge_check.hpp"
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
#include "results/full/zone_snapshots.hpp"
#include "results/step_files_check.hpp"
#include "results/step_output.hpp"
#include "results/zone_rasters.hpp"
#include "results/zones_for_cells.hpp"
#include "snow/glacier.hpp"
#include "snow/hydrological_year.hpp"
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

// The zone runoff and snow depth of the two latest steps, by step parity, as the zones of each
// step left them: the routing of a step (and the snow depth of a calibration run) reads them
// while the zones of the next step already write QABZON_B and SHZON_B.
Array2<float> QABZON_STEP[2] = {Array2<float>{Bounds{1, MAXNB}, Bounds{1, MAXIZ}},
                                Array2<float>{Bounds{1, MAXNB}, Bounds{1, MAXIZ}}};
Array2<float> SHZON_STEP[2] = {Array2<float>{Bounds{1, MAXNB}, Bounds{1, MAXIZ}},
                               Array2<float>{Bounds{1, MAXNB}, Bounds{1, MAXIZ}}};

// The forcing of step ND, read before the zones of the step (or, in a run without step outputs,
// while the zones of step ND - 1 run): the zone meteorological records, in a single run the
// progress, and the seasonal cosine of the step.
void load_step_forcing(int ND, float& progress_threshold) {
    read_zone_meteo_records(ND);
    if (RUN_MODE == 0) print_progress(ND, progress_threshold);
    remember_seasonal_cosine(ND);
}

// The process chain of zone (NB, IZ) of a simulated subbasin in step ND, and the zone totals.
void run_zone_chain(int NB, int IZ, int ND, const Array2<float>& RADHO) {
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

// Step ND in run mode 0 after the routing: grid files and the per-step output of the chosen level.
void write_step_outputs(int ND) {
    note_step_outputs_begin(ND);
    bool written = false;
    // No step file is emptied before every one of them is open.
    if (ND == 1 && OUTPUTTYPE >= 1 && OUTPUTTYPE <= 3) open_step_files_of_run();
    if (ND == 1) {
        if (RASTER_FLAG == 1) read_zones_for_cells();
        // Before the first file named by a step's date: no two such files of the run share a name.
        check_grid_file_stamps();
        check_zone_table_names();
    }
    if (RASTER_FLAG == 1 && ND_START <= ND && ND <= ND_END) {
        write_zone_rasters(ND);
        written = true;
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
            // An output level outside 0 to 3 stops the run here, at its first step, after the grid
            // files of the step, which the closing note counts.
            if (written) note_step_outputs_written(ND);
            free_line("No valid OUTPUTTYPE selected");
            free_line("check defaults file");
            free_line("programm terminated, press any key");
            write_partial_results_note();
            wait_for_enter();
            stop_program(1);
    }
    // From here on an error stop says that the result files hold the steps up to this one.
    if (written || OUTPUTTYPE != 0) note_step_outputs_written(ND);
}

// Step ND after its zones: snow transfers, inflows, routing in increasing subbasin number, then
// the outputs of a single run or the snow depth of a calibration run.
void route_and_report_step(int ND, Array1<float>& SHGEB_B) {
    clear_routing_inflows();
    // Snow is booked for transfer only by the zones of the last step of a hydrological year.
    if (is_last_step_of_hydrological_year(ND)) apply_snow_transfers();
    if (QSIM_FLAG == 1) add_qsim_inflows(ND);
    if (ADDFLUXCONT == 1) add_addflux_inflows(ND);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        route_subbasin(NB, ND, QABZON_STEP[ND & 1]);
        // Once per subbasin and step, before any output of the step is written.
        if (!std::isfinite(QSIM_T(NB, ND))) discharge_not_finite(NB, ND);
    }
    if (RUN_MODE == 0) {
        write_step_outputs(ND);
    } else if (RUN_MODE == 1) {
        store_subbasin_snow_depth(ND, SHGEB_B, SHZON_STEP[ND & 1]);
    }
}

// Whether the routing of step ND - 1 must be done before any zone of step ND starts, in a run
// that routes a step while the zones of the next one run: at the first step; when the month
// changes (the monthly slices are refreshed for the zones); and around the end of a hydrological
// year, where the zones of the last step book their snow transfers and the routing of that step
// hands the booked snow to the zones of the next.
bool routing_before_zones(int ND) {
    return ND == 1 || NMONTH(ND) != NMONTH(ND - 1) || is_last_step_of_hydrological_year(ND - 1) ||
           is_last_step_of_hydrological_year(ND);
}

}  // namespace

void compute_zone_steps(int first, int last, int ND, const Array2<float>& RADHO) {
    const ZoneMeteoOfStep meteo = zone_meteo_of_step(ND);
    Array2<float>& runoff = QABZON_STEP[ND & 1];
    Array2<float>& depth = SHZON_STEP[ND & 1];
    for (int k = first; k <= last; ++k) {
        const int NB = NB_NZ(k);
        const int IZ = IZ_NZ(k);
        if (NB < 1 || NB > NB_COUNT || IZ < 1 || IZ > IZONE_B(NB)) continue;
        const ZoneRow row(NB, IZ);
        meteo.take(k, row);
        if (BASIN_SIM(NB) != 1) continue;
        run_zone_chain(NB, IZ, ND, RADHO);
        row(runoff) = row(QABZON_B);
        row(depth) = row(SHZON_B);
    }
}

void print_progress(int ND, float& progress_threshold) {
    if (progress_threshold == 0.0f) {
        console_line(" simulate subbasins...");
        console_counter(" progress in simulation period (percent):");
    }
    const float x = static_cast<float>(ND) * 100.0f / static_cast<float>(IDAY);
    if (x >= progress_threshold) {
        std::string value;
        fmt::put_i(value, static_cast<int>(progress_threshold), 4);
        console_counter(value);
        progress_threshold = progress_threshold + 10.0f;
        if (progress_threshold == 110.0f) console_line("");
    }
}

void store_subbasin_snow_depth(int ND, Array1<float>& SHGEB_B, const Array2<float>& SH) {
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        float depth = 0.0f;
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            depth = depth + (DFZON_B(NZ_B(NB, IZ)) / DFGEB_B(NB)) * SH(NB, IZ);
        }
        SHGEB_B(NB) = depth;
    }
    if (SC_FLAG == 1) {
        // The entries of the tributaries are catchment means already.
        for (int NB = 1; NB <= NB_COUNT; ++NB) {
            if (BASIN_SIM(NB) != 1) continue;
            float volume = SHGEB_B(NB) * DFGEB_B(NB);
            for_each_tributary(NB, [&](int j) { volume = volume + SHGEB_B(j) * DFGEB_T(j); });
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
            refresh_month_slices(NMONTH(ND));
            compute_zone_steps(1, zones, ND, RADHO);
            route_and_report_step(ND, SHGEB_B);
        }
    } catch (...) {
        stop_on_exception(std::current_exception());
    }
}

StepTeam::StepTeam(int threads_of_team)
    : threads(threads_of_team),
      chunk(std::max({1, std::min(MIN_ZONE_CHUNK, ZONE_COUNT / threads_of_team), ZONE_COUNT / (threads_of_team * 16)})),
      barrier(threads_of_team, step_spin_count(team_has_spare_processors())) {}

void simulate_time_steps_in_team(const Array2<float>& RADHO, Array1<float>& SHGEB_B, float& progress_threshold,
                                 StepTeam& team, int thread) {
    const int steps = IDAY;
    const int zones = ZONE_COUNT;
    const int chunk = team.chunk;
    // A run without step outputs routes step ND - 1 and reads the forcing of ND + 1 while the zones
    // of step ND run; a single run that writes step outputs routes, writes and reads between the
    // zone loops, in the order of a run on one thread.
    const bool ahead = RUN_MODE != 0 || (OUTPUTTYPE == 0 && RASTER_FLAG != 1);
    auto serial = [&](auto&& work) {
        try {
            work();
        } catch (...) {
            stop_on_exception(std::current_exception());
        }
    };
    for (int ND = 1; ND <= steps; ++ND) {
        const bool routed_first = !ahead || routing_before_zones(ND);
        if (routed_first) {
            // No zone of the step starts before the previous step is routed and the values the
            // zones of this step share are in place. The forcing of such a step is read here,
            // after the routing, so that what both write to the console keeps its order.
            if (thread == 0) {
                serial([&] {
                    if (ND > 1) route_and_report_step(ND - 1, SHGEB_B);
                    load_step_forcing(ND, progress_threshold);
                    refresh_month_slices(NMONTH(ND));
                });
            }
            team.barrier.arrive_and_wait();
        }
        if (thread == 0) {
            // Routing and reading on the side; this thread joins the zones when it is done. What
            // it touches no zone of the step reads or writes: the zone runoff and snow depth of
            // step ND - 1 and the forcing of step ND + 1 are kept apart by step parity.
            serial([&] {
                if (!routed_first) route_and_report_step(ND - 1, SHGEB_B);
                if (ahead && ND < steps && !routing_before_zones(ND + 1)) load_step_forcing(ND + 1, progress_threshold);
            });
            team.next_zone[(ND + 1) & 1].store(1, std::memory_order_relaxed);
        }

        // The zones of the step in chunks, taken by whichever thread is free; a zone's results do
        // not depend on the thread that computes it.
        std::atomic<int>& next_zone = team.next_zone[ND & 1];
        serial([&] {
            for (;;) {
                const int first = next_zone.fetch_add(chunk, std::memory_order_relaxed);
                if (first > zones) break;
                const int last = std::min(zones, first + chunk - 1);
                compute_zone_steps(first, last, ND, RADHO);
            }
        });
        team.barrier.arrive_and_wait();  // every zone of the step is done
    }
    if (thread == 0 && steps >= 1) serial([&] { route_and_report_step(steps, SHGEB_B); });
}

}  // namespace talven
