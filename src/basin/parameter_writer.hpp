#pragma once
// Parameter file writer: saves the parameter set in the model's arrays as a new parameter file
// in output/, in the layout that the parameter file reader reads.

namespace talven {

// Asks for the name of the new file (a plain file name inside output/; an existing file gets the
// overwrite question) and writes the title line, the column names as read and one row per zone
// in ascending subbasin and zone order. Real values have 4 decimals, whole numbers none.
void write_parameter_file();

}  // namespace talven
