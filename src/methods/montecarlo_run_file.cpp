/*
 * These routines name and write the per-run Monte Carlo files under the results folder. They also
 * report why that folder cannot take the files. File names come from the run number:
 * write_montecarlo_run_file uses OPT_ITER, while the folder check probes the name of run 1.
 */
#include "methods/montecarlo_run_file.hpp"

#include <cerrno>
#include <cstring>
#include <limits>

#include "calibration/calibration_data.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/result_path.hpp"
#include "control/stop.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

namespace {

[[noreturn]] void stop_writing_run_file(const std::string& path) {
    stop_with_message("ERROR: cannot write the run file \"" + path + "\"" + refusal_reason(errno, path));
}

}  // namespace

std::string montecarlo_run_folder() { return output_path(MONTECARLO_FOLDER_NAME); }

std::string montecarlo_run_folder_fault() {
    const std::string folder = montecarlo_run_folder();
    // The place of a run file in it, reached as the file is made.
    const ResultPlace at(montecarlo_run_file_name(1));
    // Maps the error met while reaching the probe file to a clause. Zero means no fault; link
    // escapes and link loops share the same wording.
    switch (at.error) {
        case 0: return {};
        case ENOENT: return "is missing";
        case ENOTDIR: return "cannot be used: " + way_stop_part(folder, true) + " is no folder";
        case EXDEV:
        case WAY_LINKS_WITHOUT_END: return "cannot be used: " + way_fault_clause(folder, at.error, true);
        default: return "cannot be opened (" + std::string(std::strerror(at.error)) + ")";
    }
}

std::string montecarlo_run_file_name(int run) {
    // Run numbers count from 1.
    int digits = 5;
    // Adds a digit per power of ten above 99999. For example, run 42 keeps 5 digits and is written
    // as 00042, while run 123456 gives 123456/100000 = 1 and so 6 digits.
    for (int v = run / 100000; v > 0; v /= 10) ++digits;
    std::string name = montecarlo_run_folder() + "/MC_var_";
    fmt::put_im(name, run, digits, 5);
    name += ".txt";
    return name;
}

void write_montecarlo_run_file(bool run_made) {
    const std::string name = montecarlo_run_file_name(OPT_ITER);
    OutputFile file;
    if (!file.open(name, false, stop_writing_run_file))
        stop_with_message("ERROR: cannot create the run file \"" + name + "\"" + refusal_reason(errno, name));

    std::string line = "ND";
    for (int k = 1; k <= OF_NUM; ++k) {
        line += " SHGEB_";
        fmt::put_im(line, OF_ISPEC(k, OF_SUBBASIN), 4, 4);
    }
    file.line(line);
    // One line per step; with IDAY of 0 the file holds only the header.
    for (int ND = 1; ND <= IDAY; ++ND) {
        line.clear();
        fmt::put_i(line, ND, 6);
        for (int k = 1; k <= OF_NUM; ++k) {
            // The snow depth of the objective's subbasin; a subbasin outside the basin has none,
            // nor has a run not made.
            const int NB = OF_ISPEC(k, OF_SUBBASIN);
            // The range check keeps SHGEB_STORE from being indexed outside subbasins 1..NB_COUNT.
            const float depth = run_made && NB >= 1 && NB <= NB_COUNT ? SHGEB_STORE(NB, ND)
                                                                      : std::numeric_limits<float>::quiet_NaN();
            fmt::put_x(line, 1);
            fmt::put_f(line, depth, 10, 1);
        }
        file.line(line);
    }
    file.close();
}

}  // namespace talven
