#pragma once
// The parameter selection table: a text file in input/ that says zone by zone whether an optimized
// parameter drives it. Line 1 holds column names; every further line holds a subbasin NB, a zone
// IZ and further columns, in free form; the value 1 in the selector column K (3 or more) selects
// the zone. The table ends at the end of the file or at the first empty line.
#include <string>
#include <vector>

namespace talven {

struct SelectionRow {
    long line;     // line number in the file
    int NB;        // subbasin as written (not yet checked against the basin)
    int IZ;        // zone as written (not yet checked against the basin)
    int selector;  // value of column K
};

struct SelectionTable {
    bool refused = false;     // the table cannot be used; `refusal` names file and line
    std::string refusal;      // the message of a refused table
    bool has_header = false;  // false for an empty file
    std::string column_name;  // name of column K in the header (at most 50 characters)
    std::vector<SelectionRow> rows;
};

// Reads "input/" + name with selector column K (3 or more). A line (header or row) with fewer
// than K columns, or a row whose first K columns are not all whole numbers, refuses the whole
// table. Only the first 5000 characters of a line are read.
SelectionTable read_selection_table(const std::string& name, int K);

}  // namespace talven
