// The forcing files of the fixture basin read end to end through every forcing reader, with the
// basin's zone list filled by hand: the period of 8808 hourly steps, text and binary twins equal
// at every step, radiation table, monthly temperatures and both inflow files.
#include <gtest/gtest.h>

#include <string>

#include "basin2_forcing.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "forcing/addflux_file.hpp"
#include "forcing/monthly_temperature.hpp"
#include "forcing/observed_data.hpp"
#include "forcing/qsim_file.hpp"
#include "forcing/radiation_table.hpp"
#include "forcing/zone_value_files.hpp"
#include "forcing_support.hpp"
#include "zone_meteo_step.hpp"

using namespace talven;
using namespace talven::test;

TEST(Basin2Forcing, EveryReaderTakesTheFixtureFiles) {
    const auto dir = enter_scratch("basin2");
    write_basin2_forcing(dir);
    set_basin({3, 2});
    set_period(Basin2Forcing::start(), Basin2Forcing::end());
    DATAFILE = "QOBS_test.txt";
    ADDFLUXFILE = "addflux.txt";
    RUN_MODE = 2;

    console_capture_begin();
    console_use_input_text("\n");
    read_observed_data();
    ASSERT_EQ(IDAY, Basin2Forcing::STEPS);
    EXPECT_EQ(QOBS_T(1, 100), -999.0f);
    EXPECT_GT(QOBS_T(2, 100), 0.0f);
    EXPECT_EQ(RDT(IDAY), 1.0f);
    EXPECT_EQ(JDAY(1), 285);  // 1 October 2000: day 275 of a leap year, shifted by ten days

    read_qsim_file();
    read_addflux_file();
    EXPECT_EQ(TONB_QADD(1), 2);
    EXPECT_EQ(TONZ_QADD(1), 5);
    EXPECT_EQ(QADDINFLOW(1, IDAY), 0.3f);

    TCOR_B.fill(0.0f);
    compute_tmmon();
    EXPECT_LT(TMMON_B(1, 1, 1), TMMON_B(2, 2, 1));  // the glacier zone is colder than the outlet meadow
    EXPECT_TRUE(std::filesystem::exists("output/TMMON_calc_200010-200110.txt"));

    Array2<float> RADHO;
    read_radiation_matrix(RADHO);
    EXPECT_EQ(RADHO(6, 1), 0.0f);
    EXPECT_GT(RADHO(6, 13), RADHO(12, 13));
    console_capture_end();

    // Text and binary twins: the same zone values at every step.
    static float text_p[Basin2Forcing::STEPS + 1][Basin2Forcing::ZONES + 1];
    static float text_t[Basin2Forcing::STEPS + 1][Basin2Forcing::ZONES + 1];
    for (int ND = 1; ND <= IDAY; ++ND) {
        load_zone_meteo_step(ND);
        for (int k = 1; k <= ZONE_COUNT; ++k) {
            text_p[ND][k] = DATAPZON_B(NB_NZ(k), IZ_NZ(k));
            text_t[ND][k] = DATATZON_B(NB_NZ(k), IZ_NZ(k));
        }
    }
    write_file("input/MetDefaults.txt", "ASCIIorBIN\n1\nPRECFILE\nprec.bin\nTEMPFILE\ntemp.bin\nETPCONTROL\n0\n");
    for (int ND = 1; ND <= IDAY; ++ND) {
        load_zone_meteo_step(ND);
        for (int k = 1; k <= ZONE_COUNT; ++k) {
            ASSERT_EQ(DATAPZON_B(NB_NZ(k), IZ_NZ(k)), text_p[ND][k]) << ND << " " << k;
            ASSERT_EQ(DATATZON_B(NB_NZ(k), IZ_NZ(k)), text_t[ND][k]) << ND << " " << k;
        }
    }
    EXPECT_EQ(text_p[1][1], 1.5f);                // the first day is wet from 00:00 to 07:00
    EXPECT_EQ(text_p[9][1], 0.0f);
    EXPECT_EQ(text_t[8761][3], -2.0f);            // 2001-10-01 00:00: snow on NZ 3
    EXPECT_EQ(text_p[8761][3], 2.0f);
}
