// Potential evapotranspiration: the temperature method, the data value, the monthly systematic
// correction, the reduction on the wet days of the month and the slope correction.
#include <gtest/gtest.h>

#include <cmath>

#include "model/potential_et.hpp"
#include "model/zone_fixture.hpp"

using namespace talven;
using namespace talven::test;

namespace {

class PotentialEt : public ZoneTest {
protected:
    void SetUp() override {
        ZoneTest::SetUp();
        saved_etpcontrol_ = ETPCONTROL;
        ETPCONTROL = 0;
        for (int m = 1; m <= 12; ++m) TMMON_B(NB, IZ, m) = 10.0f;
        monthly(ETSYSCOR_B, 1.0f);
        monthly(DAYSWET_B, 0.0f);
        monthly(DAYSDRY_B, 30.0f);
        EVPNS_B(NB) = 1.0f;
        ETSLPCOR_B(NZ) = 1.0f;
    }
    void TearDown() override {
        ETPCONTROL = saved_etpcontrol_;
        ZoneTest::TearDown();
    }
    static float run(int nd, float temperature, float rdt) {
        TZON_B(NB, IZ) = temperature;
        RDT(nd) = rdt;
        compute_potential_et(NB, IZ, nd);
        return ETP0ZON_B(NB, IZ);
    }

private:
    int saved_etpcontrol_ = 0;
};

// Twelve monthly means of 10 degrees C: heat index I = 12 x 2^1.514 = 34.27 and exponent
// a = 0.9262 / (2.42 - log10 I) = 1.046; a day at 10 degrees C in March (day-length factor 1.02)
// gives 17.6 x 1.02 x (100 / I)^a / 30 = 1.84 mm.
TEST_F(PotentialEt, TemperatureMethodWorkedExample) {
    const double I = 12.0 * std::pow(2.0, 1.514);
    const double a = 0.9262 / (2.42 - std::log10(I));
    const double day = 17.6 * 1.02 * std::pow(100.0 / I, a) / 30.0;
    EXPECT_NEAR(I, 34.27, 0.005);
    EXPECT_NEAR(a, 1.046, 0.0005);
    EXPECT_NEAR(day, 1.835, 0.001);

    const float e24 = run(1, 10.0f, 24.0f);
    EXPECT_NEAR(e24, day, 2e-6 * day);
    EXPECT_FLOAT_EQ(ETPEZON_B(NB, IZ), e24);  // dry month, no slope correction
    EXPECT_FLOAT_EQ(ETPRZON_B(NB, IZ), e24);

    // A 6-hour step gets a quarter of the daily value at the same temperature.
    EXPECT_NEAR(run(2, 10.0f, 6.0f), day / 4.0, 2e-6 * day);

    // Warmer months lower the relative warmth of a 10-degree day (a larger heat index).
    for (int m = 1; m <= 12; ++m) TMMON_B(NB, IZ, m) = 20.0f;
    const double I20 = 12.0 * std::pow(4.0, 1.514);
    const double a20 = 0.9262 / (2.42 - std::log10(I20));
    const double day20 = 17.6 * 1.02 * std::pow(100.0 / I20, a20) / 30.0;
    EXPECT_NEAR(run(1, 10.0f, 24.0f), day20, 2e-6 * day20);
}

// The heat index and exponent are formed at the first step of a run and kept for its later steps;
// the next run (starting again at step 1) takes changed monthly means.
TEST_F(PotentialEt, HeatIndexFormedOncePerRun) {
    const float first = run(1, 12.0f, 24.0f);
    for (int m = 1; m <= 12; ++m) TMMON_B(NB, IZ, m) = 20.0f;
    EXPECT_EQ(run(2, 12.0f, 24.0f), first);
    EXPECT_EQ(run(3, 12.0f, 24.0f), first);
    const double I20 = 12.0 * std::pow(4.0, 1.514);
    const double a20 = 0.9262 / (2.42 - std::log10(I20));
    const double day20 = 17.6 * 1.02 * std::pow(120.0 / I20, a20) / 30.0;
    EXPECT_NEAR(run(1, 12.0f, 24.0f), day20, 2e-6 * day20);
}

// Temperatures at or below 0 degrees C are raised to 2^-23 before any power is taken: a tiny
// positive value, neither zero nor an error. Months at or below 0 take part the same way.
TEST_F(PotentialEt, FrostGivesTinyPositiveValue) {
    TMMON_B(NB, IZ, 1) = -5.0f;
    TMMON_B(NB, IZ, 2) = 0.0f;
    for (float t : {0.0f, -15.0f}) {
        SCOPED_TRACE(t);
        const float e = run(1, t, 24.0f);
        EXPECT_GT(e, 0.0f);
        EXPECT_LT(e, 1e-5f);
        EXPECT_FALSE(std::isnan(e));
    }
}

// With the data value (ETPCONTROL 1) the step's amount is taken as it is, whatever the step
// length; the systematic correction still applies.
TEST_F(PotentialEt, DataValueIsNotScaled) {
    ETPCONTROL = 1;
    monthly(ETSYSCOR_B, 1.5f);
    DATAEZON_B(NB, IZ) = 2.0f;
    for (float rdt : {1.0f, 6.0f, 24.0f, 720.0f}) {
        SCOPED_TRACE(rdt);
        EXPECT_FLOAT_EQ(run(1, 30.0f, rdt), 3.0f);
    }
}

// The wet share fw of the month and the reduction r = 1 - P / (EVPNS fw RDT), limited to [0, 1],
// where no precipitation over a zero divisor counts as 1: ETPE = ETP0 ((1 - fw) + r fw) x slope.
// ETP0 = 2 mm x 1.5 = 3 mm, slope factor 0.8, a day step.
TEST_F(PotentialEt, WetDayReductionAndSlopeCorrection) {
    ETPCONTROL = 1;
    DATAEZON_B(NB, IZ) = 2.0f;
    monthly(ETSYSCOR_B, 1.5f);
    ETSLPCOR_B(NZ) = 0.8f;
    struct Case {
        const char* name;
        float wet, dry, p, evpns;
        float etpe;
    } cases[] = {
        {"no dry days: the whole step is wet, no rain keeps all", 3.0f, 0.0f, 0.0f, 1.0f, 2.4f},
        {"negative dry days count as none", 0.0f, -1.0f, 0.0f, 1.0f, 2.4f},
        {"no wet days: rain changes nothing", 0.0f, 10.0f, 100.0f, 1.0f, 2.4f},
        {"half wet, no rain", 10.0f, 10.0f, 0.0f, 1.0f, 2.4f},
        {"half wet, r = 0.5", 10.0f, 10.0f, 6.0f, 1.0f, 1.8f},
        {"half wet, rain at the stopping intensity: r = 0", 10.0f, 10.0f, 12.0f, 1.0f, 1.2f},
        {"half wet, heavier rain: r stays 0", 10.0f, 10.0f, 50.0f, 1.0f, 1.2f},
        {"no stopping intensity with rain: r = 0", 10.0f, 10.0f, 1.0f, 0.0f, 1.2f},
        {"no stopping intensity without rain: r = 1", 10.0f, 10.0f, 0.0f, 0.0f, 2.4f},
        {"all wet, no stopping intensity with rain", 5.0f, 0.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monthly(DAYSWET_B, c.wet);
        monthly(DAYSDRY_B, c.dry);
        EVPNS_B(NB) = c.evpns;
        PZON_B(NB, IZ) = c.p;
        run(1, 10.0f, 24.0f);
        EXPECT_FLOAT_EQ(ETP0ZON_B(NB, IZ), 3.0f);
        EXPECT_NEAR(ETPEZON_B(NB, IZ), c.etpe, 1e-6f);
        EXPECT_EQ(ETPRZON_B(NB, IZ), ETPEZON_B(NB, IZ));
    }
}

}  // namespace
