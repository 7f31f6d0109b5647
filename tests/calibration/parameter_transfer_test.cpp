// Transfer of an optimizer's value into the model elements of one optimized parameter.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "calibration/calibration_basin.hpp"
#include "calibration/parameter_transfer.hpp"
#include "control/console.hpp"
#include "e2e/run_program.hpp"
#include "model/stop_console.hpp"

namespace talven {
namespace {

using test::mark;
using test::same_bits;

struct Vectors {
    ParameterVector V = make_parameter_vector(), L = make_parameter_vector(), U = make_parameter_vector(),
                    M = make_parameter_vector();
    void set(int I, float v, float l, float u, float m) {
        V(I) = v;
        L(I) = l;
        U(I) = u;
        M(I) = m;
    }
    void apply(int I) const { apply_parameter_value(I, V, L, U, M); }
};

// Parameter I driving the given catalogue name with its kind; its element list from P_USED.
void select(int I, const char* name, int dims) {
    P_NAME(I) = name;
    P_DIMS(I) = dims;
    collect_parameter_elements(I);
}

// Hand-computed values: S = 2.0, V = 1.5, M = 1.0, with the bounds of each row.
TEST(ParameterTransfer, FourMethodsWithBounds) {
    struct Case {
        float L, U;
        float absolute, relative, mixed, lumped;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 2.5f, 3.0f, 2.75f, 1.5f},  // inside the bounds
        {0.0f, 2.6f, 2.5f, 2.6f, 2.6f, 1.5f},    // clamped above
        {1.6f, 10.0f, 2.5f, 3.0f, 2.75f, 1.6f},  // clamped below
        {5.0f, 4.0f, 5.0f, 5.0f, 5.0f, 5.0f},    // bounds crossed: the lower bound decides
    };
    for (const Case& c : cases) {
        const float want[4] = {c.absolute, c.relative, c.mixed, c.lumped};
        for (int method = 1; method <= 4; ++method) {
            SCOPED_TRACE("L " + std::to_string(c.L) + " U " + std::to_string(c.U) + " method " +
                         std::to_string(method));
            test::set_up_calibration_basin();
            P_MODMETHOD = method;
            mark(1, 2, 3, 0, 2.0f);
            select(1, "FK", 2);
            FK_B(NZ_B(2, 3)) = -7.0f;
            Vectors v;
            v.set(1, 1.5f, c.L, c.U, 1.0f);
            v.apply(1);
            EXPECT_EQ(FK_B(NZ_B(2, 3)), want[method - 1]);
        }
    }
}

// The absolute method keeps differences between start values, the relative one ratios, the
// lumped one gives every element the same value; the mixed value is the mean of the first two.
TEST(ParameterTransfer, MethodsKeepDifferencesRatiosOrOneValue) {
    const float S[4] = {1.0f, 2.0f, 4.0f, 8.0f};
    const float V = 3.0f, M = 3.75f;  // M is the mean of S
    auto run = [&](int method) {
        test::set_up_calibration_basin();
        P_MODMETHOD = method;
        for (int IZ = 1; IZ <= 4; ++IZ) mark(1, 1, IZ, 0, S[IZ - 1]);
        select(1, "TAB1", 2);
        Vectors v;
        v.set(1, V, -1000.0f, 1000.0f, M);
        v.apply(1);
        std::vector<float> x;
        for (int IZ = 1; IZ <= 4; ++IZ) x.push_back(TAB1_B(NZ_B(1, IZ)));
        return x;
    };
    const auto a = run(1), r = run(2), m = run(3), l = run(4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(a[k] - a[0], S[k] - S[0]);  // small whole and half values: exact
        EXPECT_FLOAT_EQ(r[k] / r[0], S[k] / S[0]);
        EXPECT_FLOAT_EQ(m[k], 0.5f * (a[k] + r[k]));
        EXPECT_EQ(l[k], V);
    }
    EXPECT_EQ(a[0], 0.25f);  // (3 + 1) - 3.75
    EXPECT_EQ(r[3], 6.4f);   // (3 * 8) / 3.75
}

// A per-subbasin parameter writes entry NB of its vector, once per marked zone, and nothing else;
// here subbasin 2 (zones 1..3), whose entry 2 is also the global number of zone (3,1).
TEST(ParameterTransfer, PerSubbasinParametersWriteEntryNB) {
    const char* names[13] = {"CTNEG", "CTRED",  "DWHCAP", "EVPNS", "EVPSNO", "NSRHOMAX", "SETCON",
                             "SRHOMAX", "TAB5", "TSOILMAX", "TSOILMIN", "WHCAP", "SNOWDET"};
    Array1<float>* arrays[13] = {&CTNEG_B, &CTRED_B,  &DWHCAP_B, &EVPNS_B, &EVPSNO_B, &NSRHOMAX_B, &SETCON_B,
                                 &SRHOMAX_B, &TAB5_B, &TSOILMAX_B, &TSOILMIN_B, &WHCAP_B, &SNOWDET_B};
    std::mt19937 rng(13);
    for (int k = 0; k < 13; ++k) {
        SCOPED_TRACE(names[k]);
        test::set_up_calibration_basin();
        test::fill_random(*arrays[k], rng);
        const Array1<float> before = *arrays[k];
        P_MODMETHOD = 1;
        for (int IZ = 1; IZ <= 3; ++IZ) mark(1, 2, IZ, 0, 0.25f);  // the subbasin value, once per zone
        select(1, names[k], 2);
        Vectors v;
        v.set(1, 0.75f, -100.0f, 100.0f, 0.25f);
        v.apply(1);
        EXPECT_EQ((*arrays[k])(2), 0.75f);
        for (int e = 1; e <= MAXZONE; ++e)
            if (e != 2) {
                ASSERT_EQ((*arrays[k])(e), before(e)) << "entry " << e;
            }
    }
}

// A per-zone parameter writes at the global zone number; RAINCOR is one of them.
TEST(ParameterTransfer, PerZoneParameterWritesAtGlobalZoneNumber) {
    test::set_up_calibration_basin();
    std::mt19937 rng(5);
    test::fill_random(RAINCOR_B, rng);
    const Array1<float> before = RAINCOR_B;
    P_MODMETHOD = 4;
    mark(1, 1, 2, 0, 1.0f);  // global zone 8
    mark(1, 3, 2, 0, 1.0f);  // global zone 1
    select(1, "RAINCOR", 2);
    Vectors v;
    v.set(1, 1.25f, 0.0f, 3.0f, 1.0f);
    v.apply(1);
    for (int e = 1; e <= MAXZONE; ++e)
        EXPECT_EQ(RAINCOR_B(e), e == 8 || e == 1 ? 1.25f : before(e)) << "entry " << e;
}

// A monthly parameter changes only the marked months of the marked zones.
TEST(ParameterTransfer, MonthlyParameterForSelectedMonthsOnly) {
    test::set_up_calibration_basin();
    std::mt19937 rng(7);
    test::fill_random(PCOR_B, rng);
    const Array3<float> before = PCOR_B;
    P_MODMETHOD = 2;
    for (int NM : {3, 7}) mark(1, 2, 1, NM, 0.5f * static_cast<float>(NM));
    mark(1, 3, 2, 12, 1.0f);
    select(1, "PCOR", 3);
    Vectors v;
    v.set(1, 1.2f, 0.0f, 2.0f, 1.0f);
    v.apply(1);
    for (int NB = 1; NB <= MAXNB; ++NB)
        for (int IZ = 1; IZ <= MAXIZ; ++IZ)
            for (int NM = 1; NM <= 12; ++NM) {
                float want = before(NB, IZ, NM);
                if (NB == 2 && IZ == 1 && NM == 3) want = (1.2f * 1.5f) / 1.0f;
                if (NB == 2 && IZ == 1 && NM == 7) want = 2.0f;  // 1.2 * 3.5 = 4.2, clamped
                if (NB == 3 && IZ == 2 && NM == 12) want = 1.2f;
                ASSERT_EQ(PCOR_B(NB, IZ, NM), want) << NB << " " << IZ << " " << NM;
            }
}

// The transfer written out as a plain loop over the whole selection: every NB, IZ (and NM); an
// element acts where P_USED is 1: the new value by the method, upper then lower bound, stored at
// the entry its layout gives.
enum class Entry { Zone, Subbasin, Monthly };
void reference_transfer(int I, float V, float L, float U, float M, Entry entry, Array1<float>* vec,
                        Array3<float>* monthly) {
    const bool by_month = entry == Entry::Monthly;
    for (int NB = 1; NB <= NB_COUNT; ++NB)
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ)
            for (int NM = by_month ? 1 : 0; NM <= (by_month ? 12 : 0); ++NM) {
                if (P_USED(I, NB, IZ, NM) != 1) continue;
                const float S = P_START(I, NB, IZ, NM);
                float x = 0.0f;
                if (P_MODMETHOD == 1) x = (V + S) - M;
                if (P_MODMETHOD == 2) x = (V * S) / M;
                if (P_MODMETHOD == 3) x = ((S + V) - M) * 0.5f + ((V * 0.5f) * S) / M;
                if (P_MODMETHOD == 4) x = V;
                if (x > U) x = U;
                if (x < L) x = L;
                if (entry == Entry::Zone) (*vec)(NZ_B(NB, IZ)) = x;
                if (entry == Entry::Subbasin) (*vec)(NB) = x;
                if (entry == Entry::Monthly) (*monthly)(NB, IZ, NM) = x;
            }
}

