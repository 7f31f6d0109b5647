// Melt of the snow classes: seven temperatures, rain heat, the class limit and the deep pack.
#include <gtest/gtest.h>

#include "snow/snow_melt.hpp"

namespace talven {
namespace {

// Each of the seven temperatures carries a seventh of the zone, and melt scales with rdt / 24, so
// 1/168 turns a degree sum into melt per unit of cta; the uniform case gives 2 * 3 * 24 / 24 = 6.
constexpr double kPerDegreeStep = 1.0 / 168.0;

TEST(ZoneSnowMelt, SevenTemperaturesAndRainHeat) {
    struct Case {
        const char* name;
        float tzon, tvar, thrt, cta, rdt, prain;
        double expected;
    };
    // In the rain heat case the threshold of 10 lies above the zone temperature, so no temperature
    // melt is left and only the rain term, proportional to rain and temperature, remains.
    const Case cases[] = {
        {"uniform 2 degrees", 2.0f, 0.0f, 0.0f, 3.0f, 24.0f, 0.0f, 6.0},
        {"only the two warmest melt", 0.5f, 1.0f, 1.0f, 3.0f, 24.0f, 0.0f, (1.29 + 1.97) * kPerDegreeStep * 3 * 24},
        {"negative threshold, only positive temperatures melt", -0.2f, 1.0f, -2.0f, 3.0f, 24.0f, 0.0f,
         (0.17 + 0.59 + 1.27) * kPerDegreeStep * 3 * 24},
        {"rain heat", 5.0f, 0.0f, 10.0f, 3.0f, 24.0f, 10.0f, 0.012545705 * 10 * 5},
        {"no rain heat at 0 degrees", 0.0f, 0.0f, -1.0f, 3.0f, 24.0f, 10.0f, 0.0},
        {"hourly step", 4.0f, 0.0f, 0.0f, 2.4f, 1.0f, 0.0f, 4.0 * 2.4 / 24.0},
    };
    for (const Case& c : cases) {
        const ZoneMelt zm = zone_snow_melt(c.tzon, c.tvar, c.thrt, c.cta, c.rdt, c.prain, 1000.0f);
        // The tolerance is relative to the expected melt, with an absolute floor of 1e-5 for zero
        // melt.
        EXPECT_NEAR(zm.melt, c.expected, 1e-5 * (1.0 + c.expected)) << c.name;
        EXPECT_FALSE(zm.deep) << c.name;
    }
}

// Elevation parameters above 9999 mark a deep pack; the zone's own melt stays zero and the melt
// from the raised temperatures goes to deep_melt.
TEST(ZoneSnowMelt, DeepPackMeltsAtTemperaturesRaisedByTheLapseRate) {
    // Elevation parameter 9999 + 1000: 6.5 degrees warmer, no rain heat.
    const ZoneMelt zm = zone_snow_melt(0.0f, 0.0f, 0.0f, 3.0f, 24.0f, 10.0f, 10999.0f);
    EXPECT_TRUE(zm.deep);
    EXPECT_EQ(zm.melt, 0.0f);
    EXPECT_NEAR(zm.deep_melt, 6.5 * 3.0, 1e-3);
    // Exactly 9999 is still not a deep pack.
    EXPECT_FALSE(zone_snow_melt(0.0f, 0.0f, 0.0f, 3.0f, 24.0f, 10.0f, 9999.0f).deep);
}

TEST(ClassSnowMelt, LimitedByTheFrozenWaterOfTheClass) {
    ZoneMelt zm;
    zm.melt = 5.0f;
    // The limit here is the water equivalent less the liquid water plus new snow: 3 - 1 + 0 = 2,
    // and 3 - 4 falls below zero and is held at 0.
    EXPECT_EQ(class_snow_melt(zm, 3.0f, 1.0f, 0.0f), 2.0f);
    EXPECT_EQ(class_snow_melt(zm, 3.0f, 4.0f, 0.0f), 0.0f);
    EXPECT_EQ(class_snow_melt(zm, 3.0f, -1.0f, 0.0f), 4.0f);  // a cold content adds to the limit
    EXPECT_EQ(class_snow_melt(zm, 1.0f, 0.0f, 2.0f), 3.0f);   // new snow melts too
    EXPECT_EQ(class_snow_melt(zm, 30.0f, 0.0f, 0.0f), 5.0f);
}

TEST(ClassSnowMelt, DeepPackSplit) {
    ZoneMelt zm;
    zm.deep = true;
    struct Case {
        float melt, deep_melt, w, liquid, xnew;
        double expected;
    };
    const Case cases[] = {
        {3000.0f, 4000.0f, 2000.0f, 0.0f, 0.0f, 0.5 * 1000 + 0.5 * 1000},  // V = 1000
        {8.0f, 20.0f, 2000.0f, 0.0f, 0.0f, 0.5 * 8 + 0.5 * 20},
        {8.0f, 20.0f, 400.0f, 0.0f, 0.0f, 8.0},                             // shallow: zone melt only
        {900.0f, 20.0f, 400.0f, 0.0f, 0.0f, 400.0},
        {8.0f, 20.0f, 990.0f, -5.0f, 5.0f, 8.0 * 0.75 + 20.0 * 0.25},       // U = 1000, V = 250
        {8.0f, 20.0f, 5.0f, 5.0f, 0.0f, 0.0},                               // U = 0: nothing to melt
    };
    for (const Case& c : cases) {
        zm.melt = c.melt;
        zm.deep_melt = c.deep_melt;
        EXPECT_NEAR(class_snow_melt(zm, c.w, c.liquid, c.xnew), c.expected, 1e-5 * (1 + c.expected))
            << c.w << " " << c.liquid << " " << c.xnew;
    }
}

}  // namespace
}  // namespace talven
