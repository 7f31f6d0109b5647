// The objective functions of a calibration pass: from the default table, the user chooses how many
// objectives there are and, for each, its statistic, its subbasin, optionally its evaluation
// settings and, for the methods that combine the objectives into one value, its weight; the
// weights are scaled to sum 1. A summary that the user confirms closes the step.
#include <cmath>
#include <cstdint>
#include <string>

#include "calibration/calibration_answers.hpp"
#include "calibration/calibration_pass.hpp"
#include "calibration/monitor_header.hpp"
#include "calibration/optimization_method.hpp"
#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "statistics/objective_settings.hpp"
#include "statistics/statistics_data.hpp"
#include "statistics/statistics_table.hpp"

namespace talven {

namespace {

void write_refusal(const std::string& message) {
    console_answer_refused();
    console_line("");
    free_line(message);
    console_line("");
}

// Rows beyond the default table (one per statistic for each subbasin) get the default evaluation settings too, so an
// objective numbered there evaluates the simulation period like every other objective.
void fill_rows_beyond_default_table() {
    for (int k = OF_NUM + 1; k <= MAXOF; ++k) {
        default_evaluation_settings(k);
    }
}

void write_statistics_table() {
    console_empty_lines(2);
    free_line("Table of available statistics:");
    free_line(" # stat   description");
    for (int s = 1; s <= STAT_NUM; ++s) {
        std::string line;
        fmt::put_i(line, s, 3);
        line += ' ';
        line += STAT_NAME(s).padded();
        line += ' ';
        line += STAT_DESC(s).padded();
        console_line(line);
    }
}

void ask_objective_count() {
    for (;;) {
        console_line("");
        const std::int32_t count = ask_whole_number("total number of objective functions to be optimized: ");
        if (count >= 1 && count <= MAXOF) {
            OF_NUM = count;
            return;
        }
        console_answer_refused();
    }
}

std::string range_text(int last) {
    std::string text;
    fmt::put_i_min(text, last);
    return text;
}

void ask_statistic(int k) {
    for (;;) {
        const std::int32_t s = ask_whole_number("          statistic [#]: ");
        if (s >= 1 && s <= STAT_NUM) {
            OF_ISPEC(k, OF_STATISTIC) = s;
            return;
        }
        write_refusal("ERROR: the statistic must be a number from 1 to " + range_text(STAT_NUM) +
                      "! Specify statistic again!");
    }
}

// The subbasin of objective k; false for the answer 0 (the step starts again).
bool ask_subbasin(int k) {
    for (;;) {
        const std::int32_t NB = ask_whole_number("    subbasin [0=cancel]: ");
        if (NB == 0) return false;
        if (NB < 1 || NB > NB_COUNT) {
            write_refusal("ERROR: the subbasin must be a number from 1 to " + range_text(NB_COUNT) +
                          "! Specify subbasin again!");
            continue;
        }
        if (BASIN_SIM(NB) != 1) {
            write_refusal("ERROR: subbasin " + range_text(NB) +
                          " is not simulated in this run! Specify subbasin again!");
            continue;
        }
        OF_ISPEC(k, OF_SUBBASIN) = NB;
        return true;
    }
}

// Taken as typed, a negative weight too.
void ask_weight(int k) { OF_RSPEC(k, OF_WEIGHT) = ask_real("                 weight: "); }

void write_step_line(int k) {
    std::string line = " step";
    fmt::put_i(line, k, 3);
    line += " of";
    fmt::put_i(line, OF_NUM, 3);
    console_line(line);
}

// True when every weight divided by the sum is a finite number: the sum is neither 0 nor beyond
// the largest real, and no weight is so large against it that its share is (10, -10 and 2e-38
// sum to 2e-38, and 10 / 2e-38 is beyond the largest real).
bool weights_scale(float sum) {
    if (sum == 0.0f || !std::isfinite(sum)) return false;
    for (int k = 1; k <= OF_NUM; ++k)
        if (!std::isfinite(OF_RSPEC(k, OF_WEIGHT) / sum)) return false;
    return true;
}

// The weights scaled to sum 1, negative ones as typed. Weights that give no scaled weights are
// asked again.
void scale_weights() {
    for (;;) {
        float sum = 0.0f;
        for (int k = 1; k <= OF_NUM; ++k) sum = sum + OF_RSPEC(k, OF_WEIGHT);
        if (weights_scale(sum)) {
            for (int k = 1; k <= OF_NUM; ++k) OF_RSPEC(k, OF_WEIGHT) = OF_RSPEC(k, OF_WEIGHT) / sum;
            return;
        }
        write_refusal("ERROR: the weights cannot be scaled to sum 1 (their sum is 0, too small or too large)! "
                      "Specify the weights again!");
        for (int k = 1; k <= OF_NUM; ++k) {
            write_step_line(k);
            ask_weight(k);
        }
    }
}

// Every objective of the count; false when a subbasin answer 0 starts the step again.
bool specify_each_objective(bool weighted) {
    for (int k = 1; k <= OF_NUM; ++k) {
        console_line("");
        write_step_line(k);
        ask_statistic(k);
        if (statistic_row(OF_ISPEC(k, OF_STATISTIC)).peak_settings) {
            PEAK_COUNT = ask_whole_number(" number of maxima: ");
            PEAK_RADIUS = ask_whole_number(" event window radius in timesteps: ");
        }
        if (!ask_subbasin(k)) return false;
        if (ask_whole_number("options [0=def, 1=menu]: ") != 0) statistic_options_menu(k);
        if (weighted && OF_NUM > 1) ask_weight(k);
    }
    return true;
}

bool confirm_objectives() {
    console_line("");
    free_line("Following objective functions were specified:");
    console_line("  stat    sb  start   end   log   lag    lower    upper weight months...");
    for (int k = 1; k <= OF_NUM; ++k) console_line("  " + objective_settings_text(k));
    console_line("");
    console_prompt("Is this correct? [y/n]: ");
    return read_yes();
}

}  // namespace

void specify_objectives() {
    const bool weighted = is_weighted_method(OPTMETHOD);
    console_empty_lines(4);
    free_line("##### Specification of objective function #####");
    for (;;) {
        default_objective_settings();
        fill_rows_beyond_default_table();
        write_statistics_table();
        ask_objective_count();
        if (!specify_each_objective(weighted)) continue;
        if (weighted) scale_weights();
        if (confirm_objectives()) return;
    }
}

}  // namespace talven
