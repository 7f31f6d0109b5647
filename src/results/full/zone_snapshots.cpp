/*
 * Writes tables of 30 zone quantities at selected steps and checks their names. wanted picks the
 * steps from OUTCONTROL; check_zone_table_names uses it with zone_snapshot_name to refuse repeated
 * names before any table is written, and write_zone_snapshot writes the wanted tables, checking
 * the target folder once per run. COLUMNS drives both the head line and the row values, so both
 * keep one order.
 */
#include "results/full/zone_snapshots.hpp"

#include <algorithm>
#include <filesystem>

#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/stop.hpp"
#include "results/full/zone_table_layout.hpp"
#include "results/output_arrays.hpp"
#include "results/dated_step_files.hpp"
#include "results/output_quantities.hpp"
#include "results/result_files.hpp"

namespace talven {

namespace {

// Quantity numbers of the 30 columns in table order.
constexpr int COLUMNS[] = {qty::BF,    qty::BW0,       qty::BW3,   qty::DELTAS, qty::ETAG,  qty::ETAI,
                           qty::ETAS,  qty::ETAT,      qty::ETP0,  qty::MELTR,  qty::MELT,  qty::PRAINSOIL,
                           qty::PRAIN, qty::PSNOW,     qty::P,     qty::QAB1,   qty::QAB2,  qty::QAB3,
                           qty::QAB,   qty::QVS0,      qty::QVS2,  qty::SCOV,   qty::SH,    qty::SMELT,
                           qty::SRHO,  qty::SWW,       qty::TOTALS, qty::GLACMELT, qty::GLACACC, qty::T};

bool wanted(int ND) {
    if (OUTCONTROL == 1) return true;
    // max(SPINUP, 1) turns a spin-up of 0 into step 1, giving steps 1 and IDAY; when both are the
    // same step, that step gets one table.
    if (OUTCONTROL >= 2) return ND == std::max(SPINUP, 1) || ND == IDAY;
    return false;
}

// One buffer reused for every line of every table.
std::string line;

}  // namespace

std::string zone_snapshot_name(int ND) {
    return zone_table_name(NYEAR(ND), NMONTH(ND), NDAY(ND), NHOUR(ND), NMINUTE(ND));
}

void check_zone_table_names() {
    if (OUTPUTTYPE != 3) return;
    refuse_repeated_names("zone table", "that", "are named", wanted, zone_snapshot_name);
}

void write_zone_snapshot(int ND) {
    // The reset comes before the wanted test, so it happens at step 1 even when step 1 gets no
    // table.
    static bool folder_checked = false;  // per run
    if (ND == 1) folder_checked = false;
    if (!wanted(ND)) return;

    // The file name is appended to this folder directly, with no separator added.
    const std::string folder(OUTCONTROL == 1 ? STEP_ZONE_TABLE_FOLDER : OUTPUT_FOLDER);
    if (!folder_checked) {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) {
            // The other files of this step are written by now: the stop says that the result
            // files hold the steps up to this one.
            note_step_outputs_written(ND);
            stop_with_message(std::string("ERROR: the folder \"") + folder +
                              "\" for the zone snapshot tables does not exist");
        }
        // Set only after the folder was found, so a later call does not test it again in this run.
        folder_checked = true;
    }

    OUTTABLEFILE(1) = zone_snapshot_name(ND);
    const std::string path = folder + OUTTABLEFILE(1).str();
    OutputFile file;
    open_result_file(file, path, true);

    put_zone_table_head(line, COLUMNS);
    file.line(line);

    const Array2<float>* zone[std::size(COLUMNS)];
    // The zone arrays are looked up once per table in COLUMNS order, and every row reads them in
    // that order.
    for (std::size_t k = 0; k < std::size(COLUMNS); ++k) zone[k] = quantity(COLUMNS[k]).zone;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            line.assign(" ");
            fmt::put_i(line, NZ_B(NB, IZ), 6);
            for (const Array2<float>* a : zone) {
                // A plain comma, where the zone-mean tables use ", ".
                line += ',';
                fmt::put_f(line, (*a)(NB, IZ), 9, 3);
            }
            file.line(line);
        }
    }
    check_result_file(file, path);
    file.close();
}

}  // namespace talven
