/*
 * Writes the binary runoff file of a single run in one pass after the run, from the outlet series
 * QOBS_T and QSIM_T; a check can be called beforehand.
 */
#include "results/runoff_binary.hpp"

#include <string>

#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "results/result_files.hpp"

namespace talven {

void check_runoff_binary() { check_whole_result_file(output_path(RUNOFF_BINARY_NAME)); }

void write_runoff_binary() {
    const std::string path = output_path(RUNOFF_BINARY_NAME);
    OutputFile file;
    // Whole placement, the same one check_runoff_binary looks at before the run.
    open_result_file(file, path, false, Placement::Whole);
    file.put_int32(count_simulated_subbasins());
    for (int ND = 1; ND <= IDAY; ++ND) {
        for (int v : {NYEAR(ND), NMONTH(ND), NDAY(ND), NHOUR(ND), NMINUTE(ND)}) file.put_int32(v);
        for (int NB = 1; NB <= NB_COUNT; ++NB) {
            if (BASIN_SIM(NB) != 1) continue;
            file.put_float(QOBS_T(NB, ND));
            file.put_float(QSIM_T(NB, ND));
        }
    }
    file.close();
}

}  // namespace talven
