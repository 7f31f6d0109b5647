#pragma once
// Pieces of the comma-separated zone tables (snapshots and period means).
#include <string>

namespace talven {

// Column name of quantity q in a zone table: the quantity's name followed by "ZON" ("BW0ZON"),
// except the glacier columns, which keep their plain names ("GLACMELT", "GLACACC"); q = 0 is the
// routed zone outflow "QAB4ZON".
void put_zone_column_name(std::string& line, int q);

// Head line of a zone table: " NZ," then " NAME," for every column, the last without the comma.
template <class Columns>
void put_zone_table_head(std::string& line, const Columns& columns) {
    line.assign(" NZ,");
    std::size_t k = 0;
    for (const auto& c : columns) {
        line += ' ';
        put_zone_column_name(line, c);
        if (++k < std::size(columns)) line += ',';
    }
}

}  // namespace talven
