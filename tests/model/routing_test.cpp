// Zone and subbasin routing: the linear routing reservoir against its analytic response, the lag,
// the four shapes of the upstream hydrograph, zones without reservoir, diversions with the repair
// of inconsistent settings, and the volume balance of a two-subbasin network over random steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/inflows.hpp"
#include "model/routing.hpp"
#include "model/routing_network.hpp"

using namespace talven;
using talven::test::RoutingNetwork;

namespace {

constexpr double kMmKm2 = 1000.00006;  // m3 per mm over one km2, as the model takes it

// The model's storage update for one segment of length d with inflow starting at I and slope s.
double storage_after(double W, double I, double s, double d, double K) {
    return I * K + s * d * d / (d / K + 1.0) + (W - I * K) * std::exp(-d / K);
}

// ---- one zone at the basin outlet ---------------------------------------------------------------

class SingleZone : public RoutingNetwork {
protected:
    static constexpr float kK = 5.0f;      // storage constant (h)
    static constexpr float kArea = 3.0f;   // km2
    static constexpr float kDepth = 2.0f;  // runoff depth of the pulse (mm)

    void SetUp() override {
        RoutingNetwork::SetUp();
        add_zone(1, 1, kArea, kK, 0, 0);
        RDT.fill(1.0f);
    }

    // Routes a pulse of kDepth mm in step 1 over n hourly steps; returns QSIM_T of every step.
    static std::vector<double> route_pulse(int n) {
        std::vector<double> out;
        for (int nd = 1; nd <= n; ++nd) {
            QABZON_B(1, 1) = nd == 1 ? kDepth : 0.0f;
            clear_step_inflows();
            route_subbasin(1, nd, QABZON_B);
            out.push_back(QSIM_T(1, nd));
        }
        return out;
    }

    // Response of an empty linear reservoir to a pulse entering during the first hour.
    static std::vector<double> pulse_response(int n) {
        const double P0 = kDepth * kMmKm2 * kArea;  // m3 in the first hour
        const double decay = std::exp(-1.0 / kK);
        std::vector<double> out;
        double W = P0 * kK * (1.0 - decay);
        out.push_back((P0 - W) / 3600.0);
        for (int nd = 2; nd <= n; ++nd) {
            const double Wn = W * decay;
            out.push_back((W - Wn) / 3600.0);
            W = Wn;
        }
        return out;
    }
};

// Without lag the pulse leaves as the response of a linear reservoir; a lag at or above the step
// length delays it by exactly one step (the own runoff enters only in the next step, and the
// first step carries no runoff of a step before it, whatever QABOLD held); a lag at or below 0 is
// no lag. All of the pulse comes out.
TEST_F(SingleZone, PulseResponseAndWholeStepLag) {
    struct Case {
        float tab5;
        int delay;
    } cases[] = {{0.0f, 0}, {-2.0f, 0}, {1.0f, 1}, {5.0f, 1}};
    const int n = 120;
    const std::vector<double> ref = pulse_response(n);
    const double P0 = kDepth * kMmKm2 * kArea;
    for (const Case& c : cases) {
        SCOPED_TRACE("TAB5 " + std::to_string(c.tab5));
        TAB5_B(1) = c.tab5;
        BW4ZON_B(1, 1) = 0.0f;
        QZU4ZONSTART_T(1, 1) = 0.0f;
        QABOLD(1, 1) = 1.0e6f;  // left over from an earlier run: step 1 must not use it
        const std::vector<double> got = route_pulse(n);
        double volume = 0.0;
        for (int i = 0; i < n; ++i) {
            const double want = i < c.delay ? 0.0 : ref[i - c.delay];
            EXPECT_NEAR(got[i], want, 1e-5 * P0 / 3600.0) << "step " << i + 1;
            volume += got[i] * 3600.0;
        }
        EXPECT_NEAR(volume, P0, 1e-5 * P0);
    }
}

// A lag of half a step: in step 1 the runoff enters in the second half only; in step 2 the
// runoff of step 1 keeps entering during the first half.
TEST_F(SingleZone, PulseWithHalfStepLag) {
    TAB5_B(1) = 0.5f;
    const int n = 100;
    const std::vector<double> got = route_pulse(n);

    const double P0 = kDepth * kMmKm2 * kArea;  // m3/h during step 1
    const double half = std::exp(-0.5 / kK);
    const double W1 = P0 * kK * (1.0 - half);
    const double W2 = (P0 * kK + (W1 - P0 * kK) * half) * half;
    std::vector<double> want = {(0.5 * P0 - W1) / 3600.0, (W1 - W2 + 0.5 * P0) / 3600.0};
    double W = W2;
    for (int nd = 3; nd <= n; ++nd) {
        const double Wn = W * half * half;
        want.push_back((W - Wn) / 3600.0);
        W = Wn;
    }
    double volume = 0.0;
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-5 * P0 / 3600.0) << "step " << i + 1;
        volume += got[i] * 3600.0;
    }
    EXPECT_NEAR(volume, P0, 1e-5 * P0);
}

