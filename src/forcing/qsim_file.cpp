/*
 * Reads the QSim discharge file, which holds the inflows of subbasins that are not simulated, and
 * lines its records up with the simulation period. read_qsim_file works out the file name from
 * DATAFILE and stores it in qsim_name. It then reads the head lines in a fixed order and hands the
 * rest of the file to read_period_series. Every read gets qsim_failure as its callback, and that
 * callback names the file from the same qsim_name, so the name must be set before the first read.
 */
#include "forcing/qsim_file.hpp"

#include <string>

#include "control/spacing_lines.hpp"
#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/file_names.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "forcing/inflow_series.hpp"
#include "forcing/series_dates.hpp"

namespace talven {

namespace {

// Set by read_qsim_file and read by qsim_failure, so error messages name the file that is actually
// open.
Text50 qsim_name;  // "QSim" followed by the data-file name from its fifth character

// Each listed kind prints its two lines through stop_after_lines, which waits for Enter by default
// and then stops with status 1.
void qsim_failure(SeriesFailure kind, const std::string& detail) {
    switch (kind) {
        case SeriesFailure::StartMissing:
            stop_after_lines({free_text("ERROR: cannot find start date!"), free_text(detail)});
        case SeriesFailure::EndMissing:
            stop_after_lines({free_text("ERROR: cannot find end date!"), free_text(detail)});
        case SeriesFailure::BadValue:
            stop_after_lines({free_text("ERROR: cannot read a record of ", qsim_name.padded()), free_text(detail)});
        case SeriesFailure::TooLarge:
            stop_after_lines({free_text("ERROR: ", qsim_name.str(), " holds a discharge that is too large"),
                              free_text(detail)});
        case SeriesFailure::WrongDate:
            stop_after_lines({free_text("ERROR: ", qsim_name.str(), " must hold one record per time step with its date"),
                              free_text(detail)});
    }
    stop_program(1);
}


}  // namespace

void read_qsim_file() {
    write_blank_lines(3);
    free_line("%%%%%%%%%%%%%%% read qsim %%%%%%%%%%%%%%%");

    const std::string data = DATAFILE.str();
    // Replaces the first four characters of the data-file name: "Data_2000.txt" gives
    // "QSim_2000.txt", and a name of four characters or fewer gives "QSim" alone.
    qsim_name = "QSim" + (data.size() > 4 ? data.substr(4) : std::string());
    FreeReader in;
    open_inflow_file(in, qsim_name);

    free_line("read NB and ToNZ_QSIM...");
    // The head lines are consumed in this order: one line, then one line per subbasin j =
    // 1..NB_COUNT filling NB_TRANS(j) and TONZ_QSIM(j), then two more lines. Only after them does
    // the period search start.
    read_series_header(in, {}, qsim_failure);
    for (int j = 1; j <= NB_COUNT; ++j) read_series_header(in, {item(NB_TRANS(j)), item(TONZ_QSIM(j))}, qsim_failure);
    read_series_header(in, {}, qsim_failure);
    read_series_header(in, {}, qsim_failure);

    free_line("find start date...");
    read_period_series(in, QSIMINFLOW, false, qsim_failure);
    in.close();
}

}  // namespace talven
