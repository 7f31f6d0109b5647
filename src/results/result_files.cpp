#include "results/result_files.hpp"

#include "control/format.hpp"
#include "control/model_data.hpp"

namespace talven {

void open_result_file(OutputFile& file, const std::string& path, bool text, Placement placement) {
    if (!file.open(path, text, stop_on_write_failure, placement)) stop_on_write_failure(path);
}

void check_result_file(const OutputFile& file, const std::string& path) {
    if (!file.good()) stop_on_write_failure(path);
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