// Constant upstream inflow and constant own runoff without lag: a constant input I, so the
// storage moves to I*K + (W0 - I*K)*exp(-RDT/K) and the outflow is I - (W' - W0)/RDT.
TEST_F(SingleZone, ConstantInflowApproachesSteadyState) {
    const float rdt = 2.0f;
    RDT.fill(rdt);
    TAB5_B(1) = 0.0f;
    const float upstream = 2.5f;  // m3/s
    const float depth = 0.8f;     // mm per step
    BW4ZON_B(1, 1) = 1000.0f;
    QZU4ZONSTART_T(1, 1) = upstream;

    const double I = upstream * 3600.0 + depth * kMmKm2 * kArea / rdt;  // m3/h
    double W = 1000.0;
    for (int nd = 1; nd <= 40; ++nd) {
        clear_step_inflows();
        QZU4ZON_T(1, 1) = upstream;
        QZU4ZONEND_T(1, 1) = upstream;
        QABZON_B(1, 1) = depth;
        route_subbasin(1, nd, QABZON_B);
        const double Wn = I * kK + (W - I * kK) * std::exp(-rdt / kK);
        const double out = (I - (Wn - W) / rdt) / 3600.0;
        EXPECT_NEAR(BW4ZON_B(1, 1), Wn, 1e-5 * I * kK) << "step " << nd;
        EXPECT_NEAR(QSIM_T(1, nd), out, 1e-5 * I / 3600.0) << "step " << nd;
        W = Wn;
    }
    EXPECT_NEAR(QSIM_T(1, 40), I / 3600.0, 1e-4 * I / 3600.0);  // steady state reached
}

// ---- a zone draining into a second zone ---------------------------------------------------------

class TwoZones : public RoutingNetwork {
protected:
    void SetUp() override {
        RoutingNetwork::SetUp();
        add_zone(1, 1, 1.0f, 2.0f, 1, 2);
        add_zone(1, 2, 1.0f, 0.0f, 0, 0);
        RDT.fill(1.0f);
    }
};

// A storage constant at or below 0.001 h means no reservoir: the mean upstream inflow and the own
// runoff of the step pass straight through (no lag), the storage keeps its value, and the same
// discharge reaches the downstream zone as its mean and end-of-step inflow.
TEST_F(TwoZones, NoReservoirPassesInflowAndOwnRunoffThrough) {
    const float tab4[] = {0.001f, 0.0f, -1.0f};
    for (float k : tab4) {
        SCOPED_TRACE("TAB4 " + std::to_string(k));
        TAB4_B(1) = k;
        TAB5_B(1) = 0.3f;
        RDT(3) = 0.5f;
        DFZON_B(1) = 2.0f;  // the subbasin areas stay 2 km2: the factor EZFL/DFGEB is 1
        EZFL_B(1) = 2.0f;
        DFGEB_B(1) = 2.0f;
        clear_step_inflows();
        BW4ZON_B(1, 1) = 123.0f;
        QABOLD(1, 1) = 9999.0f;  // own runoff of the step before: not used without reservoir
        QZU4ZONSTART_T(1, 1) = 1.0f;
        QZU4ZON_T(1, 1) = 4.0f;
        QZU4ZONEND_T(1, 1) = 7.0f;
        QABZON_B(1, 1) = 1.8f;  // 1.8 mm on 2 km2 in half an hour: 7200 m3/h, 2 m3/s
        route_subbasin(1, 3, QABZON_B);
        const double P = 1.8 * kMmKm2 * 2.0 / 0.5;
        EXPECT_NEAR(QAB4ZON_T(1, 1), 6.0, 1e-5);
        EXPECT_EQ(BW4ZON_B(1, 1), 123.0f);
        EXPECT_NEAR(QABOLD(1, 1), P, 1e-6 * P);
        EXPECT_EQ(QZU4ZONSTART_T(1, 1), 7.0f);
        EXPECT_NEAR(QZU4ZON_T(1, 2), 6.0, 1e-5);
        EXPECT_NEAR(QZU4ZONEND_T(1, 2), 6.0, 1e-5);
        EXPECT_NEAR(QSIM_T(1, 3), 6.0, 1e-5);
    }
}

