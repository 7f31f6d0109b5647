// Single runs at output level 3 over the six-step fixture: every file with its name, line count,
// line lengths and values checked against hand calculations from the zone values of the steps;
// the files shared with output level 2 compared byte for byte; a second run in the same process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "control/format.hpp"
#include "control/format_text.hpp"
#include "results/full/full_output_fixture.hpp"
#include "results/full/full_step_output.hpp"
#include "results/full/zone_period_sums.hpp"
#include "results/output_arrays.hpp"
#include "results/step_output.hpp"

namespace talven {
namespace {

using test::crlf_lines;
using test::field;
using test::FULL_STEPS;
using test::field_tolerance;
using test::read_text;
using test::subbasin_pattern;
using test::WorkingFolder;

namespace fs = std::filesystem;

// Output files that the level-2 writer also produces; the parameterized test requires each of them
// to be non-empty and byte-identical between a level-2 run and a level-3 run of the same fixture.
const char* const SHARED_WITH_LEVEL2[] = {"TALVEN.prec",        "TALVEN.plus",  "TALVEN.plus1",
                                          "TALVEN.precB",       "TALVEN.plusB", "TALVEN.plus1B",
                                          "TalReg_mm.runoffB",  "var_MET.txt",  "var_glac.txt",
                                          "monthly_variables.txt"};

// The 17 zone-mean tables in period order: index 0 is the whole run, 1 to 12 are the months and 13
// to 16 are the four seasons. The zone-table test uses the same indexes for its step lists.
const char* const ZONE_TABLES[17] = {"00_avg_Year.txt",   "01_avg_Jan.txt",    "02_avg_Feb.txt",
                                     "03_avg_Mar.txt",    "04_avg_Apr.txt",    "05_avg_May.txt",
                                     "06_avg_Jun.txt",    "07_avg_Jul.txt",    "08_avg_Aug.txt",
                                     "09_avg_Sep.txt",    "10_avg_Oct.txt",    "11_avg_Nov.txt",
                                     "12_avg_Dec.txt",    "13_avg_Winter.txt", "14_avg_Spring.txt",
                                     "15_avg_Summer.txt", "16_avg_Fall.txt"};

// Quantity names in the column order of the long-term seasonal and annual files. There are 51
// names, one 12-character field each after the four counter and depth fields.
const std::string QUANTITY_NAMES =
        "AWHCAP BF BFALF BW0 BW1 BW2 BW3 BW4 BWI CTA CTP DATAN DATAP "
        "DATAT DELTAS ETAG ETAI ETAS ETAT ETP0 ETPE ETPR MELTR MELT N "
        "PNETRAIN PNET PRAINSOIL PRAIN PSNOW P QAB QAB1 QAB2 QAB3 "
        "QEX2 QVS0 QVS1 QVS2 SCOV SH SMELT SRHO SWWKLMAX SWWKLMIN SWW "
        "TOTALS GLACMELT GLACACC TSOIL T";

// Head of the zone-mean tables: the NZ field and 52 columns. Column 36, QAB4ZON, has no quantity
// of its own, which is why zone_table_quantity maps it to 0 and shifts the later columns down by
// one.
const std::string ZONE_MEAN_HEAD =
        " NZ, AWHCAPZON, BFZON, BFALFZON, BW0ZON, BW1ZON, BW2ZON, BW3ZON, BW4ZON, BWIZON, CTAZON, CTPZON,"
        " DATANZON, DATAPZON, DATATZON, DELTASZON, ETAGZON, ETAIZON, ETASZON, ETATZON, ETP0ZON, ETPEZON,"
        " ETPRZON, MELTRZON, MELTZON, NZON, PNETRAINZON, PNETZON, PRAINSOILZON, PRAINZON, PSNOWZON, PZON,"
        " QABZON, QAB1ZON, QAB2ZON, QAB3ZON, QAB4ZON, QEX2ZON, QVS0ZON, QVS1ZON, QVS2ZON, SCOVZON, SHZON,"
        " SMELTZON, SRHOZON, SWWKLMAXZON, SWWKLMINZON, SWWZON, TOTALSZON, GLACMELT, GLACACC, TSOILZON, TZON";

// Head of the snapshot files: NZ and 30 columns of 10 characters each, so a row is 7 + 30 * 10 =
// 307 characters.
const std::string SNAPSHOT_HEAD =
        " NZ, BFZON, BW0ZON, BW3ZON, DELTASZON, ETAGZON, ETAIZON, ETASZON, ETATZON, ETP0ZON, MELTRZON,"
        " MELTZON, PRAINSOILZON, PRAINZON, PSNOWZON, PZON, QAB1ZON, QAB2ZON, QAB3ZON, QABZON, QVS0ZON,"
        " QVS2ZON, SCOVZON, SHZON, SMELTZON, SRHOZON, SWWZON, TOTALSZON, GLACMELT, GLACACC, TZON";

// Step lengths and seasons of the fixture steps.
const double STEP_HOURS[7] = {0, 1, 1, 1, 24, 24, 12};
// Season of each fixture step, indexed by ND with slot 0 unused: steps 1 to 3 fall in season 1,
// then one step in each of seasons 2, 3 and 4.
const int STEP_SEASON[7] = {0, 1, 1, 1, 2, 3, 4};
// Standard season lengths in hours (together 8766), used to scale seasonal sums to a full season;
// slot 0 is unused.
const double SEASON_HOURS[5] = {0, 2166, 2208, 2208, 2184};

// Formats the year, month, day, hour and minute of step ND, each right-aligned in width w. Width 7
// gives the 35-character date prefix of the per-subbasin monitor rows.
std::string date_fields(int ND, int w) {
    std::string s;
    for (int v : {NYEAR(ND), NMONTH(ND), NDAY(ND), NHOUR(ND), NMINUTE(ND)}) fmt::put_i(s, v, w);
    return s;
}

// Fixed-point text with three decimals, the format of the value fields in the monitor files.
std::string f(double v, int w) { return fmt::f(v, w, 3); }

// Runs every step of the fixture period through the level-3 writer and returns the result of
// run_full_period, which the first test compares with the expected console message.
std::string run_level3() { return test::run_full_period([](int ND) { write_full_step_output(ND); }); }

// Checks the length of the head line and of every following row. ASSERT_FALSE returns from the
// helper on an empty file, so that file is not indexed.
void expect_lengths(const std::vector<std::string>& lines, std::size_t head, std::size_t row, const char* file) {
    ASSERT_FALSE(lines.empty()) << file;
    EXPECT_EQ(lines[0].size(), head) << file;
    for (std::size_t k = 1; k < lines.size(); ++k) EXPECT_EQ(lines[k].size(), row) << file << " line " << k + 1;
}

TEST(FullStepOutput, EveryFileWithItsNameLineCountAndLineLengths) {
    WorkingFolder folder("full-files");
    test::set_full_fixture();
    // The whole level-3 run prints only this one progress message to the console.
    EXPECT_EQ(run_level3(), " create output tables of mean zone variables...\n");

    auto rundepth = crlf_lines("output/rundepth.txt");
    // Three head lines, then one row per step.
    ASSERT_EQ(rundepth.size(), 3u + FULL_STEPS);
    // Each row is the 17-character date followed by two 10-character fields (observed and
    // simulated) for each of subbasins 1 and 3.
    for (std::size_t k = 3; k < rundepth.size(); ++k) EXPECT_EQ(rundepth[k].size(), 17u + 2 * 20);

    auto monitor = crlf_lines("output/monitor.txt");
    ASSERT_EQ(monitor.size(), 1u + FULL_STEPS);
    // Head and rows for two subbasins: the ND field of 7 characters plus eight 10-character values
    // per subbasin.
    expect_lengths(monitor, 3 + 2 * 76, 7 + 2 * 80, "monitor.txt");
    for (const char* name : {"output/monitor_sb0001.txt", "output/monitor_sb0003.txt"}) {
        auto sb = crlf_lines(name);
        ASSERT_EQ(sb.size(), 1u + FULL_STEPS);
        // Per-subbasin monitor rows are 35 date characters plus 39 fields of 12 characters: qobs,
        // qsim and 37 quantities, giving 503.
        expect_lengths(sb, 418, 503, name);
    }
    // Subbasin 2 gets no monitor file; it has no columns in rundepth.txt or monitor.txt either.
    EXPECT_FALSE(fs::exists("output/monitor_sb0002.txt"));

    auto seasonal = crlf_lines("output/long-term_seasonal_means.txt");
    // One head line plus four season rows for each of the two subbasins with output.
    ASSERT_EQ(seasonal.size(), 1u + 4 * 2);
    expect_lengths(seasonal, 319, 720, "seasonal");
    EXPECT_EQ(seasonal[0], "SC_FLAG: 0 subbasin season TQOBS Qobs Qsim TDAYS " + QUANTITY_NAMES);
    auto annual = crlf_lines("output/long-term_annual_means.txt");
    ASSERT_EQ(annual.size(), 1u + 2);
    expect_lengths(annual, 312, 715, "annual");
    EXPECT_EQ(annual[0], "SC_FLAG: 0 subbasin TQOBS Qobs Qsim TDAYS " + QUANTITY_NAMES);

    // Snapshots at step max(SPINUP, 1) = 1 and at the last step, in output/.
    for (const char* name : {"output/output_20010001003100220000.txt", "output/output_20010010000100000000.txt"}) {
        auto snap = crlf_lines(name);
        // One head line plus one row for each of the three zones of subbasins 1 and 3.
        ASSERT_EQ(snap.size(), 1u + 3);
        expect_lengths(snap, 273, 307, name);
        EXPECT_EQ(snap[0], SNAPSHOT_HEAD);
    }
    int snapshots = 0;
    // rfind with position 0 tests for the prefix "output_", so this counts every snapshot file in
    // the folder. Exactly two means no snapshot is written at any other step.
    for (const auto& e : fs::directory_iterator("output"))
        if (e.path().filename().string().rfind("output_", 0) == 0) ++snapshots;
    EXPECT_EQ(snapshots, 2);

    for (const char* table : ZONE_TABLES) {
        auto lines = crlf_lines(std::string("output/") + table);
        ASSERT_EQ(lines.size(), 1u + 3) << table;  // zones of subbasins 1 and 3
        expect_lengths(lines, 481, 579, table);
        EXPECT_EQ(lines[0], ZONE_MEAN_HEAD);
        EXPECT_EQ(lines[1].substr(0, 9), "      1, ");
        // Zone numbering continues across subbasins, so the only zone row of subbasin 3 carries
        // number 4.
        EXPECT_EQ(lines[3].substr(0, 9), "      4, ");  // zone 4 of subbasin 3 follows zones 1, 2
    }
    // After the run, OUTTABLEFILE(1) holds the name of the last table written, the fall table.
    EXPECT_EQ(OUTTABLEFILE(1), "16_avg_Fall.txt");
}

TEST(FullStepOutput, RunoffDepthAndMonitorValues) {
    WorkingFolder folder("full-values");
    // FixedClock pins the time stamp written into the title line of rundepth.txt.
    test::FixedClock clock;
    test::set_full_fixture();
    run_level3();

    // Own-area mode: subbasin 1 drains 1 m3/s from 3.6 km2 (1 mm per hour); subbasin 3 adds
    // 2 - 1 m3/s of its own (1 mm per hour) and observes 2 - 0.5 (1.5 mm per hour). The missing
    // observation of subbasin 1 at step 2 is missing for subbasin 3 as well.
    auto rundepth = crlf_lines("output/rundepth.txt");
    EXPECT_EQ(rundepth[0], "PELDAN runoff file, 14:05 03.07.2026");
    EXPECT_EQ(rundepth[1], "QObs/QSim runoff in mm for every basin");
    EXPECT_EQ(rundepth[2], " yyyy mm dd hh mm   QOBS_0001 QSIM_0001 QOBS_0003 QSIM_0003");
    // Step 1 lasts one hour: observed depths are 0.5 and 1.5 mm and simulated depth is 1 mm for
    // both subbasins.
    EXPECT_EQ(rundepth[3], " 2001  1 31 22  0     0.500     1.000     1.500     1.000");
    // A missing observation is written as -0.010.
    EXPECT_EQ(rundepth[4], " 2001  1 31 23  0    -0.010     1.000    -0.010     1.000");
    // Step 4 lasts 24 h: 0.5 * 24 = 12, 1 * 24 = 24 and 1.5 * 24 = 36 mm.
    EXPECT_EQ(rundepth[6], " 2001  4 10  0  0    12.000    24.000    36.000    24.000");

    auto monitor = crlf_lines("output/monitor.txt");
    EXPECT_EQ(monitor[0], " ND QOBS_0001 QSIM_0001 P_0001 ETAT_0001 DELTAS_0001 SWW_0001 BW0_0001 BW3_0001"
                          " QOBS_0003 QSIM_0003 P_0003 ETAT_0003 DELTAS_0003 SWW_0003 BW0_0003 BW3_0003");
    // Step 2: subbasin 1 values q + 1.25, subbasin 3 values q + 101.
    EXPECT_EQ(monitor[2], "      2" + f(-0.01, 10) + f(1, 10) + f(32.25, 10) + f(20.25, 10) + f(16.25, 10) +
                                  f(47.25, 10) + f(5.25, 10) + f(8.25, 10) + f(-0.01, 10) + f(1, 10) + f(132, 10) +
                                  f(120, 10) + f(116, 10) + f(147, 10) + f(105, 10) + f(108, 10));
    // The runoff-depth fields of monitor.txt are those of rundepth.txt.
    for (int ND = 1; ND <= FULL_STEPS; ++ND) {
        const std::string& m = monitor[static_cast<std::size_t>(ND)];
        const std::string& r = rundepth[static_cast<std::size_t>(ND + 2)];
        // The QOBS and QSIM fields of subbasin 1 start after the 7-character ND field, and those
        // of subbasin 3 start 80 characters later. In rundepth.txt they follow the 17-character
        // date.
        EXPECT_EQ(m.substr(7, 20), r.substr(17, 20));
        EXPECT_EQ(m.substr(87, 20), r.substr(37, 20));
    }

    auto sb1 = crlf_lines("output/monitor_sb0001.txt");
    // Only the start and the end of the long head are compared.
    const std::string head_start = " yyyy mm dd hh mm  qobs_0001 qsim_0001 bw0_0001 bw1_0001 bw2_0001 bw3";
    const std::string head_end = " glacmelt_0001 glacacc_0001 tsoil_0001 t_0001";
    EXPECT_EQ(sb1[0].substr(0, head_start.size()), head_start);
    EXPECT_EQ(sb1[0].substr(sb1[0].size() - head_end.size()), head_end);
    // Step 5 (24 h in July): depths 12 and 24 mm; columns in the monitor order.
    const int order[] = {qty::BW0,  qty::BW1,  qty::BW2,  qty::BW3,   qty::BW4,   qty::BWI,    qty::CTA,
                         qty::DELTAS, qty::ETAG, qty::ETAI, qty::ETAS, qty::ETAT,  qty::ETP0,   qty::MELT,
                         qty::MELTR, qty::PRAINSOIL, qty::PRAIN, qty::PSNOW, qty::P, qty::QAB1, qty::QAB2,
                         qty::QAB3, qty::QAB,  qty::QEX2, qty::QVS0,  qty::QVS1,  qty::QVS2,   qty::SCOV,
                         qty::SMELT, qty::SH,  qty::SWWKLMAX, qty::SWWKLMIN, qty::SWW, qty::GLACMELT,
                         qty::GLACACC, qty::TSOIL, qty::T};
    // Depths at step 5 are 0.5 and 1 mm per hour over 24 h, followed by the pattern value of each
    // quantity in the monitor column order.
    std::string expected = date_fields(5, 7) + f(12, 12) + f(24, 12);
    for (int q : order) expected += f(subbasin_pattern(q, 1, 5), 12);
    EXPECT_EQ(sb1[5], expected);
}

TEST(FullStepOutput, SeasonalMeansFromTheStepValuesAndAnnualValuesFromTheSeasons) {
    WorkingFolder folder("full-longterm");
    test::set_full_fixture();
    PROJECTINFO = "Test basin";
    run_level3();

    auto seasonal = crlf_lines("output/long-term_seasonal_means.txt");
    auto annual = crlf_lines("output/long-term_annual_means.txt");
    ASSERT_EQ(seasonal.size(), 9u);
    ASSERT_EQ(annual.size(), 3u);
    // The project title padded to 50 characters; the 5-character subbasin and season numbers bring
    // the label to 60.
    const std::string title = "Test basin" + std::string(40, ' ');

    for (int s = 0; s < 2; ++s) {
        const int NB = s == 0 ? 1 : 3;
        // Indexed 1 to QUANTITY_COUNT like quantity(q), with slot 0 unused. They collect the four
        // seasonal values for the annual row check.
        double year_mean[QUANTITY_COUNT + 1] = {}, year_total[QUANTITY_COUNT + 1] = {};
        double year_qobs = 0, year_qsim = 0;
        for (int p = 1; p <= 4; ++p) {
            // Rows are grouped by subbasin, four seasons each, after the single head line.
            const std::string& row = seasonal[static_cast<std::size_t>(1 + 4 * s + p - 1)];
            EXPECT_EQ(row.substr(0, 60), title + fmt::i(NB, 5) + fmt::i(p, 5));
            // Hours of the season, and hours with an observation (step 2 has none in both subbasins).
            double hours = 0, obs_hours = 0, obs_depth = 0, sim_depth = 0;
            for (int ND = 1; ND <= FULL_STEPS; ++ND) {
                if (STEP_SEASON[ND] != p) continue;
                hours += STEP_HOURS[ND];
                // Step 2 counts toward the season hours but adds no observed hours or depths.
                // Simulated depth is also summed only over observed steps.
                if (ND == 2) continue;
                obs_hours += STEP_HOURS[ND];
                obs_depth += (NB == 1 ? 0.5 : 1.5) * STEP_HOURS[ND];
                sim_depth += STEP_HOURS[ND];
            }
            EXPECT_EQ(row.substr(60, 12), fmt::f(obs_hours, 12, 1));
            EXPECT_EQ(row.substr(96, 12), fmt::f(hours, 12, 1));
            // The depth per observed hour is scaled to the standard season. Example for season 1
            // of subbasin 1: steps 1 and 3 are observed, so obs_hours = 2, obs_depth = 1 and qobs
            // = 1 * 2166 / 2 = 1083, while qsim = 2 * 2166 / 2 = 2166.
            const double qobs = obs_depth * SEASON_HOURS[p] / obs_hours, qsim = sim_depth * SEASON_HOURS[p] / obs_hours;
            EXPECT_NEAR(field(row, 72, 12), qobs, field_tolerance(qobs));
            EXPECT_NEAR(field(row, 84, 12), qsim, field_tolerance(qsim));
            year_qobs += qobs;
            year_qsim += qsim;
            for (int q = 1; q <= QUANTITY_COUNT; ++q) {
                double weighted = 0, plain = 0;
                for (int ND = 1; ND <= FULL_STEPS; ++ND) {
                    if (STEP_SEASON[ND] != p) continue;
                    weighted += subbasin_pattern(q, NB, ND) * STEP_HOURS[ND];
                    plain += subbasin_pattern(q, NB, ND);
                }
                const bool mean = quantity(q).kind == QuantityKind::Mean;
                // Mean quantities are weighted by step hours and divided by the season's hours.
                // Totals are unweighted sums scaled from the counted hours to the standard season
                // length.
                const double v = mean ? weighted / hours : plain * SEASON_HOURS[p] / hours;
                EXPECT_NEAR(field(row, 108 + 12 * (q - 1), 12), v, field_tolerance(v)) << "q " << q << " p " << p;
                // The annual mean is the plain average of the four seasonal means; the annual
                // total is their sum.
                year_mean[q] += 0.25 * v;
                year_total[q] += v;
            }
        }
        const std::string& row = annual[static_cast<std::size_t>(1 + s)];
        EXPECT_EQ(row.substr(0, 55), title + fmt::i(NB, 5));
        // Annual counters are sums over the seasons: 2 + 24 + 24 + 12 = 62 observed hours and 3 +
        // 24 + 24 + 12 = 63 hours in all.
        EXPECT_EQ(row.substr(55, 12), fmt::f(62.0, 12, 1));
        EXPECT_EQ(row.substr(91, 12), fmt::f(63.0, 12, 1));
        EXPECT_NEAR(field(row, 67, 12), year_qobs, field_tolerance(year_qobs));
        EXPECT_NEAR(field(row, 79, 12), year_qsim, field_tolerance(year_qsim));
        for (int q = 1; q <= QUANTITY_COUNT; ++q) {
            const double v = quantity(q).kind == QuantityKind::Mean ? year_mean[q] : year_total[q];
            // The tolerance is doubled for values that combine four seasonal values.
            EXPECT_NEAR(field(row, 103 + 12 * (q - 1), 12), v, 2 * field_tolerance(v)) << "q " << q;
        }
    }
}

// Quantity of column k (1..52) of the zone-mean tables; 0 for the routed zone outflow.
int zone_table_quantity(int k) { return k <= 35 ? k : k == 36 ? 0 : k - 1; }

TEST(FullStepOutput, ZonePeriodMeansAndTheSnapshotAtTheLastStep) {
    WorkingFolder folder("full-zone-tables");
    test::set_full_fixture();
    run_level3();

    // Steps of every period: the whole run, the months of the steps, the four seasons.
    std::vector<std::vector<int>> steps(17);
    for (int ND = 1; ND <= FULL_STEPS; ++ND) {
        steps[0].push_back(ND);
        steps[static_cast<std::size_t>(NMONTH(ND))].push_back(ND);
        steps[static_cast<std::size_t>(12 + STEP_SEASON[ND])].push_back(ND);
    }
    // Maps table rows 1 to 3 to (subbasin, local zone) pairs (1, 1), (1, 2) and (3, 1); index 0 is
    // unused.
    const int zone_nb[] = {0, 1, 1, 3}, zone_iz[] = {0, 1, 2, 1};
    for (int p = 0; p <= 16; ++p) {
        auto lines = crlf_lines(std::string("output/") + ZONE_TABLES[p]);
        ASSERT_EQ(lines.size(), 4u);
        for (int row = 1; row <= 3; ++row) {
            const std::string& line = lines[static_cast<std::size_t>(row)];
            const int NB = zone_nb[row], IZ = zone_iz[row];
            for (int k = 1; k <= 52; ++k) {
                // Each column is 11 characters: a ", " separator and a 9-character value, hence
                // the +2 offset when the value is read.
                const std::string text = line.substr(7 + 11 * static_cast<std::size_t>(k - 1), 11);
                if (steps[static_cast<std::size_t>(p)].empty()) {
                    // A period without any step, such as December, writes -9999.000 in every
                    // column.
                    EXPECT_EQ(text, ", -9999.000") << ZONE_TABLES[p];
                    continue;
                }
                // Mean of the pattern over the steps of the period, unweighted by step length.
                double sum = 0;
                for (int ND : steps[static_cast<std::size_t>(p)]) {
                    const int q = zone_table_quantity(k);
                    // The expected value of column 36, the routed zone outflow, is the pattern of
                    // quantity 0 plus 200.
                    sum += (q == 0 ? 200.0 : 0.0) + test::zone_pattern(q, NB, IZ, ND);
                }
                const double mean = sum / static_cast<double>(steps[static_cast<std::size_t>(p)].size());
                // The mean is a plain average over the steps, not weighted by step length.
                EXPECT_NEAR(field(line, 7 + 11 * static_cast<std::size_t>(k - 1) + 2, 9), mean, field_tolerance(mean))
                        << ZONE_TABLES[p] << " column " << k;
            }
        }
    }
    // Step counts per period: six in the run, two in January, three in season 1 (so step 3 lies in
    // winter but not in January) and none in December.
    EXPECT_EQ(PERIOD_COUNT(0), 6);
    EXPECT_EQ(PERIOD_COUNT(1), 2);
    EXPECT_EQ(PERIOD_COUNT(13), 3);
    EXPECT_EQ(PERIOD_COUNT(12), 0);

    // The year means are the count-weighted means of the month means and of the season means.
    auto year = crlf_lines("output/00_avg_Year.txt");
    for (int row = 1; row <= 3; ++row)
        for (std::size_t k = 0; k < 52; ++k) {
            // Offset 9 skips the 7-character NZ field and the ", " separator of the first column.
            const std::size_t at = 9 + 11 * k;
            double by_month = 0, by_season = 0;
            for (int p = 1; p <= 16; ++p) {
                const double n = static_cast<double>(steps[static_cast<std::size_t>(p)].size());
                if (n == 0) continue;
                // Each table is read again for every field. Each step belongs to exactly one month
                // and one season, so both weighted sums divide by the six steps.
                const double v = field(crlf_lines(std::string("output/") + ZONE_TABLES[p])[static_cast<std::size_t>(row)], at, 9);
                (p <= 12 ? by_month : by_season) += n * v / 6.0;
            }
            const double y = field(year[static_cast<std::size_t>(row)], at, 9);
            // The 0.002 tolerance covers the three-decimal rounding of the period fields being
            // combined.
            EXPECT_NEAR(by_month, y, 0.002);
            EXPECT_NEAR(by_season, y, 0.002);
        }

    // Snapshot at the last step: the area-weighted zone storages give the subbasin value of the
    // monitor file (zones 1 and 2 of subbasin 1 weigh one half each).
    auto snap = crlf_lines("output/output_20010010000100000000.txt");
    auto sb1 = crlf_lines("output/monitor_sb0001.txt");
    // Snapshot columns are 10 characters, a separator and a 9-character value. BW0ZON is the
    // second column, after the 7-character NZ field.
    const double bw0_zone1 = field(snap[1], 7 + 10 + 1, 9), bw0_zone2 = field(snap[2], 7 + 10 + 1, 9);
    EXPECT_EQ(bw0_zone1, test::zone_pattern(qty::BW0, 1, 1, 6));
    // Offset 35 + 2 * 12 skips the date and the qobs and qsim fields, reaching the BW0 column of
    // the subbasin monitor at step 6.
    EXPECT_NEAR(0.5 * bw0_zone1 + 0.5 * bw0_zone2, field(sb1[6], 35 + 2 * 12, 12), 0.0005);
    // The third snapshot row is zone 4, the zone of subbasin 3.
    EXPECT_EQ(snap[3].substr(0, 7), "      4");
}

class FullAgainstLevel2 : public ::testing::TestWithParam<int> {};

// Both runs use a fresh fixture and the same SC_FLAG in separate folders, so only the writer level
// differs.
TEST_P(FullAgainstLevel2, SharedFilesAreByteIdentical) {
    WorkingFolder level2("full-vs-2-level2");
    test::set_full_fixture();
    SC_FLAG = GetParam();
    test::run_full_period([](int ND) { write_extended_step_output(ND); });
    WorkingFolder level3("full-vs-2-level3");
    test::set_full_fixture();
    SC_FLAG = GetParam();
    run_level3();
    for (const char* name : SHARED_WITH_LEVEL2) {
        const std::string a = read_text((level2.path() / "output" / name).string());
        const std::string b = read_text((level3.path() / "output" / name).string());
        // A non-empty file shows that the level-2 run wrote it, so the equality check below is not
        // between two missing files.
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, b) << name;
    }
}

// Runs the comparison with SC_FLAG 0 and 1.
INSTANTIATE_TEST_SUITE_P(OwnAreaAndCatchmentMode, FullAgainstLevel2, ::testing::Values(0, 1));

TEST(FullStepOutput, CatchmentModeDepthsAndMeans) {
    WorkingFolder folder("full-catchment");
    test::set_full_fixture();
    SC_FLAG = 1;
    run_level3();
    // Subbasin 3 over its whole catchment of 7.2 km2: 2 m3/s give 1 mm per hour, 2 m3/s observed
    // also at step 2 (only the own observation counts).
    auto rundepth = crlf_lines("output/rundepth.txt");
    // 2 m3/s for one hour is 7200 m3 over 7.2 km2, or 1 mm. At step 2, subbasin 3 has its own
    // observation even though subbasin 1 lacks one.
    EXPECT_EQ(rundepth[4], " 2001  1 31 23  0    -0.010     1.000     1.000     1.000");
    // Catchment mean of subbasin 3: equal areas, so the mean of the two subbasin values.
    auto sb3 = crlf_lines("output/monitor_sb0003.txt");
    const double bw0 = 0.5 * (subbasin_pattern(qty::BW0, 1, 2) + subbasin_pattern(qty::BW0, 3, 2));
    // With equal areas, the catchment value at step 2 is the mean of the subbasin 1 and 3
    // patterns.
    EXPECT_EQ(sb3[2].substr(35 + 2 * 12, 12), f(bw0, 12));
    EXPECT_EQ(crlf_lines("output/long-term_seasonal_means.txt")[0].substr(0, 10), "SC_FLAG: 1");
}

TEST(FullStepOutput, TitleOfTheRunoffDepthFile) {
    struct Case {
        const char* title;
        std::string expected;
    };
    // Both titles starting with "[none]" produce the default heading, while the other title is
    // padded to 50 characters before the time.
    const Case cases[] = {
            {"[none]", "PELDAN runoff file, 14:05 03.07.2026"},
            {"[none] basin", "PELDAN runoff file, 14:05 03.07.2026"},
            {"Dover-Foxcroft", "Dover-Foxcroft" + std::string(36, ' ') + ", 14:05 03.07.2026"},
    };
    test::FixedClock clock;
    for (const Case& c : cases) {
        WorkingFolder folder("full-title");
        test::set_full_fixture();
        PROJECTINFO = c.title;
        // A single step, so rundepth.txt holds three head lines and one row.
        IDAY = 1;
        run_level3();
        auto rundepth = crlf_lines("output/rundepth.txt");
        ASSERT_EQ(rundepth.size(), 4u);
        EXPECT_EQ(rundepth[0], c.expected);
    }
}

TEST(FullStepOutput, StepBeyondThePeriodAndMissingOutputFolderStop) {
    WorkingFolder folder("full-stops");
    test::set_full_fixture();
    // A step number past IDAY ends the process with exit code 1 and this message.
    EXPECT_EXIT(write_full_step_output(IDAY + 1), ::testing::ExitedWithCode(1), "ERROR: ND > IDAY!");
    fs::remove_all("output");
    test::set_full_zone_values(1);
    // With the output folder removed, writing step 1 exits with code 1 and a message naming
    // rundepth.txt. Zone values are set first so the failure comes from opening the file.
    EXPECT_EXIT(write_full_step_output(1), ::testing::ExitedWithCode(1), "output/rundepth.txt");
}

TEST(FullStepOutput, SecondRunInTheSameProcessWritesTheSameFiles) {
    // Collects name and content pairs of every output file, sorted so that directory iteration
    // order does not matter.
    auto snapshot_of_run = [](const WorkingFolder& folder) {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& e : fs::directory_iterator(folder.path() / "output"))
            files.emplace_back(e.path().filename().string(), read_text(e.path().string()));
        std::sort(files.begin(), files.end());
        return files;
    };
    test::FixedClock clock;
    WorkingFolder first("full-rerun-first");
    test::set_full_fixture();
    run_level3();
    const auto expected = snapshot_of_run(first);

    // A longer run with other values in between, then the fixture again in a fresh folder.
    WorkingFolder other("full-rerun-other");
    test::set_full_fixture();
    // The run in between uses a different SPINUP and SC_FLAG and other zone values, so any state
    // carried between runs would change the second run's files.
    SPINUP = 2;
    SC_FLAG = 1;
    test::run_full_period([](int ND) {
        // Every zone array is filled with 3 * ND before each step; const_cast is needed because
        // quantity(q).zone points to a const array.
        for (int q = 1; q <= QUANTITY_COUNT; ++q) const_cast<Array2<float>*>(quantity(q).zone)->fill(3.0f * ND);
        write_full_step_output(ND);
    });
    WorkingFolder second("full-rerun-second");
    test::set_full_fixture();
    run_level3();
    const auto again = snapshot_of_run(second);
    // The same set of files must appear, each with identical content.
    ASSERT_EQ(again.size(), expected.size());
    for (std::size_t k = 0; k < again.size(); ++k) {
        EXPECT_EQ(again[k].first, expected[k].first);
        EXPECT_EQ(again[k].second, expected[k].second) << expected[k].first;
    }
}

}  // namespace
}  // namespace talven
