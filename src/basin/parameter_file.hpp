#pragma once
// Parameter file reader.

namespace talven {

void read_parameter_file();

}  // namespace talven
