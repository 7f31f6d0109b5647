/*
 * Writes one step of six series files with one column group per simulated subbasin: three text
 * files and three binary ones. The call for step 1 opens all six and writes their heads. Each
 * binary file starts with the count of simulated subbasins, and two of them also hold the number
 * of values per subbasin. Every call then appends the date and values of each subbasin whose
 * BASIN_SIM is 1, and the call for step IDAY closes the files. The file objects and the line
 * buffer live at file scope across calls, so steps must come in order from 1.
 */
#include "results/subbasin_series_files.hpp"

#include <string>

#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/stop.hpp"
#include "results/result_files.hpp"

namespace talven {

namespace {

const std::string PREC = output_path(PREC_NAME);
const std::string PLUS = output_path(PLUS_NAME);
const std::string PLUS1 = output_path(PLUS1_NAME);
const std::string PRECB = output_path(PRECB_NAME);
const std::string PLUSB = output_path(PLUSB_NAME);
const std::string PLUS1B = output_path(PLUS1B_NAME);

// Open from the step-1 call to the last call of a run.
OutputFile prec_file, plus_file, plus1_file, precb_file, plusb_file, plus1b_file;
std::string line;  // reused line buffer

constexpr const char* DATE_LABELS = " yyyy mm dd hh mm ";

void put_date(std::string& out, int ND) {
    fmt::put_i(out, NYEAR(ND), 5);
    fmt::put_i(out, NMONTH(ND), 5);
    fmt::put_i(out, NDAY(ND), 5);
    fmt::put_i(out, NHOUR(ND), 5);
    fmt::put_i(out, NMINUTE(ND), 5);
}

void put_value(std::string& out, float v) { fmt::put_f(out, v, 10, 3); }

// Head line: the date labels, then the stems of every simulated subbasin.
template <std::size_t K>
void write_head(OutputFile& file, const char* const (&stems)[K]) {
    // assign() both clears the shared buffer and starts it with the labels.
    line.assign(DATE_LABELS);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        // This uses the same BASIN_SIM filter as the value loops, so each label lines up with its
        // column.
        if (BASIN_SIM(NB) != 1) continue;
        for (const char* stem : stems) put_label(line, stem, NB);
    }
    file.line(line);
}

void open_files() {
    const int n = count_simulated_subbasins();
    open_result_file(precb_file, PRECB, false);
    // The precb file records only the count, while plus1b and plusb also record 6 and 4 values per
    // subbasin.
    precb_file.put_int32(n);
    open_result_file(plus1b_file, PLUS1B, false);
    plus1b_file.put_int32(n);
    plus1b_file.put_int32(6);
    open_result_file(plusb_file, PLUSB, false);
    plusb_file.put_int32(n);
    plusb_file.put_int32(4);

    open_result_file(prec_file, PREC, true);
    static const char* const prec_stems[] = {" PRAINGEB_", " PSNOWGEB_"};
    write_head(prec_file, prec_stems);

    open_result_file(plus1_file, PLUS1, true);
    // This is the text counterpart of the value count written to the binary twin.
    plus1_file.line(" 6");
    static const char* const plus1_stems[] = {" BW0GEB_",     " BW3GEB_",      " SWWGEB_",
                                              " PGEB_SUM_", " ETAGEB_SUM_", " QABGEB_SUM_"};
    write_head(plus1_file, plus1_stems);

    open_result_file(plus_file, PLUS, true);
    plus_file.line(" 4");
    static const char* const plus_stems[] = {" QAB123GEB_", " QAB23GEB_", " QAB3GEB_", " TGEB_"};
    write_head(plus_file, plus_stems);
}

}  // namespace

void write_subbasin_series_files(int ND, const Array1<float>& TGEB_B, const Array1<float>& BW0GEB_B,
                                 const Array1<float>& QAB1GEB_B, const Array1<float>& QAB2GEB_B,
                                 const Array1<float>& QAB3GEB_B, const Array1<float>& BW3GEB_B,
                                 const Array1<float>& SWWGEB_B, const Array1<float>& PRAINGEB_B,
                                 const Array1<float>& PSNOWGEB_B, const Array1<float>& QABGEB_B_SUM,
                                 const Array1<float>& ETATGEB_B_SUM, const Array1<float>& PGEB_B_SUM) {
    // The check comes before opening, so a step beyond IDAY never creates or truncates the files.
    if (ND > IDAY) stop_with_message("ERROR: ND > IDAY!");
    if (ND == 1) open_files();
    // All six files are opened together, so testing one is enough. A run whose first call is not
    // step 1 stops here instead of writing to closed files.
    if (!prec_file.is_open()) stop_with_message("ERROR: the subbasin series files were not started at step 1");

    // The sums of the runoff components, in single precision and in this order.
    auto qab123 = [&](int NB) { return (QAB1GEB_B(NB) + QAB2GEB_B(NB)) + QAB3GEB_B(NB); };
    auto qab23 = [&](int NB) { return QAB2GEB_B(NB) + QAB3GEB_B(NB); };

    // Binary records: one pass over the subbasins per file.
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        precb_file.put_float(PRAINGEB_B(NB));
        precb_file.put_float(PSNOWGEB_B(NB));
    }
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        for (float v : {BW0GEB_B(NB), BW3GEB_B(NB), SWWGEB_B(NB), PGEB_B_SUM(NB), ETATGEB_B_SUM(NB),
                        QABGEB_B_SUM(NB)})
            plus1b_file.put_float(v);
    }
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        for (float v : {qab123(NB), qab23(NB), QAB3GEB_B(NB), TGEB_B(NB)}) plusb_file.put_float(v);
    }

    // Text lines: the date, then the values of every simulated subbasin.
    line.clear();
    // The date takes five fields of width 5 (year, month, day, hour, minute), each as its own
    // column.
    put_date(line, ND);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        put_value(line, PRAINGEB_B(NB));
        put_value(line, PSNOWGEB_B(NB));
    }
    prec_file.line(line);

    line.clear();
    put_date(line, ND);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        for (float v : {qab123(NB), qab23(NB), QAB3GEB_B(NB), TGEB_B(NB)}) put_value(line, v);
    }
    plus_file.line(line);

    line.clear();
    put_date(line, ND);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) != 1) continue;
        for (float v : {BW0GEB_B(NB), BW3GEB_B(NB), SWWGEB_B(NB), PGEB_B_SUM(NB), ETATGEB_B_SUM(NB),
                        QABGEB_B_SUM(NB)})
            put_value(line, v);
    }
    plus1_file.line(line);

    // Every file is passed to check_result_file only after all writes of the step.
    check_result_file(precb_file, PRECB);
    check_result_file(plus1b_file, PLUS1B);
    check_result_file(plusb_file, PLUSB);
    check_result_file(prec_file, PREC);
    check_result_file(plus_file, PLUS);
    check_result_file(plus1_file, PLUS1);

    // The files close only on the call for IDAY. A run whose calls end earlier leaves them open.
    if (ND == IDAY) {
        precb_file.close();
        plus1b_file.close();
        plusb_file.close();
        prec_file.close();
        plus_file.close();
        plus1_file.close();
    }
}

}  // namespace talven
