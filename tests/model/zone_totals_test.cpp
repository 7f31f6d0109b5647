// Zone runoff, storage change and total storage of a step, and the water balance of the whole
// chain of zone processes below the snow routine over many random steps.
#include <gtest/gtest.h>

#include <random>

#include "model/fast_runoff.hpp"
#include "model/groundwater.hpp"
#include "model/interception.hpp"
#include "model/potential_et.hpp"
#include "model/soil_water.hpp"
#include "model/zone_fixture.hpp"
#include "model/zone_forcing.hpp"
#include "model/zone_totals.hpp"

using namespace talven;
using namespace talven::test;

namespace {

using ZoneTotals = ZoneTest;

TEST_F(ZoneTotals, RunoffStorageChangeAndTotalStorage) {
    QAB1ZON_B(NB, IZ) = 1.0f;
    QEX2ZON_B(NB, IZ) = 2.0f;
    QAB2ZON_B(NB, IZ) = 3.0f;
    QAB3ZON_B(NB, IZ) = 4.0f;
    MELTGLAC_B(NB, IZ) = 0.5f;
    PZON_B(NB, IZ) = 20.0f;
    ETATZON_B(NB, IZ) = 4.0f;
    BWIZON_B(NB, IZ) = 1.0f;
    SWWZON_B(NB, IZ) = 2.0f;
    BW0ZON_B(NB, IZ) = 3.0f;
    BW1ZON_B(NB, IZ) = 4.0f;
    BW2ZON_B(NB, IZ) = 5.0f;
    BW3ZON_B(NB, IZ) = 6.0f;
    ACCGLAC_B(NB, IZ) = 7.0f;
    compute_zone_totals(NB, IZ);
    EXPECT_FLOAT_EQ(QABZON_B(NB, IZ), 10.5f);
    EXPECT_FLOAT_EQ(DELTASZON_B(NB, IZ), 5.5f);
    EXPECT_FLOAT_EQ(TOTALSZON_B(NB, IZ), 28.0f);
}

// The chain forcing - evapotranspiration - interception - soil - fast runoff - interflow and base
// flow over many random steps of one zone, with a stand-in for the snow routine that passes the
// net rain to the soil and melts the snow of the step at once. Every step the total storage
// changes by the storage change of the step, within float rounding and the unbooked 0.001 mm
// shifts of the interflow and base-flow reservoirs.
TEST_F(ZoneTotals, ChainClosesTheZoneBalance) {
    const int saved_etpcontrol = ETPCONTROL;
    ETPCONTROL = 0;
    SNOWDET_B(NB) = 1.0f;
    RAINTRT_B(NZ) = 2.0f;
    SNOWTRT_B(NZ) = 0.0f;
    RAINCOR_B(NZ) = 1.05f;
    SNOWCOR_B(NZ) = 1.2f;
    monthly(TCOR_B, -0.5f);
    monthly(PCOR_B, 1.1f);
    for (int m = 1; m <= 12; ++m) TMMON_B(NB, IZ, m) = -5.0f + 2.0f * m;
    monthly(INTMAX_C, 1.5f);
    monthly(ETVEGCOR_C, 1.1f);
    monthly(ETSYSCOR_B, 0.9f);
    monthly(DAYSWET_B, 10.0f);
    monthly(DAYSDRY_B, 20.0f);
    EVPNS_B(NB) = 2.0f;
    EVPSNO_B(NB) = 0.5f;
    ETSLPCOR_B(NZ) = 1.0f;
    FK_B(NZ) = 0.4f;
    M_B(NZ) = 300.0f;
    PWP_B(NZ) = 0.1f;
    FKFAK_B(NZ) = 0.7f;
    BETA_B(NZ) = 2.0f;
    KBF_B(NZ) = 500.0f;
    TAB1_B(NZ) = 10.0f;
    TVS1_B(NZ) = 20.0f;
    H1_B(NZ) = 15.0f;
    TAB2_B(NZ) = 50.0f;
    TVS2_B(NZ) = 100.0f;
    H2_B(NZ) = 20.0f;
    PEX2_B(NZ) = 60.0f;
    TAB3_B(NZ) = 800.0f;
    PEX3_B(NZ) = 3.0f;
    BW0ZON_B(NB, IZ) = 60.0f;
    BW1ZON_B(NB, IZ) = 5.0f;
    BW2ZON_B(NB, IZ) = 10.0f;
    BW3ZON_B(NB, IZ) = 40.0f;

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float steps[] = {1.0f, 24.0f, 24.0f, 168.0f, 720.0f};
    compute_zone_totals(NB, IZ);
    float total = TOTALSZON_B(NB, IZ);
    for (int n = 0; n < 3000; ++n) {
        const int nd = 1 + n % 20;
        RDT(nd) = steps[(n / 40) % 5];
        DATATZON_B(NB, IZ) = 25.0f * u(rng) - 8.0f;
        DATAPZON_B(NB, IZ) = (n % 3 == 0) ? 0.0f : 2.0f * RDT(nd) * u(rng) * u(rng) * u(rng);
        compute_zone_forcing(NB, IZ, nd);
        compute_potential_et(NB, IZ, nd);
        compute_interception(NB, IZ, nd);
        // Stand-in for the snow routine: no snow pack, no glacier.
        PRAINSOILZON_B(NB, IZ) = PNETRAINZON_B(NB, IZ);
        MELTZON_B(NB, IZ) = PSNOWZON_B(NB, IZ);
        SCOVZON_B(NB, IZ) = 0.0f;
        ETASZON_B(NB, IZ) = 0.0f;
        TSOILZON_B(NB, IZ) = TZON_B(NB, IZ);
        compute_soil_water(NB, IZ, nd);
        compute_fast_runoff(NB, IZ, nd);
        compute_groundwater_flow(NB, IZ, nd);
        compute_zone_totals(NB, IZ);
        const float now = TOTALSZON_B(NB, IZ);
        const float tolerance = 2e-6f * (now + PZON_B(NB, IZ)) + 0.005f;
        ASSERT_NEAR(now - total, DELTASZON_B(NB, IZ), tolerance) << "step " << n;
        ASSERT_GE(QABZON_B(NB, IZ), 0.0f);
        total = now;
    }
    ETPCONTROL = saved_etpcontrol;
}

}  // namespace
