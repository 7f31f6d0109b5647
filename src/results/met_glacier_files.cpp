/*
 * Writes one row per step to the meteorological and the glacier table. Both files stay open across
 * calls in file-scope objects: the call with ND = 1 opens them and writes the heads, each call
 * appends a row, and the call with ND = IDAY closes them, so the calls must run from step 1 to
 * IDAY in order. Head and row both walk the simulated subbasins and, within each, one list of
 * quantities, so labels and values line up.
 */
#include "results/met_glacier_files.hpp"

#include <string>

#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/stop.hpp"
#include "results/result_files.hpp"

namespace talven {

namespace {

// Both paths are built once, when the program's statics are initialized.
const std::string MET = output_path(MET_NAME);
const std::string GLAC = output_path(GLACIER_NAME);
OutputFile met_file, glac_file;  // open from the step-1 call to the last call of a run
std::string line;

constexpr int MET_QUANTITIES[] = {qty::ETAT, qty::ETP0, qty::P, qty::T, qty::PRAIN, qty::PSNOW};
// Each stem belongs to the quantity at the same position in MET_QUANTITIES; the glacier stems pair
// with GLAC_QUANTITIES the same way.
constexpr const char* MET_STEMS[] = {" ETATGEB_", " ETP0GEB_", " PGEB_", " TGEB_", " PRAINGEB_", " PSNOWGEB_"};
constexpr int GLAC_QUANTITIES[] = {qty::GLACMELT, qty::GLACACC};
constexpr const char* GLAC_STEMS[] = {" glacmelt_", " glacacc_"};

template <std::size_t K>
void write_head(OutputFile& file, const char* const (&stems)[K]) {
    line.assign(" yyyy mm dd hh mm ");
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        // One label per quantity per simulated subbasin, in the order write_row appends the
        // values.
        for (const char* stem : stems) put_label(line, stem, NB);
    }
    file.line(line);
}

template <std::size_t K>
void write_row(OutputFile& file, int ND, const SubbasinStep& s, const int (&quantities)[K]) {
    line.clear();
    // Five date fields, each five characters wide.
    for (int v : {NYEAR(ND), NMONTH(ND), NDAY(ND), NHOUR(ND), NMINUTE(ND)}) fmt::put_i(line, v, 5);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        for (int q : quantities) fmt::put_f(line, s[q](NB), 10, 3);
    }
    file.line(line);
}

}  // namespace

void write_met_glacier_files(int ND, const SubbasinStep& s) {
    if (ND == 1) {
        open_result_file(met_file, MET, true);
        write_head(met_file, MET_STEMS);
    }
    // Stops when no step-1 call opened the file in this run or it was already closed at IDAY.
    if (!met_file.is_open()) stop_with_message("ERROR: the meteorological table was not started at step 1");
    write_row(met_file, ND, s, MET_QUANTITIES);
    check_result_file(met_file, MET);
    // Closing at IDAY lets the step-1 call of a next run open the file again.
    if (ND == IDAY) met_file.close();

    if (ND == 1) {
        open_result_file(glac_file, GLAC, true);
        write_head(glac_file, GLAC_STEMS);
    }
    write_row(glac_file, ND, s, GLAC_QUANTITIES);
    check_result_file(glac_file, GLAC);
    if (ND == IDAY) glac_file.close();
}

}  // namespace talven
