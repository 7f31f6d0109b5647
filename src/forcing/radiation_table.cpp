#include "forcing/radiation_table.hpp"

#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/free_reader.hpp"

namespace talven {

void read_radiation_matrix(Array2<float>& RADHO) {
    if (RADHO.lower(0) != 1 || RADHO.upper(0) != 12 || RADHO.lower(1) != 1 || RADHO.upper(1) != 24) {
        RADHO.allocate(Bounds{1, 12}, Bounds{1, 24});
    }
    FreeReader in;
    bool ok = in.open("input/radmat.par");
    // Row m holds the 24 hour slots of month m side by side, so a record is read straight into it.
    for (int m = 1; ok && m <= 12; ++m) {
        ok = in.read_floats(&RADHO(m, 1), 24) == ReadStatus::Ok && in.items_read() == 24;
    }
    if (!ok) {
        // A value that is not a (finite) number is named; a missing file or a short table is not.
        if (in.error_text().empty()) stop_with_error(12, {free_text("ERROR opening/reading input/radmat.par")}, false);
        stop_with_error(12, {free_text("ERROR opening/reading input/radmat.par"), free_text("ERROR: ", in.error_text())},
                        false);
    }
}

}  // namespace talven
