// The aggregation of a step to subbasin values: catchment areas, local discharge and runoff
// depths with missing observations in both modes, area and catchment means, and the sums since
// the start of the hydrological year.
#include "results/subbasin_aggregation.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "results/output_arrays.hpp"
#include "results/results_fixture.hpp"

namespace talven {
namespace {

using test::set_basin;
using test::set_step_date;
using test::set_zones;
using test::TestSubbasin;

struct AreaCase {
    const char* what;
    std::vector<TestSubbasin> basin;
    std::vector<float> ezfl_t;
    std::vector<float> ezfl_t_sim;
};

TEST(CatchmentAreas, TableOfBasins) {
    allocate_output_arrays();
    const std::vector<AreaCase> cases = {
        {"chain 1 -> 2 -> 3", {{{10.0f}, 2}, {{20.0f}, 3}, {{30.0f}, 0}}, {10, 30, 60}, {10, 30, 60}},
        {"1 and 2 both into 3", {{{10.0f}, 3}, {{20.0f}, 3}, {{30.0f}, 0}}, {10, 20, 60}, {10, 20, 60}},
        {"2 drains into the lower-numbered 1: left out", {{{10.0f}, 0}, {{20.0f}, 1}, {{30.0f}, 0}}, {10, 20, 30}, {10, 20, 30}},
        {"areas of several zones", {{{4.0f, 6.0f}, 2}, {{5.0f, 5.0f, 10.0f}, 0}}, {10, 30}, {10, 30}},
        {"chain with 1 not simulated", {{{10.0f}, 2, 0}, {{20.0f}, 3}, {{30.0f}, 0}}, {10, 30, 60}, {10, 20, 50}},
    };
    for (const AreaCase& c : cases) {
        set_basin(c.basin);
        compute_catchment_areas();
        for (int NB = 1; NB <= NB_COUNT; ++NB) {
            EXPECT_EQ(EZFL_T(NB), c.ezfl_t[NB - 1]) << c.what << ", subbasin " << NB;
            EXPECT_EQ(EZFL_T_SIM(NB), c.ezfl_t_sim[NB - 1]) << c.what << ", subbasin " << NB;
        }
    }
}

TEST(RunoffDepth, OneCubicMetrePerSecondOverThreePointSixSquareKilometresInOneHour) {
    EXPECT_EQ(runoff_depth(1.0f, 1.0f, 3.6f), 1.0f);
    EXPECT_EQ(runoff_depth(1.0f, 0.25f, 3.6f), 0.25f);
    EXPECT_EQ(runoff_depth(2.0f, 24.0f, 86.4f), 2.0f);
}

// Chain 1 -> 2 -> 3 with own areas 3.6, 7.2 and 3.6 km2 (catchments 3.6, 10.8 and 14.4 km2).
struct DischargeCase {
    const char* what;
    int sc_flag;
    float rdt;
    std::vector<float> qsim, qobs;
    std::vector<float> qsiml, qobsl;          // m3/s
    std::vector<float> depth_sim, depth_obs;  // mm
    std::vector<int> nodata;
};

TEST(LocalDischarge, OwnAreaAndCatchmentModesWithMissingObservations) {
    allocate_output_arrays();
    const std::vector<DischargeCase> cases = {
        {"all observed, own area", 0, 1.0f, {1, 3, 5}, {1, 3, 5}, {1, 2, 2}, {1, 2, 2}, {1, 1, 2}, {1, 1, 2}, {0, 0, 0}},
        {"all observed, catchment", 1, 1.0f, {1, 3, 5}, {1, 3, 5}, {1, 2, 2}, {1, 2, 2}, {1, 1, 1.25f}, {1, 1, 1.25f}, {0, 0, 0}},
        // Missing at 1: 2 loses its local observation, 3 (two links down) does not.
        {"1 missing, own area", 0, 1.0f, {1, 3, 5}, {-1, 3, 5}, {1, 2, 2}, {-0.01f, -0.01f, 2}, {1, 1, 2},
         {-0.01f, -0.01f, 2}, {1, 1, 0}},
        // In the catchment mode only the own outlet decides; the local value is the plain difference.
        {"1 missing, catchment", 1, 1.0f, {1, 3, 5}, {-1, 3, 5}, {1, 2, 2}, {-1, 4, 2}, {1, 1, 1.25f},
         {-0.01f, 1, 1.25f}, {1, 0, 0}},
        {"own outlet missing, catchment", 1, 1.0f, {1, 3, 5}, {1, -2, 5}, {1, 2, 2}, {1, -3, 7}, {1, 1, 1.25f},
         {1, -0.01f, 1.25f}, {0, 1, 0}},
        {"zero counts as observed", 0, 1.0f, {1, 3, 5}, {0, 0, 0}, {1, 2, 2}, {0, 0, 0}, {1, 1, 2}, {0, 0, 0}, {0, 0, 0}},
        {"quarter-hour step", 0, 0.25f, {1, 3, 5}, {1, 3, 5}, {1, 2, 2}, {1, 2, 2}, {0.25f, 0.25f, 0.5f},
         {0.25f, 0.25f, 0.5f}, {0, 0, 0}},
        {"negative local discharge", 0, 1.0f, {3, 2, 5}, {3, 2, 5}, {3, -1, 3}, {3, -1, 3}, {3, -0.5f, 3},
         {3, -0.5f, 3}, {0, 0, 0}},
    };
    for (const DischargeCase& c : cases) {
        set_basin({{{3.6f}, 2}, {{3.6f, 3.6f}, 3}, {{3.6f}, 0}});
        SC_FLAG = c.sc_flag;
        set_step_date(7, 2001, 1, 1, 6, 0, c.rdt);
        for (int NB = 1; NB <= 3; ++NB) {
            QSIM_T(NB, 7) = c.qsim[NB - 1];
            QOBS_T(NB, 7) = c.qobs[NB - 1];
        }
        compute_catchment_areas();
        SubbasinStep s;
        compute_local_discharge(7, true, s);
        for (int NB = 1; NB <= 3; ++NB) {
            EXPECT_EQ(QSIML_B(NB, 7), c.qsiml[NB - 1]) << c.what << ", subbasin " << NB;
            EXPECT_EQ(QOBSL_B(NB, 7), c.qobsl[NB - 1]) << c.what << ", subbasin " << NB;
            EXPECT_FLOAT_EQ(s.QSIMGEB_B(NB), c.depth_sim[NB - 1]) << c.what << ", subbasin " << NB;
            EXPECT_FLOAT_EQ(s.QOBSGEB_B(NB), c.depth_obs[NB - 1]) << c.what << ", subbasin " << NB;
            EXPECT_EQ(s.QOBS_NODATAFLAG(NB), c.nodata[NB - 1]) << c.what << ", subbasin " << NB;
        }
    }
}

TEST(LocalDischarge, OnlySimulatedSubbasinsAreWritten) {
    allocate_output_arrays();
    set_basin({{{3.6f}, 2, 0}, {{3.6f}, 0}});
    set_step_date(1, 2001, 1, 1, 0, 0, 1.0f);
    QSIM_T(1, 1) = 1.0f;
    QSIM_T(2, 1) = 4.0f;
    QSIML_B(1, 1) = 99.0f;
    SubbasinStep s;
    compute_local_discharge(1, false, s);
    EXPECT_EQ(QSIML_B(1, 1), 99.0f);
    EXPECT_EQ(QSIML_B(2, 1), 3.0f);  // the QSIM_T value of the tributary is subtracted as it stands
}

// Subbasins: 1 with zones of 1 and 3 km2, 2 with two zones of 2 km2, 3 with one zone of 4 km2;
// chain 1 -> 2 -> 3. Zone weights 0.25/0.75, 0.5/0.5 and 1.
std::vector<TestSubbasin> chain_basin(int sim1 = 1) { return {{{1.0f, 3.0f}, 2, sim1}, {{2.0f, 2.0f}, 3}, {{4.0f}, 0}}; }

TEST(AreaMeans, ConstantZoneFieldsGiveTheConstantInBothModes) {
    allocate_output_arrays();
    for (int sc : {0, 1}) {
        set_basin(chain_basin());
        SC_FLAG = sc;
        for (int q : LEVEL2_QUANTITIES)
            for (int NB = 1; NB <= 3; ++NB) set_zones(*const_cast<Array2<float>*>(quantity(q).zone), NB, 0.5f * q - 3.0f);
        compute_catchment_areas();
        SubbasinStep s;
        compute_area_means(LEVEL2_QUANTITIES, s);
        if (sc == 1) compute_catchment_means(LEVEL2_QUANTITIES, s);
        for (int q : LEVEL2_QUANTITIES)
            for (int NB = 1; NB <= 3; ++NB)
                EXPECT_EQ(s[q](NB), 0.5f * q - 3.0f) << quantity(q).name << ", subbasin " << NB << ", SC_FLAG " << sc;
    }
}

TEST(AreaMeans, WeightedByZoneAreaThenByCatchment) {
    allocate_output_arrays();
    struct Case {
        const char* what;
        int sim1;
        int sc_flag;
        float expected[3];
    };
    // Zone values: subbasin 1: 2 and 6 (mean 5), subbasin 2: 1 and 3 (mean 2), subbasin 3: 10.
    const Case cases[] = {
        {"own area", 1, 0, {5.0f, 2.0f, 10.0f}},
        // (2*4 + 5*4)/8 = 3.5; (10*4 + 3.5*8)/12 = 68/12
        {"catchment", 1, 1, {5.0f, 3.5f, 68.0f / 12.0f}},
        // 1 not simulated: 2 covers its own area only; (10*4 + 2*4)/8 = 6
        {"catchment, 1 not simulated", 0, 1, {0.0f, 2.0f, 6.0f}},
    };
    for (const Case& c : cases) {
        set_basin(chain_basin(c.sim1));
        SC_FLAG = c.sc_flag;
        SWWZON_B(1, 1) = 2.0f;
        SWWZON_B(1, 2) = 6.0f;
        SWWZON_B(2, 1) = 1.0f;
        SWWZON_B(2, 2) = 3.0f;
        SWWZON_B(3, 1) = 10.0f;
        SubbasinStep s;
        s[qty::SWW](1) = 77.0f;  // a value of an earlier step must not survive
        set_step_date(1, 2001, 1, 1, 0, 0, 1.0f);
        aggregate_subbasin_step(1, LEVEL1_QUANTITIES, false, s);
        for (int NB = 1; NB <= 3; ++NB) EXPECT_FLOAT_EQ(s[qty::SWW](NB), c.expected[NB - 1]) << c.what << ", subbasin " << NB;
    }
}

TEST(AreaMeans, SimulatedSubbasinWithoutZonesGetsZero) {
    allocate_output_arrays();
    set_basin({{{}, 0}});
    SubbasinStep s;
    s[qty::T](1) = 5.0f;
    compute_area_means(LEVEL1_QUANTITIES, s);
    EXPECT_EQ(s[qty::T](1), 0.0f);
}

// Sums since the start of the hydrological year over a sequence of step dates; every step adds
// P = 1, ETAT = 2 and QAB = 3.
struct YearCase {
    const char* what;
    std::vector<std::array<int, 5>> dates;
    std::vector<float> p_sum;
};

// The sums restart at a step stamped 1 September, hour 0 (the minute not looked at) whose step
// before is not so stamped: once for the steps of that hour, at its first; never where no step
// carries that stamp.
TEST(HydrologicalYearSums, RestartAtTheFirstStepStampedFirstSeptemberHourZero) {
    const std::vector<YearCase> cases = {
        {"quarter-hour steps over 1 September 00:00",
         {{2001, 8, 31, 23, 30}, {2001, 8, 31, 23, 45}, {2001, 9, 1, 0, 0}, {2001, 9, 1, 0, 15}, {2001, 9, 1, 0, 30},
          {2001, 9, 1, 0, 45}, {2001, 9, 1, 1, 0}},
         {1, 2, 1, 2, 3, 4, 5}},
        {"hourly steps at half past", {{2001, 8, 31, 22, 30}, {2001, 8, 31, 23, 30}, {2001, 9, 1, 0, 30}, {2001, 9, 1, 1, 30}},
         {1, 2, 1, 2}},
        {"daily steps at midnight", {{2001, 8, 30, 0, 0}, {2001, 8, 31, 0, 0}, {2001, 9, 1, 0, 0}, {2001, 9, 2, 0, 0}}, {1, 2, 1, 2}},
        {"daily steps at noon never restart",
         {{2001, 8, 30, 12, 0}, {2001, 8, 31, 12, 0}, {2001, 9, 1, 12, 0}, {2001, 9, 2, 12, 0}}, {1, 2, 3, 4}},
        {"run starting on 1 September 00:00", {{2001, 9, 1, 0, 0}, {2001, 9, 1, 1, 0}, {2001, 9, 1, 2, 0}}, {1, 2, 3}},
        {"run starting on 1 September 00:15 with quarter-hour steps",
         {{2001, 9, 1, 0, 15}, {2001, 9, 1, 0, 30}, {2001, 9, 1, 0, 45}, {2001, 9, 1, 1, 0}}, {1, 2, 3, 4}},
        {"two hydrological years of monthly steps",
         {{2001, 8, 1, 0, 0}, {2001, 9, 1, 0, 0}, {2001, 10, 1, 0, 0}, {2002, 8, 1, 0, 0}, {2002, 9, 1, 0, 0}},
         {1, 1, 2, 3, 1}},
        {"a long gap from August to the next January never restarts",
         {{2001, 8, 1, 0, 0}, {2002, 1, 1, 0, 0}, {2002, 2, 1, 0, 0}},
         {1, 2, 3}},
        {"no September in the run", {{2001, 1, 1, 0, 0}, {2001, 1, 1, 1, 0}, {2001, 1, 1, 2, 0}}, {1, 2, 3}},
    };
    for (const YearCase& c : cases) {
        set_basin({{{1.0f}, 0}, {{1.0f}, 0, 0}});
        SubbasinStep s;
        s.PGEB_B_SUM(1) = 50.0f;  // left from an earlier run
        for (std::size_t k = 0; k < c.dates.size(); ++k) {
            const int ND = static_cast<int>(k) + 1;
            const auto& d = c.dates[k];
            set_step_date(ND, d[0], d[1], d[2], d[3], d[4], 1.0f);
            s[qty::P](1) = 1.0f;
            s[qty::ETAT](1) = 2.0f;
            s[qty::QAB](1) = 3.0f;
            update_hydro_year_sums(ND, s);
            EXPECT_EQ(s.PGEB_B_SUM(1), c.p_sum[k]) << c.what << ", step " << ND;
            EXPECT_EQ(s.ETATGEB_B_SUM(1), 2.0f * c.p_sum[k]) << c.what << ", step " << ND;
            EXPECT_EQ(s.QABGEB_B_SUM(1), 3.0f * c.p_sum[k]) << c.what << ", step " << ND;
            EXPECT_EQ(s.PGEB_B_SUM(2), 0.0f) << "a subbasin that is not simulated keeps 0";
        }
    }
}

}  // namespace
}  // namespace talven
