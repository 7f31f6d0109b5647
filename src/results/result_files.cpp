#include "results/result_files.hpp"

#include <cerrno>

#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

// A result file that cannot be written: named, while the step outputs of a single run are written,
// in the line on the steps the result files hold; then the stop.
void refuse_result_file(const std::string& path) {
    const int why = errno;
    note_step_file_not_written(path);
    errno = why;
    stop_on_write_failure(path);
}

// A result file that cannot be made: named in the line on the steps the result files hold as a
// file that holds nothing of them; then the stop.
[[noreturn]] void refuse_opening(const std::string& path) {
    const int why = errno;
    note_step_file_not_opened(path);
    errno = why;
    stop_on_write_failure(path);
}

}  // namespace

void open_result_file(OutputFile& file, const std::string& path, bool text, Placement placement) {
    if (!file.open(path, text, refuse_result_file, placement)) refuse_opening(path);
}

void check_whole_result_file(const std::string& path) {
    if (!whole_file_can_be_placed(path)) refuse_opening(path);
}

void check_result_file(OutputFile& file, const std::string& path) {
    if (file.good()) return;
    // Closed with the failure action of open_result_file, which names the file and the reason.
    file.close();
    refuse_result_file(path);
}

void put_label(std::string& line, std::string_view stem, int NB) {
    line += stem;
    fmt::put_im(line, NB, 4, 4);
}

int count_simulated_subbasins() {
    int n = 0;
    for (int NB = 1; NB <= NB_COUNT; ++NB)
        if (BASIN_SIM(NB) == 1) ++n;
    return n;
}

}  // namespace talven
