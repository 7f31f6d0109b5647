// The head of the calibration monitor file: title and time stamp, input files, simulation period,
// methods, objective functions and method settings; and the column header of the table of
// evaluations on the console and in the file.
#include "calibration/monitor_header.hpp"

#include <string>

#include "calibration/calibration_pass.hpp"
#include "calibration/method_settings.hpp"
#include "calibration/monitor_file.hpp"
#include "calibration/optimization_method.hpp"
#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/own_output_files.hpp"
#include "control/stop.hpp"
#include "control/time_stamp.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

namespace {

// The first six padded characters of PROJECTINFO decide the opening: "[none]" gives the fixed
// monitor-file title, anything else the project info itself. In both cases a comma and a blank
// come before the time stamp, which put_time_stamp appends to the end.
std::string title_line() {
    std::string line;
    if (PROJECTINFO.padded().substr(0, 6) == "[none]") {
        line = "TALVENreg optimization monitor file, ";
    } else {
        line = PROJECTINFO.padded();
        line += ", ";
    }
    put_time_stamp(line);
    return line;
}

// The year takes 5 columns and month, day, hour and minute 3 each, so 2001, 3, 1, 0, 0 after "
// start date:" gives " start date: 2001  3  1  0  0".
std::string date_line(const char* text, int year, int month, int day, int hour, int minute) {
    std::string line = text;
    fmt::put_i(line, year, 5);
    for (int v : {month, day, hour, minute}) fmt::put_i(line, v, 3);
    return line;
}

// Any P_MODMETHOD other than the four named values gives an empty name, so that header line ends
// after the colon and blank.
const char* modification_method_name() {
    switch (P_MODMETHOD) {
        case MOD_ABSOLUTE: return "absolute";
        case MOD_RELATIVE: return "relative";
        case MOD_MIXED: return "mixed";
        case MOD_LUMPED: return "lumped";
        default: return "";
    }
}

}  // namespace

std::string objective_settings_text(int k) {
    std::string text(STAT_NAME(OF_ISPEC(k, OF_STATISTIC)).padded());
    text += ' ';
    fmt::put_i(text, OF_ISPEC(k, OF_SUBBASIN), 3);
    text += ' ';
    // Relies on OF_FIRST_STEP through OF_LAG being consecutive columns of OF_ISPEC: first step,
    // last step, log flag and lag, each 6 wide.
    for (int c = OF_FIRST_STEP; c <= OF_LAG; ++c) fmt::put_i(text, OF_ISPEC(k, c), 6);
    fmt::put_f(text, OF_RSPEC(k, OF_LOWER), 9, 2);
    fmt::put_f(text, OF_RSPEC(k, OF_UPPER), 9, 2);
    fmt::put_f(text, OF_RSPEC(k, OF_WEIGHT), 7, 4);
    // Only months whose OF_MON entry is exactly 1 are listed, so a row with no such month ends
    // right after the weight.
    for (int m = 1; m <= 12; ++m)
        if (OF_MON(k, m) == 1) fmt::put_i(text, m, 3);
    return text;
}

void write_monitor_header(const CalibrationPass& pass) {
    // This call must come first: the program stops here if the file cannot be created, and
    // monitor_line writes nothing while the file is closed.
    if (!open_monitor_file())
        stop_with_message("ERROR: the monitor file \"" + output_path(OPTFILE.str()) + "\" cannot be created.");
    // DATE_VALUES is refreshed before the title line with its time stamp is built.
    get_date_time_values(DATE_VALUES);
    monitor_line(title_line());
    monitor_line("");
    monitor_line("");

    monitor_line("input files:");
    monitor_line(" data file: " + std::string(DATAFILE.padded()));
    monitor_line(" parameter file: " + std::string(PARAFILE.padded()));
    monitor_line("");

    monitor_line("simulation period:");
    monitor_line(date_line(" start date:", START_YEAR, START_MONTH, START_DAY, START_HOUR, START_MINUTE));
    monitor_line(date_line("   end date:", END_YEAR, END_MONTH, END_DAY, END_HOUR, END_MINUTE));
    std::string steps = " time steps:";
    fmt::put_i(steps, IDAY, 7);
    monitor_line(steps);
    monitor_line("");

    monitor_line("methods:");
    monitor_line(" optimization method: " + std::string(OPTMETHOD.padded()));
    monitor_line(std::string(" parameter modification method: ") + modification_method_name());
    monitor_line("");

    monitor_line("objective function:");
    monitor_line(" stat    sb  start   end   log   lag    lower    upper weight months...");
    for (int k = 1; k <= OF_NUM; ++k) monitor_line(" " + objective_settings_text(k));
    monitor_line("");

    monitor_line("optimization settings:");
    // The method's own lines come from the pass's settings, between the section title and the file
    // and iteration lines.
    for (const std::string& line : method_settings_lines(pass.OPT_SETTING)) monitor_line(line);
    monitor_line(" - file for monitoring optimization: " + std::string(OPTFILE.padded()));
    std::string iterations = " - maximum iterations:";
    fmt::put_i(iterations, pass.OPT_MAXITER, 7);
    monitor_line(iterations);
}

std::string monitor_column_header() {
    // A method name that is not in the table falls back to the Combined layout through row_family.
    const RowFamily family = row_family(OPTMETHOD);
    std::string line = " step";
    if (family == RowFamily::ParticleCombined || family == RowFamily::Particle) line += "     #";
    if (family == RowFamily::Combined || family == RowFamily::ParticleCombined) line += "     OF_opt     OF_new";
    if (family == RowFamily::Archive) line += " #sets";
    for (int k = 1; k <= OF_NUM; ++k) {
        line += "     ";
        // Five blanks plus the 6-character statistic name make 11 columns, the width of one
        // 1X,F10.4 value in the rows.
        line += STAT_NAME(OF_ISPEC(k, OF_STATISTIC)).padded();
    }
    for (int I = 1; I <= P_NUM; ++I) {
        line += "   ";
        line += P_NAME(I).padded();
    }
    return line;
}

void write_monitor_column_header() {
    const std::string header = monitor_column_header();
    // The console gets its two blank lines from console_empty_lines, while the file gets two empty
    // monitor lines.
    console_empty_lines(2);
    console_line("run of optimization...");
    console_line(header);
    monitor_line("");
    monitor_line("");
    monitor_line("run of optimization...");
    monitor_line(header);
    // Hands the header to the system at once, so the file shows the table head before any
    // evaluation row; a failed write here stops the program.
    write_monitor_through();
}

}  // namespace talven
