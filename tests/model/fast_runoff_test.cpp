// Fast-runoff reservoir: percolation B/TVS1 at all times, surface runoff (B - H)/TAB1 above the
// threshold H, constant inflow over the step, solved exactly including the threshold crossing.
// Checked against hand values and against a fine-step integration of the storage equation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "model/fast_runoff.hpp"
#include "model/zone_fixture.hpp"

using namespace talven;
using namespace talven::test;

namespace {

struct Fluxes {
    double runoff, perc, storage;
};

// Fourth-order Runge-Kutta integration in 64 bits of dB/dt = q - B/tvs - max(B - H, 0)/tab over
// the step, with the runoff and percolation volumes integrated alongside.
Fluxes reference(double B0, double recharge, double T, double tvs, double tab, double H) {
    const double q = recharge / T;
    auto rates = [&](double B, double& runoff, double& perc) {
        perc = B / tvs;
        runoff = std::max(B - H, 0.0) / tab;
        return q - perc - runoff;
    };
    const int n = 40000;
    const double dt = T / n;
    double B = B0, R = 0.0, P = 0.0;
    for (int i = 0; i < n; ++i) {
        double r1, p1, r2, p2, r3, p3, r4, p4;
        const double k1 = rates(B, r1, p1);
        const double k2 = rates(B + 0.5 * dt * k1, r2, p2);
        const double k3 = rates(B + 0.5 * dt * k2, r3, p3);
        const double k4 = rates(B + dt * k3, r4, p4);
        B += dt * (k1 + 2 * k2 + 2 * k3 + k4) / 6.0;
        R += dt * (r1 + 2 * r2 + 2 * r3 + r4) / 6.0;
        P += dt * (p1 + 2 * p2 + 2 * p3 + p4) / 6.0;
    }
    return {R, P, B};
}

class FastRunoff : public ZoneTest {
protected:
    static Fluxes run(float B0, float recharge, float T, float tvs, float tab, float H) {
        RDT(1) = T;
        TVS1_B(NZ) = tvs;
        TAB1_B(NZ) = tab;
        H1_B(NZ) = H;
        BW1ZON_B(NB, IZ) = B0;
        QVS0ZON_B(NB, IZ) = recharge;
        compute_fast_runoff(NB, IZ, 1);
        return {QAB1ZON_B(NB, IZ), QVS1ZON_B(NB, IZ), BW1ZON_B(NB, IZ)};
    }
    static void expect_reference(const Fluxes& got, const Fluxes& want, double scale) {
        EXPECT_NEAR(got.runoff, want.runoff, 1e-4 * std::abs(want.runoff) + 2e-6 * scale);
        EXPECT_NEAR(got.perc, want.perc, 1e-4 * std::abs(want.perc) + 2e-6 * scale);
        EXPECT_NEAR(got.storage, want.storage, 1e-4 * std::abs(want.storage) + 2e-6 * scale);
    }
};

// Water bodies and zones without percolation time bypass the reservoir.
TEST_F(FastRunoff, Bypasses) {
    struct Case {
        const char* name;
        int waterbody;
        float tvs;
        float recharge;
        float runoff, perc;
    } cases[] = {
        {"water body: all recharge runs off", 1, 10.0f, 4.0f, 4.0f, 0.0f},
        {"water body: negative recharge too", 1, 10.0f, -1.5f, -1.5f, 0.0f},
        {"percolation time 1e-5: all percolates", 0, 1e-5f, 4.0f, 0.0f, 4.0f},
        {"percolation time 0: all percolates", 0, 0.0f, 4.0f, 0.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WATERBODY_B(NB, IZ) = c.waterbody;
        const Fluxes f = run(7.0f, c.recharge, 24.0f, c.tvs, 5.0f, 10.0f);
        EXPECT_EQ(f.runoff, c.runoff);
        EXPECT_EQ(f.perc, c.perc);
        EXPECT_EQ(f.storage, 7.0f);
    }
    WATERBODY_B(NB, IZ) = 0;
}

// TVS1 = 10 h, TAB1 = 5 h, H = 10 mm, a day step.
TEST_F(FastRunoff, HandComputedCases) {
    // No inflow below the threshold: the storage only percolates, B0 (1 - e^(-T/TVS1)).
    Fluxes f = run(8.0f, 0.0f, 24.0f, 10.0f, 5.0f, 10.0f);
    EXPECT_EQ(f.runoff, 0.0f);
    EXPECT_NEAR(f.perc, 8.0 * (1.0 - std::exp(-2.4)), 2e-6);
    EXPECT_NEAR(f.storage, 8.0 * std::exp(-2.4), 2e-6);

    // From 5 mm with 2 mm/h inflow the storage tends to 20 mm and crosses the threshold at
    // tc = 10 ln((2 - 0.5)/(2 - 1)) = 4.05 h; above it tends to A/K = 4/0.3 mm.
    const double tc = 10.0 * std::log(1.5);
    const double p1 = 2.0 * tc - (1.0 - std::exp(-tc / 10.0)) * (20.0 - 5.0);
    const double d = 24.0 - tc, K = 0.3, A = 4.0;
    const double integral = A / K * d + (10.0 - A / K) * (1.0 - std::exp(-K * d)) / K;  // of B above tc
    f = run(5.0f, 48.0f, 24.0f, 10.0f, 5.0f, 10.0f);
    EXPECT_NEAR(f.runoff, (integral - 10.0 * d) / 5.0, 2e-5);
    EXPECT_NEAR(f.perc, p1 + integral / 10.0, 2e-5);
    EXPECT_NEAR(f.storage, A / K + (10.0 - A / K) * std::exp(-K * d), 2e-5);

    // The same inflow over 3 hours: the crossing would come after the end of the step.
    f = run(5.0f, 6.0f, 3.0f, 10.0f, 5.0f, 10.0f);
    EXPECT_EQ(f.runoff, 0.0f);
    EXPECT_NEAR(f.perc, 6.0 - (1.0 - std::exp(-0.3)) * 15.0, 2e-6);
}

// The cases of the two phases against the fine-step integration.
TEST_F(FastRunoff, ThresholdCrossingAgainstIntegration) {
    struct Case {
        const char* name;
        float B0, recharge, T;
    } cases[] = {
        {"above, falls to the threshold within the step", 30.0f, 0.0f, 24.0f},
        {"above, held above by the inflow", 30.0f, 48.0f, 24.0f},
        {"above, inflow exactly holds the threshold rate", 30.0f, 24.0f, 24.0f},
        {"at the threshold with rising inflow", 10.0f, 48.0f, 24.0f},
        {"below, rises above within the step", 5.0f, 48.0f, 24.0f},
        {"below, stays below", 5.0f, 12.0f, 24.0f},
        {"below, crossing cut at the end of the step", 5.0f, 6.0f, 3.0f},
        {"long step", 50.0f, 300.0f, 720.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fluxes f = run(c.B0, c.recharge, c.T, 10.0f, 5.0f, 10.0f);
        expect_reference(f, reference(c.B0, c.recharge, c.T, 10.0, 5.0, 10.0), c.B0 + c.recharge);
    }
}

// Over many random inputs: the fluxes agree with the integration, none is negative, and the new
// storage equals old storage + recharge - runoff - percolation.
TEST_F(FastRunoff, RandomInputsAgainstIntegration) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float steps[] = {1.0f, 24.0f, 168.0f};
    for (int n = 0; n < 150; ++n) {
        SCOPED_TRACE(n);
        const float T = steps[n % 3];
        const float tvs = 2.0f + 300.0f * u(rng);
        const float tab = 1.0f + 100.0f * u(rng);
        const float H = 40.0f * u(rng);
        const float B0 = 3.0f * H * u(rng) + (n % 7 == 0 ? H : 0.0f);
        const float recharge = (n % 5 == 0) ? 0.0f : 3.0f * T * u(rng) * u(rng);
        const Fluxes f = run(B0, recharge, T, tvs, tab, H);
        const double scale = B0 + recharge + 1.0;
        expect_reference(f, reference(B0, recharge, T, tvs, tab, H), 10.0 * scale);
        EXPECT_GE(f.runoff, 0.0);
        EXPECT_GE(f.perc, 0.0);
        EXPECT_NEAR(f.storage, (B0 + recharge) - (f.runoff + f.perc), 1e-6 * scale);
    }
}

}  // namespace
