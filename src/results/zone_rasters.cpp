// Grid files of zone variables: every cell holds the weighted mean of the values of the zones
// that the cell table assigns to it; cells without a zone hold the no-data value.
#include "results/zone_rasters.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/result_path.hpp"
#include "control/stop.hpp"
#include "results/dated_step_files.hpp"
#include "results/grid_settings.hpp"
#include "results/result_files.hpp"

namespace talven {

namespace {

struct GridVariable {
    const Array2<float>* zone;  // zone values of the current step (NB, IZ)
    const char* prefix;         // file name prefix below OUTPUT_PATH
};

// The twelve grid variables in the order their files are written.
const std::array<GridVariable, 12> GRID_VARIABLES{{
    {&PSNOWZON_B, "grid/snowfall/PSNOW_"},
    {&MELTZON_B, "grid/MELT/MELT_"},
    {&SWWZON_B, "grid/SWE/SWE_"},
    {&ETASZON_B, "grid/Sublimation/Subli_"},
    {&ETATZON_B, "grid/EVAPOAkt/EVAPO_"},
    {&BFZON_B, "grid/SoilMoist/BF_"},
    {&QAB1ZON_B, "grid/SurFlow/Surflow_"},
    {&QAB2ZON_B, "grid/InterFlow/IntFlow_"},
    {&QVS2ZON_B, "grid/GWnew/GWnew_"},
    {&ETP0ZON_B, "grid/EVAPOPot/EVAPOpot_"},
    {&DATAPZON_B, "grid/Prec/Prec_"},
    {&DATATZON_B, "grid/LT/LT_"},
}};

std::string line;  // reused line buffer

// The weight of table row k times 2 to the power -scale (exact for the weights of a cell scaled
// to at most 1).
float scaled_weight(int k, int scale) {
    const float w = CELLS_FOR_STATES(k, W);
    return scale == 0 ? w : std::ldexp(w, -scale);
}

// The weighted mean of the zone values of the cell whose table rows are CELL_TABLE_ROWS(first ..
// end - 1), with every weight scaled by 2 to the power -scale: the sum of the weights, then each
// zone's weighted value over that sum, in table order; a weighted value of -999 or less adds
// nothing. False when the weights themselves leave the range of 32-bit reals: 1 / sum is no normal
// number (the sum overflows, or lies so high that its inverse is flushed to 0), or a weight times
// a finite zone value overflows. Scaling every weight of a cell by a power of 2 changes none of the
// roundings, so the mean with scaled weights is the one the plain weights give wherever these
// stay in range.
bool weighted_mean(const Array1<float>& IN_STATES, int first, int end, int scale, float& value) {
    float sum_w = 0.0f;
    for (int p = first; p < end; ++p) sum_w = sum_w + scaled_weight(CELL_TABLE_ROWS(p), scale);
    const float inv = 1.0f / sum_w;
    bool in_range = inv >= std::numeric_limits<float>::min();
    value = 0.0f;
    for (int p = first; p < end; ++p) {
        const int k = CELL_TABLE_ROWS(p);
        const float zone_value = IN_STATES(static_cast<int>(CELLS_FOR_STATES(k, NZS)));
        const float weighted = scaled_weight(k, scale) * zone_value;
        in_range = in_range && (std::isfinite(weighted) || !std::isfinite(zone_value));
        COMPUTATION_MASK(k) = weighted * inv;
        if (COMPUTATION_MASK(k) > -999.0f) value = value + COMPUTATION_MASK(k);
    }
    return in_range;
}

// The power of 2 that scales the largest weight of a cell to below 1 (and at least 1/2): the
// weights of a cell scaled by it sum to at most the number of its rows, and a weight times a zone
// value stays within that value.
int largest_weight_exponent(int first, int end) {
    float largest = 0.0f;
    for (int p = first; p < end; ++p) largest = std::max(largest, CELLS_FOR_STATES(CELL_TABLE_ROWS(p), W));
    int exponent = 0;
    std::frexp(largest, &exponent);
    return exponent;
}

}  // namespace

void write_raster_file(const Array1<float>& IN_STATES, const Text100& FILE_NAME) {
    STATES_RASTER.fill(NODATA_VALUE);
    const int ncols = RASTER_NCOLS;
    for (int r = 1; r <= RASTER_NROWS; ++r) {
        for (int c = 1; c <= ncols; ++c) {
            const int id = (r - 1) * ncols + c;
            const int first = CELL_START(id), end = CELL_START(id + 1);
            if (first == end) continue;  // no zone in this cell
            float value = 0.0f;
            if (!weighted_mean(IN_STATES, first, end, 0, value))
                weighted_mean(IN_STATES, first, end, largest_weight_exponent(first, end), value);
            STATES_RASTER(r, c) = value;
        }
    }

    const std::string path = std::string(OUTPUT_PATH.trimmed()) + std::string(FILE_NAME.trimmed());
    OutputFile file;
    open_result_file(file, path, true);
    for (int h = 1; h <= 7; ++h) file.line(RASTER_HEADER(h).padded());
    for (int r = 1; r <= RASTER_NROWS; ++r) {
        line.clear();
        for (int c = 1; c <= ncols; ++c) fmt::put_f(line, STATES_RASTER(r, c), 15, 4);
        file.line(line);
    }
    file.close();
}

std::vector<std::string> grid_folders(std::string_view output_path) {
    std::vector<std::string> folders;
    for (const GridVariable& v : GRID_VARIABLES) {
        const std::string prefix = std::string(output_path) + v.prefix;
        folders.push_back(prefix.substr(0, prefix.rfind('/') + 1));
    }
    return folders;
}

std::string first_missing_grid_folder(std::string_view output_path) {
    for (const std::string& folder : grid_folders(output_path)) {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) return folder;
    }
    return {};
}

