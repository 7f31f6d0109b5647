// The stored copy of the parameter set: store, change, restore, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "calibration/calibration_basin.hpp"
#include "calibration/parameter_store.hpp"
#include "control/console.hpp"
#include "e2e/run_program.hpp"
#include "model/stop_console.hpp"

namespace talven {
namespace {

using test::same_bits;

// Every model array of the parameter set, by layout.
std::vector<Array1<float>*> subbasin_vectors() {
    return {&ADVCRP_B, &EZFL_B, &CTNEG_B, &CTRED_B, &DWHCAP_B, &EVPNS_B, &EVPSNO_B, &NSRHOMAX_B,
            &SETCON_B, &SNOWDET_B, &SRHOMAX_B, &TAB5_B, &TSOILMAX_B, &TSOILMIN_B, &WHCAP_B};
}
std::vector<Array1<float>*> zone_vectors() {
    return {&BAREGR_B, &BETA_B,    &CTMAX_B,   &CTMIN_B,    &DFZON_B,      &ELEV_B,        &FKFAK_B,
            &FK_B,     &H1_B,      &H2_B,      &KBF_B,      &M_B,          &PEX2_B,        &PEX3_B,
            &PWP_B,    &RAINTRT_B, &SNOWCOR_B, &RAINCOR_B,  &SNOWTRT_B,    &TAB1_B,        &TAB2_B,
            &TAB3_B,   &TAB4_B,    &THRT_B,    &TVAR_B,     &TVS1_B,       &TVS2_B,        &UADJ_B,
            &NVAR_B,   &SPARE1_B,  &SPARE2_B,  &SPARE3_B,   &QDIV_LT_B,    &QDIV_UT_B,     &QDIV_RATIO_B,
            &GLAC_CT_B, &GLAC_GLFAKT_B, &GLAC_ICECOV_B, &GLAC_TAB_B, &ETSLPCOR_B};
}
std::vector<Array2<float>*> initial_states() {
    return {&KMELTRINI_B, &KSHINI_B, &KSWINI_B, &BW0INI_B, &BW1INI_B, &BW2INI_B, &BW3INI_B, &BW4INI_B,
            &TSOILINI_B};
}
std::vector<Array3<float>*> monthly_arrays() {
    return {&PCOR_B, &TCOR_B, &TMMON_B, &ETVEGCOR_C, &INTMAX_C, &ETSYSCOR_B, &DAYSDRY_B, &DAYSWET_B};
}

// A copy of every array of the parameter set.
struct ModelSet {
    std::vector<Array1<float>> vectors;
    std::vector<Array2<float>> states;
    std::vector<Array3<float>> monthly;
    static ModelSet take() {
        ModelSet s;
        for (auto* a : subbasin_vectors()) s.vectors.push_back(*a);
        for (auto* a : zone_vectors()) s.vectors.push_back(*a);
        for (auto* a : initial_states()) s.states.push_back(*a);
        for (auto* a : monthly_arrays()) s.monthly.push_back(*a);
        return s;
    }
};

// Every array of the parameter set holds the bits of `s`; names the first array that differs.
std::string differences(const ModelSet& s) {
    std::string d;
    std::size_t k = 0;
    for (auto* a : subbasin_vectors()) d += same_bits(*a, s.vectors[k++]) ? "" : "subbasin vector " + std::to_string(k) + "\n";
    for (auto* a : zone_vectors()) d += same_bits(*a, s.vectors[k++]) ? "" : "zone vector " + std::to_string(k) + "\n";
    k = 0;
    for (auto* a : initial_states()) d += same_bits(*a, s.states[k++]) ? "" : "initial state " + std::to_string(k) + "\n";
    k = 0;
    for (auto* a : monthly_arrays()) d += same_bits(*a, s.monthly[k++]) ? "" : "monthly " + std::to_string(k) + "\n";
    return d;
}

// Changes the in-use entries of every array of the parameter set, some to NaN patterns and
// negative zero so that only a bit-exact copy restores them.
void change_in_use(std::mt19937& rng) {
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    auto value = [&](int k) {
        if (k % 17 == 0) {
            const std::uint32_t bits = 0x7fc01234u + static_cast<std::uint32_t>(k);  // a NaN with payload
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        return k % 13 == 0 ? -0.0f : d(rng);
    };
    int k = 0;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (auto* a : subbasin_vectors()) (*a)(NB) = value(++k);
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            for (auto* a : zone_vectors()) (*a)(NZ_B(NB, IZ)) = value(++k);
            for (auto* a : initial_states()) (*a)(NB, IZ) = value(++k);
            for (auto* a : monthly_arrays())
                for (int NM = 1; NM <= 12; ++NM) (*a)(NB, IZ, NM) = value(++k);
        }
    }
}

struct ParameterStore : ::testing::Test {
    std::mt19937 rng{11};
    void SetUp() override {
        test::set_up_calibration_basin();
        for (auto* a : subbasin_vectors()) test::fill_random(*a, rng);
        for (auto* a : zone_vectors()) test::fill_random(*a, rng);
        for (auto* a : initial_states()) test::fill_random(*a, rng);
        for (auto* a : monthly_arrays()) test::fill_random(*a, rng);
    }
    std::string call(int flag) {
        STORE_FLAG = flag;
        console_capture_begin();
        store_restore_parameters();
        return console_capture_end();
    }
};

// Store, change every array, restore: every array holds the stored bits again, and a second
// restore changes nothing (the copy is left as it was).
TEST_F(ParameterStore, RestoreGivesTheStoredBits) {
    EXPECT_EQ(call(1), " parameter values stored...\n");
    const ModelSet stored = ModelSet::take();
    change_in_use(rng);
    ASSERT_NE(differences(stored), "");
    EXPECT_EQ(call(2), " parameter values restored...\n");
    EXPECT_EQ(differences(stored), "");
    change_in_use(rng);
    call(2);
    EXPECT_EQ(differences(stored), "");
}

// Store, change, store again, change, restore: the values of the second store come back.
TEST_F(ParameterStore, SecondStoreWins) {
    call(1);
    change_in_use(rng);
    const ModelSet second = ModelSet::take();
    call(1);
    change_in_use(rng);
    call(2);
    EXPECT_EQ(differences(second), "");
}

// Entries outside the basin in use (subbasins beyond NB_COUNT, zone numbers no zone maps to,
// zones beyond IZONE_B) are neither stored nor restored; subbasin 2 has no zones here.
TEST_F(ParameterStore, OnlyEntriesInUseAreCopied) {
    IZONE_B(2) = 0;  // global zones 5..3 are then out of use
    call(1);
    // Change everything, then expect the restore to put back exactly the entries in use.
    ModelSet want = ModelSet::take();
    for (auto* a : subbasin_vectors()) test::fill_random(*a, rng);
    for (auto* a : zone_vectors()) test::fill_random(*a, rng);
    for (auto* a : initial_states()) test::fill_random(*a, rng);
    for (auto* a : monthly_arrays()) test::fill_random(*a, rng);
    std::size_t k = 0;
    for (auto* a : subbasin_vectors()) {
        for (int e = 1; e <= a->upper(); ++e)
            if (e > NB_COUNT) want.vectors[k](e) = (*a)(e);
        ++k;
    }
    for (auto* a : zone_vectors()) {
        for (int e = 1; e <= MAXZONE; ++e)
            if (!(e >= 6 && e <= 9) && !(e >= 1 && e <= 2)) want.vectors[k](e) = (*a)(e);
        ++k;
    }
    auto in_use = [](int NB, int IZ) { return NB <= NB_COUNT && IZ <= IZONE_B(NB); };
    k = 0;
    for (auto* a : initial_states()) {
        for (int NB = 1; NB <= MAXNB; ++NB)
            for (int IZ = 1; IZ <= MAXIZ; ++IZ)
                if (!in_use(NB, IZ)) want.states[k](NB, IZ) = (*a)(NB, IZ);
        ++k;
    }
    k = 0;
    for (auto* a : monthly_arrays()) {
        for (int NB = 1; NB <= MAXNB; ++NB)
            for (int IZ = 1; IZ <= MAXIZ; ++IZ)
                for (int NM = 1; NM <= 12; ++NM)
                    if (!in_use(NB, IZ)) want.monthly[k](NB, IZ, NM) = (*a)(NB, IZ, NM);
        ++k;
    }
    call(2);
    EXPECT_EQ(differences(want), "");

    // Without subbasins only the message is written and nothing is copied.
    NB_COUNT = 0;
    const ModelSet before = ModelSet::take();
    EXPECT_EQ(call(2), " parameter values restored...\n");
    EXPECT_EQ(differences(before), "");
}

// A STORE_FLAG other than 1 or 2: its line, a wait for the Enter key, exit status 1.
TEST_F(ParameterStore, InvalidFlagStops) {
    const auto dir = talven::testing::scratch_folder("store-flag");
    const std::string out = (dir / "console.txt").string();
    for (int flag : {0, 3}) {
        EXPECT_EXIT(
            {
                test::child_console(out, "\n", false);
                STORE_FLAG = flag;
                store_restore_parameters();
            },
            ::testing::ExitedWithCode(1), "^$");
        EXPECT_EQ(talven::testing::read_file(out), " ERROR: Invalid STORE_FLAG!\n");
    }
}

}  // namespace
}  // namespace talven
