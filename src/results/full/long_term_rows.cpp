/*
 * Builds the head and value parts of the lines of the long-term mean files; head and values walk
 * the quantities in the same order, so each value stands under its name.
 */
#include "results/full/long_term_rows.hpp"

#include "control/format.hpp"
#include "control/model_data.hpp"
#include "results/output_arrays.hpp"
#include "results/output_quantities.hpp"

namespace talven {

void put_long_term_head(std::string& line, std::string_view columns) {
    line += "SC_FLAG:";
    fmt::put_i(line, SC_FLAG, 2);
    line += columns;
    for (int q = 1; q <= QUANTITY_COUNT; ++q) {
        // Names are joined by one blank, with none put before the first name after the given
        // columns.
        if (q > 1) line += ' ';
        line += quantity(q).name;
    }
}

void put_long_term_values(std::string& line, int NB, int p) {
    fmt::put_f(line, TQOBS_S(NB, p), 12, 1);
    fmt::put_f(line, QOBSGEB_S(NB, p), 12, 3);
    fmt::put_f(line, QSIMGEB_S(NB, p), 12, 3);
    fmt::put_f(line, TDAYS_S(NB, p), 12, 1);
    for (int q = 1; q <= QUANTITY_COUNT; ++q) fmt::put_f(line, (*quantity(q).longterm_sum)(NB, p), 12, 3);
}

}  // namespace talven
