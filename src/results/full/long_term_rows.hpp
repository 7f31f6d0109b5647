#pragma once
// Line layout shared by the two long-term mean files.
#include <string>
#include <string_view>

namespace talven {

// Head line: "SC_FLAG:", SC_FLAG in 2 characters, the given column names, then the names of the
// quantities separated by single blanks ("AWHCAP BF ... TSOIL T").
void put_long_term_head(std::string& line, std::string_view columns);

// The values of slot p of subbasin NB: hours with an observation (F12.1), observed and simulated
// runoff depth (F12.3), hours counted (F12.1), then every quantity in table order (F12.3).
void put_long_term_values(std::string& line, int NB, int p);

}  // namespace talven
