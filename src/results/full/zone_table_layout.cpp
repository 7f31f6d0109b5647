/*
 * Builds the column names of the zone tables: a quantity's name with "ZON" added, the glacier
 * names plain, and quantity 0 as QAB4ZON.
 */
#include "results/full/zone_table_layout.hpp"

#include "results/output_quantities.hpp"

namespace talven {

void put_zone_column_name(std::string& line, int q) {
    if (q == 0) {
        line += "QAB4ZON";
        return;
    }
    line += quantity(q).name;
    if (q != qty::GLACMELT && q != qty::GLACACC) line += "ZON";
}

}  // namespace talven