// The upstream hydrograph within a step takes the shape the start value S, end value E and mean U
// select, and the step is cut at the lag L and the break time tb. Every case gives, by hand, the
// break time, the start and break values and the two slopes (m3/h, per hour; RDT = 1 h); the
// storage, outflow and end-of-step values follow from the segment scheme.
TEST_F(TwoZones, UpstreamHydrographShapesAndLagSplit) {
    struct Case {
        const char* name;
        float S, E, U;  // m3/s
        float L;        // h
        double tb, A, B, s1, s2;
    } cases[] = {
        {"ramp then flat, rising, lag before break", 0, 10, 7, 0.3f, 0.6, 0, 36000, 60000, 0},
        {"ramp then flat, rising, lag after break", 0, 10, 7, 0.8f, 0.6, 0, 36000, 60000, 0},
        {"ramp then flat, falling", 10, 0, 3, 0.8f, 0.6, 36000, 0, -60000, 0},
        {"flat then ramp, rising, lag before break", 0, 10, 3, 0.3f, 0.4, 0, 0, 0, 60000},
        {"flat then ramp, falling, lag after break", 10, 0, 7, 0.7f, 0.4, 36000, 36000, 0, -60000},
        {"peak at mid-step", 2, 4, 5, 0.3f, 0.5, 7200, 25200, 36000, -21600},
        {"trough at mid-step, lag after break", 4, 6, 4, 0.9f, 0.5, 14400, 10800, -7200, 21600},
        {"constant: mean far below both ends", 10, 10, 1, 0.3f, 1.0, 3600, 3600, 0, 0},
        {"constant: lag of the whole step", 10, 10, 1, 1.0f, 1.0, 3600, 3600, 0, 0},
    };
    const double K = 2.0, W0 = 5000.0, Pold = 1800.0;
    const float depth = 5.4f;  // mm on 1 km2 in 1 h
    const double P = depth * kMmKm2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_step_inflows();
        TAB5_B(1) = c.L;
        BW4ZON_B(1, 1) = static_cast<float>(W0);
        QABOLD(1, 1) = static_cast<float>(Pold);
        QABZON_B(1, 1) = depth;
        QZU4ZONSTART_T(1, 1) = c.S;
        QZU4ZON_T(1, 1) = c.U;
        QZU4ZONEND_T(1, 1) = c.E;
        route_subbasin(1, 2, QABZON_B);

        const double L = c.L;
        double W = W0;
        if (L <= c.tb) {
            W = storage_after(W, Pold + c.A, c.s1, L, K);
            W = storage_after(W, c.A + P, c.s1, c.tb - L, K);
            W = storage_after(W, c.B + P, c.s2, 1.0 - c.tb, K);
        } else {
            W = storage_after(W, Pold + c.A, c.s1, c.tb, K);
            W = storage_after(W, Pold + c.B, c.s2, L - c.tb, K);
            W = storage_after(W, c.B + P, c.s2, 1.0 - L, K);
        }
        const double out = ((1.0 - L) * P + (W0 - W) + c.U * 3600.0 + Pold * L) / 3600.0;
        EXPECT_NEAR(BW4ZON_B(1, 1), W, 2e-5 * (std::fabs(W) + 36000.0 * K));
        EXPECT_NEAR(QAB4ZON_T(1, 1), out, 1e-4);
        EXPECT_NEAR(QZU4ZON_T(1, 2), out, 1e-4);
        EXPECT_NEAR(QZU4ZONEND_T(1, 2), W / K / 3600.0, 1e-4);
        EXPECT_EQ(QZU4ZONSTART_T(1, 1), c.E);
        EXPECT_NEAR(QABOLD(1, 1), P, 1e-6 * P);
    }
}

