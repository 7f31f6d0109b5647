/*
 * Builds, once, a table of the 169 known parameter-file columns, each tying a column name to one
 * model array, a conversion rule for a row's 64-bit value, and a value range with the rows it
 * applies to. parameter_column_table makes the table with build_table and then gives it ranges
 * with set_value_ranges, and every other function reads that static table. Name matching, storing
 * a row value, reading it back and the whole-number checks all go through the same entry, so a
 * column is stored and reported the same way. Monthly columns store into per-month staging vectors
 * by NZ, and spread_monthly_parameters then copies those vectors into the (NB, IZ, month) arrays.
 */
#include "basin/parameter_columns.hpp"

#include <cmath>
#include <string>

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"

namespace talven {

namespace {

// The column is a 32-bit real kept once per global zone NZ. build_table also uses this maker for
// each monthly column, pointing it at that month's staging vector.
ParameterColumn zone(std::string_view name, Array1<float>& a) {
    ParameterColumn c;
    c.name = name;
    c.rule = ColumnRule::Float;
    c.zone_float = &a;
    return c;
}

// The column is a 32-bit real indexed by (NB, IZ) rather than by NZ.
ParameterColumn cell(std::string_view name, Array2<float>& a) {
    ParameterColumn c;
    c.name = name;
    c.rule = ColumnRule::Float;
    c.cell_float = &a;
    return c;
}

// The column is a class number and is rounded: 7.6 is stored as 8, by adding 0.5 and cutting
// toward zero.
ParameterColumn cell_class(std::string_view name, Array2<int>& a) {
    ParameterColumn c;
    c.name = name;
    c.rule = ColumnRule::Round;
    c.cell_int = &a;
    return c;
}

// The column is a zone link and is truncated: a TONZ value of 12.9 is stored as 12, so the
// fraction is dropped rather than rounded.
ParameterColumn zone_link(std::string_view name, Array1<int>& a) {
    ParameterColumn c;
    c.name = name;
    c.rule = ColumnRule::Truncate;
    c.zone_int = &a;
    return c;
}

// The column keeps the full 64-bit value read, with no narrowing.
ParameterColumn coordinate(std::string_view name, Array1<double>& a) {
    ParameterColumn c;
    c.name = name;
    c.rule = ColumnRule::Double;
    c.zone_double = &a;
    return c;
}

// A key column has no target array. store_parameter_value ignores it, and parameter_value returns
// the row's own NB, IZ or NZ for it.
ParameterColumn key(std::string_view name, KeyColumn k) {
    ParameterColumn c;
    c.name = name;
    c.rule = ColumnRule::Key;
    c.key = k;
    return c;
}

// The stems of the column names of the monthly parameters, in the order of MONTHLY_PARAMETERS.
// The twelve columns of one are named by its stem, the month without a leading zero and an
// underscore: PCor1_ .. PCor12_.
constexpr std::array<std::string_view, 8> MONTHLY_STEMS = {"PCor",     "TCor",    "TMMon",   "INTMAX",
                                                           "ETVEGCOR", "DAYSDRY", "DAYSWET", "ETSYSCOR"};

// The name table is indexed as stem × 12 + month − 1, so the stems must line up one to one with
// MONTHLY_PARAMETERS.
static_assert(MONTHLY_STEMS.size() == MONTHLY_PARAMETERS.size(), "every monthly parameter has one stem");
constexpr std::size_t MONTHLY_COLUMNS = 12 * MONTHLY_PARAMETERS.size();

// The 96 monthly column names, parameter by parameter, months 1..12.
const std::array<std::string, MONTHLY_COLUMNS>& monthly_column_names() {
    // The names are built on the first call and kept in a static, because ParameterColumn keeps
    // only a string_view into these strings, so they must outlive the column table. For stem TCor
    // (f = 1) and m = 2, index 14 holds "TCor3_".
    static const std::array<std::string, MONTHLY_COLUMNS> names = [] {
        std::array<std::string, MONTHLY_COLUMNS> n;
        for (std::size_t f = 0; f < MONTHLY_STEMS.size(); ++f)
            for (std::size_t m = 0; m < 12; ++m) n[f * 12 + m] = std::string(MONTHLY_STEMS[f]) + std::to_string(m + 1) + "_";
        return n;
    }();
    return names;
}

// The table is filled in the order in which names are matched: 58 fixed columns, then the 96
// monthly columns stem by stem for months 1 to 12, then 15 link, coordinate, glacier, diversion
// and key columns. That makes 169, which equals KNOWN_COLUMNS, so n ends exactly at the end of the
// array.
std::array<ParameterColumn, KNOWN_COLUMNS> build_table() {
    std::array<ParameterColumn, KNOWN_COLUMNS> t;
    std::size_t n = 0;
    for (const ParameterColumn& c : {
             zone("BAREGR_", BAREGR_B),        zone("BETA_", BETA_B),           cell("BW0INI_", BW0INI_B),
             cell("BW1INI_", BW1INI_B),        cell("BW2INI_", BW2INI_B),       cell("BW3INI_", BW3INI_B),
             cell("BW4INI_", BW4INI_B),        zone("CTMAX_", CTMAX_B),         zone("CTMIN_", CTMIN_B),
             zone("CTNeg_", CTNEG_B),          zone("CTRed_", CTRED_B),         zone("DFZON_", DFZON_B),
             zone("DWHCAP_", DWHCAP_B),        zone("ELEV_", ELEV_B),           zone("ETSLPCOR_", ETSLPCOR_B),
             zone("EVPNS_", EVPNS_B),          zone("EVPSNO_", EVPSNO_B),       zone("FK_", FK_B),
             zone("FKFAK_", FKFAK_B),          zone("H1_", H1_B),               zone("H2_", H2_B),
             zone("KBF_", KBF_B),              cell("KMELTRINI_", KMELTRINI_B), cell("KSHINI_", KSHINI_B),
             cell("KSWINI_", KSWINI_B),        zone("M_", M_B),                 cell_class("NC_", NC_B),
             zone("NSRHOMAX_", NSRHOMAX_B),    zone("NVAR_", NVAR_B),           zone("PEX2_", PEX2_B),
             zone("PEX3_", PEX3_B),            zone("PWP_", PWP_B),             zone("RAINTRT_", RAINTRT_B),
             zone("SETCON_", SETCON_B),        zone("SNOWCOR_", SNOWCOR_B),     zone("RAINCOR_", RAINCOR_B),
             zone("SNOWDET_", SNOWDET_B),      zone("SNOWTRT_", SNOWTRT_B),     cell_class("SOILTYPE_", SOILTYPE_B),
             zone("SPARE1_", SPARE1_B),        zone("SPARE2_", SPARE2_B),       zone("SPARE3_", SPARE3_B),
             zone("SRHOMAX_", SRHOMAX_B),      zone("TAB1_", TAB1_B),           zone("TAB2_", TAB2_B),
             zone("TAB3_", TAB3_B),            zone("TAB4_", TAB4_B),           zone("TAB5_", TAB5_B),
             zone("THRT_", THRT_B),            cell("TSOILINI_", TSOILINI_B),   zone("TSOILMAX_", TSOILMAX_B),
             zone("TSOILMIN_", TSOILMIN_B),    zone("TVAR_", TVAR_B),           zone("TVS1_", TVS1_B),
             zone("TVS2_", TVS2_B),            zone("UADJ_", UADJ_B),           zone("WHCAP_", WHCAP_B),
             cell_class("WATERBODY_", WATERBODY_B)})
        t[n++] = c;
    for (std::size_t f = 0; f < MONTHLY_PARAMETERS.size(); ++f) {
        for (std::size_t m = 0; m < 12; ++m) {
            // A monthly column stores into its month's staging vector and also records its monthly
            // array and month. parameter_value then reads the spread value, and
            // column_of_model_array can find the family by its monthly array.
            ParameterColumn c = zone(monthly_column_names()[f * 12 + m], *MONTHLY_PARAMETERS[f].staging[m]);
            c.monthly = MONTHLY_PARAMETERS[f].monthly;
            c.month = static_cast<int>(m) + 1;
            t[n++] = c;
        }
    }
    for (const ParameterColumn& c : {
             zone_link("TONZ", TONZ),                 coordinate("X_COORD", X_COORD),
             coordinate("Y_COORD", Y_COORD),          zone("GLAC_CT", GLAC_CT_B),
             zone("GLAC_GLFAKT", GLAC_GLFAKT_B),      zone("GLAC_ICECOV", GLAC_ICECOV_B),
             zone("GLAC_TAB", GLAC_TAB_B),            cell("GLAC_INI", GLAC_INI_B),
             zone_link("Div_TONZ", TONZ_DIV_B),       zone("QDIV_UT", QDIV_UT_B),
             zone("QDIV_LT", QDIV_LT_B),              zone("QDIV_RATIO", QDIV_RATIO_B),
             key("NB_", KeyColumn::NB),               key("IZ_", KeyColumn::IZ),
             key("NZ_", KeyColumn::NZ)})
        t[n++] = c;
    return t;
}

// The value ranges of the columns whose formulas need one.
void set_value_ranges(std::array<ParameterColumn, KNOWN_COLUMNS>& t) {
    struct Range {
        std::string_view name;
        ValueRange range;
        RangeScope scope = RangeScope::EveryZone;
    };
    constexpr Range ranges[] = {
        // Reservoir time constants divide the storage (the melt-water reservoir of a glacier is
        // left out at 0).
        {"TAB1_", ValueRange::Positive},
        {"TVS1_", ValueRange::Positive},
        {"TAB2_", ValueRange::Positive},
        {"TAB3_", ValueRange::Positive},
        {"GLAC_TAB", ValueRange::NotNegative, RangeScope::GlacierZones},
        // Snow densities divide the water equivalent.
        {"NSRHOMAX_", ValueRange::Positive},
        {"SRHOMAX_", ValueRange::Positive},
        // Sizes, thresholds, lags and initial stores (mm): the runoff and routing reservoirs, the
        // water equivalent and depth of the snow, the firn and ice of a glacier. The initial liquid
        // water of the snow has no range: below 0 it is the cold content of the pack, which the
        // snow routine carries as negative liquid water. The initial soil temperature is any
        // temperature.
        {"TAB4_", ValueRange::NotNegative},
        {"TAB5_", ValueRange::NotNegative},
        {"KBF_", ValueRange::NotNegative},
        {"M_", ValueRange::NotNegative},
        {"H1_", ValueRange::NotNegative},
        {"H2_", ValueRange::NotNegative},
        {"PEX2_", ValueRange::NotNegative},
        {"PEX3_", ValueRange::NotNegative},
        {"BW1INI_", ValueRange::NotNegative},
        {"BW2INI_", ValueRange::NotNegative},
        {"BW3INI_", ValueRange::NotNegative},
        {"BW4INI_", ValueRange::NotNegative},
        {"KSWINI_", ValueRange::NotNegative},
        {"KSHINI_", ValueRange::NotNegative},
        {"GLAC_INI", ValueRange::NotNegative, RangeScope::GlacierZones},
        // Shares of a zone or of its soil storage.
        {"BAREGR_", ValueRange::Share},
        {"FK_", ValueRange::Share},
        {"PWP_", ValueRange::Share},
        {"FKFAK_", ValueRange::Share},
        {"GLAC_ICECOV", ValueRange::Share, RangeScope::GlacierZones},
        // Initial soil moisture as a share of the field-capacity storage FK_ x M_.
        {"BW0INI_", ValueRange::Share},
    };
    // Each range entry is matched by exact name against every column, so only the named column
    // gets that range and scope. Columns not listed keep Any and are never checked. The two loops
    // that follow run after this one: the INTMAX loop reaches all twelve INTMAX columns through
    // their shared monthly pointer, and the SubbasinRows scope replaces any scope set here for
    // non-monthly columns.
    for (const Range& r : ranges) {
        for (ParameterColumn& c : t) {
            if (c.name == r.name) {
                c.range = r.range;
                c.scope = r.scope;
            }
        }
    }
    // The largest interception storage of every month.
    for (ParameterColumn& c : t)
        if (c.monthly == &INTMAX_C) c.range = ValueRange::NotNegative;
    // The per-subbasin parameters are read only in the rows whose NZ_ names a subbasin.
    for (ParameterColumn& c : t)
        if (c.monthly == nullptr && holds_subbasin_values(c.zone_float)) c.scope = RangeScope::SubbasinRows;
}

}  // namespace

// Positive is tested after conversion to a 32-bit real, which is how the value is stored, so 1e-50
// becomes 0.0f and fails. NaN fails Positive, NotNegative and Share, because every comparison with
// it is false. Any accepts every value.
bool in_value_range(ValueRange range, double v) {
    switch (range) {
        case ValueRange::Positive: return static_cast<float>(v) > 0.0f;
        case ValueRange::NotNegative: return v >= 0.0;
        case ValueRange::Share: return v >= 0.0 && v <= 1.0;
        case ValueRange::Any: break;
    }
    return true;
}

// Any returns an empty text, since it never fails in_value_range.
const char* value_range_text(ValueRange range) {
    switch (range) {
        case ValueRange::Positive: return "must be above 0";
        case ValueRange::NotNegative: return "must not be negative";
        case ValueRange::Share: return "must lie between 0 and 1";
        case ValueRange::Any: break;
    }
    return "";
}

// The table is built on first use through a static local, so C++ initialises it once even under
// concurrent calls. Its ranges are set before any caller can see it.
const std::array<ParameterColumn, KNOWN_COLUMNS>& parameter_column_table() {
    static const std::array<ParameterColumn, KNOWN_COLUMNS> table = [] {
        auto t = build_table();
        set_value_ranges(t);
        return t;
    }();
    return table;
}

// For a monthly array, the first matching entry is the month-1 column, because build_table lays
// the months out in order. For a zone vector, monthly columns are left out, because they also
// point zone_float at a staging vector. If both arguments are null, the result is nullptr.
const ParameterColumn* column_of_model_array(const Array1<float>* zone_vector, const Array3<float>* monthly) {
    if (!zone_vector && !monthly) return nullptr;
    for (const ParameterColumn& c : parameter_column_table()) {
        const bool stores_there = monthly ? c.monthly == monthly : c.monthly == nullptr && c.zone_float == zone_vector;
        if (stores_there) return &c;
    }
    return nullptr;
}

// This is a prefix test in table order: the first known name equal to the leading characters of
// the padded 16-character name wins, so "M_area" matches M_. The trailing underscore of the
// monthly names keeps "PCor10_" from matching PCor1_.
int match_parameter_column(const FixedText<16>& column_name) {
    const std::string_view name = column_name.padded();
    const auto& table = parameter_column_table();
    for (int k = 0; k < KNOWN_COLUMNS; ++k) {
        const std::string_view known = table[static_cast<std::size_t>(k)].name;
        if (name.substr(0, known.size()) == known) return k;
    }
    return -1;
}

// Round adds 0.5 before the test. So 2147483647.6 is refused, because it becomes 2147483648.1,
// while 2147483647.4 fits. Truncate accepts -2147483648.9, which cuts to the smallest int.
bool fits_whole_number(ColumnRule rule, double v) {
    const double x = rule == ColumnRule::Round ? v + 0.5 : v;
    // Cutting toward zero keeps the value within 32 bits exactly when it lies strictly between
    // -2^31 - 1 and 2^31; NaN fails both comparisons.
    return x > -2147483649.0 && x < 2147483648.0;
}

// This uses the same shift as fits_whole_number, then a cast that cuts toward zero. Round turns
// -0.7 into 0, because -0.2 is cut, and turns 2.5 into 3.
int whole_number(ColumnRule rule, double v) {
    return static_cast<int>(rule == ColumnRule::Round ? v + 0.5 : v);
}

// A monthly column takes the Float branch with zone_float set, so its value goes to the month's
// staging vector at NZ, not to the monthly array.
void store_parameter_value(const ParameterColumn& c, int NB, int IZ, int NZ, double v) {
    switch (c.rule) {
        case ColumnRule::Float:
            if (c.zone_float)
                (*c.zone_float)(NZ) = static_cast<float>(v);
            else
                (*c.cell_float)(NB, IZ) = static_cast<float>(v);
            return;
        case ColumnRule::Round: (*c.cell_int)(NB, IZ) = whole_number(c.rule, v); return;
        case ColumnRule::Truncate: (*c.zone_int)(NZ) = whole_number(c.rule, v); return;
        case ColumnRule::Double: (*c.zone_double)(NZ) = v; return;
        case ColumnRule::Key: return;
    }
}

// A monthly column is read from its (NB, IZ, month) array, so a value stored but not yet spread is
// not what this returns.
double parameter_value(const ParameterColumn& c, int NB, int IZ, int NZ) {
    switch (c.rule) {
        case ColumnRule::Float:
            if (c.monthly) return (*c.monthly)(NB, IZ, c.month);
            if (c.zone_float) return (*c.zone_float)(NZ);
            return (*c.cell_float)(NB, IZ);
        case ColumnRule::Round: return (*c.cell_int)(NB, IZ);
        case ColumnRule::Truncate: return (*c.zone_int)(NZ);
        case ColumnRule::Double: return (*c.zone_double)(NZ);
        case ColumnRule::Key:
            if (c.key == KeyColumn::NB) return NB;
            if (c.key == KeyColumn::IZ) return IZ;
            return NZ;
    }
    // This is reached only with a rule value outside the enumeration.
    return 0.0;
}

// PARA_B[m-1] is the staging vector of month m. The zone's NZ comes from NZ_B, which must already
// be set for (NB, IZ).
void spread_monthly_parameter(int NB, int IZ, Array3<float>& PARANM, const std::array<const Array1<float>*, 12>& PARA_B) {
    const int NZ = NZ_B(NB, IZ);
    for (int m = 1; m <= 12; ++m) PARANM(NB, IZ, m) = (*PARA_B[static_cast<std::size_t>(m - 1)])(NZ);
}

// The staging pointers are copied into an array of const pointers to match the parameter type of
// spread_monthly_parameter.
void spread_monthly_parameters(int NB, int IZ) {
    for (const MonthlyParameter& f : MONTHLY_PARAMETERS) {
        std::array<const Array1<float>*, 12> staging;
        for (std::size_t m = 0; m < 12; ++m) staging[m] = f.staging[m];
        spread_monthly_parameter(NB, IZ, *f.monthly, staging);
    }
}

}  // namespace talven
