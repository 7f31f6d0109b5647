// The zones-for-cells file at step 1 of a single run: read by the one reader of the file
// (zones_for_cells_file.hpp) and taken into the grid settings and tables. A fault stops the
// program with error 20 and a message that names the file and the line.
#include "results/zones_for_cells.hpp"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/free_reader.hpp"
#include "control/input_file_names.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "results/cell_index.hpp"
#include "results/grid_settings.hpp"
#include "results/zone_rasters.hpp"
#include "results/zones_for_cells_file.hpp"

namespace talven {

namespace {

std::string zones_path;  // "input/" + the file name, for messages

// The line of a read error of the file, on standard error before the reader's words.
constexpr std::string_view READ_ERROR_LINE = "problems while reading monitor-states information";

// A line that could not be read stops with the read error's line, then the line and what is wrong
// with it; any other fault with error 20.
[[noreturn]] void refuse(const ZonesFileFault& fault) {
    const std::string what = "ERROR: " + zones_fault_text(zones_path, fault);
    if (fault.read_error) stop_with_message(std::string(READ_ERROR_LINE) + "\n" + what);
    stop_with_error(ErrorNumber::ZonesForCellsFault, {free_text(what), free_text("Press key to terminate")});
}

// The table rows into CELLS_FOR_STATES and their work values, each row given back by the reader's
// copy as it is taken.
void take_table(ZonesForCells& z) {
    const long n = z.rows();
    try {
        CELLS_FOR_STATES.allocate(Bounds{1, static_cast<int>(n)}, Bounds{1, 4});
        COMPUTATION_MASK.allocate(Bounds{1, static_cast<int>(n)});
    } catch (const std::bad_alloc&) {
        refuse({z.table_line + n - 1, "not enough memory to hold the table up to this line"});
    }
    for (long k = 1; k <= n; ++k) {
        for (int col = 1; col <= 4; ++col) CELLS_FOR_STATES(k, col) = z.table.front()[static_cast<std::size_t>(col - 1)];
        z.table.pop_front();
    }
}

// The grid of the raster header and the index of the table's n rows by cell.
void make_grid(const ZonesForCells& z, long n) {
    long outside = 0;
    try {
        STATES_RASTER.allocate(Bounds{1, RASTER_NROWS}, Bounds{1, RASTER_NCOLS});
        outside = index_cells(n);
    } catch (const std::bad_alloc&) {
        refuse({z.header_line + 1, "not enough memory for a grid of this size and its index"});
    }
    // The reader has checked every row against the grid; this guards the index all the same.
    if (outside > 0) {
        refuse({z.table_line + outside - 1, cell_outside_grid_text(CELLS_FOR_STATES(outside, ROWS),
                                                                   CELLS_FOR_STATES(outside, COLS), RASTER_NROWS,
                                                                   RASTER_NCOLS)});
    }
}

}  // namespace

void read_zones_for_cells() {
    // The name was checked where it was read (WRITERASTERS of defaults.txt).
    zones_path = input_path(ZONES_FILE.trimmed());
    release_grid_tables();

    ZonesForCells z = zones_for_cells_from_settings();
    {
        FreeReader reader;
        reader.set_read_failure_line(std::string(READ_ERROR_LINE));
        if (!reader.open(zones_path)) {
            // The two lines of a file that cannot be opened, whatever kept it from being opened;
            // then the file named with the setting that names it, a folder called a folder.
            stop_with_error(ErrorNumber::ZonesForCellsFault,
                            {free_text(ZONES_FILE.padded(), " file does not exist"), free_text("Press key to terminate"),
                             free_text("ERROR: the zones-for-cells file \"", zones_path, "\" named by WRITERASTERS in \"",
                                       DEFAULTS_NAME, "\" ", reader.open_failure())});
        }
        ZonesFileFault fault;
        if (!read_zones_for_cells_file(reader, z, fault)) refuse(fault);
    }

    RASTER_FLAG = z.write_output;
    OUTPUT_PATH = z.output_path;
    ND_START = z.nd_start;
    ND_END = z.nd_end;
    // A run that writes no grid file keeps nothing of the grid or of its table; one that does has
    // a raster header (the reader refuses a file without).
    if (RASTER_FLAG != 1) return;
    // Where the window holds a step of the period, a grid file is written: its folders are checked
    // now, so that a run does not compute up to the window to stop at its first grid file. A
    // window outside the period writes no grid, and needs no folder.
    if (std::max(ND_START, 1) <= std::min(ND_END, IDAY)) {
        const std::string unusable = first_unusable_grid_folder(z.output_path.trimmed());
        if (!unusable.empty()) refuse({z.output_path_line, unusable});
    }
    for (int h = 1; h <= 7; ++h) RASTER_HEADER(h) = z.header[static_cast<std::size_t>(h - 1)].trimmed();
    NODATA_VALUE = z.nodata;
    RASTER_NCOLS = z.ncols;
    RASTER_NROWS = z.nrows;
    const long n = z.rows();
    take_table(z);
    make_grid(z, n);
    RASTER_HEADER_READ = true;
}

}  // namespace talven
