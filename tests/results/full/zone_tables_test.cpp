// Zone snapshot tables, zone period sums and the bounds of the zone-mean tables, driven stage by
// stage with hand-set zone values.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "control/format.hpp"
#include "results/full/zone_mean_tables.hpp"
#include "results/full/zone_period_sums.hpp"
#include "results/full/zone_snapshots.hpp"
#include "results/output_arrays.hpp"
#include "results/results_fixture.hpp"

namespace talven {
namespace {

using test::crlf_lines;
using test::set_basin;
using test::set_step_date;
using test::WorkingFolder;

namespace fs = std::filesystem;

TEST(ZoneSnapshots, FileNamesHaveFourDigitsPerDateField) {
    // An empty basin only clears the shared state before the name is formed.
    set_basin({});
    struct Case {
        int y, m, d, h, mi;
        const char* name;
    };
    for (const Case& c : {Case{2005, 3, 7, 14, 30, "output_20050003000700140030.txt"},
                          Case{1999, 12, 31, 23, 0, "output_19990012003100230000.txt"}}) {
        set_step_date(1, c.y, c.m, c.d, c.h, c.mi, 1.0f);
        // Each date field is padded to four digits. For example, month 3 becomes 0003 and minute
        // 30 becomes 0030.
        EXPECT_EQ(zone_snapshot_name(1), c.name);
    }
}

TEST(ZoneSnapshots, RowsOfTheSimulatedZones) {
    WorkingFolder folder("snapshot-rows");
    // Subbasin 1 with global zones 12 and 5050, subbasin 2 not simulated, subbasin 3 without zones.
    set_basin({{{1.0f, 1.0f}, 0}, {{1.0f}, 0, 0}, {{}, 0}});
    allocate_output_arrays();
    // Zone numbers 12 and 5050 replace the numbers 1 and 2 given by set_basin. This checks that
    // the zone field is 7 wide.
    NZ_B(1, 1) = 12;
    NZ_B(1, 2) = 5050;
    BW0ZON_B(1, 1) = 12.3456f;
    // 123456 does not fit the 9.3 field and prints as asterisks. Snapshot values are not bounded
    // the way zone-mean values are.
    BW0ZON_B(1, 2) = 123456.0f;
    TZON_B(1, 1) = -12345.0f;
    TZON_B(1, 2) = -0.25f;
    MELTGLAC_B(1, 1) = 1.5f;
    IDAY = 1;
    OUTCONTROL = 2;
    SPINUP = 0;
    set_step_date(1, 2005, 3, 7, 14, 30, 1.0f);
    write_zone_snapshot(1);

    const auto lines = crlf_lines("output/output_20050003000700140030.txt");
    // The file has one header line and the two zones of subbasin 1. Subbasin 2 is not simulated
    // and subbasin 3 has no zones, so neither adds a row.
    ASSERT_EQ(lines.size(), 3u);
    // OUTTABLEFILE(ND) records the name of the snapshot written for step ND.
    EXPECT_EQ(OUTTABLEFILE(1), "output_20050003000700140030.txt");
    const std::string zero = "    0.000";
    // Columns: NZ, BF, BW0, ..., GLACMELT (29), GLACACC, T (31).
    std::string row1 = "     12," + zero + ",   12.346";
    for (int k = 4; k <= 28; ++k) row1 += "," + zero;
    // GLACMELT is column 29 and prints 1.5. GLACACC is 0. T of zone 12 is -12345, which overflows
    // and prints as asterisks.
    row1 += ",    1.500," + zero + ",*********";
    EXPECT_EQ(lines[1], row1);
    EXPECT_EQ(lines[2].substr(0, 27), "   5050,    0.000,*********");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 10), ",   -0.250");
    // The row length is 7 for the zone field plus 30 value columns of 10 characters each: 7 + 300
    // = 307.
    EXPECT_EQ(lines[1].size(), 307u);
}

