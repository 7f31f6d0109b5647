/*
 * Streams the runoff-depth file one step at a time, keeping it open in a file-scope object between
 * the calls of a run.
 */
#include "results/runoff_depth_binary.hpp"

#include <string>

#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/stop.hpp"
#include "results/result_files.hpp"

namespace talven {

namespace {
const std::string PATH = output_path(RUNOFF_DEPTH_BINARY_NAME);
OutputFile file;  // open from the step-1 call to the last call of a run
}  // namespace

void write_runoff_depth_binary(int ND, const Array1<float>& QOBSGEB_B, const Array1<float>& QSIMGEB_B) {
    if (ND == 1) {
        open_result_file(file, PATH, false);
        file.put_int32(count_simulated_subbasins());
    }
    // A first call with ND above 1 finds no open file and stops, so the steps of a run must start
    // at 1.
    if (!file.is_open()) stop_with_message("ERROR: the runoff-depth file was not started at step 1");
    for (int v : {NYEAR(ND), NMONTH(ND), NDAY(ND), NHOUR(ND), NMINUTE(ND)}) file.put_int32(v);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        file.put_float(QOBSGEB_B(NB));
        file.put_float(QSIMGEB_B(NB));
    }
    check_result_file(file, PATH);
    // Closing at IDAY lets the next run's step 1 reopen and truncate the same object.
    if (ND == IDAY) file.close();
}

}  // namespace talven
