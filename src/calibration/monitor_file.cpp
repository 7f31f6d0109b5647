#include "calibration/monitor_file.hpp"

#include <cerrno>
#include <string>

#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/stop.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

namespace {
OutputFile monitor;
std::string monitor_path;
}  // namespace

bool open_monitor_file() {
    close_monitor_file();
    monitor_path = output_path(OPTFILE.str());
    return monitor.open(monitor_path, false, record_write_failure);
}

void close_monitor_file() {
    if (!monitor.is_open()) return;
    // The rows are in the file already; the closing lines and the report are on the console too,
    // and the calibration goes on to the save menu. The program ends with status 1 naming the file,
    // which ends with the last lines written whole. The reason is that of the failed write of the
    // closing lines, or else that of the close.
    const bool whole = monitor.flush_whole_lines();
    const int why = whole ? 0 : monitor.write_error();
    const bool closed = monitor.close();
    const int close_why = closed ? 0 : errno;
    if (closed && whole) return;
    free_line("ERROR: cannot write the monitor file \"", monitor_path, "\"", refusal_reason(why != 0 ? why : close_why, monitor_path),
              "; its last lines are on the console only.");
    record_file_not_written(monitor_path);
}

void write_monitor_through() {
    if (monitor.is_open() && !monitor.flush_whole_lines())
        stop_with_message("ERROR: cannot write the monitor file \"" + monitor_path + "\"" +
                          refusal_reason(monitor.write_error()));
}

bool monitor_file_is_open() { return monitor.is_open(); }

void monitor_line(std::string_view text) {
    if (monitor.is_open()) monitor.line(text);
}

void console_and_monitor_line(std::string_view text) {
    console_line(text);
    monitor_line(text);
}

std::string monitor_row_text(int second, const ParameterVector& P_VAL) {
    const RowFamily family = row_family(OPTMETHOD);
    std::string row;
    row.reserve(5 + 11 * (OF_NUM + P_NUM + 3));
    fmt::put_i(row, OPT_ITER, 5);
    if (family == RowFamily::ParticleCombined || family == RowFamily::Particle || family == RowFamily::Archive) {
        fmt::put_x(row, 1);
        fmt::put_i(row, second, 5);
    }
    if (family == RowFamily::Combined || family == RowFamily::ParticleCombined) {
        fmt::put_x(row, 1);
        fmt::put_f(row, OFC_OPT, 10, 4);
        fmt::put_x(row, 1);
        fmt::put_f(row, OFC_NEW, 10, 4);
    }
    for (int k = 1; k <= OF_NUM; ++k) {
        fmt::put_x(row, 1);
        fmt::put_f(row, OF_VAL(k), 10, 4);
    }
    for (int i = 1; i <= P_NUM; ++i) {
        fmt::put_x(row, 1);
        fmt::put_f(row, P_VAL(i), 10, 4);
    }
    return row;
}

void write_monitor_row(int second, const ParameterVector& P_VAL) {
    console_and_monitor_line(monitor_row_text(second, P_VAL));
    // Whole rows reach the file at once, so a calibration ended at any moment (a wall-time limit,
    // kill -9) leaves a file of whole rows up to the last evaluation; a row the file cannot take
    // whole (file-size limit, full disk) is cut off again before the program stops.
    write_monitor_through();
}

}  // namespace talven