TEST(ZoneSnapshots, MissingFolderStopsNamingIt) {
    WorkingFolder folder("snapshot-no-folder");
    set_basin({{{1.0f}, 0}});
    allocate_output_arrays();
    IDAY = 2;
    SPINUP = 0;
    OUTCONTROL = 1;
    set_step_date(1, 2005, 3, 7, 14, 30, 1.0f);
    // WorkingFolder makes only input/ and output/. With OUTCONTROL 1 the snapshot folder
    // pln/output/ is missing, so the writer exits with status 1 and names the folder.
    EXPECT_EXIT(write_zone_snapshot(1), ::testing::ExitedWithCode(1), "folder \"pln/output/\"");
    OUTCONTROL = 2;
}

// ---- Zone period sums ------------------------------------------------------------------------

// Subbasin 1 (two zones) simulated, subbasin 2 (one zone) not, subbasin 3 simulated without zones.
void set_period_basin() {
    set_basin({{{1.0f, 1.0f}, 0}, {{1.0f}, 0, 0}, {{}, 0}});
    // set_basin does not clear QAB4ZON_T, so it is cleared here.
    QAB4ZON_T.fill(0.0f);
    allocate_output_arrays();
    OUTCONTROL = 1;
    SPINUP = 0;
}

void set_step_values(float v) {
    for (int q = 1; q <= QUANTITY_COUNT; ++q)
        for (int NB = 1; NB <= 2; ++NB) test::set_zones(*const_cast<Array2<float>*>(quantity(q).zone), NB, v);
    // QAB4ZON_T is summed as a period member but is not in the quantity table, so it is set on its
    // own.
    for (int NB = 1; NB <= 2; ++NB) test::set_zones(QAB4ZON_T, NB, v);
}

TEST(ZonePeriodSums, MeansPerStepWhateverTheStepLengths) {
    set_period_basin();
    IDAY = 2;
    set_step_date(1, 2002, 5, 1, 0, 0, 1.0f);
    // The second step is 23 hours long against 1 hour for the first, yet the expected mean is (2 +
    // 4) / 2 = 3. So every step weighs the same and RDT does not act as a weight.
    set_step_date(2, 2002, 5, 1, 1, 0, 23.0f);
    MBW0ZON_B(0, 2, 1) = 7.0f;  // a subbasin that is not simulated is zeroed and stays zero
    set_step_values(2.0f);
    add_zone_period_sums(1);
    set_step_values(4.0f);
    add_zone_period_sums(2);
    form_zone_period_means();
    for (const ZonePeriodMember& m : zone_period_members())
        for (int p : {0, 5, 14}) {
            EXPECT_EQ((*m.sum)(p, 1, 1), 3.0f);
            EXPECT_EQ((*m.sum)(p, 1, 2), 3.0f);
        }
    // Periods with no step, such as April (4) and winter (13), end with a NaN mean.
    EXPECT_TRUE(std::isnan(MTZON_B(4, 1, 1)));
    EXPECT_TRUE(std::isnan(MQAB4ZON_T(13, 1, 2)));
    EXPECT_EQ(MBW0ZON_B(0, 2, 1), 0.0f);
    EXPECT_EQ(PERIOD_COUNT(0), 2);
    EXPECT_EQ(PERIOD_COUNT(5), 2);
    EXPECT_EQ(PERIOD_COUNT(14), 2);
    // Both steps are in May 2002, so only the year (0), May (5) and spring (14) count 2 steps, and
    // June (6) counts none.
    EXPECT_EQ(PERIOD_COUNT(6), 0);
}

TEST(ZonePeriodSums, MembersInTableOrderWithTheRoutedOutflowAfterBaseFlow) {
    const auto& members = zone_period_members();
    // Up to QAB3, member k is the sum of quantity k + 1. Member 35 is the extra QAB4ZON_T, so
    // every later member is shifted by one.
    EXPECT_EQ(members[0].sum, &MAWHCAPZON_B);
    EXPECT_EQ(members[34].sum, &MQAB3ZON_B);
    EXPECT_EQ(members[35].sum, &MQAB4ZON_T);
    EXPECT_EQ(members[35].zone, &QAB4ZON_T);
    EXPECT_EQ(members[36].sum, &MQEX2ZON_B);
    EXPECT_EQ(members[48].sum, &MMELTGLACZON_B);
    EXPECT_EQ(members[48].zone, &MELTGLAC_B);
    EXPECT_EQ(members[51].sum, &MTZON_B);
}

