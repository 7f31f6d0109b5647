/*
 * Turns slots 1..4 of the long-term sums into seasonal values in place and writes four rows per
 * simulated subbasin. The conversion overwrites the sums, so it must run only once per set of
 * sums, before write_annual_means_file reads the converted slots.
 */
#include <limits>
#include <string>

#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "results/full/long_term_files.hpp"
#include "results/full/long_term_rows.hpp"
#include "results/output_arrays.hpp"
#include "results/output_quantities.hpp"
#include "results/result_files.hpp"

namespace talven {

namespace {

const std::string PATH = output_path(SEASONAL_MEANS_NAME);

// Standard length of the seasons 1..4 in hours: 90.25, 92, 92 and 91 days.
constexpr double SEASON_HOURS[5] = {0.0, 2166.0, 2208.0, 2208.0, 2184.0};

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// A sum over `hours` counted hours scaled to a season of `season_hours`; no value without hours.
float seasonal_total(float sum, double season_hours, double hours) {
    // Scaling to a standard season: 50 mm over 1104 observed hours of a 2208-hour season gives 50
    // * 2208 / 1104 = 100 mm.
    if (hours == 0.0) return NOT_A_NUMBER;
    return static_cast<float>(static_cast<double>(sum) * season_hours / hours);
}

// A sum of value x hours divided by the hours counted; no value without hours.
float seasonal_mean(float sum, double hours) {
    // The sum holds value times hours, so 3312 over 1104 hours gives a mean of 3.
    if (hours == 0.0) return NOT_A_NUMBER;
    return static_cast<float>(static_cast<double>(sum) / hours);
}

void convert_seasons() {
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        for (int p = 1; p <= 4; ++p) {
            const double hp = SEASON_HOURS[p];
            // Runoff depths scale by the observed hours TQOBS_S, the hours over which they were
            // summed, not by all counted hours TDAYS_S.
            QOBSGEB_S(NB, p) = seasonal_total(QOBSGEB_S(NB, p), hp, TQOBS_S(NB, p));
            QSIMGEB_S(NB, p) = seasonal_total(QSIMGEB_S(NB, p), hp, TQOBS_S(NB, p));
            for (int q = 1; q <= QUANTITY_COUNT; ++q) {
                const QuantityDescriptor& d = quantity(q);
                float& x = (*d.longterm_sum)(NB, p);
                // Quantity totals, unlike the runoff depths, scale by all counted hours TDAYS_S.
                x = d.kind == QuantityKind::Mean ? seasonal_mean(x, TDAYS_S(NB, p))
                                                 : seasonal_total(x, hp, TDAYS_S(NB, p));
            }
        }
    }
}

}  // namespace

void write_seasonal_means_file() {
    convert_seasons();

    OutputFile file;
    open_result_file(file, PATH, true);
    std::string line;
    put_long_term_head(line, " subbasin season TQOBS Qobs Qsim TDAYS ");
    file.line(line);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        for (int p = 1; p <= 4; ++p) {
            // Each row holds the project info, then subbasin and season in five characters each,
            // then the values of slot p.
            line.assign(PROJECTINFO.padded());
            fmt::put_i(line, NB, 5);
            fmt::put_i(line, p, 5);
            put_long_term_values(line, NB, p);
            file.line(line);
        }
    }
    check_result_file(file, PATH);
    file.close();
}

}  // namespace talven
