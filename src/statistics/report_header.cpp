/*
 * Builds the parts that the runoff file and the statistics file have in common. It turns a report
 * name into its path under output/ and opens the file there. When the file cannot be made, it
 * stops the program and gives the errno reason. It also formats the title line and the block on
 * input files and period. check_report_file only looks ahead with whole_file_can_be_placed, while
 * open_report_file first tests the name with is_safe_relative_name and then opens the file.
 */
#include "statistics/report_header.hpp"

#include <cerrno>

#include "control/time_stamp.hpp"
#include "control/file_names.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/own_output_files.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

std::string report_path(const Text50& name) { return output_path(name.str()); }

// A report file that cannot be made, named with the reason (errno).
[[noreturn]] void refuse_report_file(const std::string& path) { stop_with_message(create_failure_line(path, errno)); }

}  // namespace

// refuse_report_file reads errno only when it is called, so no call that could reset errno may
// come between the failing test and it.
void check_report_file(const Text50& name) {
    const std::string path = report_path(name);
    if (!whole_file_can_be_placed(path)) refuse_report_file(path);
}

void open_report_file(OutputFile& file, const Text50& name) {
    const std::string path = report_path(name);
    // The test runs on the given name, not on the built path, and it comes before open, so a
    // rejected name creates no file.
    if (!is_safe_relative_name(name.str())) {
        stop_with_message("ERROR: the result file \"" + path + "\" would lie outside the folder output/");
    }
    if (!file.open(path, true, stop_on_write_failure, Placement::Whole)) refuse_report_file(path);
}

std::string report_title_line(std::string_view untitled) {
    std::string line;
    // Only the first six characters of the padded title are compared, so any title that begins
    // with "[none]" also gets the untitled text.
    if (PROJECTINFO.padded().substr(0, 6) == "[none]") {
        line += untitled;
    } else {
        line += PROJECTINFO.padded();
        line += ", ";
    }
    // DATE_VALUES must be refreshed before put_time_stamp reads it, or the stamp would show an
    // earlier moment.
    get_date_time_values(DATE_VALUES);
    put_time_stamp(line);
    return line;
}

// The year takes width 5 and the other four fields take width 3 each, which gives 17 characters in
// all.
void put_date(std::string& line, int year, int month, int day, int hour, int minute) {
    fmt::put_i(line, year, 5);
    fmt::put_i(line, month, 3);
    fmt::put_i(line, day, 3);
    fmt::put_i(line, hour, 3);
    fmt::put_i(line, minute, 3);
}

void write_input_and_period_lines(OutputFile& file) {
    std::string line;
    file.line("input files:");
    file.line(std::string(" data file: ").append(DATAFILE.padded()));
    file.line(std::string(" parameter file: ").append(PARAFILE.padded()));
    // Only the value 1 names the addflux file; any other value writes "no additional inflow".
    if (ADDFLUXCONT == 1)
        file.line(std::string(" addflux file: ").append(ADDFLUXFILE.padded()));
    else
        file.line("no additional inflow");
    file.line("");
    file.line("simulation period:");
    line = " start date:";
    put_date(line, START_YEAR, START_MONTH, START_DAY, START_HOUR, START_MINUTE);
    file.line(line);
    line = "   end date:";
    put_date(line, END_YEAR, END_MONTH, END_DAY, END_HOUR, END_MINUTE);
    file.line(line);
    line = " time steps:";
    fmt::put_i(line, IDAY, 7);
    file.line(line);
}

}  // namespace talven
