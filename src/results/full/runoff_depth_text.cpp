/*
 * Writes the runoff-depth text table: the step-1 call creates the file and its three head lines,
 * each call adds the date and the observed and simulated depth of every simulated subbasin, and
 * the last step closes it. The file and the line buffer persist between calls.
 */
#include "results/full/runoff_depth_text.hpp"

#include <string>

#include "control/time_stamp.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/stop.hpp"
#include "results/result_files.hpp"

namespace talven {

namespace {

const std::string PATH = output_path(RUNOFF_DEPTH_TEXT_NAME);
OutputFile file;  // open from the step-1 call to the last call of a run
std::string line;

void write_heads() {
    // Title: the project title (or the program's own when none was given) and the time stamp.
    if (PROJECTINFO.padded().substr(0, 6) == "[none]")
        line.assign("PELDAN runoff file, ");
    else {
        line.assign(PROJECTINFO.padded());
        line += ", ";
    }
    // DATE_VALUES is filled just before the stamp is put into the line.
    get_date_time_values(DATE_VALUES);
    put_time_stamp(line);
    file.line(line);

    file.line("QObs/QSim runoff in mm for every basin");

    line.assign(" yyyy mm dd hh mm  ");
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        put_label(line, " QOBS_", NB);
        put_label(line, " QSIM_", NB);
    }
    file.line(line);
}

}  // namespace

void write_runoff_depth_text(int ND, const SubbasinStep& s) {
    if (ND == 1) {
        open_result_file(file, PATH, true);
        write_heads();
    }
    if (!file.is_open()) stop_with_message("ERROR: the runoff-depth table was not started at step 1");
    line.clear();
    // Year in five characters, month to minute in three each, so the columns sit under the head "
    // yyyy mm dd hh mm".
    fmt::put_i(line, NYEAR(ND), 5);
    for (int v : {NMONTH(ND), NDAY(ND), NHOUR(ND), NMINUTE(ND)}) fmt::put_i(line, v, 3);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        fmt::put_f(line, s.QOBSGEB_B(NB), 10, 3);
        fmt::put_f(line, s.QSIMGEB_B(NB), 10, 3);
    }
    file.line(line);
    check_result_file(file, PATH);
    if (ND == IDAY) file.close();
}

}  // namespace talven
