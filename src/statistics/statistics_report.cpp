/*
 * Formats the statistic values as a table with one row per simulated subbasin under a line of the
 * catalogue's short names. The table goes either into the statistics file, after the evaluation
 * settings of objective 1, or onto the console. Both read OF_VAL through objective_of, so they
 * rely on the default layout of the objective table, where subbasin nb holds rows (nb - 1) *
 * STAT_NUM + 1 onward.
 */
#include "statistics/statistics_report.hpp"

#include <string>

#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "statistics/report_header.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

namespace {

// Header line: gap blanks before each 6-character padded name. The caller picks the gap to match
// the value cells: for the file, 10 + 6 = 16 = 1 separator + width 15; for the console, 5 + 6 = 11
// = 1 + 10.
std::string name_line(int gap) {
    std::string line = "  sb";
    for (int i = 1; i <= STAT_NUM; ++i) {
        fmt::put_x(line, gap);
        line += STAT_NAME(i).padded();
    }
    return line;
}

// One table row: the subbasin number in 4 columns, then each statistic of that subbasin in
// catalogue order.
std::string value_row(int nb, int width, int decimals) {
    std::string line;
    fmt::put_im(line, nb, 4, 4);
    for (int i = 1; i <= STAT_NUM; ++i) {
        line += ' ';
        fmt::put_f(line, OF_VAL(objective_of(nb, i)), width, decimals);
    }
    return line;
}

}  // namespace

void write_statistics_file() {
    OutputFile file;
    const std::string title = report_title_line("PELDAN statistics file, ");
    open_report_file(file, STATSFILE);
    file.line(title);
    file.line("");
    write_input_and_period_lines(file);
    file.line("");
    file.line("settings for statistics:");
    std::string line = "  start time-step of evaluation:";
    // Only the settings of objective 1 are written; the other objectives may hold different
    // windows, thresholds or months.
    fmt::put_i(line, OF_ISPEC(1, OF_FIRST_STEP), 7);
    file.line(line);
    line = "    end time-step of evaluation:";
    fmt::put_i(line, OF_ISPEC(1, OF_LAST_STEP), 7);
    file.line(line);
    file.line(std::string("       transform with logarithm: ") + (OF_ISPEC(1, OF_LOG) == 1 ? "yes" : "no"));
    line = "       lag for auto-correlation:";
    fmt::put_i(line, OF_ISPEC(1, OF_LAG), 5);
    file.line(line);
    line = " lower threshold for evaluation:";
    fmt::put_f(line, OF_RSPEC(1, OF_LOWER), 9, 2);
    file.line(line);
    line = " upper threshold for evaluation:";
    fmt::put_f(line, OF_RSPEC(1, OF_UPPER), 9, 2);
    file.line(line);
    line = "              evaluation months:";
    // Only the months flagged 1 are listed, each in 3 columns, so an empty mask leaves the line
    // with just its label.
    for (int m = 1; m <= 12; ++m)
        if (OF_MON(1, m) == 1) fmt::put_i(line, m, 3);
    file.line(line);
    file.line("");
    file.line("");
    file.line(name_line(10));
    for (int nb = 1; nb <= NB_COUNT; ++nb)
        if (BASIN_SIM(nb) == 1) file.line(value_row(nb, 15, 4));
    file.close();
}

void print_statistics() {
    console_empty_lines(3);
    free_line("%%%%%%%%%%%%%%% statistics %%%%%%%%%%%%%%%");
    console_line("");
    console_line(name_line(5));
    for (int nb = 1; nb <= NB_COUNT; ++nb)
        if (BASIN_SIM(nb) == 1 && QOBS_T(nb, 1) > 0.0f) console_line(value_row(nb, 10, 4));
}

}  // namespace talven
