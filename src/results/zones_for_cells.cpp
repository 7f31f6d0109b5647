// The zones-for-cells file at step 1 of a single run: read by the one reader of the file
// (zones_for_cells_file.hpp) and taken into the grid settings and tables. A fault stops the
// program with error 20 and a message that names the file and the line.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/file_names.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "results/grid_settings.hpp"
#include "results/zone_rasters.hpp"
#include "results/zones_for_cells_file.hpp"

namespace talven {

namespace {

std::string zones_path;  // "input/" + the file name, for messages

[[noreturn]] void refuse(const ZonesFileFault& fault) {
    stop_with_error(20, {free_text("ERROR: " + zones_fault_text(zones_path, fault)), free_text("Press key to terminate")});
}

// Index of the table rows by cell, in table order (a counting sort keeps the order).
void index_cells(long n) {
    const int ncols = RASTER_NCOLS;
    const int ncells = RASTER_NROWS * ncols;
    std::vector<int> cell_of(static_cast<std::size_t>(n) + 1, 0);
    CELL_START.allocate(Bounds{1, ncells + 1});
    int covered = 0;
    for (long k = 1; k <= n; ++k) {
        const float r = CELLS_FOR_STATES(k, ROWS), c = CELLS_FOR_STATES(k, COLS);
        const int ri = static_cast<int>(r), ci = static_cast<int>(c);
        if (static_cast<float>(ri) != r || static_cast<float>(ci) != c) continue;  // not a whole cell
        const int id = (ri - 1) * ncols + ci;
        cell_of[static_cast<std::size_t>(k)] = id;
        CELL_START(id + 1) += 1;
        ++covered;
    }
    CELL_START(1) = 1;
    for (int id = 1; id <= ncells; ++id) CELL_START(id + 1) += CELL_START(id);
    CELL_TABLE_ROWS.allocate(Bounds{1, covered});
    std::vector<int> next(static_cast<std::size_t>(ncells) + 1, 0);
    for (int id = 1; id <= ncells; ++id) next[static_cast<std::size_t>(id)] = CELL_START(id);
    for (long k = 1; k <= n; ++k) {
        const int id = cell_of[static_cast<std::size_t>(k)];
        if (id == 0) continue;
        CELL_TABLE_ROWS(next[static_cast<std::size_t>(id)]++) = static_cast<int>(k);
    }
}

}  // namespace

void read_zones_for_cells() {
    const std::string name(ZONES_FILE.trimmed());
    zones_path = "input/" + name;
    if (input_name_fault(name, Text100::length()) != NameFault::None)
        refuse({0, "the file name must be a relative name inside input/ without \"..\""});

    ZonesForCells z = zones_for_cells_from_settings();
    {
        FreeReader reader;
        if (!reader.open(zones_path)) {
            // The file is named with the setting that names it; a folder is called a folder.
            const OpenFailure& why = reader.open_failure();
            const std::string what = free_text("ERROR: the zones-for-cells file \"", zones_path,
                                               "\" named by WRITERASTERS in \"defaults.txt\" ", why);
            if (why.missing())
                stop_with_error(20, {free_text(ZONES_FILE.padded(), " file does not exist"), what,
                                     free_text("Press key to terminate")});
            stop_with_error(20, {what, free_text("Press key to terminate")});
        }
        ZonesFileFault fault;
        if (!read_zones_for_cells_file(reader, z, fault)) refuse(fault);
    }

    RASTER_FLAG = z.write_output;
    OUTPUT_PATH = z.output_path;
    ND_START = z.nd_start;
    ND_END = z.nd_end;
    RASTER_HEADER_READ = false;
    if (z.header_read) {
        for (int h = 1; h <= 7; ++h) RASTER_HEADER(h) = z.header[static_cast<std::size_t>(h - 1)].trimmed();
        NODATA_VALUE = z.nodata;
        RASTER_NCOLS = z.ncols;
        RASTER_NROWS = z.nrows;
        try {
            STATES_RASTER.allocate(Bounds{1, RASTER_NROWS}, Bounds{1, RASTER_NCOLS});
        } catch (const std::exception&) {
            refuse({z.header_line + 1, "not enough memory for a grid of this size"});
        }
        RASTER_HEADER_READ = true;
    }

    const long n = z.rows();
    CELLS_FOR_STATES.allocate(Bounds{1, static_cast<int>(n)}, Bounds{1, 4});
    COMPUTATION_MASK.allocate(Bounds{1, static_cast<int>(n)});
    for (long k = 1; k <= n; ++k)
        for (int col = 1; col <= 4; ++col)
            CELLS_FOR_STATES(k, col) = z.table[static_cast<std::size_t>((k - 1) * 4 + (col - 1))];
    if (RASTER_HEADER_READ) index_cells(n);
}

}  // namespace talven