std::string grid_date_stamp(int ND) {
    std::string stamp;
    fmt::put_im(stamp, NYEAR(ND), 4, 4);
    for (int v : {NMONTH(ND), NDAY(ND), NHOUR(ND), NMINUTE(ND)}) fmt::put_im(stamp, v, 2, 2);
    return stamp;
}

void check_grid_file_stamps() {
    if (RASTER_FLAG != 1) return;
    refuse_repeated_names("grid files", "those", "carry the date stamp",
                          [](int ND) { return ND_START <= ND && ND <= ND_END; }, grid_date_stamp);
}

std::string first_unusable_grid_folder(std::string_view output_path) {
    for (const std::string& folder : grid_folders(output_path)) {
        // The folder as the writer reaches it for a file of its own, then whether a file may be
        // made in it.
        const ResultPlace at(folder + "x");
        int why = at.error;
        if (why == 0 && ::faccessat(at.folder, ".", W_OK | X_OK, AT_EACCESS) != 0) why = errno;
        if (why == 0) continue;
        return "the grid folder \"" + folder + "\" cannot be used: " +
               (why == ENOENT ? std::string("it does not exist") : std::string(std::strerror(why)));
    }
    return {};
}

void write_zone_rasters(int ND) {
    if (!RASTER_HEADER_READ) stop_with_message("ERROR: grid files requested before the zones-for-cells file was read");

    // The zone values of the step by global zone number, one work array per variable.
    static std::array<Array1<float>, 12> in_states;
    if (!in_states[0].allocated())
        for (Array1<float>& a : in_states) a.allocate(Bounds{1, MAXZONE});
    for (int NB = 1; NB <= NB_COUNT; ++NB)
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            const int NZ = NZ_B(NB, IZ);
            for (std::size_t v = 0; v < GRID_VARIABLES.size(); ++v) in_states[v](NZ) = (*GRID_VARIABLES[v].zone)(NB, IZ);
        }

    const std::string stamp = grid_date_stamp(ND);
    for (std::size_t v = 0; v < GRID_VARIABLES.size(); ++v) {
        const Text100 FILE_NAME{std::string(GRID_VARIABLES[v].prefix) + stamp + ".asc"};
        write_raster_file(in_states[v], FILE_NAME);
    }
}

}  // namespace talven
