#pragma once
// Parameter file reader: brings the zone parameter file named by PARAFILE (in input/) into the
// model's parameter arrays, once per program start.
//
// The file is checked before anything is stored or written (see parameter_scan.hpp); the rows
// are then parsed in parallel, the file is copied line by line to "output/parameters.txt" (every
// line cut or filled with blanks to 5000 characters) and the subbasin areas EZFL_B are summed.

namespace talven {

// Most lines of a parameter file, blank lines included: the title, the column names and a row
// for each of up to 5049 zones leave room for about 19 blank lines per row. A capacity, so that
// a file of endless blank lines is refused at once and its copy to output/ (every line filled to
// 5000 characters) never grows beyond about 500 MB.
inline constexpr long PARAMETER_FILE_LINES = 100'000;

// Sets TMMON_SOURCE to 0, COLUMN_NAMES, ZONE_COUNT, NB_COUNT, IZONE_B, NZ_B, EZFL_B and the zone
// parameters. Expects the file to exist. Stops with error 88 when the folder output is missing.
void read_parameter_file();

}  // namespace talven
