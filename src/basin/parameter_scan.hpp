#pragma once
// The first pass over the parameter file: the title and column-name lines, the key columns, and
// a scan of every zone row that checks the rows and sizes the basin (NB_COUNT, IZONE_B, NZ_B,
// ZONE_COUNT) before anything is stored or written. A file that fails a check stops the program
// with a message that names the row and the column or value.
#include <array>
#include <string>
#include <vector>

#include "basin/parameter_columns.hpp"
#include "control/free_reader.hpp"

namespace talven {

// What the scan learnt about the file.
struct ParameterScan {
    int nb_column = 0;  // positions 1..169 of the key columns
    int iz_column = 0;
    int nz_column = 0;
    // Table position (0-based) of the known name of each column (index 0 = column 1); -1 = unknown.
    std::array<int, KNOWN_COLUMNS> column_entry{};
    int rows = 0;                  // number of zone rows
    std::vector<int> row_of_zone;  // zone row (1-based) of each global zone number; 0 = none
    std::vector<int> row_of_cell;  // zone row of each (NB, IZ), at (NB - 1) * MAXIZ + IZ - 1; 0 = none
    std::vector<int> zone_nb;      // subbasin of each global zone number
    std::vector<long> row_line;    // line of the file on which each zone row ends
    std::vector<int> tonz;         // TONZ of each global zone number, as it will be stored
    std::vector<int> div_tonz;     // Div_TONZ of each global zone number, as it will be stored
    // Values of the per-subbasin columns with a range, in the rows whose NZ_ could name a
    // subbasin; checked once the number of subbasins is known.
    struct SubbasinValue {
        int nz;
        int column;  // 1..169
        int row;
        double value;
    };
    std::vector<SubbasinValue> subbasin_values;
};

// A line the reader of the scan does not take (one line without a value beyond the parameter
// file's capacity of them, a line far too long) refuses the file in the scan's words.
void refuse_lines_not_taken(FreeReader& file, const ParameterScan& scan);

// Reads the title line and the column names into COLUMN_NAMES, finds the key columns and
// resolves every column name against the column table.
void read_parameter_header(FreeReader& file, ParameterScan& scan);

// Reads every zone row, checks it and enters NZ_B, NB_COUNT and IZONE_B; sets scan.rows. Stops at
// the row limit (MAXZONE rows) and on a row that breaks the layout or the ranges of the basin.
void scan_parameter_rows(FreeReader& file, ParameterScan& scan);

// Checks of the whole zone table after the scan: global zone numbers 1..rows, zones of every
// subbasin numbered without a gap, TONZ and Div_TONZ naming existing zones, no cycle of TONZ
// links and no cycle of diversion links within a subbasin.
void check_zone_table(const ParameterScan& scan);

// The stop for a parameter file that fails a check: an empty line, the message lines (free-form),
// " program terminated", a wait for the Enter key, exit status 1.
[[noreturn]] void refuse_parameter_file(const std::vector<std::string>& lines);

// The message head that names the file and, when row > 0, the zone row and its line.
std::string parameter_row_text(const ParameterScan& scan, int row);

}  // namespace talven
