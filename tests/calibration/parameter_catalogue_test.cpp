// The catalogue of optimizable parameters: every entry's name, kind and default bounds, and the
// model array the name leads to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "basin/parameter_columns.hpp"
#include "basin/zone_parameters.hpp"
#include "calibration/calibration_basin.hpp"
#include "calibration/parameter_catalogue.hpp"
#include "calibration/parameter_targets.hpp"
#include "calibration/parameter_transfer.hpp"

namespace talven {
namespace {

// Z: one value per zone; B: one value per subbasin at entry NB; Mo: per zone and month.
enum Per { Z, B, Mo };

struct Entry {
    int id;
    const char* name;
    int dims;
    float lower;
    float upper;
    Per per;
    const void* array;
};

const Entry kExpected[] = {
    {1, "BAREGR", 2, 0.0f, 0.5f, Z, &BAREGR_B},
    {2, "BETA", 2, 0.0f, 10.0f, Z, &BETA_B},
    {3, "CTMAX", 2, 0.0f, 15.0f, Z, &CTMAX_B},
    {4, "CTMIN", 2, 0.0f, 10.0f, Z, &CTMIN_B},
    {5, "CTNEG", 2, 0.0f, 3.5f, B, &CTNEG_B},
    {6, "CTRED", 2, 0.5f, 1.0f, B, &CTRED_B},
    {7, "QDIV_LT", 2, 0.0f, 1000.0f, Z, &QDIV_LT_B},
    {8, "QDIV_UT", 2, 0.0f, 1000.0f, Z, &QDIV_UT_B},
    {9, "QDIV_RATIO", 2, 0.0f, 1.0f, Z, &QDIV_RATIO_B},
    {10, "DWHCAP", 2, 0.0f, 0.5f, B, &DWHCAP_B},
    {11, "ETSLPCOR", 2, 0.0f, 2.5f, Z, &ETSLPCOR_B},
    {12, "EVPNS", 2, 0.0f, 2.0f, B, &EVPNS_B},
    {13, "EVPSNO", 2, 0.0f, 2.0f, B, &EVPSNO_B},
    {14, "FK", 2, 0.0f, 0.5f, Z, &FK_B},
    {15, "FKFAK", 2, 0.0f, 1.0f, Z, &FKFAK_B},
    {16, "H1", 2, 0.0f, 20.0f, Z, &H1_B},
    {17, "H2", 2, 0.0f, 50.0f, Z, &H2_B},
    {18, "KBF", 2, 1000.0f, 10000.0f, Z, &KBF_B},
    {19, "M", 2, 1.0f, 2000.0f, Z, &M_B},
    {20, "NSRHOMAX", 2, 0.0f, 0.5f, B, &NSRHOMAX_B},
    {21, "NVAR", 2, 0.0f, 5.0f, Z, &NVAR_B},
    {22, "PEX2", 2, 0.0f, 99999.0f, Z, &PEX2_B},
    {23, "PEX3", 2, 0.0f, 99999.0f, Z, &PEX3_B},
    {24, "PWP", 2, 0.0f, 0.2f, Z, &PWP_B},
    {25, "RAINTRT", 2, 0.0f, 15.0f, Z, &RAINTRT_B},
    {26, "SETCON", 2, 0.0f, 1.0f, B, &SETCON_B},
    {27, "SNOWCOR", 2, 0.0f, 3.0f, Z, &SNOWCOR_B},
    {28, "SNOWDET", 2, -10.0f, 0.0f, B, &SNOWDET_B},
    {29, "SNOWTRT", 2, -10.0f, 1.0f, Z, &SNOWTRT_B},
    {30, "SPARE1", 2, -9999.0f, 9999.0f, Z, &SPARE1_B},
    {31, "SPARE2", 2, -9999.0f, 9999.0f, Z, &SPARE2_B},
    {32, "SPARE3", 2, -9999.0f, 9999.0f, Z, &SPARE3_B},
    {33, "SRHOMAX", 2, 0.1f, 0.6f, B, &SRHOMAX_B},
    {34, "TAB1", 2, 0.0f, 500.0f, Z, &TAB1_B},
    {35, "TAB2", 2, 0.0f, 5000.0f, Z, &TAB2_B},
    {36, "TAB3", 2, 0.0f, 50000.0f, Z, &TAB3_B},
    {37, "TAB4", 2, 0.0f, 500.0f, Z, &TAB4_B},
    {38, "TAB5", 2, 0.0f, 500.0f, B, &TAB5_B},
    {39, "THRT", 2, 0.0f, 2.0f, Z, &THRT_B},
    {40, "TSOILMAX", 2, 0.0f, 50.0f, B, &TSOILMAX_B},
    {41, "TSOILMIN", 2, -30.0f, 0.0f, B, &TSOILMIN_B},
    {42, "TVAR", 2, 0.0f, 12.0f, Z, &TVAR_B},
    {43, "TVS1", 2, 0.0f, 500.0f, Z, &TVS1_B},
    {44, "TVS2", 2, 0.0f, 10000.0f, Z, &TVS2_B},
    {45, "UADJ", 2, 0.0f, 10.0f, Z, &UADJ_B},
    {46, "WHCAP", 2, 0.0f, 0.3f, B, &WHCAP_B},
    {47, "GLAC_CT", 2, 0.0f, 5.0f, Z, &GLAC_CT_B},
    {48, "GLAC_GLFAKT", 2, 0.0f, 5.0f, Z, &GLAC_GLFAKT_B},
    {49, "GLAC_ICECOV", 2, 0.0f, 1.0f, Z, &GLAC_ICECOV_B},
    {50, "GLAC_TAB", 2, 0.0f, 500.0f, Z, &GLAC_TAB_B},
    {51, "DAYSDRY", 3, 0.0f, 30.0f, Mo, &DAYSDRY_B},
    {52, "DAYSWET", 3, 0.0f, 30.0f, Mo, &DAYSWET_B},
    {53, "ETSYSCOR", 3, 0.0f, 3.0f, Mo, &ETSYSCOR_B},
    {54, "ETVEGCOR", 3, 0.0f, 2.0f, Mo, &ETVEGCOR_C},
    {55, "INTMAX", 3, 0.0f, 10.0f, Mo, &INTMAX_C},
    {56, "PCOR", 3, 0.0f, 2.0f, Mo, &PCOR_B},
    {57, "TCOR", 3, -5.0f, 5.0f, Mo, &TCOR_B},
    {58, "TMMON", 3, -30.0f, 30.0f, Mo, &TMMON_B},
    {59, "RAINCOR", 2, 0.0f, 3.0f, Z, &RAINCOR_B},
};

// Every ID in order: name blank-padded to 12 characters, kind, default bounds, and the model
// array (and its layout) that the name of that kind leads to; the other kind finds nothing.
TEST(ParameterCatalogue, EveryEntryWithItsKindBoundsAndArray) {
    init_parameter_catalogue();
    init_parameter_catalogue();  // a second call writes the same values
    ASSERT_EQ(PARA_NAME.lower(), 1);
    ASSERT_EQ(PARA_NAME.upper(), 66);
    ASSERT_EQ(sizeof(kExpected) / sizeof(kExpected[0]), 59u);
    for (const Entry& e : kExpected) {
        SCOPED_TRACE(std::string("ID ") + std::to_string(e.id) + " " + e.name);
        EXPECT_EQ(std::string(PARA_NAME(e.id).padded()), (std::string(e.name) + "            ").substr(0, 12));
        EXPECT_EQ(PARA_DIMS(e.id), e.dims);
        EXPECT_EQ(PARA_LCSTR(e.id), e.lower);
        EXPECT_EQ(PARA_UCSTR(e.id), e.upper);
        const ParameterTarget t = find_parameter_target(PARA_NAME(e.id), PARA_DIMS(e.id));
        ASSERT_TRUE(t.found());
        if (e.per == Mo) {
            EXPECT_EQ(static_cast<const void*>(t.monthly), e.array);
            EXPECT_EQ(t.zone_vector, nullptr);
        } else {
            EXPECT_EQ(static_cast<const void*>(t.zone_vector), e.array);
            EXPECT_EQ(t.per_subbasin, e.per == B);
            EXPECT_EQ(t.monthly, nullptr);
        }
        EXPECT_FALSE(find_parameter_target(PARA_NAME(e.id), 5 - e.dims).found());
    }
    for (int id = 60; id <= 66; ++id) EXPECT_TRUE(PARA_NAME(id).blank()) << id;
}

// Every catalogue entry taken as an optimized parameter: the transfer writes its model array at
// the global zone number (per zone), at entry NB (per subbasin) or at (NB, IZ, NM) (monthly).
TEST(ParameterCatalogue, TransferWritesTheArrayOfEveryEntry) {
    init_parameter_catalogue();
    for (const Entry& e : kExpected) {
        SCOPED_TRACE(std::string("ID ") + std::to_string(e.id) + " " + e.name);
        test::set_up_calibration_basin();
        const int I = 1 + e.id % 58;
        P_NAME(I) = PARA_NAME(e.id);
        P_DIMS(I) = PARA_DIMS(e.id);
        P_MODMETHOD = 4;
        test::mark(I, 2, 3, e.per == Mo ? 5 : 0, 0.0f);  // zone (2,3) has global number 3
        collect_parameter_elements(I);
        auto* monthly = static_cast<Array3<float>*>(const_cast<void*>(e.array));
        auto* vector = static_cast<Array1<float>*>(const_cast<void*>(e.array));
        if (e.per == Mo) {
            (*monthly)(2, 3, 5) = -1.0f;
            (*monthly)(2, 3, 4) = -1.0f;
        } else {
            (*vector)(2) = -1.0f;
            (*vector)(3) = -1.0f;
        }
        auto V = make_parameter_vector(), L = make_parameter_vector(), U = make_parameter_vector(),
             M = make_parameter_vector();
        V(I) = 0.375f;
        L(I) = PARA_LCSTR(e.id);
        U(I) = PARA_UCSTR(e.id);
        M(I) = 1.0f;
        apply_parameter_value(I, V, L, U, M);
        const float want = std::max(std::min(0.375f, e.upper), e.lower);
        if (e.per == Mo) {
            EXPECT_EQ((*monthly)(2, 3, 5), want);
            EXPECT_EQ((*monthly)(2, 3, 4), -1.0f);
        } else {
            EXPECT_EQ((*vector)(e.per == B ? 2 : 3), want);
            EXPECT_EQ((*vector)(e.per == B ? 3 : 2), -1.0f);
        }
    }
}

// Names compare blank-padded, exactly and case-sensitively; only trailing blanks are ignored.
TEST(ParameterCatalogue, NamesMatchExactlyIgnoringTrailingBlanks) {
    EXPECT_EQ(find_parameter_target(ParameterName("FK          "), 2).zone_vector, &FK_B);
    EXPECT_EQ(find_parameter_target(ParameterName("FKFAK"), 2).zone_vector, &FKFAK_B);
    EXPECT_EQ(find_parameter_target(ParameterName("M"), 2).zone_vector, &M_B);
    for (const char* bad : {" FK", "fk", "Fk", "F", "FK_B", "TMMON", "", "RAINCOR1"})
        EXPECT_FALSE(find_parameter_target(ParameterName(bad), 2).found()) << "'" << bad << "'";
    for (const char* bad : {"RAINCOR", " PCOR", "pcor", "PCOR_B", "ETVEGCOR_C"})
        EXPECT_FALSE(find_parameter_target(ParameterName(bad), 3).found()) << "'" << bad << "'";
    for (int dims : {0, 1, 4})
        EXPECT_FALSE(find_parameter_target(ParameterName("FK"), dims).found()) << dims;
    // The longest names fit the field.
    init_parameter_catalogue();
    EXPECT_EQ(PARA_NAME(48).trimmed(), "GLAC_GLFAKT");
    EXPECT_EQ(PARA_NAME(49).trimmed(), "GLAC_ICECOV");
}

// The values a calibration candidate writes are held to the value range of the parameter-file
// column that fills their model array: every entry has such a column, and the range is that column's own
// (a change of the column table changes both). The ranges looked up by hand: time constants and
// densities above 0, lags, stores and sizes not negative, shares between 0 and 1, the others
// without a range.
TEST(ParameterCatalogue, EveryEntryHasTheValueRangeOfItsColumn) {
    init_parameter_catalogue();
    const std::pair<const char*, ValueRange> ranged[] = {
        {"TAB1", ValueRange::Positive},        {"TAB2", ValueRange::Positive},    {"TAB3", ValueRange::Positive},
        {"TVS1", ValueRange::Positive},        {"NSRHOMAX", ValueRange::Positive}, {"SRHOMAX", ValueRange::Positive},
        {"TAB4", ValueRange::NotNegative},     {"TAB5", ValueRange::NotNegative}, {"KBF", ValueRange::NotNegative},
        {"M", ValueRange::NotNegative},        {"H1", ValueRange::NotNegative},   {"H2", ValueRange::NotNegative},
        {"PEX2", ValueRange::NotNegative},     {"PEX3", ValueRange::NotNegative}, {"GLAC_TAB", ValueRange::NotNegative},
        {"INTMAX", ValueRange::NotNegative},   {"BAREGR", ValueRange::Share},     {"FK", ValueRange::Share},
        {"PWP", ValueRange::Share},            {"FKFAK", ValueRange::Share},      {"GLAC_ICECOV", ValueRange::Share},
    };
    const auto& table = parameter_column_table();
    for (const Entry& e : kExpected) {
        SCOPED_TRACE(e.name);
        const ParameterTarget t = find_parameter_target(PARA_NAME(e.id), PARA_DIMS(e.id));
        const bool has_column = std::any_of(table.begin(), table.end(), [&](const ParameterColumn& c) {
            return e.per == Mo ? c.monthly == t.monthly : c.monthly == nullptr && c.zone_float == t.zone_vector;
        });
        EXPECT_TRUE(has_column);
        ValueRange want = ValueRange::Any;
        for (const auto& [name, range] : ranged)
            if (std::string(name) == e.name) want = range;
        const ParameterColumn* column = column_of_model_array(t.zone_vector, t.monthly);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->range, want);
    }
}

}  // namespace
}  // namespace talven
