#include "methods/pareto_front_listing.hpp"

#include <cerrno>

#include "calibration/calibration_data.hpp"
#include "control/console.hpp"
#include "control/format.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/stop.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

std::string pareto_front_title_text() { return " parameter sets of the Pareto front:"; }

std::string pareto_front_header_text() {
    std::string line = "    #";
    line.reserve(5 + 11 * OF_NUM + 15 * P_NUM);
    for (int k = 1; k <= OF_NUM; ++k) {
        fmt::put_x(line, 5);
        line += STAT_NAME(OF_ISPEC(k, OF_STATISTIC)).padded();
    }
    for (int i = 1; i <= P_NUM; ++i) {
        fmt::put_x(line, 3);
        line += P_NAME(i).padded();
    }
    return line;
}

std::string pareto_front_row_text(const FrontRow& row) {
    std::string line;
    line.reserve(5 + 11 * (row.statistics.size() + row.parameters.size()));
    fmt::put_i(line, row.label, 5);
    for (const float v : row.statistics) {
        fmt::put_x(line, 1);
        fmt::put_f(line, v, 10, 4);
    }
    for (const float v : row.parameters) {
        fmt::put_x(line, 1);
        fmt::put_f(line, v, 10, 4);
    }
    return line;
}

void list_pareto_front(std::span<const FrontRow> rows) {
    const std::string path = output_path(PARETO_NAME);
    OutputFile file;
    const bool file_open = file.open(path, false, record_write_failure, Placement::Whole);
    // Why the file cannot be made (a folder in its place); a link, named pipe, device or socket
    // has been named on a line of its own, and refusal_reason adds nothing for it.
    const int open_failure = file_open ? 0 : errno;
    auto both = [&](const std::string& text) {
        console_line(text);
        if (file_open) file.line(text);
    };
    console_line("");
    both(pareto_front_title_text());
    both(pareto_front_header_text());
    for (const FrontRow& row : rows) both(pareto_front_row_text(row));
    // The choice goes on from the console listing, so the calibration's result is not lost; the
    // program ends with status 1 naming the file.
    if (!file_open) record_file_not_written(path);
    if (!file_open || !file.close()) {
        const int why = file_open ? errno : open_failure;
        free_line("ERROR: cannot write the file \"", path, "\"", refusal_reason(why, path), "; the front is listed above only.");
    }
}

int ask_front_choice(std::string_view name, int upper, const std::function<std::string_view(int)>& refusal) {
    const std::string range_error = "Error: " + std::string(name) + " must be between 1 and";
    for (;;) {
        console_line("");
        console_prompt("select \"best\" parameter set of Pareto front [#]: ");
        std::int32_t choice = 0;
        read_answer({item(choice)});
        if (choice < 1 || choice > upper) {
            free_line(range_error, static_cast<std::int32_t>(upper));
        } else if (const std::string_view why = refusal ? refusal(choice) : std::string_view{}; !why.empty()) {
            free_line(why);
        } else {
            return choice;
        }
        console_answer_refused();
    }
}

}  // namespace talven
