#pragma once
// The parsing pass of the parameter file: a team of threads stores every column of every zone
// row into the model's parameter arrays by the column table.
#include <array>

#include "basin/parameter_columns.hpp"
#include "control/free_reader.hpp"

namespace talven {

// Runs `row_count` iterations of a static work-sharing loop on a team chosen by the program's
// team rule (team_size.hpp). Each iteration takes the next whole row from `file` (positioned at
// the first zone row) under the file's lock and stores it by its own NB, IZ and
// NZ = NZ_B(NB, IZ), so the arrays equal those of reading the rows one after the other, whatever
// the number of threads. `column_entry` holds the table
// position of every column's known name (none unknown). Returns false when a row could not be
// read again as the scan had read it (the file changed in between); the caller reports it.
bool parse_parameter_rows(int nb_column, int iz_column, FreeReader& file, int row_count,
                          const std::array<int, KNOWN_COLUMNS>& column_entry);

}  // namespace talven
