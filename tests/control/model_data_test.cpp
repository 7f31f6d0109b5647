// The program-wide model data: start values, the arrays created at start-up (bounds, zeros,
// total size), the calibration's element tables (made for the basin when a calibration starts,
// never by a single run; index 0 of zone and month), and a second allocation call.
#include "control/model_data.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "control/store_check.hpp"

namespace talven {
namespace {

using test::StoreCheck;

using B1 = std::array<Bounds, 1>;
using B2 = std::array<Bounds, 2>;
using B3 = std::array<Bounds, 3>;
using B4 = std::array<Bounds, 4>;

// Expected shapes, written out from the description of the store (not from the constants).
const B2 kZone{{{1, 16}, {1, 1000}}};
const B3 kMonthly{{{1, 16}, {1, 1000}, {1, 12}}};
const B3 kSnowClass{{{1, 16}, {1, 1000}, {1, 11}}};
const B1 kSteps{{{1, 50000}}};
const B2 kSeries{{{1, 16}, {1, 50000}}};
const B2 kRouting{{{1, 16}, {1, 5050}}};
const B1 kSubbasins{{{1, 16}}};

#define ZERO(A, BOUNDS) c.zero(#A, A, BOUNDS)

// The arrays that allocate_model_arrays creates for the model itself.
void check_model_arrays(StoreCheck& c) {
    // zone description and links
    ZERO(NZ_B, kZone), ZERO(NC_B, kZone), ZERO(SOILTYPE_B, kZone), ZERO(WATERBODY_B, kZone);
    ZERO(TONB_B, kZone), ZERO(TOIZ_B, kZone), ZERO(TONB_DIV_B, kZone), ZERO(TOIZ_DIV_B, kZone);
    ZERO(IZ_Q, kZone), ZERO(IZQ_B, kZone), ZERO(IZ_Q_DIV, kZone), ZERO(IZQ_B_DIV, kZone);
    ZERO(FACC_T, kZone), ZERO(FDIST_T, kZone);
    // initial states
    ZERO(BW0INI_B, kZone), ZERO(BW1INI_B, kZone), ZERO(BW2INI_B, kZone), ZERO(BW3INI_B, kZone);
    ZERO(BW4INI_B, kZone), ZERO(KSWINI_B, kZone), ZERO(KSHINI_B, kZone), ZERO(KMELTRINI_B, kZone);
    ZERO(TSOILINI_B, kZone), ZERO(GLAC_INI_B, kZone);
    // monthly parameters
    ZERO(PCOR_B, kMonthly), ZERO(TCOR_B, kMonthly), ZERO(TMMON_B, kMonthly), ZERO(INTMAX_C, kMonthly);
    ZERO(ETVEGCOR_C, kMonthly), ZERO(ETSYSCOR_B, kMonthly), ZERO(DAYSWET_B, kMonthly);
    ZERO(DAYSDRY_B, kMonthly);
    // forcing of the step
    ZERO(DATAPZON_B, kZone), ZERO(DATATZON_B, kZone), ZERO(DATAEZON_B, kZone), ZERO(DATANZON_B, kZone);
    // zone states and fluxes
    ZERO(TZON_B, kZone), ZERO(PZON_B, kZone), ZERO(NZON_B, kZone), ZERO(PSNOWZON_B, kZone);
    ZERO(PRAINZON_B, kZone), ZERO(ETP0ZON_B, kZone), ZERO(ETPEZON_B, kZone), ZERO(ETPRZON_B, kZone);
    ZERO(BWIZON_B, kZone), ZERO(ETAIZON_B, kZone), ZERO(PNETZON_B, kZone), ZERO(PNETRAINZON_B, kZone);
    ZERO(SWWZON_B, kZone), ZERO(SHZON_B, kZone), ZERO(SRHOZON_B, kZone), ZERO(SCOVZON_B, kZone);
    ZERO(MELTZON_B, kZone), ZERO(SMELTZON_B, kZone), ZERO(MELTRZON_B, kZone);
    ZERO(PRAINSOILZON_B, kZone), ZERO(ETASZON_B, kZone), ZERO(AWHCAPZON_B, kZone);
    ZERO(CTPZON_B, kZone), ZERO(CTAZON_B, kZone), ZERO(REDMELT, kZone), ZERO(SWWKLMINZON_B, kZone);
    ZERO(SWWKLMAXZON_B, kZone), ZERO(SWWTRANS_B, kZone), ZERO(SHTRANS_B, kZone);
    ZERO(SRHOTRANS_B, kZone), ZERO(TSOILZON_B, kZone);
    ZERO(ACCGLAC_B, kZone), ZERO(MELTGLAC_B, kZone), ZERO(BWLRGLAC_B, kZone);
    ZERO(BW0ZON_B, kZone), ZERO(BFZON_B, kZone), ZERO(BFALFZON_B, kZone), ZERO(QVS0ZON_B, kZone);
    ZERO(ETAGZON_B, kZone), ZERO(ETATZON_B, kZone), ZERO(KEEPSCOVZON_B, kZone);
    ZERO(BW1ZON_B, kZone), ZERO(QAB1ZON_B, kZone), ZERO(QVS1ZON_B, kZone), ZERO(BW2ZON_B, kZone);
    ZERO(QAB2ZON_B, kZone), ZERO(QEX2ZON_B, kZone), ZERO(QVS2ZON_B, kZone), ZERO(BW3ZON_B, kZone);
    ZERO(QAB3ZON_B, kZone);
    ZERO(QABZON_B, kZone), ZERO(TOTALSZON_B, kZone), ZERO(DELTASZON_B, kZone);
    // snow classes
    ZERO(KSWIN_B, kSnowClass), ZERO(KSHIN_B, kSnowClass), ZERO(KSRHOIN_B, kSnowClass);
    ZERO(KMELTRIN_B, kSnowClass), ZERO(KSWUMIN_B, kSnowClass), ZERO(KSWUMIN_TRANS, kSnowClass);
    // time axis
    ZERO(NYEAR, kSteps), ZERO(NMONTH, kSteps), ZERO(NDAY, kSteps), ZERO(NHOUR, kSteps);
    ZERO(NMINUTE, kSteps), ZERO(JDAY, kSteps), ZERO(RDT, kSteps);
    // discharge series and stored snow depth (17 rows)
    ZERO(QOBS_T, kSeries), ZERO(QSIM_T, kSeries), ZERO(QSIMINFLOW, kSeries), ZERO(QADDINFLOW, kSeries);
    ZERO(SHGEB_STORE, B2({{{1, 17}, {1, 50000}}}));
    // zone-value records (5060 entries, one of them 5050)
    ZERO(PRECIP_READZV, B1({{{1, 5060}}})), ZERO(TEMP_READZV, B1({{{1, 5060}}}));
    ZERO(ETP_READZV, B1({{{1, 5060}}})), ZERO(READDATA_RZV, B1({{{1, 5050}}}));
}

// The further arrays created at start-up for routing and observations.
void check_further_arrays(StoreCheck& c) {
    ZERO(BW4ZON_B, kRouting), ZERO(QAB4ZON_T, kRouting), ZERO(QZU4ZON_T, kRouting);
    ZERO(QZU4ZONSTART_T, kRouting), ZERO(QZU4ZONEND_T, kRouting), ZERO(QABOLD, kRouting);
    ZERO(QDIV_T_N, B1({{{1, 5050}}}));
    ZERO(DATATVAR1_B, B3({{{1, 16}, {1, 7}, {1, 50000}}}));
    ZERO(DATATVAR2_B, B3({{{1, 16}, {1, 7}, {1, 50000}}}));
}

// Scalars and small vectors as they are before anything has run.
void check_start_values(StoreCheck& c) {
    c.expect(RASTER_FLAG == 1, "RASTER_FLAG is not 1");
    c.expect(ZONES_FILE == "zones_for_cells.txt", "ZONES_FILE is not zones_for_cells.txt");
    c.expect(ZONES_FILE.padded() == std::string("zones_for_cells.txt") + std::string(81, ' '),
             "ZONES_FILE is not blank-padded to 100 characters");
    c.expect(ND_START == 1, "ND_START is not 1");
    c.expect(ND_END == 2147483647, "ND_END is not 2147483647");
    c.expect(ADVCRP_B.lower() == 1 && ADVCRP_B.upper() == 16, "ADVCRP_B bounds");
    for (int nb = 1; nb <= 16 && ADVCRP_B.size() == 16; ++nb)
        c.expect(ADVCRP_B(nb) == 10.0f, "ADVCRP_B(" + std::to_string(nb) + ") is not 10.0");

    const std::pair<const char*, const Text50*> texts[] = {
        {"PROJECTINFO", &PROJECTINFO}, {"DATAFILE", &DATAFILE},       {"PARAFILE", &PARAFILE},
        {"RUNOFFFILE", &RUNOFFFILE},   {"STATSFILE", &STATSFILE},     {"OPTFILE", &OPTFILE},
        {"ADDFLUXFILE", &ADDFLUXFILE}, {"PRECFILE", &PRECFILE},       {"TEMPFILE", &TEMPFILE},
        {"ETPFILE", &ETPFILE}};
    for (const auto& [name, text] : texts)
        c.expect(text->padded() == std::string(50, ' '), std::string(name) + " is not blank");

    const std::pair<const char*, const int*> ints[] = {
        {"ERROR_NUMBER", &ERROR_NUMBER}, {"IKL", &IKL},
        {"NCLASS", &NCLASS},             {"OUTPUTTYPE", &OUTPUTTYPE},
        {"SPINUP", &SPINUP},             {"SC_FLAG", &SC_FLAG},
        {"OUTCONTROL", &OUTCONTROL},     {"ADDFLUXCONT", &ADDFLUXCONT},
        {"START_YEAR", &START_YEAR},     {"START_MONTH", &START_MONTH},
        {"START_DAY", &START_DAY},       {"START_HOUR", &START_HOUR},
        {"START_MINUTE", &START_MINUTE}, {"END_YEAR", &END_YEAR},
        {"END_MONTH", &END_MONTH},       {"END_DAY", &END_DAY},
        {"END_HOUR", &END_HOUR},         {"END_MINUTE", &END_MINUTE},
        {"RUN_MODE", &RUN_MODE},         {"STATE_SOURCE", &STATE_SOURCE},
        {"QSIM_FLAG", &QSIM_FLAG},       {"TMMON_SOURCE", &TMMON_SOURCE},
        {"NB_COUNT", &NB_COUNT},         {"ZONE_COUNT", &ZONE_COUNT},
        {"ETPCONTROL", &ETPCONTROL},     {"ASCIIorBIN", &ASCIIorBIN},
        {"IDAY", &IDAY}};
    for (const auto& [name, value] : ints) c.expect(*value == 0, std::string(name) + " is not 0");

    ZERO(DATE_VALUES, B1({{{1, 8}}}));
    ZERO(BASIN_SIM, kSubbasins), ZERO(IZONE_B, kSubbasins), ZERO(EZFL_B, kSubbasins);
    ZERO(LINK_TO, kSubbasins), ZERO(DFGEB_B, kSubbasins), ZERO(DFGEB_T, kSubbasins);
    ZERO(NB_TRANS, kSubbasins), ZERO(TONZ_QSIM, kSubbasins), ZERO(TONB_QADD, kSubbasins);
    ZERO(TONZ_QADD, kSubbasins);
    ZERO(NB_NZ, B1({{{1, 5050}}})), ZERO(IZ_NZ, B1({{{1, 5050}}}));

    c.expect(COLUMN_NAMES.lower() == 1 && COLUMN_NAMES.upper() == 169, "COLUMN_NAMES bounds");
    for (int k = 1; k <= 169 && COLUMN_NAMES.size() == 169; ++k)
        c.expect(COLUMN_NAMES(k).padded() == std::string(16, ' '),
                 "COLUMN_NAMES(" + std::to_string(k) + ") is not blank");
}

#undef ZERO

TEST(ModelData, ScalarsAndSmallVectorsHoldTheirStartValuesAtProgramStart) {
    test::expect_no_fault_at_program_start([] {
        StoreCheck c;
        check_start_values(c);
        return c.faults;
    });
}

TEST(ModelData, AllocationCreatesEveryArrayWithItsBoundsAndAllZeros) {
    test::expect_no_fault_at_program_start([] {
        allocate_model_arrays();
        StoreCheck c;
        check_model_arrays(c);
        // 113 arrays of the store less the two element tables of the calibration.
        c.expect(c.arrays == 111, "model arrays checked: " + std::to_string(c.arrays));
        c.expect(c.elements == 8308230u, "model array elements: " + std::to_string(c.elements));
        c.expect(!P_USED.allocated() && !P_START.allocated(), "element tables made at start-up");
        check_further_arrays(c);
        // The allocation leaves the start values of the scalars alone.
        check_start_values(c);
        // The last elements, read through the indices (checked indices in the test build).
        c.expect(QSIM_T(16, 50000) == 0.0f, "QSIM_T(16,50000)");
        c.expect(KSWIN_B(16, 1000, 11) == 0.0f, "KSWIN_B(16,1000,11)");
        c.expect(SHGEB_STORE(17, 50000) == 0.0f, "SHGEB_STORE(17,50000)");
        return c.faults;
    });
}

// A basin of three subbasins with 4, 7 and 2 zones.
void set_three_subbasins() {
    NB_COUNT = 3;
    IZONE_B(1) = 4;
    IZONE_B(2) = 7;
    IZONE_B(3) = 2;
}

TEST(ModelData, ElementTablesFitTheBasinWithZoneAndMonthZero) {
    test::expect_no_fault_at_program_start([] {
        allocate_model_arrays();
        set_three_subbasins();
        allocate_element_tables();
        StoreCheck c;
        const B4 tables{{{1, 58}, {1, 3}, {0, 7}, {0, 12}}};
        c.zero("P_USED", P_USED, tables);
        c.zero("P_START", P_START, tables);
        return c.faults;
    });
    allocate_model_arrays();
    set_three_subbasins();
    allocate_element_tables();
    // (I, NB, 0, 0) is the first element of each parameter's subbasin block; month 0 of zone 0
    // and month 1 of zone 0 are neighbours, zone 0 month 12 and zone 1 month 0 too.
    EXPECT_EQ(&P_USED(1, 1, 0, 0), P_USED.data());
    EXPECT_EQ(&P_START(1, 1, 0, 0), P_START.data());
    EXPECT_EQ(&P_USED(1, 1, 0, 1), P_USED.data() + 1);
    EXPECT_EQ(&P_USED(1, 1, 1, 0), P_USED.data() + 13);
    EXPECT_EQ(&P_USED(1, 2, 0, 0), P_USED.data() + 8 * 13);
    EXPECT_EQ(&P_USED(2, 1, 0, 0), P_USED.data() + 3 * 8 * 13);
    EXPECT_EQ(&P_START(58, 3, 7, 12), P_START.data() + (P_START.size() - 1));
    EXPECT_EQ(P_USED.size(), 58u * 3u * 8u * 13u);
    // A basin of one subbasin without zones still has zone 0.
    NB_COUNT = 1;
    IZONE_B(1) = 0;
    allocate_element_tables();
    EXPECT_EQ(P_USED.size(), 58u * 13u);
    EXPECT_EQ(P_USED(58, 1, 0, 12), 0);
}

TEST(ModelData, SecondAllocationCreatesNothingAndKeepsValues) {
    allocate_model_arrays();
    const float* bw0 = BW0ZON_B.data();
    const float* routing = QABOLD.data();
    const float kept_bw0 = BW0ZON_B(3, 7);
    const float kept_qabold = QABOLD(16, 5050);
    BW0ZON_B(3, 7) = 42.5f;
    QABOLD(16, 5050) = -1.25f;

    allocate_model_arrays();

    EXPECT_EQ(BW0ZON_B.data(), bw0);
    EXPECT_EQ(QABOLD.data(), routing);
    EXPECT_EQ(BW0ZON_B(3, 7), 42.5f);
    EXPECT_EQ(QABOLD(16, 5050), -1.25f);
    BW0ZON_B(3, 7) = kept_bw0;
    QABOLD(16, 5050) = kept_qabold;
}

#ifdef TALVEN_CHECK_BOUNDS
TEST(ModelDataDeathTest, IndexOutsideAnArrayStopsTheProgram) {
    allocate_model_arrays();
    set_three_subbasins();
    allocate_element_tables();
    // Only the parameter-selection tables have an index 0; SHGEB_STORE has one row more than
    // there are subbasins; the zone-value records have 5060 entries, READDATA_RZV 5050.
    EXPECT_DEATH(NZ_B(1, 0), "outside");
    EXPECT_DEATH(QSIM_T(17, 1), "outside");
    EXPECT_DEATH(SHGEB_STORE(18, 1), "outside");
    EXPECT_DEATH(PRECIP_READZV(5061), "outside");
    EXPECT_DEATH(READDATA_RZV(5051), "outside");
    EXPECT_DEATH(P_USED(0, 1, 0, 0), "outside");
    EXPECT_DEATH(P_START(1, 1, -1, 0), "outside");
    // The element tables end with the basin.
    EXPECT_DEATH(P_USED(1, 4, 0, 0), "outside");
    EXPECT_DEATH(P_START(1, 2, 8, 0), "outside");
}
#endif

}  // namespace
}  // namespace talven
