#pragma once
// Parameter file reader: brings the zone parameter file named by PARAFILE (in input/) into the
// model's parameter arrays, once per program start.
//
// The file is checked before anything is stored or written (see parameter_scan.hpp); the rows
// are then parsed in parallel, the file is copied line by line to "output/parameters.txt" (every
// line cut or filled with blanks to 5000 characters) and the subbasin areas EZFL_B are summed.

namespace talven {

// Most lines without a value (holds_no_value) in the whole parameter file: a
// capacity of the program. Every line of the file becomes a line of 5000 characters in the copy,
// so this bounds the copy by what the file holds: the title, the names and at most 5049 rows of
// 169 values, one value a line at the most (853 283 lines), and these lines, 953 283 lines of
// 5001 bytes, 4 767 368 283 bytes at the most. A file with more is refused while its rows are
// counted, before anything is stored or written.
inline constexpr long PARAMETER_FILE_LINES_WITHOUT_VALUE = 100'000;

// Sets TMMON_SOURCE to 0, COLUMN_NAMES, ZONE_COUNT, NB_COUNT, IZONE_B, NZ_B, EZFL_B and the zone
// parameters. Expects the file to exist. Stops with error 88 when the folder output is missing.
void read_parameter_file();

}  // namespace talven