// ---- diversions ---------------------------------------------------------------------------------

// Zone 1 takes a given upstream discharge, passes it on to zone 2 and diverts a share to zone 3,
// which drains into zone 2 as well and is routed between them; no zone has a reservoir or own
// runoff, so every discharge is known exactly.
class Diversion : public RoutingNetwork {
protected:
    void SetUp() override {
        RoutingNetwork::SetUp();
        add_zone(1, 1, 1.0f, 0.0f, 1, 2);
        add_zone(1, 2, 1.0f, 0.0f, 0, 0);
        add_zone(1, 3, 1.0f, 0.0f, 1, 2);
        set_order(1, {1, 3, 2});
        RDT.fill(1.0f);
    }

    static void route_with_upstream(float Q, int nd) {
        clear_step_inflows();
        QZU4ZON_T(1, 1) = Q;
        QZU4ZONEND_T(1, 1) = Q;
        route_subbasin(1, nd, QABZON_B);
    }
};

// The diverted discharge is the share above the threshold, at most the limit and at least 0; it
// arrives in the target zone in the same step, so the outlet keeps all the water. A limit below
// the threshold or a share above 1 switches the diversion off in the parameters for good.
TEST_F(Diversion, DivertedShareAndRepairOfInconsistentSettings) {
    struct Case {
        const char* name;
        float Q, lower, upper, ratio;
        double D;
        bool switched_off;
    } cases[] = {
        {"share above the threshold", 10, 4, 100, 0.5f, 3, false},
        {"limited to the largest diverted discharge", 10, 1, 2, 0.5f, 2, false},
        {"discharge at the threshold", 4, 4, 100, 0.5f, 0, false},
        {"discharge below the threshold", 3, 4, 100, 0.5f, 0, false},
        {"share of one", 10, 4, 100, 1.0f, 6, false},
        {"limit equal to the threshold", 10, 4, 4, 0.5f, 3, false},
        {"limit below the threshold", 10, 4, 2, 0.5f, 0, true},
        {"share above one", 10, 4, 100, 1.5f, 0, true},
        {"switched-off diversion", 10, 99998, 99998, 0, 0, false},
    };
    const int target = NZ_B(1, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        divert(1, 1, 1, 3, c.lower, c.upper, c.ratio);
        QDIV_T_N(target) = -7.0f;
        route_with_upstream(c.Q, 2);
        EXPECT_NEAR(QDIV_T_N(target), c.D, 1e-5);
        EXPECT_NEAR(QAB4ZON_T(1, 1), c.Q - c.D, 1e-5);
        EXPECT_NEAR(QZU4ZON_T(1, 3), c.D, 1e-5);
        EXPECT_NEAR(QZU4ZONEND_T(1, 3), c.D, 1e-5);
        EXPECT_NEAR(QAB4ZON_T(1, 3), c.D, 1e-5);  // arrived and passed on in the same step
        EXPECT_NEAR(QZU4ZON_T(1, 2), c.Q, 1e-5);     // the rest and the diverted share meet again
        EXPECT_NEAR(QZU4ZONEND_T(1, 2), c.Q, 1e-5);
        EXPECT_NEAR(QSIM_T(1, 2), c.Q, 1e-5);
        const int nz = NZ_B(1, 1);
        if (c.switched_off) {
            EXPECT_EQ(QDIV_LT_B(nz), 99998.0f);
            EXPECT_EQ(QDIV_UT_B(nz), 99998.0f);
            EXPECT_EQ(QDIV_RATIO_B(nz), 0.0f);
        } else {
            EXPECT_EQ(QDIV_LT_B(nz), c.lower);
            EXPECT_EQ(QDIV_UT_B(nz), c.upper);
            EXPECT_EQ(QDIV_RATIO_B(nz), c.ratio);
        }
    }
}

