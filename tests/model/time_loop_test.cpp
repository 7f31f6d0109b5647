#include "model/time_loop.hpp"

#include <gtest/gtest.h>

#include <string>

#include "basin/zone_parameters.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "forcing/zone_value_files.hpp"
#include "model/run_fixture.hpp"
#include "model/routing.hpp"
#include "model/run_model.hpp"
#include "model/zone_totals.hpp"

using namespace talven;
using namespace talven::test;

TEST(TimeLoopProgress, OneValueEveryTenPercentAtMostOnePerStep) {
    const std::string heading = " simulate subbasins...\n progress in simulation period (percent):";
    struct Case {
        int steps;
        std::string values;
    };
    const Case cases[] = {
        {1, "   0"},                                          // the single step prints only 0
        {3, "   0  10  20"},                                  // one value per step
        {10, "   0  10  20  30  40  50  60  70  80  90"},     // never reaches 100: the line stays open
        {11, "   0  10  20  30  40  50  60  70  80  90 100\n"},
        {25, "   0  10  20  30  40  50  60  70  80  90 100\n"},
    };
    for (const Case& c : cases) {
        IDAY = c.steps;
        float threshold = 0.0f;
        console_capture_begin();
        for (int nd = 1; nd <= c.steps; ++nd) print_progress(nd, threshold);
        EXPECT_EQ(console_capture_end(), heading + c.values) << c.steps << " steps";
    }
    // With 25 steps the values fall at the steps where 4 percent per step first reaches them.
    IDAY = 25;
    float threshold = 0.0f;
    std::string at;
    console_capture_begin();
    for (int nd = 1; nd <= 25; ++nd) {
        const float before = threshold;
        print_progress(nd, threshold);
        if (threshold != before) at += std::to_string(nd) + " ";
    }
    console_capture_end();
    EXPECT_EQ(at, "1 3 5 8 10 13 15 18 20 23 25 ");
}

TEST(TimeLoopZoneTotals, RunoffStorageChangeAndTotalStorage) {
    allocate_model_arrays();
    QAB1ZON_B(3, 7) = 1.0f;
    QEX2ZON_B(3, 7) = 0.5f;
    QAB2ZON_B(3, 7) = 0.25f;
    QAB3ZON_B(3, 7) = 0.125f;
    MELTGLAC_B(3, 7) = 2.0f;
    PZON_B(3, 7) = 10.0f;
    ETATZON_B(3, 7) = 1.125f;
    BWIZON_B(3, 7) = 1.0f;
    SWWZON_B(3, 7) = 2.0f;
    BW0ZON_B(3, 7) = 100.0f;
    BW1ZON_B(3, 7) = 3.0f;
    BW2ZON_B(3, 7) = 4.0f;
    BW3ZON_B(3, 7) = 5.0f;
    ACCGLAC_B(3, 7) = 1000.0f;
    BWLRGLAC_B(3, 7) = 50.0f;  // the melt-water reservoir is not part of the total
    compute_zone_totals(3, 7);
    EXPECT_EQ(QABZON_B(3, 7), 3.875f);
    EXPECT_EQ(DELTASZON_B(3, 7), 5.0f);  // 10 - (3.875 + 1.125)
    EXPECT_EQ(TOTALSZON_B(3, 7), 1115.0f);
    EXPECT_EQ(QABZON_B(3, 6), 0.0f);
}

TEST(TimeLoopZoneWork, NotSimulatedZonesAreLeftAloneAndRoutingInflowsClearedBeforeRouting) {
    ScratchFolder folder("zone-work");
    set_up_fixture_basin();
    write_fixture_input_files();
    BASIN_SIM(2) = 0;
    for (int iz = 1; iz <= 2; ++iz) {
        QZU4ZON_T(2, iz) = 5.0f;
        QZU4ZONEND_T(2, iz) = 6.0f;
        QZU4ZONSTART_T(2, iz) = 7.0f;
        QABZON_B(2, iz) = 8.0f;
        TOTALSZON_B(2, iz) = 9.0f;
        BW0ZON_B(2, iz) = 10.0f;
    }
    Array2<float> radho(Bounds{1, 12}, Bounds{1, 24});
    read_zone_meteo_records(1);
    compute_zone_steps(4, 4, 1, radho);  // global zone 4 is zone (2, 1)
    // The zone work keeps the inflows: the routing of the step before may still be adding to them.
    EXPECT_EQ(QZU4ZON_T(2, 1), 5.0f);
    EXPECT_EQ(QZU4ZONEND_T(2, 1), 6.0f);
    EXPECT_EQ(QABZON_B(2, 1), 8.0f);
    EXPECT_EQ(TOTALSZON_B(2, 1), 9.0f);
    EXPECT_EQ(BW0ZON_B(2, 1), 10.0f);

    // Flat-list entries that name no zone of the basin are passed over, by the zone work and by
    // the clearing of the inflows.
    QZU4ZON_T(1, 1) = 4.0f;
    QZU4ZON_T(2, 3) = 5.0f;
    for (int nb : {0, -999, 3}) {
        NB_NZ(6) = nb;
        IZ_NZ(6) = 1;
        compute_zone_steps(6, 6, 1, radho);
    }
    NB_NZ(6) = 2;
    IZ_NZ(6) = 3;  // subbasin 2 has two zones
    compute_zone_steps(6, 6, 1, radho);
    ZONE_COUNT = 6;
    clear_routing_inflows();
    for (int iz = 1; iz <= 2; ++iz) {
        EXPECT_EQ(QZU4ZON_T(2, iz), 0.0f);
        EXPECT_EQ(QZU4ZONEND_T(2, iz), 0.0f);
        EXPECT_EQ(QZU4ZONSTART_T(2, iz), 7.0f);  // the start of the next step is the routing's own
    }
    EXPECT_EQ(QZU4ZON_T(1, 1), 0.0f);
    EXPECT_EQ(QZU4ZON_T(2, 3), 5.0f);  // entry 6 names no zone of subbasin 2
    ZONE_COUNT = FIXTURE_ZONES;
    NB_NZ(6) = 0;
    IZ_NZ(6) = -999;
    BASIN_SIM(2) = 1;
}

