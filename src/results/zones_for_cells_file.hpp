#pragma once
// The one reader of the zones-for-cells file, used by the single run (read_zones_for_cells) and by
// the check before the output-tables run of a calibration, so that both take a file alike. It
// reads through the free-form reader (line limit, byte-order mark) in one pass, stops at the line
// "file_end", and holds no more than a valid file can hold.
//
// The file holds a key section ("write_output:", "output_path:", "nd_start:", "nd_end:",
// "raster_header:" with seven header lines, and any comment lines), the line "---", a title line,
// the cell table (zone, grid row, grid column, weight per line) and "file_end" (or the end of the
// file). A later "---" replaces an earlier one: the table is the one after the last "---".
//
// Bounds: a table row gives one zone's share of one grid cell, so a valid table holds at most one
// row per zone of the basin and cell of the grid that the raster header states (ncols x nrows);
// without a raster header (grid files switched off) there is no grid, and at most one row per
// zone. Besides its table rows a file may hold ZONES_FILE_OTHER_LINES lines of keys, header lines,
// comments and tables replaced by a later "---". A file that goes on beyond
//     ZONES_FILE_OTHER_LINES + min(zones x cells, CELL_TABLE_CAPACITY) lines
// (cells = 1 without a raster header) is refused at the first line beyond it (the free-form
// reader's line bound, moved on as the file is read), a raster header of more than
// GRID_CELL_CAPACITY cells at its line (where grid files are written, also one of more than
// GRID_CELL_CAPACITY columns or rows: a grid of no cells writes no more lines than a grid may hold), and a table of more
// than CELL_TABLE_CAPACITY rows at its first row past them (grid_settings.hpp), so an endless or
// huge file (a damaged file, a device, a pipe that never ends) is refused with what is held within
// those capacities. Memory that the system does not give is a refusal of the file at the line
// being read. The output path is never cut: where grid files are written, one longer than its
// field of 50 characters is refused at its line.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "control/fixed_text.hpp"
#include "control/own_output_files.hpp"

namespace talven {

class FreeReader;

// Lines a zones-for-cells file may hold besides the rows of its table: the keys and the raster
// header take 16, the separator, the title and "file_end" three; the rest leaves room for
// comments and for tables above a later "---".
inline constexpr long ZONES_FILE_OTHER_LINES = 10000;

// What the file says. The settings start as the caller sets them: a key that the file does not
// hold leaves its value.
struct ZonesForCells {
    std::int32_t write_output = 1;  // 1: grid files are written
    Text50 output_path{OUTPUT_FOLDER};  // folder prefix of the grid files
    long output_path_line = 0;      // its value line (0: the file sets no prefix)
    std::int32_t nd_start = 1;      // window of the steps with grid files
    std::int32_t nd_end = 2147483647;

    bool header_read = false;       // a raster header was read (the last one counts)
    long header_line = 0;           // number of its line "raster_header:"
    std::array<Text50, 7> header;   // the seven header lines, without the blanks before them
    float nodata = 0.0f;
    std::int32_t ncols = 0;         // a negative number in the header counts as 0
    std::int32_t nrows = 0;

    // The table in file order, four values per row (zone, grid row, grid column, weight), each
    // raised to at least 1.1920929E-7; its rows stand on the lines from table_line on, one a line.
    std::deque<std::array<float, 4>> table;
    long table_line = 0;
    long rows() const { return static_cast<long>(table.size()); }
};

// Why a file is refused: the line (0: the file as a whole) and what is wrong; `read_error` for a
// line that could not be read (longer than the line limit, or one blank line too many).
struct ZonesFileFault {
    long line = 0;
    std::string what;
    bool read_error = false;
};

// The settings as the run starts them: the grid switch, the folder prefix and the step window
// of the program-wide data, for the file to change.
ZonesForCells zones_for_cells_from_settings();

// The one rule of the key lines, for every line the scan reads: true when `line`, a line of the
// file as read (without its line end), is the key `key` ("file_end", "---", "write_output:" and
// the others). The scan looks at the first 50 characters of a line and passes over the blanks
// before and after the key. It passes over tabs, commas and carriage returns there as well, as
// every reader of the program passes over what gives no value (a key indented with a tab, or one
// that a spreadsheet wrote with a comma after it, is still the key; a carriage return is left of
// a CR CR LF line end), and over NUL bytes after the key (a line padded with NUL bytes by a writer
// of fixed-width lines). Only "write_output:" needs to be no more than the first 13 characters of
// the line, whatever follows it.
bool is_key_line(std::string_view line, std::string_view key);

// Reads the file from `in` (opened by the caller; `path` names it in the messages) up to
// "file_end" or its end into `z`, and, where it writes grid files, checks its table against the
// basin (the zones of NB_COUNT, IZONE_B, NZ_B) and against the grid that the file states when the
// read ends (a raster header after rows of the table, or a second one, changes the grid those rows
// lie on); where it writes none, the grid writer does not run, and every row that reads as four
// numbers is taken (a NaN or an infinity among them, a zone or a cell of no grid). False
// with `fault` when the file is refused; `z` is then incomplete. Sets nothing of the program-wide
// data. Sets the line bound of `in` and, while it reads, a refusal: a line beyond the bound,
// longer than the line limit or one blank line too many is a fault at its line like any other.
bool read_zones_for_cells_file(FreeReader& in, ZonesForCells& z, ZonesFileFault& fault);

// "zones-for-cells file input/zones.txt, line 12: <what>" (without the line for line 0).
std::string zones_fault_text(const std::string& path, const ZonesFileFault& fault);

// "the cell at grid row 3, column 1 lies outside the grid of 2 rows and 3 columns"
std::string cell_outside_grid_text(float r, float c, int nrows, int ncols);

}  // namespace talven