// Random selections (P_USED 1 among 0, 2 and -1), start values, vectors and bounds: the transfer
// leaves every target array bit for bit as the plain loop over P_USED does.
TEST(ParameterTransfer, EqualsThePlainLoopOverEveryElement) {
    struct Target {
        const char* name;
        int dims;
        Entry entry;
        Array1<float>* vec;
        Array3<float>* monthly;
    };
    const Target targets[] = {{"FK", 2, Entry::Zone, &FK_B, nullptr},
                              {"GLAC_TAB", 2, Entry::Zone, &GLAC_TAB_B, nullptr},
                              {"SRHOMAX", 2, Entry::Subbasin, &SRHOMAX_B, nullptr},
                              {"TMMON", 3, Entry::Monthly, nullptr, &TMMON_B},
                              {"ETVEGCOR", 3, Entry::Monthly, nullptr, &ETVEGCOR_C}};
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    std::uniform_int_distribution<int> used(-1, 3);
    for (int round = 0; round < 40; ++round) {
        const Target& t = targets[round % 5];
        SCOPED_TRACE(std::string(t.name) + " round " + std::to_string(round));
        test::set_up_calibration_basin();
        P_MODMETHOD = 1 + round % 4;
        const int I = 1 + round % 58;
        for (int NB = 1; NB <= NB_COUNT; ++NB)
            for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ)
                for (int NM = t.dims == 3 ? 1 : 0; NM <= (t.dims == 3 ? 12 : 0); ++NM) {
                    P_USED(I, NB, IZ, NM) = used(rng) == 3 ? -1 : used(rng) % 3;  // 1 about one time in four
                    P_START(I, NB, IZ, NM) = value(rng);
                }
        select(I, t.name, t.dims);
        Vectors v;
        const float a = value(rng), b = value(rng);
        v.set(I, value(rng), std::min(a, b), std::max(a, b), value(rng));
        if (t.vec) test::fill_random(*t.vec, rng);
        if (t.monthly) test::fill_random(*t.monthly, rng);
        Array1<float> vec_ref;
        Array3<float> monthly_ref;
        if (t.vec) vec_ref = *t.vec;
        if (t.monthly) monthly_ref = *t.monthly;
        reference_transfer(I, v.V(I), v.L(I), v.U(I), v.M(I), t.entry, t.vec ? &vec_ref : nullptr,
                           t.monthly ? &monthly_ref : nullptr);
        v.apply(I);
        if (t.vec) {
            EXPECT_TRUE(same_bits(*t.vec, vec_ref));
        }
        if (t.monthly) {
            EXPECT_TRUE(same_bits(*t.monthly, monthly_ref));
        }
    }
}

