// The inflow files on arbitrary text: the QSim file (discharges of subbasins that are not
// simulated) or the additional-inflow file (the first byte of an input chooses: odd for the
// additional inflows), for the fixture basin (two subbasins, five zones) and a period of three
// hourly steps from 2000-10-01 00:00: read or refused, never a crash, a hang or a write outside
// the arrays. Its reader has small bounds that the inputs reach (fuzz::SMALL_CAPACITIES). A
// refusal names only lines the file has; a file taken gives finite inflows of at most
// LARGEST_INFLOW in magnitude (a negative QSim value is kept as read), additional inflows of 0 or
// more, and receiving zones of the basin (or 0) whose zone index the receiving subbasin has.
#include <cmath>
#include <cstdlib>
#include <string>

#include "forcing/addflux_file.hpp"
#include "forcing/inflow_series.hpp"
#include "forcing/qsim_file.hpp"
#include "fuzz/choice_target.hpp"
#include "fuzz/named_places.hpp"

using namespace talven;

namespace {

void check_inflows(const Array2<float>& table, float lowest) {
    for (int j = 1; j <= NB_COUNT; ++j)
        for (int t = 1; t <= IDAY; ++t) {
            const float q = table(j, t);
            if (!std::isfinite(q) || q > LARGEST_INFLOW || q < lowest) std::abort();
        }
}

// One inflow file: the QSim file, or the additional-inflow file where `additional`.
void read_inflow_file(bool additional, const std::string& file) {
    DATAFILE = "QOBS_fuzz.txt";  // the QSim file is QSim_fuzz.txt
    ADDFLUXFILE = "addflux_fuzz.txt";
    fuzz::write_text_file(additional ? "input/addflux_fuzz.txt" : "input/QSim_fuzz.txt", file);
    fuzz::set_three_hour_period();
    std::string console;
    const bool stopped = fuzz::run_reader(
        [additional] {
            if (additional) read_addflux_file();
            else read_qsim_file();
        },
        &console);
    fuzz::check_named_lines(console, file);
    if (stopped) return;
    if (additional) {
        check_inflows(QADDINFLOW, 0.0f);
        for (int j = 1; j <= NB_COUNT; ++j) {
            const int nz = TONZ_QADD(j);
            const int nb = TONB_QADD(j);
            if (nz != 0 && (nz < 1 || nz > ZONE_COUNT || nb < 1 || nb > NB_COUNT || IZ_NZ(nz) > IZONE_B(nb)))
                std::abort();
        }
    } else {
        check_inflows(QSIMINFLOW, -LARGEST_INFLOW);  // a negative value kept as read
    }
}

}  // namespace

const fuzz::ChoiceTarget fuzz::CHOICE_TARGET{true, read_inflow_file};
