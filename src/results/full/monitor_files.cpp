/*
 * Writes the two kinds of monitor file at every step of a level-3 run: the step-1 call opens them
 * and writes their heads, each call adds one line per file, and the call with ND = IDAY closes
 * them. The files, their paths and one line buffer live in the unnamed namespace and persist
 * between calls, so the calls must come in step order starting at 1. Each column table pairs a
 * label stem with a number that value turns into the step's value, so heads and values line up.
 */
#include "results/full/monitor_files.hpp"

#include <array>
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

// Runoff depths stand in the monitor columns beside the quantities of the table.
constexpr int QOBS = -1, QSIM = -2;

struct Column {
    const char* stem;
    int q;  // quantity number, or QOBS / QSIM
};

// These eight columns are repeated for every simulated subbasin in the one basin file.
constexpr Column BASIN_COLUMNS[] = {{" QOBS_", QOBS},     {" QSIM_", QSIM}, {" P_", qty::P},     {" ETAT_", qty::ETAT},
                                    {" DELTAS_", qty::DELTAS}, {" SWW_", qty::SWW}, {" BW0_", qty::BW0}, {" BW3_", qty::BW3}};

constexpr Column SUBBASIN_COLUMNS[] = {
        {" qobs_", QOBS},           {" qsim_", QSIM},          {" bw0_", qty::BW0},
        {" bw1_", qty::BW1},        {" bw2_", qty::BW2},       {" bw3_", qty::BW3},
        {" bw4_", qty::BW4},        {" bwi_", qty::BWI},       {" cta_", qty::CTA},
        {" deltas_", qty::DELTAS},  {" etag_", qty::ETAG},     {" etai_", qty::ETAI},
        {" etas_", qty::ETAS},      {" etat_", qty::ETAT},     {" etp0_", qty::ETP0},
        {" melt_", qty::MELT},      {" meltr_", qty::MELTR},   {" prainsoil_", qty::PRAINSOIL},
        {" prain_", qty::PRAIN},    {" psnow_", qty::PSNOW},   {" p_", qty::P},
        {" qab1_", qty::QAB1},      {" qab2_", qty::QAB2},     {" qab3_", qty::QAB3},
        {" qab_", qty::QAB},        {" qex2_", qty::QEX2},     {" qvs0_", qty::QVS0},
        {" qvs1_", qty::QVS1},      {" qvs2_", qty::QVS2},     {" scov_", qty::SCOV},
        {" smelt_", qty::SMELT},    {" sh_", qty::SH},         {" swwklmax_", qty::SWWKLMAX},
        {" swwklmin_", qty::SWWKLMIN}, {" sww_", qty::SWW},    {" glacmelt_", qty::GLACMELT},
        {" glacacc_", qty::GLACACC}, {" tsoil_", qty::TSOIL},  {" t_", qty::T}};

// The two negative numbers pick the observed and simulated runoff depth; any other number goes to
// the quantity lookup of s.
float value(const SubbasinStep& s, int q, int NB) {
    if (q == QOBS) return s.QOBSGEB_B(NB);
    if (q == QSIM) return s.QSIMGEB_B(NB);
    return s[q](NB);
}

const std::string BASIN_PATH = output_path(BASIN_MONITOR_NAME);
OutputFile basin_file;                          // open from the step-1 call to the last call
// Indexed directly by NB up to MAXNB; entries of unsimulated subbasins stay closed and unused.
std::array<OutputFile, MAXNB + 1> subbasin_file;  // by NB; open for the simulated subbasins
std::array<std::string, MAXNB + 1> subbasin_path;
std::string line;

void open_files() {
    open_result_file(basin_file, BASIN_PATH, true);
    line.assign(" ND");
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        for (const Column& c : BASIN_COLUMNS) put_label(line, c.stem, NB);
    }
    basin_file.line(line);

    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        // FILENAME(1) serves as scratch for the subbasin's file name before it is turned into a
        // path.
        FILENAME(1) = subbasin_monitor_name(NB);
        subbasin_path[static_cast<std::size_t>(NB)] = output_path(FILENAME(1).str());
        OutputFile& f = subbasin_file[static_cast<std::size_t>(NB)];
        open_result_file(f, subbasin_path[static_cast<std::size_t>(NB)], true);
        line.assign(" yyyy mm dd hh mm ");
        for (const Column& c : SUBBASIN_COLUMNS) put_label(line, c.stem, NB);
        f.line(line);
    }
}

}  // namespace

void write_monitor_files(int ND, const SubbasinStep& s) {
    if (ND == 1) open_files();
    // A call before the step-1 call, or after the files were closed at the last step, finds the
    // basin file closed and stops.
    if (!basin_file.is_open()) stop_with_message("ERROR: the monitor files were not started at step 1");

    line.clear();
    fmt::put_i(line, ND, 7);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        for (const Column& c : BASIN_COLUMNS) fmt::put_f(line, value(s, c.q, NB), 10, 3);
    }
    basin_file.line(line);
    check_result_file(basin_file, BASIN_PATH);

    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        OutputFile& f = subbasin_file[static_cast<std::size_t>(NB)];
        const std::string& path = subbasin_path[static_cast<std::size_t>(NB)];
        if (!f.is_open()) stop_with_message("ERROR: the monitor file \"" + path + "\" was not started at step 1");
        line.clear();
        // Date columns take 7 characters each and values F12.3, against F10.3 in the basin file.
        for (int v : {NYEAR(ND), NMONTH(ND), NDAY(ND), NHOUR(ND), NMINUTE(ND)}) fmt::put_i(line, v, 7);
        for (const Column& c : SUBBASIN_COLUMNS) fmt::put_f(line, value(s, c.q, NB), 12, 3);
        f.line(line);
        check_result_file(f, path);
    }

    // The subbasin files are closed under the same BASIN_SIM test that opened them.
    if (ND == IDAY) {
        basin_file.close();
        for (int NB = 1; NB <= NB_COUNT; ++NB)
            if (BASIN_SIM(NB) == 1)
                subbasin_file[static_cast<std::size_t>(NB)].close();
    }
}

}  // namespace talven