// Applying one vector, then another, then the first again gives the values of the first
// application: the new values depend on the start values only, never on the array contents.
TEST(ParameterTransfer, ReapplyingAVectorGivesItsValuesAgain) {
    test::set_up_calibration_basin();
    P_MODMETHOD = 3;
    for (int NB = 1; NB <= 3; ++NB)
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) mark(1, NB, IZ, 0, 0.1f * static_cast<float>(NB + IZ));
    for (int NM = 1; NM <= 12; NM += 2) mark(2, 1, 4, NM, 0.2f * static_cast<float>(NM));
    select(1, "FK", 2);
    select(2, "TCOR", 3);
    Vectors first, second;
    first.set(1, 0.3f, 0.0f, 0.5f, 0.45f);
    first.set(2, 1.1f, -5.0f, 5.0f, 1.3f);
    second.set(1, 0.2f, 0.0f, 0.5f, 0.45f);
    second.set(2, -2.0f, -5.0f, 5.0f, 1.3f);
    first.apply(1);
    first.apply(2);
    const Array1<float> fk = FK_B;
    const Array3<float> tcor = TCOR_B;
    second.apply(1);
    second.apply(2);
    EXPECT_FALSE(same_bits(FK_B, fk));
    EXPECT_FALSE(same_bits(TCOR_B, tcor));
    first.apply(1);
    first.apply(2);
    EXPECT_TRUE(same_bits(FK_B, fk));
    EXPECT_TRUE(same_bits(TCOR_B, tcor));
}

