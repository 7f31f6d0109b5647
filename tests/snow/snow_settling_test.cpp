// One step of a snow class: settling, water-holding capacity, liquid water, evaporation,
// outflow, refreezing, cold content and the new class values.
#include <gtest/gtest.h>

#include <cmath>

#include "snow/snow_settling.hpp"

namespace talven {
namespace {

// One class step as the zone's step takes it: the factors of the step formed, then the class step.
SnowClassResult settle(const SnowClassState& old, const SnowClassForcing& in, const SnowPackParameters& par) {
    return settle_snow_class(old, in, par, snow_step_factors(in, par));
}

// The class of the worked examples: 100 mm in a pack of 400 mm without liquid water.
SnowClassState example_class() { return SnowClassState{100.0f, 400.0f, 0.25f, 0.0f, 100.0f}; }
SnowPackParameters example_parameters() { return SnowPackParameters{0.0f, 0.5f, 0.1f, 0.2f, 1.0f}; }

SnowClassForcing forcing(float melt, float tair, float rain = 0.0f, float new_snow = 0.0f, float new_depth = 0.0f,
                         float evap_pot = 0.0f) {
    SnowClassForcing f;
    f.melt = melt;
    f.new_snow = new_snow;
    f.new_depth = new_depth;
    f.evap_pot = evap_pot;
    f.rain = rain;
    f.tair = tair;
    f.rdt = 24.0f;
    return f;
}

TEST(SettleSnowClass, MeltIsHeldUpToTheCapacityOfThePack) {
    struct Case {
        float melt;
        double whc, outflow, swe, depth, liquid, frozen;
    };
    const Case cases[] = {
        {10.0f, 0.15, 0.0, 100.0, 360.0, 10.0, 90.0},
        {30.0f, 0.15, 19.5, 80.5, 280.0, 10.5, 70.0},
    };
    for (const Case& c : cases) {
        const SnowClassResult r = settle(example_class(), forcing(c.melt, 2.0f), example_parameters());
        EXPECT_NEAR(r.whc, c.whc, 1e-6) << c.melt;
        EXPECT_NEAR(r.outflow, c.outflow, 1e-5) << c.melt;
        EXPECT_EQ(r.evap, 0.0f);
        EXPECT_NEAR(r.state.swe, c.swe, 1e-5) << c.melt;
        EXPECT_NEAR(r.state.depth, c.depth, 1e-4) << c.melt;
        EXPECT_NEAR(r.state.density, c.swe / c.depth, 1e-6) << c.melt;
        EXPECT_NEAR(r.state.liquid, c.liquid, 1e-5) << c.melt;
        EXPECT_NEAR(r.state.frozen, c.frozen, 1e-5) << c.melt;
        EXPECT_EQ(r.cover, 1.0f);
    }
}

TEST(SettleSnowClass, NewSnowHoldsNoLiquidWaterInItsFirstStep) {
    const SnowClassResult r =
        settle(SnowClassState{}, forcing(0.0f, 1.0f, 5.0f, 20.0f, 200.0f), example_parameters());
    EXPECT_EQ(r.whc, 0.0f);
    EXPECT_EQ(r.outflow, 5.0f);
    EXPECT_EQ(r.state.swe, 20.0f);
    EXPECT_EQ(r.state.depth, 200.0f);
    EXPECT_FLOAT_EQ(r.state.density, 0.1f);
    EXPECT_EQ(r.state.liquid, 0.0f);
    EXPECT_EQ(r.state.frozen, 20.0f);
}

TEST(SettleSnowClass, SettlingRelaxesTheDepthTowardsTheDensestPack) {
    // Settling constant 0.5 per day over one day, 100 mm in 1000 mm: the depth moves from 1000
    // towards 200 mm by the implicit half-step rule, 1000 + 0.5 * (200 - 500) = 850, / 1.25 = 680.
    SnowPackParameters p = example_parameters();
    p.setcon = 0.5f;
    const SnowClassResult r =
        settle(SnowClassState{100.0f, 1000.0f, 0.1f, 0.0f, 100.0f}, forcing(0.0f, 0.0f), p);
    EXPECT_NEAR(r.whc, 0.1 + 0.2 * (0.5 - 1.25 * 100.0 / 850.0), 1e-6);
    EXPECT_NEAR(r.state.depth, 680.0, 1e-3);
    EXPECT_NEAR(r.state.density, 100.0 / 680.0, 1e-6);
    EXPECT_EQ(r.state.swe, 100.0f);

    // A pack already at the largest density keeps its depth.
    const SnowClassResult dense =
        settle(SnowClassState{100.0f, 200.0f, 0.5f, 0.0f, 100.0f}, forcing(0.0f, 0.0f), p);
    EXPECT_NEAR(dense.state.depth, 200.0, 1e-4);
}

// Depth reached by the cold in one day for density 0.25 and the cold-content terms, in double.
double cold_depth() { return std::sqrt(24.0 * 0.0006728972 / 0.25); }

TEST(SettleSnowClass, RefreezingAndColdContent) {
    // 1 mm of retained melt water at -2.4 degrees: 2.4 mm could refreeze, all of it refreezes and
    // the cold content that the cold brings in is used up by the refreezing.
    {
        const SnowClassResult r = settle(example_class(), forcing(1.0f, -2.4f), example_parameters());
        EXPECT_EQ(r.outflow, 0.0f);
        EXPECT_EQ(r.state.liquid, 0.0f);
        EXPECT_NEAR(r.state.frozen, 100.0, 1e-5);
        EXPECT_NEAR(r.state.depth, 396.0, 1e-3);
    }
    // No liquid water at -10 degrees: the cold content grows by z * 3.203593 * 10 * 0.25.
    {
        const SnowClassResult r = settle(example_class(), forcing(0.0f, -10.0f), example_parameters());
        const double c = cold_depth() * 3.203593 * 10.0 * 0.25;
        EXPECT_NEAR(r.state.liquid, -c, 1e-5);
        EXPECT_EQ(r.state.frozen, 100.0f);
        EXPECT_EQ(r.state.swe, 100.0f);
        EXPECT_EQ(r.state.depth, 400.0f);
    }
    // An old cold content of 2 mm: the pack is colder, the gain smaller and scaled by the share
    // of the pack the cold has not reached yet.
    {
        SnowClassState old = example_class();
        old.liquid = -2.0f;
        const SnowClassResult r = settle(old, forcing(0.0f, -10.0f), example_parameters());
        const double z = cold_depth();
        const double theta = -2.0 * 312.1495 / 100.0;
        double c = z * 3.203593 * (theta + 10.0) * 0.25;
        c = c - 1.0 * ((1.0 - std::sqrt(z / 0.4)) * c);
        EXPECT_NEAR(r.state.liquid, -2.0 - c, 1e-5);
        EXPECT_EQ(r.outflow, 0.0f);
        EXPECT_EQ(r.state.frozen, 100.0f);
    }
    // At or above 0 degrees nothing refreezes; the pack warms and its cold content shrinks.
    {
        SnowClassState old = example_class();
        old.liquid = -2.0f;
        const SnowClassResult r = settle(old, forcing(0.0f, 0.5f), example_parameters());
        const double z = cold_depth();
        double c = z * 3.203593 * (-2.0 * 312.1495 / 100.0) * 0.25;
        c = c - 1.0 * ((1.0 - std::sqrt(z / 0.4)) * c);
        EXPECT_NEAR(r.state.liquid, -2.0 - c, 1e-5);
        EXPECT_GT(r.state.liquid, -2.0f);
        EXPECT_LT(r.state.liquid, 0.0f);
        // Melt first fills the cold content.
        const SnowClassResult m = settle(old, forcing(3.0f, 0.5f), example_parameters());
        EXPECT_NEAR(m.state.liquid, 1.0, 1e-6);
        EXPECT_NEAR(m.state.frozen, 99.0, 1e-5);
    }
    // Without frozen water in the old pack (only new snow) the cold content does not grow.
    {
        const SnowClassResult r =
            settle(SnowClassState{}, forcing(0.0f, -10.0f, 0.0f, 10.0f, 100.0f), example_parameters());
        EXPECT_EQ(r.state.liquid, 0.0f);
        EXPECT_EQ(r.state.swe, 10.0f);
    }
}

TEST(SettleSnowClass, EvaporationIsLimitedByTheFrozenWater) {
    const SnowClassResult part = settle(example_class(), forcing(0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 2.0f),
                                                   example_parameters());
    EXPECT_EQ(part.evap, 2.0f);
    EXPECT_EQ(part.state.swe, 98.0f);
    // More potential evaporation than frozen water: the class evaporates completely and is emptied.
    const SnowClassResult all = settle(SnowClassState{3.0f, 12.0f, 0.25f, 0.0f, 3.0f},
                                                  forcing(0.0f, -1.0f, 0.0f, 1.0f, 10.0f, 50.0f), example_parameters());
    EXPECT_EQ(all.evap, 4.0f);
    EXPECT_EQ(all.outflow, 0.0f);
    EXPECT_EQ(all.cover, 0.0f);
    EXPECT_EQ(all.state.swe, 0.0f);
    EXPECT_EQ(all.state.depth, 0.0f);
    EXPECT_EQ(all.state.density, 0.0f);
    EXPECT_EQ(all.state.liquid, 0.0f);
    EXPECT_EQ(all.state.frozen, 0.0f);
}

TEST(SettleSnowClass, ClassThatMeltsAwayIsEmptiedAndItsWaterLeaves) {
    // 5 mm with 1 mm liquid, 20 mm of melt limited earlier to the 4 mm frozen, 2 mm of rain.
    const SnowClassResult r = settle(SnowClassState{5.0f, 20.0f, 0.25f, 1.0f, 4.0f},
                                                forcing(4.0f, 3.0f, 2.0f), example_parameters());
    EXPECT_EQ(r.outflow, 7.0f);
    EXPECT_EQ(r.cover, 0.0f);
    EXPECT_EQ(r.state.swe, 0.0f);
    EXPECT_EQ(r.state.frozen, 0.0f);
    EXPECT_GT(r.whc, 0.0f);
}

TEST(SettleSnowClass, DensityLimits) {
    // Depth melted down to nothing while water is left: density 0, the cap does not apply.
    // (A class whose frozen part is below its water equivalent less its liquid water, as a take-up
    // of transferred snow can leave it.)
    const SnowClassResult flat =
        settle(SnowClassState{10.0f, 20.0f, 0.5f, 0.0f, 5.0f}, forcing(5.0f, 1.0f), {0, 0.5f, 0.5f, 0, 1});
    EXPECT_EQ(flat.state.swe, 5.0f);
    EXPECT_LE(flat.state.depth, 0.0f);
    EXPECT_EQ(flat.state.density, 0.0f);
    // Rain soaking a thin pack above the largest density: capped, depth follows.
    const SnowClassResult capped =
        settle(SnowClassState{10.0f, 20.0f, 0.5f, 0.0f, 10.0f}, forcing(0.0f, 1.0f, 4.0f), {0, 0.5f, 0.5f, 0, 1});
    EXPECT_EQ(capped.state.density, 0.5f);
    EXPECT_EQ(capped.state.depth, capped.state.swe / 0.5f);
    EXPECT_NEAR(capped.state.swe, 14.0, 1e-5);
    EXPECT_NEAR(capped.state.liquid, 4.0, 1e-5);
}

}  // namespace
}  // namespace talven
