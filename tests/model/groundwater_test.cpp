// Interflow and base-flow reservoirs: the six flow regimes against an independent fine-step
// integration, hand-computed cases, the water balance over random inputs, the bypass of the
// interflow reservoir, the crossing-time search and the two failure stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "control/format_text.hpp"
#include "model/groundwater.hpp"
#include "model/reservoir_reference.hpp"
#include "model/stop_console.hpp"
#include "model/zone_fixture.hpp"

using namespace talven;
using namespace talven::test;

namespace {

struct Outcome {
    float W2, W3, interflow, perc, excess, base;
};

// Percolation constant T = 20 h, interflow constant 10 h, threshold 10 mm, capacity 40 mm;
// base flow 24 mm/day at the cap with TAB3 = 100 h: cap C3 = 100 mm, base flow there r3 = 1 mm/h.
class Groundwater : public ZoneTest {
protected:
    void SetUp() override {
        ZoneTest::SetUp();
        TVS2_B(NZ) = 20.0f;
        TAB2_B(NZ) = 10.0f;
        H2_B(NZ) = 10.0f;
        PEX2_B(NZ) = 40.0f;
        TAB3_B(NZ) = 100.0f;
        PEX3_B(NZ) = 24.0f;
        TSOILZON_B(NB, IZ) = 5.0f;
    }
    static Outcome run(float W2, float W3, float inflow, float rdt = 24.0f, int nd = 1) {
        RDT(nd) = rdt;
        BW2ZON_B(NB, IZ) = W2;
        BW3ZON_B(NB, IZ) = W3;
        QVS1ZON_B(NB, IZ) = inflow;
        compute_groundwater_flow(NB, IZ, nd);
        return {BW2ZON_B(NB, IZ), BW3ZON_B(NB, IZ), QAB2ZON_B(NB, IZ),
                QVS2ZON_B(NB, IZ), QEX2ZON_B(NB, IZ), QAB3ZON_B(NB, IZ)};
    }
    // Storage change minus the booked fluxes of one step (positive = water appeared).
    static double leak(float W2, float W3, float inflow, const Outcome& o) {
        return (double(o.W2) + o.W3 - W2 - W3) - (double(inflow) - o.interflow - o.excess - o.base);
    }
    static ReservoirParams params() {
        const double c3 = (PEX3_B(NZ) * 0.041666668f) * TAB3_B(NZ);
        return {TVS2_B(NZ), TAB2_B(NZ), TAB3_B(NZ), H2_B(NZ), PEX2_B(NZ), c3, c3 / TAB3_B(NZ),
                TVS2_B(NZ) <= 1e-5f};
    }
};

// Each scenario starts in one regime and, with a change of inflow half way, passes into others.
// The sums of the fluxes over all steps and the final storages agree with the integration to a
// relative 1e-3 (0.005 mm for values near zero).
TEST_F(Groundwater, SixRegimesAgainstIntegration) {
    struct Phase {
        int steps;
        float inflow;  // mm per hourly step
    };
    struct Case {
        const char* name;
        float H2, TVS2;
        float W2, W3;
        std::vector<Phase> phases;
    } cases[] = {
        {"1: below threshold and cap", 10.0f, 20.0f, 5.0f, 20.0f, {{36, 0.3f}, {36, 0.0f}}},
        {"2: interflow, then falling to regime 1", 10.0f, 20.0f, 20.0f, 20.0f, {{36, 2.0f}, {36, 0.0f}}},
        {"3: full interflow reservoir, then 6, then 5", 10.0f, 20.0f, 40.0f, 20.0f, {{64, 8.0f}, {32, 1.0f}}},
        {"4: base flow at the cap, rising to 5, then falling to 4 and 1", 30.0f, 20.0f, 25.0f, 100.0f,
         {{36, 1.2f}, {48, 0.5f}}},
        {"5: interflow with the cap, rising to 6", 10.0f, 20.0f, 30.0f, 100.0f, {{36, 2.5f}, {36, 5.0f}}},
        {"6: both full, then draining through 5, 4 and 1", 10.0f, 20.0f, 40.0f, 100.0f, {{24, 6.0f}, {72, 0.0f}}},
        {"1 to 4: the base-flow reservoir fills up", 40.0f, 20.0f, 30.0f, 90.0f, {{48, 2.0f}}},
        {"bypass: filling to the cap and leaving it", 10.0f, 0.0f, 7.0f, 80.0f, {{48, 1.5f}, {48, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        H2_B(NZ) = c.H2;
        TVS2_B(NZ) = c.TVS2;
        const ReservoirParams p = params();
        ReservoirState ref{c.W2, c.W3, false};
        const double supply = p.bypass ? c.phases[0].inflow : c.W2 / p.T;
        ref.capped = ref.W3 >= p.C3 && supply >= p.r3;
        ReservoirFluxes want;
        double interflow = 0.0, perc = 0.0, excess = 0.0, base = 0.0;
        float W2 = c.W2, W3 = c.W3;
        for (const Phase& ph : c.phases)
            for (int n = 0; n < ph.steps; ++n) {
                const Outcome o = run(W2, W3, ph.inflow, 1.0f);
                W2 = o.W2;
                W3 = o.W3;
                interflow += o.interflow;
                perc += o.perc;
                excess += o.excess;
                base += o.base;
                reference_step(p, ph.inflow, 1.0, ref, want);
            }
        auto near = [](double got, double ref) { return std::abs(got - ref) <= 1e-3 * std::abs(ref) + 0.005; };
        EXPECT_PRED2(near, W2, ref.W2);
        EXPECT_PRED2(near, W3, ref.W3);
        EXPECT_PRED2(near, interflow, want.interflow);
        EXPECT_PRED2(near, perc, p.bypass ? want.perc : want.perc);
        EXPECT_PRED2(near, excess, want.excess);
        EXPECT_PRED2(near, base, want.base);
    }
    H2_B(NZ) = 10.0f;
    TVS2_B(NZ) = 20.0f;
}

TEST_F(Groundwater, HandComputedCases) {
    // No inflow, below threshold and cap: the interflow reservoir only percolates, W2 e^(-24/20)
    // remaining; no interflow or excess; the base-flow reservoir drains.
    Outcome o = run(8.0f, 20.0f, 0.0f);
    EXPECT_NEAR(o.W2, 8.0 * std::exp(-1.2), 1e-5);
    EXPECT_NEAR(o.perc, 8.0 * (1.0 - std::exp(-1.2)), 1e-5);
    EXPECT_EQ(o.interflow, 0.0f);
    EXPECT_EQ(o.excess, 0.0f);
    EXPECT_NEAR(o.base, o.perc + 20.0f - o.W3, 1e-5);
    EXPECT_GT(o.W3, 20.0 * std::exp(-0.24));  // fed by the percolation

    // Frozen soil (0 degrees C counts as frozen): percolation a thousand times slower.
    TSOILZON_B(NB, IZ) = 0.0f;
    o = run(8.0f, 20.0f, 0.0f);
    EXPECT_NEAR(o.W2, 8.0 * std::exp(-24.0 / 20000.0), 1e-5);
    EXPECT_NEAR(o.perc, 8.0 * (1.0 - std::exp(-24.0 / 20000.0)), 1e-6);
    TSOILZON_B(NB, IZ) = 5.0f;

    // Both reservoirs full with a large inflow: held there; interflow (40 - 10)/10 = 3 mm/h, base
    // flow at the cap 1 mm/h (24 mm/day), the rest of 10 mm/h leaves as excess.
    o = run(40.0f, 100.0f, 240.0f);
    EXPECT_FLOAT_EQ(o.W2, 40.0f);
    EXPECT_FLOAT_EQ(o.W3, 100.0f);
    EXPECT_FLOAT_EQ(o.interflow, 72.0f);
    EXPECT_FLOAT_EQ(o.perc, 24.0f);
    EXPECT_FLOAT_EQ(o.base, 24.0f);
    EXPECT_FLOAT_EQ(o.excess, 144.0f);

    // A storage at the threshold has no interflow; at the cap it is held there.
    o = run(10.0f, 50.0f, 0.0f);
    EXPECT_EQ(o.interflow, 0.0f);
    H2_B(NZ) = 30.0f;
    o = run(25.0f, 100.0f, 1.2f * 24.0f);  // W2 rises 0.2 mm/h and stays below the threshold
    EXPECT_FLOAT_EQ(o.W3, 100.0f);
    EXPECT_NEAR(o.base, 24.0f, 1e-4f);
    EXPECT_NEAR(o.W2, 29.8f, 1e-4f);
    // Within 1e-4 mm below the cap counts as at the cap: the same step.
    const Outcome near_cap = run(25.0f, 100.0f - 5e-5f, 1.2f * 24.0f);
    EXPECT_FLOAT_EQ(near_cap.W3, 100.0f);
    EXPECT_NEAR(near_cap.base, 24.0f, 1e-4f);
    EXPECT_NEAR(near_cap.W2, 29.8f, 1e-4f);
    H2_B(NZ) = 10.0f;
}

// Storages found above their capacity are set to it; the difference is booked in no flux.
TEST_F(Groundwater, StoragesAboveCapacity) {
    struct Case {
        const char* name;
        float W2, W3, inflow;
        float over;  // water above the capacities at the start
    } cases[] = {
        {"interflow reservoir above its capacity (regime 3)", 45.0f, 20.0f, 240.0f, 5.0f},
        {"both above (regime 6)", 43.0f, 120.0f, 240.0f, 23.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run(c.W2, c.W3, c.inflow);
        EXPECT_FLOAT_EQ(o.W2, 40.0f);
        EXPECT_NEAR(leak(c.W2, c.W3, c.inflow, o), -c.over, 1e-4);
    }
}

// A water body passes its whole inflow on as excess; its storages are not touched.
TEST_F(Groundwater, WaterBody) {
    WATERBODY_B(NB, IZ) = 1;
    const Outcome o = run(12.0f, 30.0f, 7.5f);
    WATERBODY_B(NB, IZ) = 0;
    EXPECT_EQ(o.excess, 7.5f);
    EXPECT_EQ(o.interflow, 0.0f);
    EXPECT_EQ(o.perc, 0.0f);
    EXPECT_EQ(o.base, 0.0f);
    EXPECT_EQ(o.W2, 12.0f);
    EXPECT_EQ(o.W3, 30.0f);
}

// Percolation time 1e-5 h or less: the inflow goes straight to the base-flow reservoir.
TEST_F(Groundwater, BypassOfTheInterflowReservoir) {
    TVS2_B(NZ) = 1e-5f;
    // Below the cap all inflow percolates; the base-flow reservoir is a linear reservoir with
    // constant inflow 0.5 mm/h: W3 = 50 + (20 - 50) e^(-0.24).
    Outcome o = run(12.0f, 20.0f, 12.0f);
    EXPECT_EQ(o.W2, 12.0f);
    EXPECT_EQ(o.interflow, 0.0f);
    EXPECT_EQ(o.excess, 0.0f);
    EXPECT_EQ(o.perc, 12.0f);
    const double w3 = 50.0 + (20.0 - 50.0) * std::exp(-0.24);
    EXPECT_NEAR(o.W3, w3, 1e-4);
    EXPECT_NEAR(o.base, 12.0 + 20.0 - w3, 1e-4);

    // At the cap with more inflow than it passes: base flow 1 mm/h, the rest is excess.
    o = run(12.0f, 100.0f, 60.0f);
    EXPECT_FLOAT_EQ(o.W3, 100.0f);
    EXPECT_FLOAT_EQ(o.base, 24.0f);
    EXPECT_FLOAT_EQ(o.excess, 36.0f);
    EXPECT_FLOAT_EQ(o.perc, 24.0f);

    // Filling up within the step: the cap is reached after 100 ln((1.5 - 0.95)/(1.5 - 1)) hours.
    const double tc = 100.0 * std::log(0.55 / 0.5);
    o = run(0.0f, 95.0f, 36.0f);
    EXPECT_FLOAT_EQ(o.W3, 100.0f);
    EXPECT_NEAR(o.excess, 0.5 * (24.0 - tc), 1e-4);
    EXPECT_NEAR(o.base, 36.0 - o.excess - 5.0, 1e-4);
}

// The rounding case: after the sub-step that reaches the cap the storage can be one unit in the
// last place below it; the step must still finish, holding the storage at the cap.
TEST_F(Groundwater, BypassFinishesOneUlpBelowTheCap) {
    TVS2_B(NZ) = 0.0f;
    struct Case {
        const char* name;
        float TAB3;
        float inflow;  // mm per day step
    } cases[] = {
        {"cap 3 mm, within 1e-4 mm", 3.0f, 36.0f},
        {"cap 100 mm, within 1e-4 mm", 100.0f, 36.0f},
        {"cap 10000 mm, ratio rounds to 1 exactly", 10000.0f, 2400.0f},
        {"cap 10000 mm, ratio just above 1", 10000.0f, 48.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAB3_B(NZ) = c.TAB3;
        const float cap = (PEX3_B(NZ) * 0.041666668f) * c.TAB3;  // r3 = 1 mm/h
        const float below = std::nextafter(cap, 0.0f);
        const Outcome o = run(0.0f, below, c.inflow);
        EXPECT_EQ(o.W3, cap);
        EXPECT_NEAR(o.base, 24.0f, 1e-3f * 24.0f);
        EXPECT_NEAR(o.excess, c.inflow - 24.0f, 1e-3f * c.inflow);
    }
}

// Results that are negative or not a number are stored as 0.
TEST_F(Groundwater, NegativeAndNotANumberStoredAsZero) {
    for (float inflow : {NaN, -50.0f}) {
        SCOPED_TRACE(inflow);
        const Outcome o = run(0.0f, 0.0f, inflow);
        for (float v : {o.W2, o.W3, o.interflow, o.perc, o.excess, o.base}) {
            EXPECT_FALSE(std::isnan(v));
            EXPECT_GE(v, 0.0f);
        }
        EXPECT_EQ(o.W2, 0.0f);
        EXPECT_EQ(o.perc, 0.0f);
    }
}

// Over many random states, parameters and inflows: every step finishes, no result is negative,
// the storages stay within their limits, and the water balance closes except for the unbooked
// 0.001 mm shifts at switches and the tolerance of the crossing search.
TEST_F(Groundwater, RandomInputsCloseTheWaterBalance) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float steps[] = {1.0f, 3.0f, 24.0f, 168.0f, 720.0f};
    double worst = 0.0;
    for (int n = 0; n < 20000; ++n) {
        const float rdt = steps[n % 5];
        TVS2_B(NZ) = (n % 11 == 0) ? 0.0f : 2.0f + 500.0f * u(rng);
        TAB2_B(NZ) = 1.0f + 200.0f * u(rng);
        H2_B(NZ) = 50.0f * u(rng);
        PEX2_B(NZ) = H2_B(NZ) + 1.0f + 100.0f * u(rng);
        TAB3_B(NZ) = 5.0f + 2000.0f * u(rng);
        PEX3_B(NZ) = 0.5f + 20.0f * u(rng);
        TSOILZON_B(NB, IZ) = (n % 7 == 0) ? -1.0f : 4.0f;
        const float c3 = (PEX3_B(NZ) * 0.041666668f) * TAB3_B(NZ);
        float W2 = PEX2_B(NZ) * u(rng), W3 = c3 * u(rng);
        if (n % 13 == 0) W2 = PEX2_B(NZ);
        if (n % 17 == 0) W3 = c3;
        if (n % 19 == 0) W2 = H2_B(NZ);
        const float inflow = (n % 6 == 0) ? 0.0f : 4.0f * rdt * u(rng) * u(rng);
        const Outcome o = run(W2, W3, inflow, rdt);
        for (float v : {o.W2, o.W3, o.interflow, o.perc, o.excess, o.base}) ASSERT_GE(v, 0.0f) << n;
        ASSERT_LE(o.W2, std::max(PEX2_B(NZ), W2) + 0.001f) << n;
        ASSERT_LE(o.W3, c3 + 0.01f) << n;
        const double scale = 1e-5 * (double(W2) + W3 + inflow);
        const double l = std::abs(leak(W2, W3, inflow, o));
        worst = std::max(worst, l - scale);
        ASSERT_LE(l, 0.005 + scale) << n;
        ASSERT_NEAR(o.perc + o.excess, TVS2_B(NZ) <= 1e-5f ? inflow : o.perc + o.excess, 1e-5 * inflow + 1e-6);
    }
    RecordProperty("worst_unbooked_mm", std::to_string(worst));
}

// The crossing-time search on the base-flow storage of regime 1 (a = 1/T, c = 1, H = 0, TA = 1).
TEST_F(Groundwater, CrossingTimeSearch) {
    const double a = 1.0 / 20.0, b = 1.0 / 100.0;
    const float q = 2.0f, W2 = 60.0f, W3 = 95.0f, cap = 100.0f;
    auto f = [&](double t) {
        const double F = std::exp(-a * t), G = std::exp(-b * t);
        return W3 * G + (1.0 - G) / (b * t) * (q * (t - (1.0 - F) / a) + W2 * (1.0 - F));
    };
    // Root by plain bisection in 64 bits.
    double lo = 1e-9, hi = 24.0;
    ASSERT_LT(f(lo), cap);
    ASSERT_GT(f(hi), cap);
    for (int i = 0; i < 200; ++i) (f(0.5 * (lo + hi)) > cap ? hi : lo) = 0.5 * (lo + hi);
    float t = 24.0f;
    solve_ingwflow_crossing(t, a, b, 1.0f, 0.0f, 1.0f, cap, W2, W3, q, NB, IZ, 1);
    EXPECT_GT(t, 0.0f);
    EXPECT_LT(t, 24.0f);
    EXPECT_NEAR(f(t), cap, 0.001);
    EXPECT_NEAR(t, lo, 0.001 / 0.5);  // the storage rises by more than 0.5 mm/h there

    // Staying below the target for the whole interval gives the interval unchanged.
    t = 2.0f;
    solve_ingwflow_crossing(t, a, b, 1.0f, 0.0f, 1.0f, cap, W2, W3, q, NB, IZ, 1);
    EXPECT_EQ(t, 2.0f);
    // Within 0.0001 mm of the target: reached at once.
    t = 24.0f;
    solve_ingwflow_crossing(t, a, b, 1.0f, 0.0f, 1.0f, cap, W2, cap - 5e-5f, q, NB, IZ, 1);
    EXPECT_EQ(t, 0.0f);
}

// A storage that is not a number fits no regime: the report, a wait for the Enter key, a stop.
TEST_F(Groundwater, NoRegimeStops) {
    const auto dir = death_test_folder("groundwater-no-regime");
    const std::string out = (dir / "stdout.txt").string();
    ThreadsafeDeathTests style;
    NHOUR(4) = 6;
    NDAY(4) = 17;
    NMONTH(4) = NM;
    NYEAR(4) = 1999;
    EXPECT_EXIT(
        {
            child_console(out, "\n", false);
            ETAIZON_B(NB, IZ) = 0.25f;
            run(NaN, 30.0f, 5.0f, 24.0f, 4);
        },
        ::testing::ExitedWithCode(1), "");
    const std::string text = talven::testing::read_file(out);
    const std::string want = " ERROR: cannot determine case of ingwflow.\n NB, IZ, ND, case_nd-1: " + fmt::free_int(NB) +
                             fmt::free_int(IZ) + fmt::free_int(4) + "\n " + fmt::free_real(NaN) +
                             fmt::free_real(30.0f) + fmt::free_real(NaN) + fmt::free_real(30.0f) +
                             fmt::free_real(10.0f) + fmt::free_real(40.0f) + fmt::free_real(100.0f) + "\n " +
                             fmt::free_real(0.25f) + "\n " + fmt::free_int(6) + fmt::free_int(17) +
                             fmt::free_int(NM) + fmt::free_int(1999) + "\n";
    EXPECT_EQ(text, want);
}

// A search that does not converge: the report, "output/errorfile.txt", and a wait for the Enter key
// (with the console input held open the child waits, and the input watcher's own signal ends it
// once it does).
TEST_F(Groundwater, FailedSearchReportsAndWaits) {
    const auto dir = death_test_folder("groundwater-search");
    std::filesystem::create_directories(dir / "output");
    std::filesystem::current_path(dir);
    const std::string out = (dir / "stdout.txt").string();
    ThreadsafeDeathTests style;
    auto search = [] {
        float t = 10.0f;
        solve_ingwflow_crossing(t, 0.05, 0.01, 1.0f, 0.0f, 1.0f, 100.0f, NaN, 90.0f, 2.0f, NB, IZ, 9);
    };
    EXPECT_EXIT(
        {
            child_console(out, "", true);
            search();
        },
        ::testing::KilledBySignal(WAITING_FOR_INPUT_SIGNAL), "");
    const std::string text = talven::testing::read_file(out);
    EXPECT_EQ(text.rfind(" ERROR: Cannot find solution for ingwflow.\n NB, IZ, ND:" + fmt::free_int(NB) +
                             fmt::free_int(IZ) + fmt::free_int(9) + "\n N, T, BW3, PEX3:" + fmt::free_int(101),
                         0),
              0u)
        << text;
    EXPECT_NE(text.find(fmt::free_real(100.0f) + "\n"), std::string::npos) << text;
    EXPECT_EQ(talven::testing::read_file(dir / "output" / "errorfile.txt"),
              "ERROR: Cannot find solution for ingwflow.\n\n");

    // With the Enter key the program ends with the error status.
    std::filesystem::remove(dir / "output" / "errorfile.txt");
    EXPECT_EXIT(
        {
            child_console(out, "\n", false);
            search();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(std::filesystem::exists(dir / "output" / "errorfile.txt"));
}

}  // namespace
