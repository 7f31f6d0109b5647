/*
 * Forms the annual slot 0 of the long-term sums from the four seasonal slots and writes one row
 * per simulated subbasin. It relies on write_seasonal_means_file having already turned slots 1..4
 * into seasonal values in place, so the year adds seasonal totals of standard length and averages
 * seasonal means; slots 1..4 are left as they are.
 */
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

const std::string PATH = output_path(ANNUAL_MEANS_NAME);

// Slot 0 from the seasonal values of slots 1..4. A season without a value (not a number) leaves
// the year without one.
void form_year() {
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        // Slot 0 is zeroed here rather than with the seasons, so every call forms the year afresh
        // from slots 1..4.
        TQOBS_S(NB, 0) = 0.0;
        QOBSGEB_S(NB, 0) = 0.0f;
        QSIMGEB_S(NB, 0) = 0.0f;
        TDAYS_S(NB, 0) = 0.0;
        for (int q = 1; q <= QUANTITY_COUNT; ++q) (*quantity(q).longterm_sum)(NB, 0) = 0.0f;
        for (int p = 1; p <= 4; ++p) {
            TQOBS_S(NB, 0) = TQOBS_S(NB, 0) + TQOBS_S(NB, p);
            // Runoff depths are seasonal totals over standard seasons, so their sum is a total
            // over 2166 + 2208 + 2208 + 2184 = 8766 hours (365.25 days).
            QOBSGEB_S(NB, 0) = QOBSGEB_S(NB, 0) + QOBSGEB_S(NB, p);
            QSIMGEB_S(NB, 0) = QSIMGEB_S(NB, 0) + QSIMGEB_S(NB, p);
            TDAYS_S(NB, 0) = TDAYS_S(NB, 0) + TDAYS_S(NB, p);
            for (int q = 1; q <= QUANTITY_COUNT; ++q) {
                const QuantityDescriptor& d = quantity(q);
                float& year = (*d.longterm_sum)(NB, 0);
                const float season = (*d.longterm_sum)(NB, p);
                if (d.kind == QuantityKind::Mean) {
                    // Means weigh 0.25 each: seasonal means 2, 4, 6 and 8 give a year of 5.
                    const float share = 0.25f * season;  // rounded to 32 bits before it is added
                    year = year + share;
                } else {
                    year = year + season;
                }
            }
        }
    }
}

}  // namespace

void write_annual_means_file() {
    form_year();

    OutputFile file;
    open_result_file(file, PATH, true);
    std::string line;
    put_long_term_head(line, " subbasin TQOBS Qobs Qsim TDAYS ");
    file.line(line);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        line.assign(PROJECTINFO.padded());
        fmt::put_i(line, NB, 5);
        put_long_term_values(line, NB, 0);
        file.line(line);
    }
    check_result_file(file, PATH);
    file.close();
}

}  // namespace talven
