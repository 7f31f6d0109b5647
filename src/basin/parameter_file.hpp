#pragma once
// Parameter file reader: brings the zone parameter file named by PARAFILE (in input/) into the
// model's parameter arrays, once per program start.
//
// The file is checked before anything is stored or written (see parameter_scan.hpp); the rows
// are then parsed in parallel, the file is copied line by line to "output/parameters.txt" (every
// line cut or filled with blanks to 5000 characters) and the subbasin areas EZFL_B are summed.

namespace talven {

// Sets TMMON_SOURCE to 0, COLUMN_NAMES, ZONE_COUNT, NB_COUNT, IZONE_B, NZ_B, EZFL_B and the zone
// parameters. Expects the file to exist. Stops with error 88 when the folder output is missing.
void read_parameter_file();

}  // namespace talven
