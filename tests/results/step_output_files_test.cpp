// Single runs at output levels 1 and 2 over a small fixture: every file of the level with its
// name, head lines, line count, field widths and values; the binary twins read back record by
// record; the binary runoff file; edge cases of the series writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/format.hpp"
#include "results/output_arrays.hpp"
#include "results/results_fixture.hpp"
#include "results/runoff_binary.hpp"
#include "results/runoff_depth_binary.hpp"
#include "results/step_output.hpp"
#include "results/subbasin_series_files.hpp"

namespace talven {
namespace {

using test::crlf_lines;
using test::Records;
using test::set_basin;
using test::set_step_date;
using test::set_zones;
using test::WorkingFolder;

namespace fs = std::filesystem;

// Fixture: subbasins 1 and 3 simulated, 2 not; all drain to the outlet. Subbasin 1 has two zones
// of 1.8 km2, subbasin 2 one of 5 km2, subbasin 3 one of 3.6 km2. Four hourly steps from
// 31 January 2001 22:00 to 1 February 01:00. The observation of subbasin 1 is missing at step 2.
void set_fixture() {
    set_basin({{{1.8f, 1.8f}, 0}, {{5.0f}, 0, 0}, {{3.6f}, 0}});
    IDAY = 4;
    set_step_date(1, 2001, 1, 31, 22, 0, 1.0f);
    set_step_date(2, 2001, 1, 31, 23, 0, 1.0f);
    set_step_date(3, 2001, 2, 1, 0, 0, 1.0f);
    set_step_date(4, 2001, 2, 1, 1, 0, 1.0f);
    for (int ND = 1; ND <= 4; ++ND) {
        QSIM_T(1, ND) = 1.0f;  // 1.000 mm per hour over 3.6 km2
        QOBS_T(1, ND) = ND == 2 ? -1.0f : 0.5f;
        QSIM_T(3, ND) = 2.0f;
        QOBS_T(3, ND) = 2.0f;
    }
}

// Zone values of step ND: the two zones of subbasin 1 differ only in soil moisture (100 and 50).
void set_zone_values(int ND) {
    const float n = static_cast<float>(ND);
    for (int NB : {1, 3}) {
        const float b = NB == 1 ? 0.0f : 10.0f;
        set_zones(TZON_B, NB, -2.25f + n + b);
        set_zones(PZON_B, NB, 1.5f + b);
        set_zones(PRAINZON_B, NB, 0.5f + b);
        set_zones(PSNOWZON_B, NB, 1.0f + b);
        set_zones(ETATZON_B, NB, 0.125f + b);
        set_zones(ETP0ZON_B, NB, 0.25f + b);
        set_zones(QAB1ZON_B, NB, 0.1f + b);
        set_zones(QAB2ZON_B, NB, 0.2f + b);
        set_zones(QAB3ZON_B, NB, 0.3f + b);
        set_zones(QABZON_B, NB, 0.75f + b);
        set_zones(BW0ZON_B, NB, 100.0f + b);
        set_zones(BW3ZON_B, NB, 20.0f + b);
        set_zones(SWWZON_B, NB, 5.0f * n + b);
        set_zones(MELTGLAC_B, NB, 0.5f * n + b);
        set_zones(ACCGLAC_B, NB, 1000.0f + b);
        set_zones(DATAPZON_B, NB, 2.0f + b);
        set_zones(DATATZON_B, NB, -1.0f * n + b);
    }
    BW0ZON_B(1, 2) = 50.0f;
}

void run_level(int level) {
    for (int ND = 1; ND <= IDAY; ++ND) {
        set_zone_values(ND);
        if (level == 1)
            write_basic_step_output(ND);
        else
            write_extended_step_output(ND);
    }
}

std::string date_part(int y, int m, int d, int h, int mi) {
    std::string s;
    for (int v : {y, m, d, h, mi}) fmt::put_i(s, v, 5);
    return s;
}

std::string fields(std::initializer_list<double> values, int w = 10) {
    std::string s;
    for (double v : values) fmt::put_f(s, v, w, 3);
    return s;
}

void expect_series_files() {
    // "output/TALVEN.prec": head and one line per step.
    auto prec = crlf_lines("output/TALVEN.prec");
    ASSERT_EQ(prec.size(), 5u);
    EXPECT_EQ(prec[0], " yyyy mm dd hh mm  PRAINGEB_0001 PSNOWGEB_0001 PRAINGEB_0003 PSNOWGEB_0003");
    EXPECT_EQ(prec[1], date_part(2001, 1, 31, 22, 0) + "     0.500     1.000    10.500    11.000");
    for (std::size_t k = 1; k < prec.size(); ++k) EXPECT_EQ(prec[k].size(), 25u + 2 * 20u);

    // "output/TALVEN.plus": count line, head, runoff components and temperature.
    auto plus = crlf_lines("output/TALVEN.plus");
    ASSERT_EQ(plus.size(), 6u);
    EXPECT_EQ(plus[0], " 4");
    EXPECT_EQ(plus[1], " yyyy mm dd hh mm  QAB123GEB_0001 QAB23GEB_0001 QAB3GEB_0001 TGEB_0001"
                       " QAB123GEB_0003 QAB23GEB_0003 QAB3GEB_0003 TGEB_0003");
    // Step 3: T = -2.25 + 3; subbasin 3: components 10.1, 10.2, 10.3, T = 10.75.
    EXPECT_EQ(plus[4], date_part(2001, 2, 1, 0, 0) + "     0.600     0.500     0.300     0.750" +
                           "    30.600    20.500    10.300    10.750");

    // "output/TALVEN.plus1": count line, head, storages and the sums since the first step.
    auto plus1 = crlf_lines("output/TALVEN.plus1");
    ASSERT_EQ(plus1.size(), 6u);
    EXPECT_EQ(plus1[0], " 6");
    EXPECT_EQ(plus1[1], " yyyy mm dd hh mm  BW0GEB_0001 BW3GEB_0001 SWWGEB_0001 PGEB_SUM_0001 ETAGEB_SUM_0001"
                        " QABGEB_SUM_0001 BW0GEB_0003 BW3GEB_0003 SWWGEB_0003 PGEB_SUM_0003 ETAGEB_SUM_0003"
                        " QABGEB_SUM_0003");
    // Step 4: BW0 mean of 100 and 50; sums of four steps of 1.5, 0.125 and 0.75.
    EXPECT_EQ(plus1[5], date_part(2001, 2, 1, 1, 0) + fields({75, 20, 20, 6, 0.5, 3, 110, 30, 30, 46, 40.5, 43}));

    // Binary twins: sizes from the record formulas with n = 2 subbasins and 4 steps.
    EXPECT_EQ(fs::file_size("output/TALVEN.precB"), 4u * (1 + 2 * 2 * 4));
    EXPECT_EQ(fs::file_size("output/TALVEN.plusB"), 4u * (2 + 4 * 2 * 4));
    EXPECT_EQ(fs::file_size("output/TALVEN.plus1B"), 4u * (2 + 6 * 2 * 4));
    Records precb("output/TALVEN.precB"), plusb("output/TALVEN.plusB"), plus1b("output/TALVEN.plus1B");
    EXPECT_EQ(precb.i(1), 2);
    EXPECT_EQ(plusb.i(1), 2);
    EXPECT_EQ(plusb.i(2), 4);
    EXPECT_EQ(plus1b.i(1), 2);
    EXPECT_EQ(plus1b.i(2), 6);
    // Value v of the s-th subbasin at step ND: record header + k n (ND - 1) + k (s - 1) + v.
    EXPECT_EQ(precb.f(1 + 2 * 2 * 0 + 2 * 1 + 2), 11.0f);                    // PSNOW of subbasin 3, step 1
    EXPECT_EQ(plusb.f(2 + 4 * 2 * 2 + 1), (0.1f + 0.2f) + 0.3f);              // QAB123 of subbasin 1, step 3
    EXPECT_EQ(plusb.f(2 + 4 * 2 * 2 + 4), 0.75f);                            // T of subbasin 1, step 3
    EXPECT_EQ(plus1b.f(2 + 6 * 2 * 3 + 6 * 1 + 4), 46.0f);                   // P sum of subbasin 3, step 4
    // Every text value equals its binary record to three decimals.
    for (int ND = 1; ND <= 4; ++ND)
        for (int s = 1; s <= 2; ++s)
            for (int v = 1; v <= 6; ++v) {
                std::string expected;
                fmt::put_f(expected, plus1b.f(2 + 6 * 2 * (ND - 1) + 6 * (s - 1) + v), 10, 3);
                EXPECT_EQ(plus1[1 + ND].substr(25 + 60 * (s - 1) + 10 * (v - 1), 10), expected);
            }
}

TEST(StepOutputLevel1, WritesTheSubbasinSeriesFilesOnly) {
    WorkingFolder folder("level1");
    set_fixture();
    run_level(1);
    EXPECT_TRUE(output_arrays_allocated());
    expect_series_files();
    for (const char* other : {"output/TalReg_mm.runoffB", "output/var_MET.txt", "output/var_glac.txt",
                              "output/monthly_variables.txt"})
        EXPECT_FALSE(fs::exists(other)) << other;
}

TEST(StepOutputLevel2, WritesEveryFileOfTheLevel) {
    WorkingFolder folder("level2");
    set_fixture();
    run_level(2);
    expect_series_files();

    // Runoff depths: 1 m3/s over 3.6 km2 in one hour = 1 mm; 2 m3/s = 2 mm; step 2 of 1 missing.
    EXPECT_EQ(fs::file_size("output/TalReg_mm.runoffB"), 4u * (1 + (5 + 2 * 2) * 4));
    Records depth("output/TalReg_mm.runoffB");
    const std::vector<std::int32_t> dates = {2, 2001, 1, 31, 22, 0};
    for (std::size_t r = 0; r < dates.size(); ++r) EXPECT_EQ(depth.i(r + 1), dates[r]);
    EXPECT_FLOAT_EQ(depth.f(7), 0.5f);  // observed, subbasin 1, step 1
    EXPECT_EQ(depth.f(8), 1.0f);        // simulated, subbasin 1
    EXPECT_EQ(depth.f(9), 2.0f);
    EXPECT_EQ(depth.f(10), 2.0f);
    EXPECT_EQ(depth.i(11 + 3), 23);     // hour of step 2
    EXPECT_EQ(depth.f(11 + 5), -0.01f);  // missing observation of subbasin 1 at step 2

    auto met = crlf_lines("output/var_MET.txt");
    ASSERT_EQ(met.size(), 5u);
    EXPECT_EQ(met[0], " yyyy mm dd hh mm  ETATGEB_0001 ETP0GEB_0001 PGEB_0001 TGEB_0001 PRAINGEB_0001 PSNOWGEB_0001"
                      " ETATGEB_0003 ETP0GEB_0003 PGEB_0003 TGEB_0003 PRAINGEB_0003 PSNOWGEB_0003");
    EXPECT_EQ(met[0].size(), 18u + 74 * 2);
    EXPECT_EQ(met[2], date_part(2001, 1, 31, 23, 0) + fields({0.125, 0.25, 1.5, -0.25, 0.5, 1.0}) +
                          fields({10.125, 10.25, 11.5, 9.75, 10.5, 11.0}));
    for (std::size_t k = 1; k < met.size(); ++k) EXPECT_EQ(met[k].size(), 25u + 60 * 2);

    auto glac = crlf_lines("output/var_glac.txt");
    ASSERT_EQ(glac.size(), 5u);
    EXPECT_EQ(glac[0], " yyyy mm dd hh mm  glacmelt_0001 glacacc_0001 glacmelt_0003 glacacc_0003");
    EXPECT_EQ(glac[4], date_part(2001, 2, 1, 1, 0) + fields({2.0, 1000.0, 12.0, 1010.0}));

    // One line per month: January (steps 1-2, observation of 1 missing) and February (steps 3-4).
    auto monthly = crlf_lines("output/monthly_variables.txt");
    ASSERT_EQ(monthly.size(), 3u);
    EXPECT_EQ(monthly[0], " ND year month NSTEPS T_0001 P_0001 ETP0_0001 ETAT_0001 QOBS_0001 QSIM_0001"
                          " T_0003 P_0003 ETP0_0003 ETAT_0003 QOBS_0003 QSIM_0003");
    EXPECT_EQ(monthly[1], "       2    2001       1       2" + fields({-1.5, 4, 0.5, 0.25, -0.01, 2}, 12) +
                              fields({8.5, 24, 20.5, 20.25, 4, 4}, 12));
    EXPECT_EQ(monthly[2], "       4    2001       2       2" + fields({-3.5, 4, 0.5, 0.25, 1.0, 2}, 12) +
                              fields({6.5, 24, 20.5, 20.25, 4, 4}, 12));
    EXPECT_EQ(monthly[1].size(), 32u + 72 * 2);
}

TEST(StepOutputLevel2, SingleStepRunWritesAndClosesEveryFile) {
    WorkingFolder folder("level2-one-step");
    set_fixture();
    IDAY = 1;
    run_level(2);
    EXPECT_EQ(crlf_lines("output/var_MET.txt").size(), 2u);
    EXPECT_EQ(crlf_lines("output/TALVEN.plus1").size(), 3u);
    const auto monthly = crlf_lines("output/monthly_variables.txt");
    ASSERT_EQ(monthly.size(), 2u);
    EXPECT_EQ(monthly[1].substr(0, 32), "       1    2001       1       1");
    EXPECT_EQ(fs::file_size("output/TalReg_mm.runoffB"), 4u * (1 + 9));
}

TEST(StepOutputLevel2, LaterShorterRunReplacesEveryFile) {
    WorkingFolder folder("level2-rerun");
    set_fixture();
    run_level(2);
    IDAY = 2;
    run_level(2);
    EXPECT_EQ(fs::file_size("output/TalReg_mm.runoffB"), 4u * (1 + 9 * 2));
    EXPECT_EQ(fs::file_size("output/TALVEN.plus1B"), 4u * (2 + 6 * 2 * 2));
    EXPECT_EQ(crlf_lines("output/TALVEN.prec").size(), 3u);
    EXPECT_EQ(crlf_lines("output/monthly_variables.txt").size(), 2u);
}

TEST(RunoffBinary, DischargeOfEveryStepAndSimulatedSubbasin) {
    WorkingFolder folder("runoff-binary");
    set_fixture();
    write_runoff_binary();
    EXPECT_EQ(fs::file_size("output/TALVEN.runoffB"), 4u * (1 + (5 + 2 * 2) * 4));
    Records r("output/TALVEN.runoffB");
    EXPECT_EQ(r.i(1), 2);
    // Step 2 starts at record 2 + 9: date, then observed and simulated of 1 and 3.
    const std::vector<std::int32_t> date = {2001, 1, 31, 23, 0};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(r.i(11 + k), date[k]);
    EXPECT_EQ(r.f(16), -1.0f);  // a missing observation keeps its negative value
    EXPECT_EQ(r.f(17), 1.0f);
    EXPECT_EQ(r.f(18), 2.0f);
    EXPECT_EQ(r.f(19), 2.0f);

    // A later, shorter run cuts the file to its own records.
    IDAY = 1;
    write_runoff_binary();
    EXPECT_EQ(fs::file_size("output/TALVEN.runoffB"), 4u * (1 + 9));
}

void write_series_step(int ND, float value) {
    Array1<float> v(Bounds{1, 16});
    v.fill(value);
    write_subbasin_series_files(ND, v, v, v, v, v, v, v, v, v, v, v, v);
}

TEST(SubbasinSeriesFiles, NoSubbasinSimulated) {
    WorkingFolder folder("series-none");
    set_fixture();
    for (int NB = 1; NB <= 3; ++NB) BASIN_SIM(NB) = 0;
    for (int ND = 1; ND <= 4; ++ND) write_series_step(ND, 1.0f);
    const auto prec = crlf_lines("output/TALVEN.prec");
    ASSERT_EQ(prec.size(), 5u);
    EXPECT_EQ(prec[0], " yyyy mm dd hh mm ");
    EXPECT_EQ(prec[4], date_part(2001, 2, 1, 1, 0));
    EXPECT_EQ(crlf_lines("output/TALVEN.plus")[1], " yyyy mm dd hh mm ");
    Records precb("output/TALVEN.precB"), plusb("output/TALVEN.plusB"), plus1b("output/TALVEN.plus1B");
    ASSERT_EQ(precb.count(), 1u);
    EXPECT_EQ(precb.i(1), 0);
    ASSERT_EQ(plusb.count(), 2u);
    EXPECT_EQ(plusb.i(2), 4);
    ASSERT_EQ(plus1b.count(), 2u);
    EXPECT_EQ(plus1b.i(2), 6);

    Array1<float> depth(Bounds{1, 16});
    for (int ND = 1; ND <= 4; ++ND) write_runoff_depth_binary(ND, depth, depth);
    EXPECT_EQ(fs::file_size("output/TalReg_mm.runoffB"), 4u * (1 + 5 * 4));
}

TEST(SubbasinSeriesFiles, TooWideValuesAreAsterisksInTextAndExactInBinary) {
    WorkingFolder folder("series-wide");
    set_fixture();
    IDAY = 2;
    write_series_step(1, 1.0e6f);
    write_series_step(2, -100000.0f);
    const auto plus = crlf_lines("output/TALVEN.plus");
    EXPECT_EQ(plus[2].substr(25, 10), "**********");
    EXPECT_EQ(plus[3].substr(55, 10), "**********");
    Records plusb("output/TALVEN.plusB");
    EXPECT_EQ(plusb.f(2 + 4), 1.0e6f);             // temperature of subbasin 1, step 1
    EXPECT_EQ(plusb.f(2 + 8 + 4), -100000.0f);     // step 2
    const auto plus1 = crlf_lines("output/TALVEN.plus1");
    EXPECT_EQ(plus1[2].substr(25, 10), "**********");
}

TEST(SubbasinSeriesFiles, StepBeyondThePeriodStops) {
    WorkingFolder folder("series-beyond");
    set_fixture();
    EXPECT_EXIT(write_series_step(IDAY + 1, 1.0f), ::testing::ExitedWithCode(1), "ERROR: ND > IDAY!");
    EXPECT_EXIT(write_basic_step_output(IDAY + 1), ::testing::ExitedWithCode(1), "ERROR: ND > IDAY!");
}

TEST(SubbasinSeriesFiles, MissingOutputFolderStopsNamingTheFile) {
    WorkingFolder folder("series-no-output");
    set_fixture();
    fs::remove_all("output");
    EXPECT_EXIT(write_series_step(1, 1.0f), ::testing::ExitedWithCode(1), "output/TALVEN.precB");
}

}  // namespace
}  // namespace talven
