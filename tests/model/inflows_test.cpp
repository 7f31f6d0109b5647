// Inflows from outside the simulated zones: the QSim discharge of subbasins that are not
// simulated and the additional-inflow series, added into the receiving zones before the routing
// and routed there in the same step.
#include <gtest/gtest.h>

#include "model/inflows.hpp"
#include "model/routing.hpp"
#include "model/routing_network.hpp"

using namespace talven;
using talven::test::RoutingNetwork;

namespace {

// Subbasin 1 (not simulated) drains into zone 1 of subbasin 3; subbasin 2 (not simulated) drains
// out of the basin; subbasin 3 (simulated) is the basin outlet; subbasin 4 has no zones.
class Inflows : public RoutingNetwork {
protected:
    void SetUp() override {
        RoutingNetwork::SetUp();
        add_zone(1, 1, 1.0f, 2.0f, 1, 2);
        add_zone(1, 2, 1.0f, 2.0f, 3, 1);
        add_zone(2, 1, 1.0f, 2.0f, 0, 0);
        add_zone(3, 1, 1.0f, 0.0f, 3, 2);
        add_zone(3, 2, 1.0f, 0.0f, 0, 0);
        BASIN_SIM(1) = 0;
        BASIN_SIM(2) = 0;
        NB_COUNT = 4;
        RDT.fill(1.0f);
    }

    // Sets both accumulators of every zone of the network to v.
    static void preset_accumulators(float v) {
        for (int nb = 1; nb <= 3; ++nb)
            for (int iz = 1; iz <= IZONE_B(nb); ++iz) {
                QZU4ZON_T(nb, iz) = v;
                QZU4ZONEND_T(nb, iz) = v;
            }
    }
};

// Only a not-simulated subbasin that drains into the basin delivers its QSim value, and only when
// the QSim file is used; a negative value is added unchanged and lowers the inflow of the receiving
// zone by that amount. QSIM_T of a not-simulated subbasin is what it delivered; a simulated
// subbasin's QSIM_T is left to the routing.
TEST_F(Inflows, QsimDischargeOfNotSimulatedSubbasins) {
    struct Case {
        const char* name;
        int flag;
        float q1;         // QSim value of subbasin 1
        float delivered;  // into zone 1 of subbasin 3
    } cases[] = {
        {"QSim file used", 1, 5.0f, 5.0f},
        {"negative value", 1, -999.0f, -999.0f},
        {"negative value below the inflow already there", 1, -0.25f, -0.25f},
        {"QSim file not used", 0, 5.0f, 0.0f},
    };
    const int nd = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSIM_FLAG = c.flag;
        QSIMINFLOW(1, nd) = c.q1;
        QSIMINFLOW(2, nd) = 7.0f;   // drains out of the basin
        QSIMINFLOW(3, nd) = 11.0f;  // simulated
        QSIMINFLOW(4, nd) = 13.0f;  // no zones
        QSIM_T.fill(-1.0f);
        preset_accumulators(1.5f);
        add_qsim_inflows(nd);

        EXPECT_EQ(QZU4ZON_T(3, 1), 1.5f + c.delivered);
        EXPECT_EQ(QZU4ZONEND_T(3, 1), 1.5f + c.delivered);
        for (int nb = 1; nb <= 3; ++nb)
            for (int iz = 1; iz <= IZONE_B(nb); ++iz) {
                if (nb == 3 && iz == 1) continue;
                EXPECT_EQ(QZU4ZON_T(nb, iz), 1.5f) << nb << " " << iz;
                EXPECT_EQ(QZU4ZONEND_T(nb, iz), 1.5f) << nb << " " << iz;
            }
        EXPECT_EQ(QSIM_T(1, nd), c.delivered);
        EXPECT_EQ(QSIM_T(2, nd), 0.0f);
        EXPECT_EQ(QSIM_T(3, nd), -1.0f);
        EXPECT_EQ(QSIM_T(4, nd), 0.0f);
        EXPECT_EQ(QSIM_T(1, nd - 1), -1.0f);  // only the step asked for
    }
}

// The QSim discharge reaches its receiving zone before any subbasin is routed and leaves the
// simulated subbasin in the same step.
TEST_F(Inflows, QsimDischargeIsRoutedInTheSameStep) {
    QSIM_FLAG = 1;
    QSIMINFLOW(1, 1) = 5.0f;
    QSIMINFLOW(1, 2) = 6.0f;
    for (int nd = 1; nd <= 2; ++nd) {
        clear_step_inflows();
        add_qsim_inflows(nd);
        route_subbasin(3, nd, QABZON_B);
        EXPECT_NEAR(QSIM_T(3, nd), QSIMINFLOW(1, nd), 1e-5) << "step " << nd;
    }
    // the end-of-step inflow of step 1 became the start value of step 2, then of step 3
    EXPECT_EQ(QZU4ZONSTART_T(3, 1), 6.0f);
}

// Every additional-inflow series with a receiving zone adds to both accumulators of that zone;
// series into the same zone add up; a series without receiving zone, or all of them while the
// additional-inflow file is not used, add nothing. The inflow leaves the basin in the same step.
TEST_F(Inflows, AdditionalInflowSeries) {
    const int nd = 3;
    TONB_QADD(1) = 3;
    TONZ_QADD(1) = NZ_B(3, 2);
    TONB_QADD(2) = 3;
    TONZ_QADD(2) = NZ_B(3, 2);
    TONB_QADD(3) = 3;
    TONZ_QADD(3) = 0;
    TONB_QADD(4) = 1;
    TONZ_QADD(4) = NZ_B(1, 1);
    QADDINFLOW(1, nd) = 2.5f;
    QADDINFLOW(2, nd) = 4.0f;
    QADDINFLOW(3, nd) = 100.0f;
    QADDINFLOW(4, nd) = 1.0f;

    struct Case {
        int flag;
        float into_3_2, into_1_1;
    } cases[] = {{1, 6.5f, 1.0f}, {0, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ADDFLUXCONT " + std::to_string(c.flag));
        ADDFLUXCONT = c.flag;
        clear_step_inflows();
        add_addflux_inflows(nd);
        EXPECT_EQ(QZU4ZON_T(3, 2), c.into_3_2);
        EXPECT_EQ(QZU4ZONEND_T(3, 2), c.into_3_2);
        EXPECT_EQ(QZU4ZON_T(1, 1), c.into_1_1);
        EXPECT_EQ(QZU4ZONEND_T(1, 1), c.into_1_1);
        EXPECT_EQ(QZU4ZON_T(3, 1), 0.0f);
        route_subbasin(3, nd, QABZON_B);
        EXPECT_NEAR(QSIM_T(3, nd), c.into_3_2, 1e-5);
    }
}

}  // namespace