// Diversion settings without a target zone divert nothing and leave the diversion table alone.
TEST_F(Diversion, NoTargetDivertsNothing) {
    const int nz = NZ_B(1, 1);
    QDIV_LT_B(nz) = 4.0f;
    QDIV_UT_B(nz) = 100.0f;
    QDIV_RATIO_B(nz) = 0.5f;
    QDIV_T_N.fill(-7.0f);
    route_with_upstream(10.0f, 2);
    EXPECT_NEAR(QAB4ZON_T(1, 1), 10.0, 1e-5);
    EXPECT_EQ(QZU4ZON_T(1, 3), 0.0f);
    EXPECT_EQ(QZU4ZONEND_T(1, 3), 0.0f);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(QDIV_T_N(k), -7.0f);
}

// The zone at the basin outlet passes nothing on and diverts nothing, and its settings are not
// touched; QSIM_T is its whole outflow.
TEST_F(Diversion, BasinOutletNeitherDivertsNorRepairs) {
    divert(1, 2, 1, 3, 4.0f, 2.0f, 0.5f);  // inconsistent, but never looked at
    route_with_upstream(10.0f, 2);
    const int nz = NZ_B(1, 2);
    EXPECT_EQ(QDIV_LT_B(nz), 4.0f);
    EXPECT_EQ(QDIV_UT_B(nz), 2.0f);
    EXPECT_EQ(QDIV_RATIO_B(nz), 0.5f);
    EXPECT_NEAR(QSIM_T(1, 2), 10.0, 1e-5);
}

// The outlet zone of an upstream subbasin passes its outflow after the diverted share into the
// receiving zone of the subbasin downstream, and that share is its QSIM_T.
TEST_F(RoutingNetwork, SubbasinOutletFeedsDownstreamSubbasin) {
    add_zone(1, 1, 1.0f, 0.0f, 2, 2);
    add_zone(2, 1, 1.0f, 0.0f, 2, 2);
    add_zone(2, 2, 1.0f, 0.0f, 0, 0);
    divert(1, 1, 2, 1, 1.0f, 100.0f, 0.25f);
    RDT.fill(1.0f);
    QZU4ZON_T(1, 1) = 9.0f;
    QZU4ZONEND_T(1, 1) = 9.0f;
    route_subbasin(1, 4, QABZON_B);
    EXPECT_NEAR(QSIM_T(1, 4), 7.0, 1e-5);
    EXPECT_NEAR(QZU4ZON_T(2, 2), 7.0, 1e-5);
    EXPECT_NEAR(QZU4ZON_T(2, 1), 2.0, 1e-5);
    route_subbasin(2, 4, QABZON_B);
    EXPECT_NEAR(QSIM_T(2, 4), 9.0, 1e-5);
}

// A subbasin number without zones is left alone.
TEST_F(RoutingNetwork, SubbasinWithoutZonesIsSkipped) {
    add_zone(1, 1, 1.0f, 1.0f, 0, 0);
    NB_COUNT = 3;
    RDT.fill(1.0f);
    QSIM_T(2, 1) = -3.0f;
    route_subbasin(2, 1, QABZON_B);
    EXPECT_EQ(QSIM_T(2, 1), -3.0f);
}

// ---- volume balance -----------------------------------------------------------------------------

