/*
 * Sums subbasin values over each calendar month and writes one line per month.
 * write_monthly_variables adds each step into the MON...GEB_B sums, opens the file at ND = 1, and
 * writes the line and resets the sums and the caller's NSTEPS when the next step lies in another
 * month or ND is IDAY. Temperature becomes a mean only when the line is written; the other five
 * values stay sums.
 */
#include "results/monthly_variables_file.hpp"

#include <string>

#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/stop.hpp"
#include "results/output_arrays.hpp"
#include "results/result_files.hpp"

namespace talven {

namespace {

const std::string PATH = output_path(MONTHLY_VARIABLES_NAME);
OutputFile file;  // open from the step-1 call to the last call of a run
std::string line;

// Zeroes every subbasin, simulated or not, and clears the no-data flags.
void reset_month(int& NSTEPS) {
    NSTEPS = 0;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (Array1<float>* a :
             {&MONTGEB_B, &MONPGEB_B, &MONETP0GEB_B, &MONETATGEB_B, &MONQOBSGEB_B, &MONQSIMGEB_B})
            (*a)(NB) = 0.0f;
        MONQOBS_NODATAFLAG(NB) = 0;
    }
}

void write_head() {
    line.assign(" ND year month NSTEPS");
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        for (const char* stem : {" T_", " P_", " ETP0_", " ETAT_", " QOBS_", " QSIM_"}) put_label(line, stem, NB);
    }
    file.line(line);
}

void write_month(int ND, int NSTEPS) {
    line.clear();
    for (int v : {ND, NYEAR(ND), NMONTH(ND), NSTEPS}) fmt::put_i(line, v, 8);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        // NSTEPS is at least 1 here, since each call counts its step before this line; the sum is
        // replaced by the mean, and reset_month zeroes it right after.
        MONTGEB_B(NB) = MONTGEB_B(NB) / static_cast<float>(NSTEPS);
        // -0.01 replaces the whole month's observed sum when any step of it lacked an observation.
        if (MONQOBS_NODATAFLAG(NB) == 1) MONQOBSGEB_B(NB) = -0.01f;
        for (float v : {MONTGEB_B(NB), MONPGEB_B(NB), MONETP0GEB_B(NB), MONETATGEB_B(NB), MONQOBSGEB_B(NB),
                        MONQSIMGEB_B(NB)})
            fmt::put_f(line, v, 12, 3);
    }
    file.line(line);
}

}  // namespace

void write_monthly_variables(int ND, const SubbasinStep& s, int& NSTEPS) {
    // The reset at step 1 comes before the step is counted, so a new run starts at NSTEPS = 1.
    if (ND == 1) reset_month(NSTEPS);
    NSTEPS = NSTEPS + 1;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        // Once set, the flag stays for the rest of the month.
        if (s.QOBS_NODATAFLAG(NB) == 1) MONQOBS_NODATAFLAG(NB) = 1;
        MONTGEB_B(NB) = MONTGEB_B(NB) + s[qty::DATAT](NB);
        MONPGEB_B(NB) = MONPGEB_B(NB) + s[qty::DATAP](NB);
        MONETP0GEB_B(NB) = MONETP0GEB_B(NB) + s[qty::ETP0](NB);
        MONETATGEB_B(NB) = MONETATGEB_B(NB) + s[qty::ETAT](NB);
        MONQOBSGEB_B(NB) = MONQOBSGEB_B(NB) + s.QOBSGEB_B(NB);
        MONQSIMGEB_B(NB) = MONQSIMGEB_B(NB) + s.QSIMGEB_B(NB);
    }
    if (ND == 1) {
        open_result_file(file, PATH, true);
        write_head();
    }
    if (!file.is_open()) stop_with_message("ERROR: the monthly table was not started at step 1");
    // NMONTH(ND + 1) is read only when ND is not IDAY, so the step after the last is never looked
    // up. A last January step followed by a February step writes January's line with its NSTEPS.
    if (ND == IDAY || NMONTH(ND + 1) != NMONTH(ND)) {
        write_month(ND, NSTEPS);
        reset_month(NSTEPS);
    }
    check_result_file(file, PATH);
    // The file closes only after the last line was written and checked.
    if (ND == IDAY) file.close();
}

}  // namespace talven
