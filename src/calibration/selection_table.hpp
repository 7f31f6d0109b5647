#pragma once
// The parameter selection table: a text file in input/ that says zone by zone whether an optimized
// parameter drives it. Line 1 holds column names; every further line holds a subbasin NB, a zone
// IZ and further columns, in free form; the value 1 in the selector column K (3 or more) selects
// the zone. The table ends at the end of the file or at the first line of fewer than K values (an
// empty line too); a header of fewer than K names, like an empty file, gives no row.
//
// The rows are read one at a time and nothing of a row is kept, so a table costs the same memory
// however long it is. A regular file is read to the end of its table, however many rows it holds.
// An input that is no regular file (a named pipe, which may never end) holds at most
// SELECTION_TABLE_LINES lines, its header and SELECTION_TABLE_ROWS rows: it is refused at the line
// after them, whatever that line holds. Lines without a value count toward the reader's capacity
// of them over the whole file, those passed over by the test for an empty file too: beyond it (a
// pipe of endless blank lines) the table is refused.
#include <cstdint>
#include <string>
#include <vector>

#include "control/free_reader.hpp"

namespace talven {

// Rows below its header of a table that is no regular file: twenty times the 5049 zones of the
// largest basin, so a table of every zone fits even with its rows repeated many times; with the
// header, its lines.
inline constexpr long SELECTION_TABLE_ROWS = 100000;
inline constexpr long SELECTION_TABLE_LINES = SELECTION_TABLE_ROWS + 1;

struct SelectionRow {
    long line;     // line number in the file
    int NB;        // subbasin as written (not yet checked against the basin)
    int IZ;        // zone as written (not yet checked against the basin)
    int selector;  // value of column K
};

class SelectionTableReader {
public:
    // Opens "input/" + name and reads the header with selector column K (3 or more).
    SelectionTableReader(const std::string& name, int K);

    // The table cannot be used; refusal() names the file and the line. A row whose first K
    // columns are not all whole numbers and a line the reader does not take (among them a line
    // beyond SELECTION_TABLE_LINES of an input that is no regular file) refuse the whole table. Only the first 5000 characters of a line are read: a
    // row whose first K columns do not stand within them (a value among them goes on at character
    // 5001) is refused too; a value after column K may be cut, as it is not read.
    bool refused() const { return refused_; }
    const std::string& refusal() const { return refusal_; }
    // False for an empty file and for a header of fewer than K names.
    bool has_header() const { return has_header_; }
    // The name of column K in the header (at most 50 characters).
    const std::string& column_name() const { return column_name_; }

    // The next row; false at the end of the table or when the table is refused at this row.
    bool next_row(SelectionRow& row);

private:
    void refuse(std::string message);

    std::string path_;
    int K_;
    FreeReader file_;
    bool refused_ = false;
    bool has_header_ = false;
    bool ended_ = false;
    std::string refusal_;
    std::string column_name_;
    // The first K columns of the row being read: NB, IZ, ..., the selector in column K.
    std::vector<std::int32_t> values_;
    std::vector<FreeItem> value_items_;
};

}  // namespace talven
