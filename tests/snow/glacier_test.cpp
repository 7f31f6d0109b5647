// Glacier zones: firn at the start of the hydrological year, ice melt from temperature and
// radiation, the melt-water reservoir.
#include <gtest/gtest.h>

#include <cmath>

#include "snow/glacier.hpp"
#include "snow/snow_fixture.hpp"

namespace talven {
namespace {

class Glacier : public ::testing::Test {
protected:
    void SetUp() override {
        test::SnowBasin b;
        b.zones1 = 2;
        b.ikl = 2;
        test::make_snow_basin(b);
        NC_B(1, 1) = 8;
        IDAY = 3;
        test::set_step(1, 2020, 7, 15, 13, 0, 1.0f);
        test::set_step(2, 2020, 7, 15, 14, 0, 1.0f);
        test::set_step(3, 2020, 7, 15, 15, 0, 1.0f);
        radho.allocate(Bounds{1, 12}, Bounds{1, 24});
        for (int m = 1; m <= 12; ++m)
            for (int h = 1; h <= 24; ++h) radho(m, h) = static_cast<float>(100 * m + h);
        ACCGLAC_B(1, 1) = 1000.0f;
        TZON_B(1, 1) = 5.0f;
    }
    // Ice melt of a step with no melt-water reservoir and full ice cover.
    float melt_of(int nd) {
        compute_glacier(1, 1, nd, radho);
        return MELTGLAC_B(1, 1);
    }
    Array2<float> radho;
};

TEST_F(Glacier, OtherZonesKeepNoGlacierValues) {
    NC_B(1, 2) = 7;
    ACCGLAC_B(1, 2) = 500.0f;
    BWLRGLAC_B(1, 2) = 3.0f;
    MELTGLAC_B(1, 2) = 1.0f;
    TZON_B(1, 2) = 10.0f;
    compute_glacier(1, 2, 1, radho);
    EXPECT_EQ(ACCGLAC_B(1, 2), 0.0f);
    EXPECT_EQ(BWLRGLAC_B(1, 2), 0.0f);
    EXPECT_EQ(MELTGLAC_B(1, 2), 0.0f);
}

TEST_F(Glacier, RadiationOfHourlyAndLongerSteps) {
    GLAC_GLFAKT_B(1) = 2.0f;
    TZON_B(1, 1) = 3.0f;
    double july = 0.0;
    for (int h = 1; h <= 24; ++h) july += 700 + h;
    struct Case {
        int hour;
        float rdt;
        double radiation;
    };
    const Case cases[] = {
        {13, 1.0f, 714.0},              // RADHO(7, 14)
        {0, 1.0f, 701.0},               // RADHO(7, 1)
        {13, 24.0f, july / 24.0},       // longer steps: the mean hour of the month's day
        {13, 3.0f, july / 24.0},
    };
    for (const Case& c : cases) {
        test::set_step(1, 2020, 7, 15, c.hour, 0, c.rdt);
        ACCGLAC_B(1, 1) = 1e6f;
        const double expected = 3.0 * (2.0 / 240000.0 * (c.rdt * c.radiation));
        EXPECT_NEAR(melt_of(1), expected, 1e-6 * expected) << c.hour << " " << c.rdt;
        EXPECT_NEAR(1e6 - ACCGLAC_B(1, 1), expected, 0.07) << c.hour << " " << c.rdt;
    }
}

// A daily step melts by the radiation of its day, as the 24 hourly steps of that day together do.
TEST_F(Glacier, DailyStepGetsTheRadiationOfItsTwentyFourHours) {
    GLAC_GLFAKT_B(1) = 2.0f;
    GLAC_CT_B(1) = 0.0f;  // radiation melt only
    TZON_B(1, 1) = 3.0f;
    double hourly_total = 0.0;
    for (int hour = 0; hour < 24; ++hour) {
        test::set_step(1, 2020, 7, 15, hour, 0, 1.0f);
        ACCGLAC_B(1, 1) = 1e6f;
        hourly_total += melt_of(1);
    }
    test::set_step(1, 2020, 7, 15, 0, 0, 24.0f);
    ACCGLAC_B(1, 1) = 1e6f;
    const double daily = melt_of(1);
    double july = 0.0;
    for (int h = 1; h <= 24; ++h) july += 700 + h;
    EXPECT_NEAR(hourly_total, 3.0 * 2.0 / 240000.0 * july, 1e-6 * hourly_total);
    EXPECT_NEAR(daily, hourly_total, 1e-5 * hourly_total);
}

TEST_F(Glacier, MeltFromTheSnowMeltFactorOnTheSnowFreeShare) {
    GLAC_CT_B(1) = 1.5f;
    CTAZON_B(1, 1) = 4.0f;
    SCOVZON_B(1, 1) = 0.25f;
    GLAC_ICECOV_B(1) = 0.6f;
    RDT(1) = 6.0f;
    // 5 degrees * 1.5 * 4 mm per degree and day * 6/24 day * 0.75 snow-free, 60 % counted.
    EXPECT_NEAR(melt_of(1), 5.0 * 1.5 * 4.0 * 0.25 * 0.75 * 0.6, 1e-5);
    EXPECT_NEAR(ACCGLAC_B(1, 1), 1000.0 - 5.0 * 1.5 * 4.0 * 0.25 * 0.75, 1e-4);
}

TEST_F(Glacier, NoMeltConditions) {
    GLAC_CT_B(1) = 1.0f;
    CTAZON_B(1, 1) = 4.0f;
    GLAC_TAB_B(1) = 10.0f;
    struct Case {
        const char* name;
        float scov, tzon, thrt, icecov;
        bool melts;
    };
    const Case cases[] = {
        {"snow-covered", 1.0f, 5.0f, 0.0f, 1.0f, false},
        {"threshold at least 0", 0.0f, 0.0f, -3.0f, 1.0f, false},
        {"just above 0", 0.0f, 0.1f, -3.0f, 1.0f, true},
        {"below the threshold", 0.0f, 1.0f, 2.0f, 1.0f, false},
        {"no ice", 0.0f, 5.0f, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        ACCGLAC_B(1, 1) = 100.0f;
        BWLRGLAC_B(1, 1) = 4.0f;
        MELTGLAC_B(1, 1) = 9.0f;
        SCOVZON_B(1, 1) = c.scov;
        TZON_B(1, 1) = c.tzon;
        THRT_B(1) = c.thrt;
        GLAC_ICECOV_B(1) = c.icecov;
        compute_glacier(1, 1, 1, radho);
        if (c.melts) {
            EXPECT_GT(MELTGLAC_B(1, 1), 0.0f) << c.name;
            EXPECT_LT(ACCGLAC_B(1, 1), 100.0f) << c.name;
        } else {
            // The reservoir neither fills nor drains.
            EXPECT_EQ(MELTGLAC_B(1, 1), 0.0f) << c.name;
            EXPECT_EQ(ACCGLAC_B(1, 1), 100.0f) << c.name;
            EXPECT_EQ(BWLRGLAC_B(1, 1), 4.0f) << c.name;
        }
    }
}

TEST_F(Glacier, MeltNeverExceedsTheStore) {
    // Computed melt 5 mm: 5 degrees * 1 * 24 mm per day over one hour.
    GLAC_CT_B(1) = 1.0f;
    CTAZON_B(1, 1) = 24.0f;
    for (float store : {2.0f, 5.0f}) {
        ACCGLAC_B(1, 1) = store;
        EXPECT_NEAR(melt_of(1), store, 1e-6) << store;
        EXPECT_EQ(ACCGLAC_B(1, 1), 0.0f) << store;
    }
    ACCGLAC_B(1, 1) = 6.0f;
    EXPECT_NEAR(melt_of(1), 5.0, 1e-5);
    EXPECT_NEAR(ACCGLAC_B(1, 1), 1.0, 1e-5);
}

// Release of a linear reservoir over one step with a constant inflow, by fine Runge-Kutta steps.
double reservoir_release(double s0, double melt, double dt, double tau) {
    const int n = 20000;
    const double h = dt / n;
    const double q = melt / dt;
    double s = s0, out = 0.0;
    auto f = [&](double x) { return q - x / tau; };
    for (int i = 0; i < n; ++i) {
        const double k1 = f(s), k2 = f(s + 0.5 * h * k1), k3 = f(s + 0.5 * h * k2), k4 = f(s + h * k3);
        const double next = s + h / 6.0 * (k1 + 2 * k2 + 2 * k3 + k4);
        out += q * h - (next - s);
        s = next;
    }
    return out;
}

TEST_F(Glacier, MeltWaterReservoir) {
    // 10 mm of melt in a day: 10 degrees * 1 * 24 mm per day.
    GLAC_CT_B(1) = 1.0f;
    CTAZON_B(1, 1) = 1.0f;
    TZON_B(1, 1) = 10.0f;
    RDT(1) = 24.0f;
    struct Case {
        float tau, s0, icecov;
    };
    const Case cases[] = {{24.0f, 0.0f, 1.0f}, {24.0f, 0.0f, 0.5f}, {6.0f, 3.0f, 1.0f}, {200.0f, 40.0f, 0.8f}};
    for (const Case& c : cases) {
        GLAC_TAB_B(1) = c.tau;
        GLAC_ICECOV_B(1) = c.icecov;
        BWLRGLAC_B(1, 1) = c.s0;
        ACCGLAC_B(1, 1) = 1000.0f;
        const double out = reservoir_release(c.s0, 10.0, 24.0, c.tau);
        EXPECT_NEAR(melt_of(1), out * c.icecov, 2e-5 * (1 + out)) << c.tau;
        EXPECT_NEAR(BWLRGLAC_B(1, 1), 10.0 + c.s0 - out, 2e-5 * (1 + out)) << c.tau;
    }
    // The worked example: tau = step = 24 h from an empty reservoir.
    GLAC_TAB_B(1) = 24.0f;
    GLAC_ICECOV_B(1) = 0.5f;
    BWLRGLAC_B(1, 1) = 0.0f;
    EXPECT_NEAR(melt_of(1), 0.5 * 3.679, 5e-4);
    EXPECT_NEAR(BWLRGLAC_B(1, 1), 6.321, 5e-4);

    // Without a reservoir the melt leaves at once and old content is dropped.
    GLAC_TAB_B(1) = 0.0f;
    GLAC_ICECOV_B(1) = 0.5f;
    BWLRGLAC_B(1, 1) = 4.0f;
    EXPECT_NEAR(melt_of(1), 5.0, 1e-5);
    EXPECT_EQ(BWLRGLAC_B(1, 1), 0.0f);
}

TEST_F(Glacier, FirnAtTheStartOfTheHydrologicalYear) {
    test::set_step(1, 2020, 10, 1, 0, 0, 0.25f);
    test::set_step(2, 2020, 10, 1, 0, 15, 0.25f);
    TZON_B(1, 1) = -2.0f;
    // Class 1 with liquid water, class 2 with a cold content; zone value 200 mm.
    test::set_class(1, 1, 1, 100.0f, 400.0f, 8.0f);
    test::set_class(1, 1, 2, 300.0f, 1000.0f, -3.0f);
    SWWZON_B(1, 1) = 200.0f;
    SHZON_B(1, 1) = 700.0f;
    compute_glacier(1, 1, 1, radho);
    EXPECT_FLOAT_EQ(ACCGLAC_B(1, 1), 1190.0f);
    EXPECT_FLOAT_EQ(SWWZON_B(1, 1), 10.0f);
    const float w[3] = {0, 100.0f, 300.0f}, h[3] = {0, 400.0f, 1000.0f}, liquid[3] = {0, 8.0f, -3.0f};
    for (int k = 1; k <= 2; ++k) {
        EXPECT_FLOAT_EQ(KSWIN_B(1, 1, k), 0.05f * w[k]) << k;
        EXPECT_FLOAT_EQ(KSRHOIN_B(1, 1, k), w[k] / h[k]) << k;
        EXPECT_FLOAT_EQ(KSHIN_B(1, 1, k), 0.05f * h[k]) << k;
        EXPECT_FLOAT_EQ(KMELTRIN_B(1, 1, k), liquid[k] > 0 ? 0.05f * liquid[k] : liquid[k]) << k;
        // The class stays consistent: frozen part = water equivalent less liquid water.
        EXPECT_NEAR(KSWUMIN_B(1, 1, k), KSWIN_B(1, 1, k) - std::max(KMELTRIN_B(1, 1, k), 0.0f), 1e-5) << k;
    }
    // The zone's snow depth of the step is not changed; the next step forms it from the classes.
    EXPECT_EQ(SHZON_B(1, 1), 700.0f);

    // The next quarter hour of 1 October 00:xx turns no more snow into firn.
    compute_glacier(1, 1, 2, radho);
    EXPECT_FLOAT_EQ(ACCGLAC_B(1, 1), 1190.0f);
    EXPECT_FLOAT_EQ(SWWZON_B(1, 1), 10.0f);

    // Without snow nothing happens.
    NC_B(1, 2) = 8;
    ACCGLAC_B(1, 2) = 1000.0f;
    TZON_B(1, 2) = -2.0f;
    compute_glacier(1, 2, 1, radho);
    EXPECT_EQ(ACCGLAC_B(1, 2), 1000.0f);
    EXPECT_EQ(SWWZON_B(1, 2), 0.0f);
}

}  // namespace
}  // namespace talven
