#include "forcing/radiation_table.hpp"

#include <string>

#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/free_reader.hpp"
#include "control/input_file_names.hpp"

namespace talven {

namespace {

// Error 12 without waiting for the Enter key: the line of the failure, then what is wrong.
[[noreturn]] void refuse_table(const std::string& detail) {
    stop_with_error(ErrorNumber::RadiationTableFault,
                    {free_text("ERROR opening/reading ", input_path(RADIATION_TABLE_NAME)), free_text(detail)}, false);
}

// The table as messages name it: "\"input/radmat.par\"".
std::string quoted_table() { return "\"" + input_path(RADIATION_TABLE_NAME) + "\""; }

}  // namespace

void read_radiation_matrix(Array2<float>& RADHO) {
    if (RADHO.lower(0) != 1 || RADHO.upper(0) != 12 || RADHO.lower(1) != 1 || RADHO.upper(1) != 24) {
        RADHO.allocate(Bounds{1, 12}, Bounds{1, 24});
    }
    FreeReader in;
    // A line the reader does not take (blank lines without end from a pipe or a device, a line
    // far too long) holds no table.
    in.set_line_refusal([](const FreeReader& r, LineFault fault) { refuse_table(r.line_fault_text(fault)); });
    if (!in.open(input_path(RADIATION_TABLE_NAME)))
        refuse_table("ERROR: " + quoted_table() + " " + in.open_failure().text());
    // Row m holds the 24 hour slots of month m side by side, so a record is read straight into it.
    for (int m = 1; m <= 12; ++m) {
        const ReadStatus st = in.read_floats(&RADHO(m, 1), 24);
        if (st == ReadStatus::Ok && in.items_read() == 24) continue;
        // A value that is not a (finite) number is named; so is a file that is empty or ends early.
        if (st == ReadStatus::BadItem) refuse_table("ERROR: " + in.error_text());
        const std::string record = std::to_string(m);
        if (st == ReadStatus::EndOfInput && in.ends_empty()) refuse_table("ERROR: " + quoted_table() + " is empty");
        if (st == ReadStatus::EndOfInput) {
            refuse_table("ERROR: " + quoted_table() + " ends before record " + record +
                         " is complete (12 records of 24 values)");
        }
        refuse_table("ERROR: record " + record + " of " + quoted_table() + " is cut short by a slash in line " +
                     std::to_string(in.line_number()));
    }
}

}  // namespace talven
