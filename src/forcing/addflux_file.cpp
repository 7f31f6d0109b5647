#include "forcing/addflux_file.hpp"

#include <string>

#include "control/spacing_lines.hpp"
#include "control/console.hpp"
#include "control/error_log.hpp"
#include "control/file_names.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "forcing/inflow_series.hpp"
#include "forcing/series_dates.hpp"

namespace talven {

namespace {

[[noreturn]] void stop_reading(const std::string& detail) {
    stop_after_lines({"", free_text("ERROR reading ", ADDFLUXFILE.padded()), free_text(detail)});
}

void addflux_failure(SeriesFailure kind, const std::string& detail) {
    switch (kind) {
        case SeriesFailure::StartMissing:
            stop_after_lines({free_text("ERROR finding start date in ", ADDFLUXFILE.padded()), free_text(detail)});
        case SeriesFailure::EndMissing:
            stop_after_lines({free_text("ERROR finding end date in ", ADDFLUXFILE.padded()), free_text(detail)});
        case SeriesFailure::BadValue:
        case SeriesFailure::TooLarge:
        case SeriesFailure::WrongDate: stop_reading(detail);
    }
    stop_program(1);
}


// The receiving zone of series j (read from the head line just read) is 0 (not added anywhere) or
// a zone of the basin, and the receiving subbasin is the subbasin of that zone.
void check_target(const FreeReader& in, int j) {
    const int nz = TONZ_QADD(j);
    if (nz == 0) return;
    const bool zone_ok = nz >= 1 && nz <= ZONE_COUNT && nz < MAXZONE && NB_NZ(nz) >= 1 && NB_NZ(nz) <= NB_COUNT;
    if (zone_ok && TONB_QADD(j) == NB_NZ(nz)) return;
    stop_reading("ERROR: series " + std::to_string(j) + " in line " + std::to_string(in.line_number()) + " of \"" +
                 in.name() + "\" names subbasin " + std::to_string(TONB_QADD(j)) + " and zone " + std::to_string(nz) +
                 "; the zone must be 0 or a zone of the basin (1.." + std::to_string(ZONE_COUNT) +
                 ") and the subbasin the one that holds it");
}

}  // namespace

void read_addflux_file() {
    write_blank_lines(3);
    free_line("%%%%%%%%%%%%%%% read ADDFLUXFILE %%%%%%%%%%%%%%%");

    FreeReader in;
    open_inflow_file(in, ADDFLUXFILE);

    free_line("read NB and ToNZ_qadd...");
    read_series_header(in, {}, addflux_failure);
    read_series_header(in, {}, addflux_failure);
    for (int j = 1; j <= NB_COUNT; ++j) {
        read_series_header(in, {item(TONB_QADD(j)), item(TONZ_QADD(j))}, addflux_failure);
        check_target(in, j);
    }
    read_series_header(in, {}, addflux_failure);
    read_series_header(in, {}, addflux_failure);

    free_line("find start date...");
    read_period_series(in, QADDINFLOW, true, addflux_failure);
    in.close();
}

}  // namespace talven