// Without a marked element the call returns quietly, whatever the method or the name.
TEST(ParameterTransfer, NoMarkedElementWritesNothingAndSaysNothing) {
    test::set_up_calibration_basin();
    std::mt19937 rng(3);
    test::fill_random(FK_B, rng);
    const Array1<float> before = FK_B;
    P_USED(1, 1, 1, 0) = 2;
    P_USED(1, 2, 1, 0) = -1;
    P_USED(1, 1, 1, 5) = 1;  // a month of a per-zone parameter is not an element
    console_capture_begin();
    for (const char* name : {"FK", "fk", "NOSUCH"})
        for (int method : {0, 1, 4, 5}) {
            P_MODMETHOD = method;
            select(1, name, 2);
            Vectors v;
            v.set(1, 0.4f, 0.0f, 1.0f, 0.3f);
            v.apply(1);
        }
    NB_COUNT = 0;
    P_USED(1, 1, 1, 0) = 1;
    select(1, "FK", 2);
    Vectors v;
    v.apply(1);
    EXPECT_EQ(console_capture_end(), "");
    EXPECT_TRUE(same_bits(FK_B, before));
}

// Each inconsistency: its line on the console, a wait for the Enter key, exit status 1, no text
// on standard error.
TEST(ParameterTransferDeathTest, InconsistentSelectionsStop) {
    struct Case {
        const char* what;
        int dims;
        const char* name;
        int method;
        bool marked;
        int nb_count;
        const char* line;
    };
    const Case cases[] = {
        {"kind 1", 1, "FK", 1, true, 3, "ERROR: Invalid dimension of parameter!"},
        {"kind 4, nothing marked", 4, "FK", 1, false, 3, "ERROR: Invalid dimension of parameter!"},
        {"kind 0, no subbasin", 0, "FK", 1, true, 0, "ERROR: Invalid dimension of parameter!"},
        {"method 0", 2, "FK", 0, true, 3, "ERROR: Invalid parameter modification method!"},
        {"method 5 and a bad name", 2, "NOSUCH", 5, true, 3, "ERROR: Invalid parameter modification method!"},
        {"monthly name as per zone", 2, "TCOR", 1, true, 3, "ERROR: Invalid name to reassign parameter NB,IZ!"},
        {"lower case", 2, "fk", 2, true, 3, "ERROR: Invalid name to reassign parameter NB,IZ!"},
        {"leading blank", 2, " FK", 3, true, 3, "ERROR: Invalid name to reassign parameter NB,IZ!"},
        {"per zone name as monthly", 3, "RAINCOR", 4, true, 3,
         "ERROR: Invalid name to reassign parameter NB,IZ,NM!"},
    };
    const auto dir = talven::testing::scratch_folder("transfer-stops");
    const std::string out = (dir / "console.txt").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::set_up_calibration_basin();
        if (c.marked) mark(1, 1, 2, c.dims == 3 ? 4 : 0, 1.0f);
        P_MODMETHOD = c.method;
        P_NAME(1) = c.name;
        P_DIMS(1) = c.dims;
        collect_parameter_elements(1);
        NB_COUNT = c.nb_count;
        EXPECT_EXIT(
            {
                test::child_console(out, "\n", false);
                Vectors v;
                v.set(1, 1.0f, 0.0f, 2.0f, 1.0f);
                v.apply(1);
            },
            ::testing::ExitedWithCode(1), "^$");
        EXPECT_EQ(talven::testing::read_file(out), std::string(" ") + c.line + "\n");
    }
}

// The stop waits for the Enter key: with the console input held open it does not end by itself.
TEST(ParameterTransferDeathTest, StopWaitsForEnter) {
    const auto dir = talven::testing::scratch_folder("transfer-wait");
    const std::string out = (dir / "console.txt").string();
    test::set_up_calibration_basin();
    P_DIMS(1) = 7;
    EXPECT_EXIT(
        {
            test::child_console(out, "", true);
            Vectors v;
            v.apply(1);
        },
        ::testing::KilledBySignal(test::WAITING_FOR_INPUT_SIGNAL), "");
    EXPECT_EQ(talven::testing::read_file(out), " ERROR: Invalid dimension of parameter!\n");
}

}  // namespace
}  // namespace talven
