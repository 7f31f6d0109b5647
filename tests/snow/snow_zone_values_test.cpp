// Zone values after the class loop: area-weighted sums, cover, class extremes, evaporation taken
// from the potential evapotranspiration, and the snow melt alone.
#include <gtest/gtest.h>

#include "snow/snow.hpp"
#include "snow/snow_fixture.hpp"

namespace talven {
namespace {

class SnowZoneValues : public ::testing::Test {
protected:
    void SetUp() override {
        test::SnowBasin b;
        b.zones1 = 4;
        b.ikl = 2;
        test::make_snow_basin(b);
        IDAY = 3;
        test::set_step(1, 2020, 2, 1, 0, 0, 24.0f);
        test::set_step(2, 2020, 2, 2, 0, 0, 24.0f);
        test::set_step(3, 2020, 2, 3, 0, 0, 24.0f);
    }
};

TEST_F(SnowZoneValues, ClassValuesWeightedByTheirShareOfTheZone) {
    // Frost, no precipitation: the classes keep their water; each covers 0.4 of the zone.
    BAREGR_B(1) = 0.2f;
    test::set_class(1, 1, 1, 10.0f, 40.0f);
    test::set_class(1, 1, 2, 30.0f, 100.0f);
    test::set_weather(1, 1, -5.0f, 0.0f, 0.0f);
    compute_snow(1, 1, 2);
    EXPECT_NEAR(SWWZON_B(1, 1), 16.0, 2e-6);
    EXPECT_NEAR(SHZON_B(1, 1), 0.4 * 40 + 0.4 * 100, 2e-5);
    EXPECT_NEAR(SRHOZON_B(1, 1), 0.4 * 0.25 + 0.4 * 0.3, 1e-6);
    EXPECT_NEAR(SCOVZON_B(1, 1), 0.8, 1e-6);
    EXPECT_EQ(SWWKLMINZON_B(1, 1), 10.0f);
    EXPECT_EQ(SWWKLMAXZON_B(1, 1), 30.0f);
    EXPECT_LT(MELTRZON_B(1, 1), 0.0f);  // the frost builds a cold content
    EXPECT_EQ(MELTZON_B(1, 1), 0.0f);

    // Only the second class holds snow: cover 0.4.
    BAREGR_B(2) = 0.2f;
    test::set_class(1, 2, 2, 30.0f, 100.0f);
    test::set_weather(1, 2, -5.0f, 0.0f, 0.0f);
    compute_snow(1, 2, 2);
    EXPECT_NEAR(SCOVZON_B(1, 2), 0.4, 1e-6);
    EXPECT_NEAR(SWWZON_B(1, 2), 12.0, 2e-6);
    EXPECT_EQ(SWWKLMINZON_B(1, 2), 0.0f);

    // No bare ground: full cover; a negative bare share is held at full cover.
    for (int iz : {3, 4}) {
        BAREGR_B(iz) = iz == 3 ? 0.0f : -0.5f;
        test::set_class(1, iz, 1, 10.0f, 40.0f);
        test::set_class(1, iz, 2, 30.0f, 100.0f);
        test::set_weather(1, iz, -5.0f, 0.0f, 0.0f);
        compute_snow(1, iz, 2);
        EXPECT_EQ(SCOVZON_B(1, iz), 1.0f) << iz;
    }
}

TEST_F(SnowZoneValues, EvaporationFromSnowLowersThePotentialEvapotranspiration) {
    IKL = 2;
    EVPSNO_B(1) = 0.25f;
    test::set_class(1, 1, 1, 20.0f, 80.0f);
    test::set_class(1, 1, 2, 20.0f, 80.0f);
    test::set_weather(1, 1, -1.0f, 0.0f, 0.0f, 2.0f);
    compute_snow(1, 1, 2);
    EXPECT_FLOAT_EQ(ETASZON_B(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(ETPRZON_B(1, 1), 1.5f);

    // A factor above 1 can take more than the demand: the remaining demand turns negative.
    EVPSNO_B(1) = 3.0f;
    test::set_weather(1, 1, -1.0f, 0.0f, 0.0f, 2.0f);
    compute_snow(1, 1, 3);
    EXPECT_FLOAT_EQ(ETASZON_B(1, 1), 6.0f);
    EXPECT_FLOAT_EQ(ETPRZON_B(1, 1), -4.0f);
}

TEST_F(SnowZoneValues, SnowMeltAloneIsTheOutflowLessTheRainThatPassedThroughTheSnow) {
    // No holding capacity: all liquid water leaves. At 0 degrees nothing melts, so the outflow
    // is the rain plus the liquid water held before.
    WHCAP_B(1) = 0.0f;
    DWHCAP_B(1) = 0.0f;
    IKL = 1;
    struct Case {
        int iz;
        float liquid;
        double melt, prainsoil, smelt;
    };
    const Case cases[] = {
        {1, 2.0f, 4.0, 0.6, 1.6},     // 0.8 * (3 + 2)
        {2, -1.75f, 1.0, 0.6, 0.0},   // 0.8 * (3 - 1.75); 1 - 3 + 0.6 < 0
    };
    for (const Case& c : cases) {
        BAREGR_B(c.iz) = 0.2f;
        test::set_class(1, c.iz, 1, 20.0f, 50.0f, c.liquid);
        test::set_weather(1, c.iz, 0.0f, 0.0f, 3.0f);
        compute_snow(1, c.iz, 2);
        EXPECT_NEAR(MELTZON_B(1, c.iz), c.melt, 2e-6) << c.iz;
        EXPECT_NEAR(PRAINSOILZON_B(1, c.iz), c.prainsoil, 1e-6) << c.iz;
        EXPECT_NEAR(SMELTZON_B(1, c.iz), c.smelt, 2e-6) << c.iz;
    }
}

}  // namespace
}  // namespace talven
