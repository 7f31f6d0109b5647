/*
 * Lists observed and simulated discharge, one line per step 1..IDAY, for each subbasin whose
 * BASIN_SIM is 1. The runoff file also carries a local discharge column. To fill it, a table of
 * direct tributaries is built once from LINK_TO, and for each subbasin the QSIM_T of each
 * tributary is subtracted from the subbasin's own QSIM_T. Both the file and the console share the
 * date columns of put_step_date. The file goes through open_report_file and the header helpers, so
 * a file that cannot be opened stops the program.
 */
#include "statistics/runoff_report.hpp"

#include <string>

#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "statistics/report_header.hpp"

namespace talven {

namespace {

// Subbasins that drain directly into each subbasin, in increasing number.
struct Tributaries {
    // Both arrays are indexed by subbasin number 1..MAXNB, and index 0 stays unused; row list[to]
    // holds count[to] entries.
    int count[MAXNB + 1] = {};
    int list[MAXNB + 1][MAXNB] = {};
};

Tributaries find_tributaries() {
    Tributaries trib;
    // Because j rises, each list comes out in increasing order. A link to the subbasin itself, to
    // a lower number or beyond NB_COUNT adds no tributary.
    for (int j = 1; j <= NB_COUNT; ++j) {
        const int to = LINK_TO(j);
        // A subbasin drains only into a higher-numbered one.
        if (to > j && to <= NB_COUNT) trib.list[to][trib.count[to]++] = j;
    }
    return trib;
}

// Local discharge: the subbasin's own simulated discharge minus what its direct tributaries
// deliver (for a tributary that is not simulated, the inflow held for it in QSIM_T), subtracted
// in increasing order of the tributary.
float local_discharge(const Tributaries& trib, int nb, int nd) {
    // With QSIM_T 10.0 and tributaries delivering 3.0 and 4.5, q is 10.0 - 3.0 - 4.5 = 2.5; it
    // goes negative when the tributaries deliver more than the subbasin's own discharge. The fixed
    // order of subtraction keeps the rounding the same on every run.
    float q = QSIM_T(nb, nd);
    for (int i = 0; i < trib.count[nb]; ++i) q = q - QSIM_T(trib.list[nb][i], nd);
    return q;
}

void put_step_date(std::string& line, int nd) {
    fmt::put_i(line, NYEAR(nd), 5);
    fmt::put_i(line, NMONTH(nd), 3);
    fmt::put_i(line, NDAY(nd), 3);
    fmt::put_i(line, NHOUR(nd), 3);
    fmt::put_i(line, NMINUTE(nd), 3);
}

// Only the exact value 1 counts as simulated.
bool simulated(int nb) { return BASIN_SIM(nb) == 1; }

// Unlike the file header, this has no Qloc_ label, which matches the two columns per subbasin that
// print_runoff writes.
std::string console_labels() {
    std::string line = " yyyy mm dd hh mm  ";
    for (int nb = 1; nb <= NB_COUNT; ++nb) {
        if (!simulated(nb)) continue;
        line += "QOBS_";
        fmt::put_im(line, nb, 4, 4);
        line += " QSIM_";
        fmt::put_im(line, nb, 4, 4);
        line += "  ";
    }
    return line;
}

}  // namespace

void write_runoff_file() {
    if (RUN_MODE == 0) {
        console_empty_lines(3);
        free_line("%%%%%%%%%%%%%%% save output %%%%%%%%%%%%%%%");
    }
    free_line("write runoff to file...");

    OutputFile file;
    open_report_file(file, RUNOFFFILE);
    file.line(report_title_line("PELDAN runoff file, "));
    file.line("");
    file.line("");
    write_input_and_period_lines(file);
    file.line("");
    file.line("");
    file.line(free_text("     #### Runoff ####"));
    file.line("");
    file.line("");
    file.line("total runoff at outlet of each subbasin [m3/s]");

    std::string line = " yyyy mm dd hh mm  ";
    for (int nb = 1; nb <= NB_COUNT; ++nb) {
        if (!simulated(nb)) continue;
        line += "QOBS_";
        fmt::put_im(line, nb, 4, 4);
        line += " Qloc_";
        fmt::put_im(line, nb, 4, 4);
        line += " QSIM_";
        fmt::put_im(line, nb, 4, 4);
        line += "  ";
    }
    file.line(line);

    // The table is built once, before the step loop, instead of once for each step.
    const Tributaries trib = find_tributaries();
    for (int nd = 1; nd <= IDAY; ++nd) {
        line.clear();
        put_step_date(line, nd);
        for (int nb = 1; nb <= NB_COUNT; ++nb) {
            if (!simulated(nb)) continue;
            // Each row gives observed, local and simulated discharge in widths 10, 9 and 9 with
            // two decimals each.
            fmt::put_f(line, QOBS_T(nb, nd), 10, 2);
            fmt::put_f(line, local_discharge(trib, nb, nd), 9, 2);
            fmt::put_f(line, QSIM_T(nb, nd), 9, 2);
        }
        file.line(line);
    }
    // A write failure is found and stops the program only here, at close, so the close must run.
    file.close();
}

void print_runoff() {
    if (RUN_MODE == 0) {
        console_empty_lines(3);
        free_line("%%%%%%%%%%%%%%% print runoff %%%%%%%%%%%%%%%");
    }
    free_line("print runoff to screen...");
    const std::string labels = console_labels();
    console_line(labels);
    std::string line;
    for (int nd = 1; nd <= IDAY; ++nd) {
        line.clear();
        put_step_date(line, nd);
        for (int nb = 1; nb <= NB_COUNT; ++nb) {
            if (!simulated(nb)) continue;
            fmt::put_f(line, QOBS_T(nb, nd), 9, 2);
            fmt::put_f(line, QSIM_T(nb, nd), 8, 2);
        }
        console_line(line);
    }
    console_line(labels);
    // Unlike the file version, this label ends with a space after the colon.
    line = " start date: ";
    put_date(line, START_YEAR, START_MONTH, START_DAY, START_HOUR, START_MINUTE);
    console_line(line);
    line = "   end date: ";
    put_date(line, END_YEAR, END_MONTH, END_DAY, END_HOUR, END_MINUTE);
    console_line(line);
    line = " time steps:";
    fmt::put_i(line, IDAY, 7);
    console_line(line);
}

}  // namespace talven
