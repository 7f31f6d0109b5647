// Zone values at the start of the snow routine: soil temperature, melt reduction, melt factors,
// pending transfers at the first step, water bodies and zones without snow.
#include <gtest/gtest.h>

#include <cmath>

#include "snow/snow.hpp"
#include "snow/snow_factors.hpp"
#include "snow/snow_fixture.hpp"

namespace talven {
namespace {

TEST(SoilTemperature, LagsTheAirTemperatureWithinItsBounds) {
    struct Case {
        float tsoil, tair, rdt, expected;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 24.0f, 10.0f * 0.5f / 1.5f},  // a = 0.5
        {2.0f, 2.0f, 6.0f, 2.0f},                   // at rest
        {0.0f, 100.0f, 48.0f, 20.0f},               // held at the upper bound (50 without it)
        {0.0f, -30.0f, 48.0f, -5.0f},               // held at the lower bound
        {4.0f, -2.0f, 1.0f, (4.0 - 2.0 / 48.0) / (1.0 + 1.0 / 48.0)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(soil_temperature(c.tsoil, c.tair, c.rdt, -5.0f, 20.0f), c.expected, 2e-6f * 10)
            << c.tsoil << " " << c.tair << " " << c.rdt;
}

TEST(MeltReduction, FallsWithSnowfallAndRecoversWithoutIt) {
    EXPECT_FLOAT_EQ(melt_reduction(1.0f, 5.0f, 0.5f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(melt_reduction(1.0f, 1.0f, 0.5f, 1.0f), 0.9f);
    EXPECT_EQ(melt_reduction(1.0f, 10.0f, 0.5f, 1.0f), 0.5f);  // held at the lower bound
    EXPECT_FLOAT_EQ(melt_reduction(0.5f, 0.0f, 0.5f, 24.0f), 0.6f);
    // Long dry spells: the factor comes back to 1 and never passes it. (With steps of a day or
    // less, 32-bit rounding leaves it a few units of the last place below 1.)
    float r = 0.5f;
    for (int i = 0; i < 200; ++i) r = melt_reduction(r, 0.0f, 0.5f, 48.0f);
    EXPECT_EQ(r, 1.0f);
    r = 0.5f;
    for (int i = 0; i < 20000; ++i) {
        r = melt_reduction(r, 0.0f, 0.5f, 1.0f);
        ASSERT_LE(r, 1.0f);
    }
    EXPECT_NEAR(r, 1.0f, 4e-6f);
}

TEST(SeasonalMeltFactor, SmallestInJanuaryLargestHalfAYearLater) {
    EXPECT_NEAR(seasonal_melt_factor_of(1.0f, 5.0f, seasonal_cosine(14, 1e-3f)), 1.0f, 1e-5f);
    // Half a year (182.625 days) after the minimum: step of 30 h beginning on day 196.
    EXPECT_NEAR(seasonal_melt_factor_of(1.0f, 5.0f, seasonal_cosine(196, 30.0f)), 5.0f, 1e-5f);
    // A quarter of a year after the minimum: half way.
    EXPECT_NEAR(seasonal_melt_factor_of(1.0f, 5.0f, seasonal_cosine(105, 15.0f)), 3.0f, 1e-4f);
    for (int jday : {1, 60, 200, 366}) EXPECT_EQ(seasonal_melt_factor_of(6.0f, 5.0f, seasonal_cosine(jday, 24.0f)), 5.0f);
}

class SnowZoneInputs : public ::testing::Test {
protected:
    void SetUp() override {
        test::SnowBasin b;
        b.zones1 = 3;
        b.ikl = 5;
        test::make_snow_basin(b);
        IDAY = 2;
        test::set_step(1, 2020, 1, 10, 0, 0, 24.0f);
        test::set_step(2, 2020, 1, 11, 0, 0, 24.0f);
    }
};

TEST_F(SnowZoneInputs, FirstStepClearsPendingTransferAndResetsMeltReduction) {
    SWWTRANS_B(1, 1) = 5.0f;
    SHTRANS_B(1, 1) = 20.0f;
    for (int k = 1; k <= IKL; ++k) KSWUMIN_TRANS(1, 1, k) = 1.0f;
    REDMELT(1, 1) = 0.3f;
    test::set_weather(1, 1, 1.0f, 0.0f, 0.0f);
    compute_snow(1, 1, 1);
    EXPECT_EQ(SWWTRANS_B(1, 1), 0.0f);
    EXPECT_EQ(SHTRANS_B(1, 1), 0.0f);
    for (int k = 1; k <= IKL; ++k) EXPECT_EQ(KSWUMIN_TRANS(1, 1, k), 0.0f);
    EXPECT_EQ(REDMELT(1, 1), 1.0f);

    // States from the state file keep their melt reduction; later steps keep the pending snow.
    STATE_SOURCE = 1;
    REDMELT(1, 2) = 0.5f;
    CTRED_B(1) = 0.5f;
    test::set_weather(1, 2, 1.0f, 0.0f, 0.0f);
    compute_snow(1, 2, 1);
    EXPECT_FLOAT_EQ(REDMELT(1, 2), 0.6f);
    SWWTRANS_B(1, 2) = 5.0f;
    compute_snow(1, 2, 2);
    EXPECT_EQ(SWWTRANS_B(1, 2), 5.0f);
}

TEST_F(SnowZoneInputs, MeltFactorsOfTheStep) {
    CTMIN_B(1) = 1.0f;
    CTMAX_B(1) = 5.0f;
    CTRED_B(1) = 0.5f;
    JDAY(1) = 196;
    RDT(1) = 30.0f;
    test::set_weather(1, 1, -2.0f, 5.0f, 0.0f);
    compute_snow(1, 1, 1);
    EXPECT_FLOAT_EQ(REDMELT(1, 1), 0.5f);
    EXPECT_NEAR(CTPZON_B(1, 1), 5.0f, 1e-5f);
    EXPECT_NEAR(CTAZON_B(1, 1), 2.5f, 1e-5f);
    EXPECT_NEAR(TSOILZON_B(1, 1), -2.0f * 0.625f / 1.625f, 1e-6f);
}

TEST_F(SnowZoneInputs, WaterBodyPassesSnowAndRainOn) {
    WATERBODY_B(1, 1) = 1;
    test::set_class(1, 1, 5, 40.0f, 100.0f);
    test::set_weather(1, 1, -1.0f, 3.0f, 2.0f, 1.5f);
    SWWZON_B(1, 1) = 9.0f;
    SCOVZON_B(1, 1) = 1.0f;
    compute_snow(1, 1, 1);
    EXPECT_EQ(MELTZON_B(1, 1), 3.0f);
    EXPECT_EQ(SMELTZON_B(1, 1), 3.0f);
    EXPECT_EQ(PRAINSOILZON_B(1, 1), 2.0f);
    for (const Array2<float>* a : {&SWWZON_B, &ETASZON_B, &AWHCAPZON_B, &MELTRZON_B, &SHZON_B, &SRHOZON_B,
                                   &SCOVZON_B, &SWWKLMAXZON_B, &SWWKLMINZON_B})
        EXPECT_EQ((*a)(1, 1), 0.0f);
    EXPECT_EQ(KSWIN_B(1, 1, 5), 40.0f);
    EXPECT_EQ(ETPRZON_B(1, 1), 1.5f);
}

TEST_F(SnowZoneInputs, ZoneWithoutSnowInItsLastClassPassesRainOn) {
    test::set_class(1, 1, 2, 30.0f, 100.0f);  // a lower class holds snow; it is not looked at
    test::set_weather(1, 1, 5.0f, 0.0f, 4.0f);
    compute_snow(1, 1, 1);
    EXPECT_EQ(PRAINSOILZON_B(1, 1), 4.0f);
    EXPECT_EQ(MELTZON_B(1, 1), 0.0f);
    EXPECT_EQ(KSWIN_B(1, 1, 2), 30.0f);

    // A snowfall of at most 1e-6 mm on a zone without snow is dropped.
    test::set_weather(1, 2, -5.0f, 1e-6f, 0.0f);
    compute_snow(1, 2, 1);
    for (int k = 1; k <= IKL; ++k) EXPECT_EQ(KSWIN_B(1, 2, k), 0.0f);
}

TEST_F(SnowZoneInputs, RainOnBareGroundAndOnEmptyClassesReachesTheSoil) {
    // Every class holds snow: only the bare ground passes rain to the soil.
    BAREGR_B(1) = 0.3f;
    for (int k = 1; k <= IKL; ++k) test::set_class(1, 1, k, 50.0f, 200.0f);
    test::set_weather(1, 1, 0.0f, 0.0f, 10.0f);
    compute_snow(1, 1, 1);
    EXPECT_FLOAT_EQ(PRAINSOILZON_B(1, 1), 3.0f);

    // A tiny snowfall on a zone without snow: every class stays empty and all rain reaches the soil.
    BAREGR_B(2) = 0.2f;
    test::set_weather(1, 2, 0.0f, 5e-6f, 10.0f);
    compute_snow(1, 2, 1);
    EXPECT_FLOAT_EQ(PRAINSOILZON_B(1, 2), 10.0f);  // 2 + 5 * 1.6
    for (int k = 1; k <= IKL; ++k) {
        EXPECT_EQ(KSWIN_B(1, 2, k), 0.0f);
        EXPECT_EQ(KSHIN_B(1, 2, k), 0.0f);
    }
    EXPECT_EQ(MELTZON_B(1, 2), 0.0f);
}

TEST_F(SnowZoneInputs, NewSnowGetsTheNewSnowDensity) {
    // 3 mm on 75 % of the zone: 4 mm per class, 40 mm deep at density 0.1.
    BAREGR_B(1) = 0.25f;
    test::set_weather(1, 1, -5.0f, 3.0f, 0.0f);
    compute_snow(1, 1, 1);
    for (int k = 1; k <= IKL; ++k) {
        EXPECT_FLOAT_EQ(KSWIN_B(1, 1, k), 4.0f);
        EXPECT_FLOAT_EQ(KSHIN_B(1, 1, k), 40.0f);
        EXPECT_FLOAT_EQ(KSRHOIN_B(1, 1, k), 0.1f);
    }
    EXPECT_FLOAT_EQ(SWWZON_B(1, 1), 3.0f);
    EXPECT_FLOAT_EQ(SCOVZON_B(1, 1), 0.75f);
}

TEST_F(SnowZoneInputs, ParametersOutsideTheirRangeKeepTheValuesFinite) {
    // A zone that is bare throughout: its snowfall leaves as melt water, its rain reaches the soil.
    BAREGR_B(1) = 1.0f;
    test::set_weather(1, 1, -3.0f, 2.0f, 1.0f);
    compute_snow(1, 1, 1);
    EXPECT_EQ(MELTZON_B(1, 1), 2.0f);
    EXPECT_EQ(PRAINSOILZON_B(1, 1), 1.0f);
    EXPECT_EQ(SWWZON_B(1, 1), 0.0f);
    for (int k = 1; k <= IKL; ++k) EXPECT_EQ(KSWIN_B(1, 1, k), 0.0f);

    // A negative relative variance spreads the new snow evenly.
    NVAR_B(2) = -3.0f;
    test::set_weather(1, 2, -3.0f, 2.0f, 0.0f);
    compute_snow(1, 2, 1);
    for (int k = 1; k <= IKL; ++k) EXPECT_FLOAT_EQ(KSWIN_B(1, 2, k), 2.0f);
}

}  // namespace
}  // namespace talven
