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
// a zone of the basin, NZ; the series enters the zone of the named subbasin NB that has the index
// of zone NZ within its own subbasin (IZ_NZ(NZ)), most often zone NZ itself. That subbasin must be
// one of the basin and hold a zone of that index: else the inflow would be lost or written outside
// the routing arrays.
void check_target(const FreeReader& in, int j) {
    const int nz = TONZ_QADD(j);
    if (nz == 0) return;
    const int nb = TONB_QADD(j);
    std::string fault;
    if (nz < 1 || nz > ZONE_COUNT || nz >= MAXZONE) {
        fault = "the zone must be 0 or a zone of the basin (1.." + std::to_string(ZONE_COUNT) + ")";
    } else if (nb < 1 || nb > NB_COUNT) {
        fault = "the subbasin must be a subbasin of the basin (1.." + std::to_string(NB_COUNT) + ")";
    } else if (IZ_NZ(nz) > IZONE_B(nb)) {
        fault = "the series enters zone " + std::to_string(IZ_NZ(nz)) + " of subbasin " + std::to_string(nb) +
                " (the index of zone " + std::to_string(nz) + " within its subbasin), and subbasin " +
                std::to_string(nb) + " has " + std::to_string(IZONE_B(nb)) + (IZONE_B(nb) == 1 ? " zone" : " zones");
    } else {
        return;
    }
    stop_reading("ERROR: series " + std::to_string(j) + " in line " + std::to_string(in.line_number()) + " of \"" +
                 in.name() + "\" names subbasin " + std::to_string(nb) + " and zone " + std::to_string(nz) + "; " +
                 fault);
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
