// The zone parameter vectors: links, coordinates and monthly staging vectors exist from program
// start; the 54 parameter vectors are created zero by their allocation, once.
#include "basin/zone_parameters.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "control/store_check.hpp"

namespace talven {
namespace {

using test::StoreCheck;
// Every vector is checked over the same single index range, 1 to 5050.
const std::array<Bounds, 1> kZones{{{1, 5050}}};

// The macro turns the vector's name into a string, so a fault names the vector that broke. Each
// use counts one vector in c.arrays.
#define ZERO(A) c.zero(#A, A, kZones)

// Checks the vectors that exist before any allocation and returns the faults it collected, so the
// caller can judge them.
std::string check_links_and_staging() {
    StoreCheck c;
    ZERO(TONZ), ZERO(X_COORD), ZERO(Y_COORD);
    ZERO(PCOR1_B), ZERO(PCOR2_B), ZERO(PCOR3_B), ZERO(PCOR4_B), ZERO(PCOR5_B), ZERO(PCOR6_B);
    ZERO(PCOR7_B), ZERO(PCOR8_B), ZERO(PCOR9_B), ZERO(PCOR10_B), ZERO(PCOR11_B), ZERO(PCOR12_B);
    ZERO(TCOR1_B), ZERO(TCOR2_B), ZERO(TCOR3_B), ZERO(TCOR4_B), ZERO(TCOR5_B), ZERO(TCOR6_B);
    ZERO(TCOR7_B), ZERO(TCOR8_B), ZERO(TCOR9_B), ZERO(TCOR10_B), ZERO(TCOR11_B), ZERO(TCOR12_B);
    ZERO(TMMON1_B), ZERO(TMMON2_B), ZERO(TMMON3_B), ZERO(TMMON4_B), ZERO(TMMON5_B), ZERO(TMMON6_B);
    ZERO(TMMON7_B), ZERO(TMMON8_B), ZERO(TMMON9_B), ZERO(TMMON10_B), ZERO(TMMON11_B);
    ZERO(TMMON12_B);
    ZERO(INTMAX1_B), ZERO(INTMAX2_B), ZERO(INTMAX3_B), ZERO(INTMAX4_B), ZERO(INTMAX5_B);
    ZERO(INTMAX6_B), ZERO(INTMAX7_B), ZERO(INTMAX8_B), ZERO(INTMAX9_B), ZERO(INTMAX10_B);
    ZERO(INTMAX11_B), ZERO(INTMAX12_B);
    ZERO(ETVEGCOR1_B), ZERO(ETVEGCOR2_B), ZERO(ETVEGCOR3_B), ZERO(ETVEGCOR4_B), ZERO(ETVEGCOR5_B);
    ZERO(ETVEGCOR6_B), ZERO(ETVEGCOR7_B), ZERO(ETVEGCOR8_B), ZERO(ETVEGCOR9_B);
    ZERO(ETVEGCOR10_B), ZERO(ETVEGCOR11_B), ZERO(ETVEGCOR12_B);
    ZERO(DAYSDRY1_B), ZERO(DAYSDRY2_B), ZERO(DAYSDRY3_B), ZERO(DAYSDRY4_B), ZERO(DAYSDRY5_B);
    ZERO(DAYSDRY6_B), ZERO(DAYSDRY7_B), ZERO(DAYSDRY8_B), ZERO(DAYSDRY9_B), ZERO(DAYSDRY10_B);
    ZERO(DAYSDRY11_B), ZERO(DAYSDRY12_B);
    ZERO(DAYSWET1_B), ZERO(DAYSWET2_B), ZERO(DAYSWET3_B), ZERO(DAYSWET4_B), ZERO(DAYSWET5_B);
    ZERO(DAYSWET6_B), ZERO(DAYSWET7_B), ZERO(DAYSWET8_B), ZERO(DAYSWET9_B), ZERO(DAYSWET10_B);
    ZERO(DAYSWET11_B), ZERO(DAYSWET12_B);
    ZERO(ETSYSCOR1_B), ZERO(ETSYSCOR2_B), ZERO(ETSYSCOR3_B), ZERO(ETSYSCOR4_B), ZERO(ETSYSCOR5_B);
    ZERO(ETSYSCOR6_B), ZERO(ETSYSCOR7_B), ZERO(ETSYSCOR8_B), ZERO(ETSYSCOR9_B);
    ZERO(ETSYSCOR10_B), ZERO(ETSYSCOR11_B), ZERO(ETSYSCOR12_B);
    // 3 link and coordinate vectors plus 8 monthly families of 12 make 99. The count catches a
    // name that drops out of the list above.
    c.expect(c.arrays == 99, "vectors checked: " + std::to_string(c.arrays));
    return c.faults;
}

// Checks the vectors that only the allocation creates. It is run after the allocation call.
std::string check_parameter_vectors() {
    StoreCheck c;
    ZERO(BAREGR_B), ZERO(BETA_B), ZERO(CTMAX_B), ZERO(CTMIN_B), ZERO(CTNEG_B), ZERO(CTRED_B);
    ZERO(DFZON_B), ZERO(DWHCAP_B), ZERO(ELEV_B), ZERO(ETSLPCOR_B), ZERO(EVPNS_B), ZERO(EVPSNO_B);
    ZERO(FK_B), ZERO(FKFAK_B), ZERO(H1_B), ZERO(H2_B), ZERO(KBF_B), ZERO(M_B), ZERO(NSRHOMAX_B);
    ZERO(NVAR_B), ZERO(PEX2_B), ZERO(PEX3_B), ZERO(PWP_B), ZERO(RAINTRT_B), ZERO(SETCON_B);
    ZERO(SNOWCOR_B), ZERO(RAINCOR_B), ZERO(SNOWDET_B), ZERO(SNOWTRT_B), ZERO(SPARE1_B);
    ZERO(SPARE2_B), ZERO(SPARE3_B), ZERO(SRHOMAX_B), ZERO(TAB1_B), ZERO(TAB2_B), ZERO(TAB3_B);
    ZERO(TAB4_B), ZERO(TAB5_B), ZERO(THRT_B), ZERO(TSOILMAX_B), ZERO(TSOILMIN_B), ZERO(TVAR_B);
    ZERO(TVS1_B), ZERO(TVS2_B), ZERO(UADJ_B), ZERO(WHCAP_B), ZERO(GLAC_CT_B), ZERO(GLAC_GLFAKT_B);
    ZERO(GLAC_ICECOV_B), ZERO(GLAC_TAB_B), ZERO(TONZ_DIV_B), ZERO(QDIV_UT_B), ZERO(QDIV_LT_B);
    ZERO(QDIV_RATIO_B);
    // The count of 54 catches a vector that is dropped from the list or added twice.
    c.expect(c.arrays == 54, "vectors checked: " + std::to_string(c.arrays));
    return c.faults;
}

#undef ZERO

TEST(ZoneParameters, LinksCoordinatesAndStagingVectorsExistZeroAtProgramStart) {
    // Runs the check in the program-start state, with no allocation before it.
    test::expect_no_fault_at_program_start(check_links_and_staging);
}

TEST(ZoneParameters, AllocationCreatesThe54ParameterVectorsZero) {
    // The allocation and the check run in the same program-start state, so the vectors seen are
    // the ones this one call created.
    test::expect_no_fault_at_program_start([] {
        allocate_zone_parameter_arrays();
        return check_parameter_vectors();
    });
}

// Runs in the ordinary test process, so the first call ensures the vectors exist before the second
// call is tested.
TEST(ZoneParameters, SecondAllocationCreatesNothingAndKeepsValues) {
    allocate_zone_parameter_arrays();
    // Keeping the data pointer shows whether the second call put new storage in place of the old.
    const float* fk = FK_B.data();
    const float kept = FK_B(5050);
    // 0.25 is exact in binary, so the equality check after the second call is exact.
    FK_B(5050) = 0.25f;
    allocate_zone_parameter_arrays();
    EXPECT_EQ(FK_B.data(), fk);
    EXPECT_EQ(FK_B(5050), 0.25f);
    // Restores the saved value for later tests in the same process.
    FK_B(5050) = kept;
}

}  // namespace
}  // namespace talven
