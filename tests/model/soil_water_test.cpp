// Soil moisture: recharge by a power law, evaporation from the available water and the snow-free
// share, drainage of the unfrozen soil, the wilting-point and field-capacity limits, sub-steps of
// one day to one week in long steps, water bodies, and the total actual evapotranspiration.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/soil_water.hpp"
#include "model/zone_fixture.hpp"

using namespace talven;
using namespace talven::test;

namespace {

class SoilWater : public ZoneTest {
protected:
    // Field capacity 100 mm (0.5 of 200 mm), wilting point 0, evaporation unlimited only at field
    // capacity, frozen soil with the full demand, no snow.
    void SetUp() override {
        ZoneTest::SetUp();
        FK_B(NZ) = 0.5f;
        M_B(NZ) = 200.0f;
        PWP_B(NZ) = 0.0f;
        FKFAK_B(NZ) = 1.0f;
        BETA_B(NZ) = 1.0f;
        KBF_B(NZ) = 100.0f;
        EVPSNO_B(NB) = 1.0f;
        monthly(ETVEGCOR_C, 1.0f);
        TSOILZON_B(NB, IZ) = -1.0f;
    }
    static void run(int nd, float rdt, float storage, float input, float demand) {
        RDT(nd) = rdt;
        BW0ZON_B(NB, IZ) = storage;
        PRAINSOILZON_B(NB, IZ) = input;
        ETPRZON_B(NB, IZ) = demand;
        compute_soil_water(NB, IZ, nd);
    }
};

// Evaporation alone from 50 mm with the factor r = BW / 100 and a demand of 20 mm per step: the
// sub-step length 720 h x (0.01 FC) / (r x 20 mm) makes every sub-step remove one hundredth of FC.
TEST_F(SoilWater, SubStepsOfLongSteps) {
    const double h = static_cast<double>(0.01f) * 100.0;  // one hundredth of FC, as a 32-bit constant
    // A day step: one sub-step over the whole day with r = 0.5: 10 mm evaporate.
    run(1, 24.0f, 50.0f, 0.0f, 20.0f);
    EXPECT_FLOAT_EQ(ETAGZON_B(NB, IZ), 10.0f);
    EXPECT_FLOAT_EQ(BW0ZON_B(NB, IZ), 40.0f);
    EXPECT_FLOAT_EQ(BFALFZON_B(NB, IZ), 0.5f);
    EXPECT_FLOAT_EQ(BFZON_B(NB, IZ), 0.4f);

    // A 30-day step: sub-step k lasts 3600 h / (50 - k h) hours; nine of them take 706.6 h, the
    // tenth is cut to end at 720 h. r of the last sub-step is 0.41.
    double t9 = 0.0;
    for (int k = 0; k < 9; ++k) t9 += 3600.0 * h / (50.0 - k * h);
    ASSERT_NEAR(t9, 706.58, 0.01);
    ASSERT_GT(t9 + 3600.0 * h / (50.0 - 9 * h), 720.0);
    const double bw9 = 50.0 - 9 * h;
    const double last = 0.2 * bw9 * (720.0 - t9) / 720.0;
    run(1, 720.0f, 50.0f, 0.0f, 20.0f);
    EXPECT_NEAR(BFALFZON_B(NB, IZ), bw9 / 100.0, 1e-6);
    EXPECT_NEAR(BW0ZON_B(NB, IZ), bw9 - last, 1e-5);
    EXPECT_NEAR(ETAGZON_B(NB, IZ), 50.0 - (bw9 - last), 1e-5);

    // A small demand: sub-steps are held to one week, 4 x 168 h + 48 h; each takes the share
    // r x 1 mm x dt / 720 h of the store.
    run(1, 720.0f, 50.0f, 0.0f, 1.0f);
    const double bw4 = 50.0 * std::pow(1.0 - 168.0 / 72000.0, 4);
    EXPECT_NEAR(BFALFZON_B(NB, IZ), bw4 / 100.0, 1e-7);
    EXPECT_NEAR(BW0ZON_B(NB, IZ), bw4 * (1.0 - 48.0 / 72000.0), 1e-5);
}

// Soil temperature 0 counts as frozen: the demand times EVPSNO_B of the subbasin and no drainage;
// above 0 the full demand and drainage (1 - e^(-24/100)) x (60 - 20) mm. Evaporation is not
// limited (60 mm above 0.5 x FC).
TEST_F(SoilWater, FrozenAndThawedSoil) {
    PWP_B(NZ) = 0.1f;
    FKFAK_B(NZ) = 0.5f;
    EVPSNO_B(NB) = 0.25f;
    const double drainage = (1.0 - std::exp(-0.24)) * 40.0;
    struct Case {
        float tsoil;
        double etag, recharge;
    } cases[] = {{0.0f, 0.5, 0.0}, {-3.0f, 0.5, 0.0}, {0.1f, 2.0, drainage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tsoil);
        TSOILZON_B(NB, IZ) = c.tsoil;
        run(1, 24.0f, 60.0f, 0.0f, 2.0f);
        EXPECT_NEAR(ETAGZON_B(NB, IZ), c.etag, 1e-6);
        EXPECT_NEAR(QVS0ZON_B(NB, IZ), c.recharge, 1e-5);
        EXPECT_NEAR(BW0ZON_B(NB, IZ), 60.0 - c.etag - c.recharge, 1e-5);
        EXPECT_FLOAT_EQ(BFALFZON_B(NB, IZ), 1.0f);
        EXPECT_FLOAT_EQ(ETPRZON_B(NB, IZ), 2.0f - ETAGZON_B(NB, IZ));
    }
}

// The snow cover of the step is the mean of the previous and the current one, except at the first
// step of a run; the current one is kept for the next step. A fully covered soil does not evaporate.
TEST_F(SoilWater, SnowCoverLimitsEvaporation) {
    struct Case {
        int nd;
        float kept, now;
        float etag;
    } cases[] = {{1, 0.0f, 1.0f, 0.0f}, {1, 1.0f, 0.0f, 10.0f}, {2, 1.0f, 0.0f, 5.0f}, {5, 1.0f, 1.0f, 0.0f},
                 {5, 0.5f, 0.5f, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nd);
        KEEPSCOVZON_B(NB, IZ) = c.kept;
        SCOVZON_B(NB, IZ) = c.now;
        run(c.nd, 24.0f, 50.0f, 0.0f, 20.0f);
        EXPECT_FLOAT_EQ(ETAGZON_B(NB, IZ), c.etag);
        EXPECT_EQ(KEEPSCOVZON_B(NB, IZ), c.now);
    }
}

// At and beyond the limits of the store. Evaporation 2 mm (unlimited); no drainage.
TEST_F(SoilWater, FieldCapacityAndWiltingPoint) {
    FKFAK_B(NZ) = 0.01f;
    // 99 mm with 10 mm input and recharge share 0.99^50 = 0.605: the store would end at 100.95 mm;
    // the excess leaves with the recharge (7 mm in all), evaporation stays 2 mm.
    BETA_B(NZ) = 50.0f;
    run(1, 24.0f, 99.0f, 10.0f, 2.0f);
    EXPECT_FLOAT_EQ(BW0ZON_B(NB, IZ), 100.0f);
    EXPECT_NEAR(QVS0ZON_B(NB, IZ), 7.0f, 1e-5f);
    EXPECT_FLOAT_EQ(ETAGZON_B(NB, IZ), 2.0f);
    EXPECT_FLOAT_EQ(BFZON_B(NB, IZ), 1.0f);

    // 1 mm above the wilting point of 20 mm, evaporation factor 1/30 of a 300 mm demand (10 mm)
    // and drainage (1 - e^(-2.4)) x 1 mm: both scaled down together so that 1 mm leaves.
    PWP_B(NZ) = 0.1f;
    FKFAK_B(NZ) = 0.5f;
    KBF_B(NZ) = 10.0f;
    TSOILZON_B(NB, IZ) = 5.0f;
    const double d = 1.0 - std::exp(-2.4);
    run(1, 24.0f, 21.0f, 0.0f, 300.0f);
    EXPECT_FLOAT_EQ(BW0ZON_B(NB, IZ), 20.0f);
    EXPECT_NEAR(ETAGZON_B(NB, IZ), 10.0 / (10.0 + d), 1e-5);
    EXPECT_NEAR(QVS0ZON_B(NB, IZ), d / (10.0 + d), 1e-5);
}

// Wilting point 0.2 x 200 = 40 mm, soil at 5 degrees C, KBF_ 100 h, one day step without input or
// demand. A store of 20 mm (BW0INI_ 0.2 of the 100 mm field-capacity storage) starts at 40 mm, so
// nothing drains: the store stays 40 mm and the recharge is 0 (from 20 mm the drainage would be
// (1 - e^(-24/100)) x (20 - 40) = -4.27 mm, and the wilting-point limit would lift the store to
// 40 mm). A store above the wilting point is taken as it stands and drains towards it:
// 40.5 mm drains (1 - e^(-0.24)) x 0.5 = 0.1067 mm.
TEST_F(SoilWater, StoreBelowTheWiltingPointStartsAtIt) {
    PWP_B(NZ) = 0.2f;
    TSOILZON_B(NB, IZ) = 5.0f;
    const double drained = (1.0 - std::exp(-0.24)) * 0.5;
    struct Case {
        float given, start;
        double end, recharge;
    } cases[] = {{0.0f, 40.0f, 40.0, 0.0},
                 {20.0f, 40.0f, 40.0, 0.0},
                 {39.99f, 40.0f, 40.0, 0.0},
                 {40.0f, 40.0f, 40.0, 0.0},
                 {40.5f, 40.5f, 40.5 - drained, drained}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const float start = soil_store_at_start(c.given, NB, IZ);
        EXPECT_EQ(start, c.start);
        run(1, 24.0f, start, 0.0f, 0.0f);
        EXPECT_NEAR(BW0ZON_B(NB, IZ), c.end, 1e-5);
        EXPECT_NEAR(QVS0ZON_B(NB, IZ), c.recharge, 1e-6);
        EXPECT_EQ(ETAGZON_B(NB, IZ), 0.0f);
    }
}

// A water body evaporates the corrected demand and passes the rest of the input on (negative when
// the evaporation is larger); its store and kept snow cover do not change.
TEST_F(SoilWater, WaterBody) {
    WATERBODY_B(NB, IZ) = 1;
    monthly(ETVEGCOR_C, 1.2f);
    KEEPSCOVZON_B(NB, IZ) = 0.3f;
    SCOVZON_B(NB, IZ) = 0.9f;
    ETAIZON_B(NB, IZ) = 0.25f;
    ETASZON_B(NB, IZ) = 0.5f;
    MELTZON_B(NB, IZ) = 1.0f;
    for (float input : {6.0f, 1.0f}) {
        SCOPED_TRACE(input);
        run(3, 24.0f, 42.0f, input - 1.0f, 2.5f);
        EXPECT_FLOAT_EQ(ETAGZON_B(NB, IZ), 3.0f);
        EXPECT_FLOAT_EQ(QVS0ZON_B(NB, IZ), input - 3.0f);
        EXPECT_EQ(BW0ZON_B(NB, IZ), 42.0f);
        EXPECT_EQ(KEEPSCOVZON_B(NB, IZ), 0.3f);
        EXPECT_EQ(BFZON_B(NB, IZ), 1.0f);
        EXPECT_EQ(BFALFZON_B(NB, IZ), 1.0f);
        EXPECT_FLOAT_EQ(ETATZON_B(NB, IZ), 3.75f);
        EXPECT_FLOAT_EQ(ETPRZON_B(NB, IZ), 0.0f);
    }
    WATERBODY_B(NB, IZ) = 0;
}

// Over many random inputs and step lengths: new store = old store + input - evaporation -
// recharge, the store stays between wilting point and field capacity, no flux is negative, and the
// total evapotranspiration adds the interception and snow evaporation.
TEST_F(SoilWater, RandomInputsCloseTheWaterBalance) {
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float steps[] = {1.0f, 6.0f, 24.0f, 72.0f, 168.0f, 720.0f};
    for (int n = 0; n < 4000; ++n) {
        const float rdt = steps[n % 6];
        M_B(NZ) = 50.0f + 450.0f * u(rng);
        FK_B(NZ) = 0.2f + 0.6f * u(rng);
        PWP_B(NZ) = FK_B(NZ) * 0.8f * u(rng);
        FKFAK_B(NZ) = 0.3f + 0.7f * u(rng);
        BETA_B(NZ) = 0.5f + 5.0f * u(rng);
        KBF_B(NZ) = 10.0f + 5000.0f * u(rng);
        EVPSNO_B(NB) = u(rng);
        TSOILZON_B(NB, IZ) = 10.0f * u(rng) - 3.0f;
        SCOVZON_B(NB, IZ) = (n % 3 == 0) ? u(rng) : 0.0f;
        KEEPSCOVZON_B(NB, IZ) = u(rng);
        monthly(ETVEGCOR_C, 0.5f + u(rng));
        ETAIZON_B(NB, IZ) = u(rng);
        ETASZON_B(NB, IZ) = u(rng);
        const float fc = FK_B(NZ) * M_B(NZ), wp = PWP_B(NZ) * M_B(NZ);
        const float storage = wp + (fc - wp) * u(rng);
        const float melt = (n % 4 == 0) ? 20.0f * u(rng) : 0.0f;
        MELTZON_B(NB, IZ) = melt;
        const float input = (n % 2 == 0) ? 0.2f * rdt * u(rng) : 0.0f;
        const float demand = 0.3f * rdt * u(rng);
        run(1 + n % 3, rdt, storage, input, demand);
        const float in = melt + input;
        const float bw = BW0ZON_B(NB, IZ), et = ETAGZON_B(NB, IZ), rech = QVS0ZON_B(NB, IZ);
        const float scale = fc + in + demand;
        ASSERT_NEAR(storage + in - et - rech, bw, 1e-5f * scale) << n;
        ASSERT_GE(bw, wp - 1e-5f * fc) << n;
        ASSERT_LE(bw, fc + 1e-5f * fc) << n;
        ASSERT_GE(et, 0.0f) << n;
        ASSERT_GE(rech, 0.0f) << n;
        ASSERT_LE(et, demand * ETVEGCOR_C(NB, IZ, NM) * (1.0f + 1e-5f)) << n;
        ASSERT_FLOAT_EQ(ETATZON_B(NB, IZ), (ETAIZON_B(NB, IZ) + ETASZON_B(NB, IZ)) + et);
    }
}

}  // namespace
