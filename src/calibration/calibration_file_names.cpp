/*
 * Maps a monitor-file name to the other output a calibration writes under that name. The fixed
 * names are checked first and the run result names last.
 */
#include "calibration/calibration_file_names.hpp"

#include "control/model_data.hpp"
#include "methods/montecarlo_run_file.hpp"
#include "methods/pareto_front_listing.hpp"
#include "methods/sce_report.hpp"
#include "results/result_file_names.hpp"

namespace talven {

namespace {

// The name of a path below output/.
std::string_view in_output(std::string_view path) {
    constexpr std::string_view OUTPUT = "output/";
    // Strips a leading "output/": "output/a.txt" gives "a.txt", and a path without that prefix
    // comes back unchanged.
    return path.substr(0, OUTPUT.size()) == OUTPUT ? path.substr(OUTPUT.size()) : path;
}

}  // namespace

std::string other_calibration_file(std::string_view name) {
    if (name == in_output(PARETO_FILE)) return "the listing of the Pareto front";
    if (name == in_output(SCE_REPORT_FILE)) return "the report of the SCE search";
    if (name == in_output(MONTECARLO_RUN_FOLDER)) return "the folder of the Monte Carlo run files";
    if (is_run_result_file_name(name, OUTPUTTYPE)) return "a result file of the model run that creates the output tables";
    // Empty means no other file uses the name.
    return {};
}

}  // namespace talven
