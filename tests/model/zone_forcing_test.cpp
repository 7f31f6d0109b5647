// Zone forcing: monthly corrections of temperature and precipitation and the rain/snow split.
#include <gtest/gtest.h>

#include <random>

#include "model/zone_fixture.hpp"
#include "model/zone_forcing.hpp"

using namespace talven;
using namespace talven::test;

namespace {

class ZoneForcing : public ZoneTest {
protected:
    void SetUp() override {
        ZoneTest::SetUp();
        monthly(TCOR_B, -1.0f);
        monthly(PCOR_B, 2.0f);
        SNOWDET_B(NB) = 1.0f;
        SNOWTRT_B(NZ) = 0.0f;
        RAINTRT_B(NZ) = 2.0f;
        RAINCOR_B(NZ) = 1.1f;
        SNOWCOR_B(NZ) = 1.3f;
    }
    // Runs the routine for a read temperature and precipitation.
    static void run(float t_read, float p_read) {
        DATATZON_B(NB, IZ) = t_read;
        DATAPZON_B(NB, IZ) = p_read;
        compute_zone_forcing(NB, IZ, 1);
    }
};

// Corrected temperature t_read - 1 and precipitation 2 p_read = 4 mm, split by the thresholds 0
// and 2 degrees C with the correction factors 1.1 (rain) and 1.3 (snow).
TEST_F(ZoneForcing, RainSnowSplitByTemperature) {
    struct Case {
        const char* name;
        float t_read;
        float rain, snow;
    } cases[] = {
        {"mixed: a quarter of 4 mm falls as rain at 0.5 degrees C", 1.5f, 1.1f, 3.9f},
        {"at the rain threshold all rain", 3.0f, 4.4f, 0.0f},
        {"above the rain threshold all rain", 11.0f, 4.4f, 0.0f},
        {"at the snow threshold all snow", 1.0f, 0.0f, 5.2f},
        {"below the snow threshold all snow", -9.0f, 0.0f, 5.2f},
        {"half way between the thresholds", 2.0f, 2.2f, 2.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.t_read, 2.0f);
        EXPECT_FLOAT_EQ(TZON_B(NB, IZ), c.t_read - 1.0f);
        EXPECT_FLOAT_EQ(PRAINZON_B(NB, IZ), c.rain);
        EXPECT_FLOAT_EQ(PSNOWZON_B(NB, IZ), c.snow);
        EXPECT_FLOAT_EQ(PZON_B(NB, IZ), c.rain + c.snow);
    }
    // The worked mixed case: 5.0 mm of corrected precipitation in all.
    run(1.5f, 2.0f);
    EXPECT_NEAR(PZON_B(NB, IZ), 5.0f, 1e-6f);
}

TEST_F(ZoneForcing, ThresholdsWithoutMixedRange) {
    // Snow threshold above the rain threshold: rain from the rain threshold up, snow below it.
    SNOWTRT_B(NZ) = 3.0f;
    RAINTRT_B(NZ) = 1.0f;
    struct Case {
        float t_read;
        float rain, snow;
    } cases[] = {{2.0f, 4.4f, 0.0f}, {3.0f, 4.4f, 0.0f}, {1.99f, 0.0f, 5.2f}, {-5.0f, 0.0f, 5.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t_read);
        run(c.t_read, 2.0f);
        EXPECT_FLOAT_EQ(PRAINZON_B(NB, IZ), c.rain);
        EXPECT_FLOAT_EQ(PSNOWZON_B(NB, IZ), c.snow);
    }
}

TEST_F(ZoneForcing, NoPrecipitationStillCorrectsTemperature) {
    run(7.0f, 0.0f);
    EXPECT_FLOAT_EQ(TZON_B(NB, IZ), 6.0f);
    EXPECT_EQ(PZON_B(NB, IZ), 0.0f);
    EXPECT_EQ(PRAINZON_B(NB, IZ), 0.0f);
    EXPECT_EQ(PSNOWZON_B(NB, IZ), 0.0f);

    monthly(PCOR_B, 0.0f);
    run(1.5f, 3.0f);
    EXPECT_EQ(PZON_B(NB, IZ), 0.0f);
    EXPECT_FLOAT_EQ(TZON_B(NB, IZ), 0.5f);
}

// Without the temperature split the observed new snow decides, and it is always zero: all
// precipitation is rain even at -20 degrees C. The switch is the subbasin's (entry NB), not the
// zone's own row.
TEST_F(ZoneForcing, ObservedNewSnowSplitGivesRain) {
    for (float snowdet : {0.0f, -1.0f}) {
        SCOPED_TRACE(snowdet);
        SNOWDET_B(NB) = snowdet;
        SNOWDET_B(NZ) = 1.0f;  // the zone's own row would select the thresholds
        run(-19.0f, 2.0f);
        EXPECT_FLOAT_EQ(TZON_B(NB, IZ), -20.0f);
        EXPECT_FLOAT_EQ(PRAINZON_B(NB, IZ), 4.4f);
        EXPECT_EQ(PSNOWZON_B(NB, IZ), 0.0f);
        EXPECT_EQ(NZON_B(NB, IZ), 0.0f);
    }
    // The subbasin selects the thresholds although the zone's own row says otherwise.
    SNOWDET_B(NB) = 2.0f;
    SNOWDET_B(NZ) = -1.0f;
    run(-19.0f, 2.0f);
    EXPECT_FLOAT_EQ(PSNOWZON_B(NB, IZ), 5.2f);
}

// Over many random inputs without rain and snow corrections the corrected precipitation is the
// read one times the monthly factor, split into parts that add up to it, and the rain part never
// shrinks when the temperature rises.
TEST_F(ZoneForcing, RandomInputsConserveThePrecipitation) {
    RAINCOR_B(NZ) = 1.0f;
    SNOWCOR_B(NZ) = 1.0f;
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> temp(-10.0f, 10.0f), prec(0.0f, 50.0f), factor(0.5f, 1.5f),
        thr(-3.0f, 3.0f);
    for (int n = 0; n < 2000; ++n) {
        const float p = prec(rng);
        monthly(PCOR_B, factor(rng));
        SNOWTRT_B(NZ) = thr(rng);
        RAINTRT_B(NZ) = SNOWTRT_B(NZ) + 0.1f + std::abs(thr(rng));
        const float t1 = temp(rng), t2 = t1 + std::abs(temp(rng)) * 0.2f;
        run(t1, p);
        const float expected = p * PCOR_B(NB, IZ, NM);
        ASSERT_NEAR(PZON_B(NB, IZ), expected, 2e-6f * (1.0f + expected));
        ASSERT_GE(PRAINZON_B(NB, IZ), 0.0f);
        ASSERT_GE(PSNOWZON_B(NB, IZ), 0.0f);
        const float rain1 = PRAINZON_B(NB, IZ);
        run(t2, p);
        ASSERT_GE(PRAINZON_B(NB, IZ), rain1 - 2e-6f * expected) << "t1 " << t1 << " t2 " << t2;
    }
}

}  // namespace