// Two subbasins of four zones, with reservoirs of different constants and some without, lags
// below and above the step length, a diversion into the downstream subbasin and one within it,
// and two additional-inflow series. Over many random steps of random length, the water that
// leaves the basin in a step is the own runoff that entered (this step's after the lag, the
// previous step's during it) plus the additional inflow, less the growth of the routing storage.
TEST_F(RoutingNetwork, VolumeBalanceOverRandomSteps) {
    add_zone(1, 1, 2.5f, 2.0f, 1, 3);
    add_zone(1, 2, 1.2f, 0.0f, 1, 3);
    add_zone(1, 3, 4.0f, 5.0f, 1, 4);
    add_zone(1, 4, 0.7f, 1.5f, 2, 2);
    add_zone(2, 1, 3.3f, 3.0f, 2, 2);
    add_zone(2, 2, 1.1f, 0.5f, 2, 4);
    add_zone(2, 3, 2.2f, 0.001f, 2, 4);
    add_zone(2, 4, 0.9f, 8.0f, 0, 0);
    divert(1, 1, 2, 3, 0.5f, 3.0f, 0.4f);
    divert(2, 1, 2, 3, 0.2f, 1.0f, 0.7f);
    TAB5_B(1) = 0.7f;
    TAB5_B(2) = 3.0f;
    ADDFLUXCONT = 1;
    TONB_QADD(1) = 1;
    TONZ_QADD(1) = NZ_B(1, 2);
    TONB_QADD(2) = 2;
    TONZ_QADD(2) = NZ_B(2, 3);

    std::mt19937 rng(20240611u);
    std::uniform_real_distribution<float> step_length(0.25f, 24.0f), depth(0.0f, 5.0f), inflow(0.0f, 3.0f),
        start_storage(0.0f, 20000.0f), unit(0.0f, 1.0f);
    for (int nb = 1; nb <= 2; ++nb)
        for (int iz = 1; iz <= 4; ++iz) BW4ZON_B(nb, iz) = start_storage(rng);

    const auto routing_storage = [] {
        double w = 0.0;
        for (int nb = 1; nb <= 2; ++nb)
            for (int iz = 1; iz <= 4; ++iz) w += BW4ZON_B(nb, iz);
        return w;
    };
    const double storage_start = routing_storage();

    const int steps = 2000;
    std::vector<double> previous_runoff(9, 0.0);  // own runoff of the step before, m3/h, by NZ
    double total_out = 0.0, total_in = 0.0, largest_gap = 0.0;
    for (int nd = 1; nd <= steps; ++nd) {
        const double rdt = RDT(nd) = step_length(rng);
        QADDINFLOW(1, nd) = inflow(rng);
        QADDINFLOW(2, nd) = unit(rng) < 0.5f ? 0.0f : inflow(rng);
        const double storage_before = routing_storage();
        double in = 0.0;
        for (int nb = 1; nb <= 2; ++nb) {
            for (int iz = 1; iz <= 4; ++iz) {
                QABZON_B(nb, iz) = unit(rng) < 0.3f ? 0.0f : depth(rng);
                const int nz = NZ_B(nb, iz);
                const double P = QABZON_B(nb, iz) * kMmKm2 * DFZON_B(nz) * EZFL_B(nb) / (DFGEB_B(nb) * rdt);
                if (TAB4_B(nz) <= 0.001f) {
                    in += P * rdt;
                } else {
                    const double L = std::min(std::max(static_cast<double>(TAB5_B(nb)), 0.0), rdt);
                    in += P * (rdt - L) + previous_runoff[nz] * L;
                }
                previous_runoff[nz] = P;
            }
        }
        in += (static_cast<double>(QADDINFLOW(1, nd)) + QADDINFLOW(2, nd)) * 3600.0 * rdt;

        clear_step_inflows();
        add_addflux_inflows(nd);
        route_subbasin(1, nd, QABZON_B);
        route_subbasin(2, nd, QABZON_B);

        const double storage_after_step = routing_storage();
        const double out = QSIM_T(2, nd) * 3600.0 * rdt;
        const double gap = out - (in - (storage_after_step - storage_before));
        const double scale = in + std::fabs(storage_before) + std::fabs(storage_after_step);
        largest_gap = std::max(largest_gap, std::fabs(gap) / scale);
        total_out += out;
        total_in += in;
    }
    EXPECT_LT(largest_gap, 1e-5);
    const double storage_change = routing_storage() - storage_start;
    EXPECT_NEAR(total_out, total_in - storage_change, 1e-5 * total_in);
}

}  // namespace