TEST(ZonePeriodSums, SpinUpStepsAndPeriodsOfTheMonths) {
    // Steps in December 2001, January and February 2002 and December 2002, one value each.
    const int months[] = {0, 12, 1, 2, 12, 1};
    // Index 0 is unused. Step ND takes month months[ND], year years[ND] and the value ND.
    const int years[] = {0, 2001, 2002, 2002, 2002, 2003};
    struct Case {
        int spinup;
        float winter, december;
        int counted;
    };
    // With SPINUP 0, winter averages 1 to 5, which gives 3, and December averages steps 1 and 4,
    // which gives 2.5. SPINUP 1 drops step 1 (winter 3.5, December 4). SPINUP 4 leaves only step
    // 5, so December gets no step and stays NaN.
    for (const Case& c : {Case{0, 3.0f, 2.5f, 5}, Case{1, 3.5f, 4.0f, 4}, Case{4, 5.0f, NAN, 1}}) {
        set_period_basin();
        SPINUP = c.spinup;
        IDAY = 5;
        for (int ND = 1; ND <= 5; ++ND) set_step_date(ND, years[ND], months[ND], 1, 0, 0, 24.0f);
        for (int ND = 1; ND <= 5; ++ND) {
            set_step_values(static_cast<float>(ND));
            add_zone_period_sums(ND);
        }
        form_zone_period_means();
        EXPECT_EQ(PERIOD_COUNT(0), c.counted) << "SPINUP " << c.spinup;
        EXPECT_EQ(PERIOD_COUNT(13), c.counted);
        EXPECT_EQ(MBW0ZON_B(13, 1, 2), c.winter);
        if (std::isnan(c.december))
            EXPECT_TRUE(std::isnan(MBW0ZON_B(12, 1, 1)));
        else
            EXPECT_EQ(MBW0ZON_B(12, 1, 1), c.december);
        // Period 0 is not split by calendar year, and every step lies in a winter month, so the
        // year mean equals the winter mean.
        EXPECT_EQ(MBW0ZON_B(0, 1, 1), c.winter);
    }
}

TEST(ZonePeriodSums, SingleStepRun) {
    set_period_basin();
    IDAY = 1;
    set_step_date(1, 2002, 8, 1, 0, 0, 1.0f);
    set_step_values(6.5f);
    add_zone_period_sums(1);
    form_zone_period_means();
    for (int p = 0; p <= 16; ++p) {
        // A single August step counts only in the year (0), August (8) and summer (15).
        const bool counted = p == 0 || p == 8 || p == 15;
        EXPECT_EQ(PERIOD_COUNT(p), counted ? 1 : 0);
        if (counted)
            EXPECT_EQ(MSWWZON_B(p, 1, 2), 6.5f);
        else
            EXPECT_TRUE(std::isnan(MSWWZON_B(p, 1, 2)));
    }
}

TEST(ZoneMeanTables, WrittenValuesAreBounded) {
    struct Case {
        float mean;
        const char* text;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Means are clamped to the range -9999 to 99999. NaN and minus infinity both print as
    // -9999.000, plus infinity prints as 99999.000, and 42.0626 rounds to 42.063.
    for (const Case& c : {Case{123456.7f, "99999.000"}, Case{-12345.6f, "-9999.000"}, Case{99999.0f, "99999.000"},
                          Case{-9999.0f, "-9999.000"}, Case{-0.25f, "   -0.250"}, Case{NAN, "-9999.000"},
                          Case{inf, "99999.000"}, Case{-inf, "-9999.000"}, Case{42.0626f, "   42.063"}}) {
        std::string text;
        fmt::put_f(text, bounded_zone_mean(c.mean), 9, 3);
        EXPECT_EQ(text, c.text) << c.mean;
    }
}

}  // namespace
}  // namespace talven