namespace {

// Subbasins 1 and 2 drain into 3. Zone areas 10, 30 | 20 | 40 km2; snow depths 100, 200 | 50 | 10.
void set_snow_depth_basin() {
    allocate_model_arrays();
    allocate_zone_parameter_arrays();
    NB_COUNT = 3;
    IZONE_B.fill(0);
    IZONE_B(1) = 2;
    IZONE_B(2) = 1;
    IZONE_B(3) = 1;
    LINK_TO.fill(0);
    LINK_TO(1) = 3;
    LINK_TO(2) = 3;
    const int nb[] = {1, 1, 2, 3}, iz[] = {1, 2, 1, 1};
    const float area[] = {10, 30, 20, 40}, depth[] = {100, 200, 50, 10};
    for (int nz = 1; nz <= 4; ++nz) {
        NZ_B(nb[nz - 1], iz[nz - 1]) = nz;
        DFZON_B(nz) = area[nz - 1];
        SHZON_B(nb[nz - 1], iz[nz - 1]) = depth[nz - 1];
    }
    compute_subbasin_areas();
    BASIN_SIM.fill(1);
}

}  // namespace

TEST(TimeLoopSnowDepth, AreaMeanOfOwnZonesOrOfTheWholeCatchment) {
    set_snow_depth_basin();
    struct Case {
        const char* name;
        int sc_flag;
        int sim2;
        float depth[3];  // stored depth of subbasins 1..3; -1 = row not written
    };
    const Case cases[] = {
        {"own area", 0, 1, {175.0f, 50.0f, 10.0f}},
        // (10 * 40 + 175 * 40 + 50 * 20) / 100
        {"catchment", 1, 1, {175.0f, 50.0f, 84.0f}},
        // a subbasin that is not simulated has no snow depth and adds none
        {"catchment without subbasin 2", 1, 0, {175.0f, -1.0f, 74.0f}},
    };
    for (const Case& c : cases) {
        SC_FLAG = c.sc_flag;
        BASIN_SIM(2) = c.sim2;
        for (int r = 1; r <= MAXNB + 1; ++r) {
            SHGEB_STORE(r, 8) = -2.0f;
            SHGEB_STORE(r, 9) = -1.0f;
        }
        Array1<float> shgeb(Bounds{1, MAXNB});
        store_subbasin_snow_depth(9, shgeb, SHZON_B);
        for (int b = 1; b <= 3; ++b) EXPECT_FLOAT_EQ(SHGEB_STORE(b, 9), c.depth[b - 1]) << c.name << " NB " << b;
        EXPECT_EQ(SHGEB_STORE(4, 9), -1.0f) << c.name;
        EXPECT_EQ(SHGEB_STORE(MAXNB + 1, 9), -1.0f) << c.name;
        EXPECT_EQ(SHGEB_STORE(1, 8), -2.0f) << c.name;  // other steps untouched
    }
    SC_FLAG = 0;
    BASIN_SIM(2) = 1;
}

TEST(TimeLoop, NoStepsNoWork) {
    ScratchFolder folder("no-steps");  // no forcing files: nothing may be read
    set_up_fixture_basin();
    IDAY = 0;
    RUN_MODE = 0;
    QZU4ZON_T(1, 1) = 3.0f;
    Array2<float> radho(Bounds{1, 12}, Bounds{1, 24});
    Array1<float> shgeb(Bounds{1, MAXNB});
    float threshold = 0.0f;
    console_capture_begin();
    simulate_time_steps(radho, shgeb, threshold);
    EXPECT_EQ(console_capture_end(), "");
    EXPECT_EQ(threshold, 0.0f);
    EXPECT_EQ(QZU4ZON_T(1, 1), 3.0f);
    RUN_MODE = 2;
}

TEST(TimeLoop, CalibrationRunStoresTheSnowDepthOfEverySimulatedSubbasinAndStep) {
    ScratchFolder folder("calibration-snow");
    set_up_fixture_basin();
    write_fixture_input_files();
    RUN_MODE = 1;
    BASIN_SIM(2) = 0;
    for (int nd = 1; nd <= FIXTURE_STEPS; ++nd) {
        SHGEB_STORE(1, nd) = -1.0f;
        SHGEB_STORE(2, nd) = -1.0f;
    }
    console_capture_begin();
    run_model();
    console_capture_end();
    // The last step holds the area mean of the final zone snow depths.
    float mean = 0.0f;
    for (int iz = 1; iz <= 3; ++iz) mean = mean + (DFZON_B(NZ_B(1, iz)) / DFGEB_B(1)) * SHZON_B(1, iz);
    EXPECT_EQ(SHGEB_STORE(1, FIXTURE_STEPS), mean);
    for (int nd = 1; nd <= FIXTURE_STEPS; ++nd) {
        EXPECT_NE(SHGEB_STORE(1, nd), -1.0f) << nd;
        EXPECT_EQ(SHGEB_STORE(2, nd), -1.0f) << nd;
    }
    BASIN_SIM(2) = 1;
    RUN_MODE = 2;
}
