// OUTCONTROL and SPINUP over runs of hourly July steps of the level-3 writer: which snapshot
// tables are written and where, whether the zone period sums and the 17 zone-mean tables follow,
// the all-July case and a spin-up that covers the whole period.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "control/format.hpp"
#include "results/full/full_output_fixture.hpp"
#include "results/full/full_step_output.hpp"
#include "results/full/zone_period_sums.hpp"
#include "results/output_arrays.hpp"

namespace talven {
namespace {

using test::crlf_lines;
using test::WorkingFolder;

namespace fs = std::filesystem;

// Index p of this array is the period index that PERIOD_COUNT(p) and the zone period sums use: 0
// is the year, 1 to 12 are the months and 13 to 16 are the seasons. The tests below use
// ZONE_TABLES[7] for July and ZONE_TABLES[15] for summer.
const char* const ZONE_TABLES[17] = {"00_avg_Year.txt",   "01_avg_Jan.txt",    "02_avg_Feb.txt",
                                     "03_avg_Mar.txt",    "04_avg_Apr.txt",    "05_avg_May.txt",
                                     "06_avg_Jun.txt",    "07_avg_Jul.txt",    "08_avg_Aug.txt",
                                     "09_avg_Sep.txt",    "10_avg_Oct.txt",    "11_avg_Nov.txt",
                                     "12_avg_Dec.txt",    "13_avg_Winter.txt", "14_avg_Spring.txt",
                                     "15_avg_Summer.txt", "16_avg_Fall.txt"};

// The fixture basin with `steps` hourly steps from 1 July 2001 00:00.
void set_july_run(int steps, int outcontrol, int spinup) {
    test::set_full_fixture();
    IDAY = steps;
    for (int ND = 1; ND <= steps; ++ND) {
        // Step ND falls on day 1 + (ND - 1) / 24 at hour (ND - 1) % 24. For example, ND 25 gives 2
        // July at 00:00 and ND 30 gives 2 July at 05:00, so runs of up to 744 steps stay in July.
        test::set_step_date(ND, 2001, 7, 1 + (ND - 1) / 24, (ND - 1) % 24, 0, 1.0f);
        // Columns 1 and 3 of the discharge arrays get fixed values on every step, so the files
        // written before the snapshot stage have data.
        QSIM_T(1, ND) = 1.0f;
        QOBS_T(1, ND) = 0.5f;
        QSIM_T(3, ND) = 2.0f;
        QOBS_T(3, ND) = 2.0f;
    }
    OUTCONTROL = outcontrol;
    SPINUP = spinup;
}

std::string snapshot_name(int ND) {
    std::string s = "output_";
    // Each date field is padded to four digits. For ND 3 this gives
    // output_20010007000100020000.txt, the same layout that the zone snapshot writer uses.
    for (int v : {2001, 7, 1 + (ND - 1) / 24, (ND - 1) % 24, 0}) fmt::put_im(s, v, 4, 4);
    return s + ".txt";
}

std::vector<std::string> snapshots_in(const char* dir) {
    std::vector<std::string> names;
    // A missing folder counts as holding no snapshots, so a case that expects none passes whether
    // or not the folder exists.
    if (!fs::exists(dir)) return names;
    // The prefix test rfind(..., 0) == 0 keeps only the snapshot tables and skips the other files
    // in output/.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("output_", 0) == 0) names.push_back(e.path().filename().string());
    // The date fields have a fixed width, so sorting the names puts them in step order, the order
    // of Case::snapshot_steps.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FullOutputControl, SnapshotsAndZoneTablesForEverySetting) {
    struct Case {
        int outcontrol, spinup, steps;
        std::vector<int> snapshot_steps;
        bool in_pln;  // the snapshots go to pln/output/
    };
    // OUTCONTROL 0 or below writes nothing. OUTCONTROL 1 writes every step, spin-up included, to
    // pln/output/. OUTCONTROL 2 and above writes to output/ at the first counted step and at the
    // last step. The first counted step is taken as SPINUP, at least 1 and at most IDAY, and the
    // two steps collapse into one when they are equal (SPINUP 100 or 150 with IDAY 100 gives step
    // 100 only).
    const Case cases[] = {
            {0, 0, 3, {}, false},
            {-1, 0, 3, {}, false},
            {1, 0, 3, {1, 2, 3}, true},
            {1, 2, 3, {1, 2, 3}, true},  // spin-up steps get tables too
            {2, 0, 3, {1, 3}, false},
            {2, 1, 3, {1, 3}, false},
            {7, 0, 1, {1}, false},
            {2, 10, 100, {10, 100}, false},
            {2, 100, 100, {100}, false},
            {2, 150, 100, {100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("OUTCONTROL " + std::to_string(c.outcontrol) + " SPINUP " + std::to_string(c.spinup) +
                     " IDAY " + std::to_string(c.steps));
        WorkingFolder folder("outcontrol");
        // pln/output/ is made anew in every case, because each WorkingFolder starts empty and
        // OUTCONTROL 1 needs this folder.
        fs::create_directories("pln/output");
        set_july_run(c.steps, c.outcontrol, c.spinup);
        allocate_output_arrays();
        // PERIOD_COUNT(0) = -3 is a second marker of the same kind. Both are checked only when no
        // tables are expected.
        MBW0ZON_B(0, 1, 1) = 7.0f;  // untouched unless the zone period sums run
        PERIOD_COUNT(0) = -3;
        const std::string console = test::run_full_period([](int ND) { write_full_step_output(ND); });

        std::vector<std::string> expected;
        for (int ND : c.snapshot_steps) expected.push_back(snapshot_name(ND));
        EXPECT_EQ(snapshots_in(c.in_pln ? "pln/output" : "output"), expected);
        // Snapshots must appear in exactly one of the two folders.
        EXPECT_TRUE(snapshots_in(c.in_pln ? "output" : "pln/output").empty());

        const bool tables = c.outcontrol >= 1;
        for (const char* t : ZONE_TABLES) EXPECT_EQ(fs::exists(std::string("output/") + t), tables) << t;
        // The console carries exactly one line when the zone-mean tables are made, and nothing
        // otherwise.
        EXPECT_EQ(console, tables ? " create output tables of mean zone variables...\n" : "");
        if (!tables) {
            EXPECT_EQ(MBW0ZON_B(0, 1, 1), 7.0f);
            EXPECT_EQ(PERIOD_COUNT(0), -3);
        }
        // Everything before the snapshot stage is written whatever OUTCONTROL holds.
        for (const char* f : {"output/rundepth.txt", "output/monitor.txt", "output/long-term_seasonal_means.txt",
                              "output/long-term_annual_means.txt", "output/monthly_variables.txt"})
            EXPECT_TRUE(fs::exists(f)) << f;
    }
    // OUTCONTROL is a global that outlives this test, so it is set back to 2 here.
    OUTCONTROL = 2;
}

TEST(FullOutputControl, AllCountedStepsInJuly) {
    WorkingFolder folder("outcontrol-july");
    // SPINUP 5 leaves steps 6 to 30 counted, 25 steps that all fall in July 2001. So only the
    // year, July (7) and summer (15) get counts.
    set_july_run(30, 2, 5);
    test::run_full_period([](int ND) { write_full_step_output(ND); });
    for (int p = 0; p <= 16; ++p) EXPECT_EQ(PERIOD_COUNT(p), p == 0 || p == 7 || p == 15 ? 25 : 0) << p;

    const std::string year = test::read_text("output/00_avg_Year.txt");
    // The year, July and summer tables average the same 25 steps, so their text must be identical.
    EXPECT_EQ(test::read_text("output/07_avg_Jul.txt"), year);
    EXPECT_EQ(test::read_text("output/15_avg_Summer.txt"), year);
    // Mean of the pattern over the counted steps 6..30: ND averages 18.
    const auto lines = crlf_lines("output/00_avg_Year.txt");
    // Each row starts with a 7-character zone field. Each value after it takes 11 characters, a
    // comma and then a 10-wide number, so column k starts at 7 + 11 * k.
    EXPECT_EQ(lines[1].substr(7, 11), ",     6.000");  // AWHCAP of zone 1: 1 + 0.5 + 0.25 * 18
    for (int p : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16}) {
        const auto empty = crlf_lines(std::string("output/") + ZONE_TABLES[p]);
        // The table has one header line and three zone rows.
        ASSERT_EQ(empty.size(), 4u);
        for (std::size_t row = 1; row < empty.size(); ++row)
            for (std::size_t k = 0; k < 52; ++k) EXPECT_EQ(empty[row].substr(7 + 11 * k, 11), ", -9999.000");
    }
}

TEST(FullOutputControl, SpinUpCoveringThePeriod) {
    WorkingFolder folder("outcontrol-spinup");
    // SPINUP equals IDAY, so no step is counted. OUTCONTROL 1 writes its snapshots to pln/output/,
    // which is made on the next line.
    set_july_run(4, 1, 4);
    fs::create_directories("pln/output");
    test::run_full_period([](int ND) { write_full_step_output(ND); });

    // Every zone-mean value is the marker; every zone of the simulated subbasins is listed.
    for (const char* t : ZONE_TABLES) {
        const auto lines = crlf_lines(std::string("output/") + t);
        // The table has one header line and three zone rows even though no period was counted.
        ASSERT_EQ(lines.size(), 4u) << t;
        for (std::size_t row = 1; row < lines.size(); ++row)
            for (std::size_t k = 0; k < 52; ++k) EXPECT_EQ(lines[row].substr(7 + 11 * k, 11), ", -9999.000");
    }
    // The long-term files: no hour counted, every value "NaN".
    const auto seasonal = crlf_lines("output/long-term_seasonal_means.txt");
    // The seasonal file has one header line and eight rows. The columns at 60 and 96 read 0.0, and
    // the others checked read NaN.
    ASSERT_EQ(seasonal.size(), 9u);
    for (std::size_t row = 1; row < seasonal.size(); ++row) {
        EXPECT_EQ(seasonal[row].substr(60, 12), "         0.0");
        EXPECT_EQ(seasonal[row].substr(96, 12), "         0.0");
        for (std::size_t at : {72u, 84u}) EXPECT_EQ(seasonal[row].substr(at, 12), "         NaN");
        for (std::size_t at = 108; at < 720; at += 12) EXPECT_EQ(seasonal[row].substr(at, 12), "         NaN");
    }
    const auto annual = crlf_lines("output/long-term_annual_means.txt");
    // The annual file has one header line and two rows.
    ASSERT_EQ(annual.size(), 3u);
    EXPECT_EQ(annual[1].substr(55, 12), "         0.0");
    for (std::size_t at = 103; at < 715; at += 12) EXPECT_EQ(annual[1].substr(at, 12), "         NaN");
    // Both globals are set back so that later tests do not run with a spin-up over the whole
    // period.
    OUTCONTROL = 2;
    SPINUP = 0;
}

}  // namespace
}  // namespace talven
