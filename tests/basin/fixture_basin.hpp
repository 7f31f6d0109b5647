#pragma once
// Generator of the small fixture basin (tests/fixtures/basin_small) and of its variants: two
// subbasins, five zones. Subbasin 1 has the zones NZ 1, 2, 3 (a glacier zone, an alpine zone that
// diverts into NZ 5, a forest zone), subbasin 2 the zones NZ 4 (a lake) and 5 (a meadow at the
// basin outlet); the zones drain 1 -> 2 -> 3 -> 4 -> 5 -> out of the basin.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace talven::testing {

struct FixtureZone {
    int nb, iz, nz, tonz;
    double area, elev;
    std::map<std::string, double> values;  // columns that differ from the basin-wide values
};

// The 169 column names in the order of the column table.
inline std::vector<std::string> fixture_column_names() {
    std::vector<std::string> names = {
        "BAREGR_",  "BETA_",    "BW0INI_",   "BW1INI_",   "BW2INI_",    "BW3INI_",  "BW4INI_",   "CTMAX_",
        "CTMIN_",   "CTNeg_",   "CTRed_",    "DFZON_",    "DWHCAP_",    "ELEV_",    "ETSLPCOR_", "EVPNS_",
        "EVPSNO_",  "FK_",      "FKFAK_",    "H1_",       "H2_",        "KBF_",     "KMELTRINI_", "KSHINI_",
        "KSWINI_",  "M_",       "NC_",       "NSRHOMAX_", "NVAR_",      "PEX2_",    "PEX3_",     "PWP_",
        "RAINTRT_", "SETCON_",  "SNOWCOR_",  "RAINCOR_",  "SNOWDET_",   "SNOWTRT_", "SOILTYPE_", "SPARE1_",
        "SPARE2_",  "SPARE3_",  "SRHOMAX_",  "TAB1_",     "TAB2_",      "TAB3_",    "TAB4_",     "TAB5_",
        "THRT_",    "TSOILINI_", "TSOILMAX_", "TSOILMIN_", "TVAR_",     "TVS1_",    "TVS2_",     "UADJ_",
        "WHCAP_",   "WATERBODY_"};
    for (const char* stem : {"PCor", "TCor", "TMMon", "INTMAX", "ETVEGCOR", "DAYSDRY", "DAYSWET", "ETSYSCOR"})
        for (int m = 1; m <= 12; ++m) names.push_back(std::string(stem) + std::to_string(m) + "_");
    for (const char* n : {"TONZ", "X_COORD", "Y_COORD", "GLAC_CT", "GLAC_GLFAKT", "GLAC_ICECOV", "GLAC_TAB",
                          "GLAC_INI", "Div_TONZ", "QDIV_UT", "QDIV_LT", "QDIV_RATIO", "NB_", "IZ_", "NZ_"})
        names.push_back(n);
    return names;
}

// Zones of the fixture basin.
inline std::vector<FixtureZone> fixture_zones() {
    return {
        {1, 1, 1, 2, 12.5, 3000,
         {{"NC_", 8}, {"GLAC_INI", 20000}, {"GLAC_CT", 1.5}, {"GLAC_GLFAKT", 1.0}, {"GLAC_ICECOV", 0.8},
          {"GLAC_TAB", 24}, {"KSWINI_", 300}, {"KSHINI_", 900}}},
        {1, 2, 2, 3, 8.0, 2500,
         {{"SPARE1_", 3}, {"KSWINI_", 150}, {"KSHINI_", 450}, {"Div_TONZ", 5}, {"QDIV_LT", 0.2}, {"QDIV_UT", 1.0},
          {"QDIV_RATIO", 0.5}}},
        {1, 3, 3, 4, 20.0, 1500, {{"KSWINI_", 20}, {"KSHINI_", 80}}},
        {2, 1, 4, 5, 3.5, 800, {{"WATERBODY_", 1}}},
        {2, 2, 5, 0, 15.0, 700, {}},
    };
}

// Value of a column in a zone: the zone's own value, else the basin-wide value.
inline double fixture_value(const FixtureZone& z, const std::string& name) {
    if (auto it = z.values.find(name); it != z.values.end()) return it->second;
    if (name == "NB_") return z.nb;
    if (name == "IZ_") return z.iz;
    if (name == "NZ_") return z.nz;
    if (name == "TONZ") return z.tonz;
    if (name == "DFZON_") return z.area;
    if (name == "ELEV_") return z.elev;
    static const double tmmon[12] = {-6, -5, -1, 3, 8, 12, 14, 14, 10, 5, 0, -4};
    static const double intmax[12] = {1, 1, 1.5, 2, 3, 3, 3, 3, 2.5, 2, 1.5, 1};
    const auto month_of = [&](std::size_t stem) { return std::stoi(name.substr(stem)) - 1; };
    if (name.rfind("TMMon", 0) == 0) return tmmon[month_of(5)] - 0.0065 * (z.elev - 700);
    if (name.rfind("INTMAX", 0) == 0) return intmax[month_of(6)];
    if (name.rfind("PCor", 0) == 0 || name.rfind("ETVEGCOR", 0) == 0 || name.rfind("ETSYSCOR", 0) == 0) return 1;
    if (name.rfind("TCor", 0) == 0) return 0;
    if (name.rfind("DAYSDRY", 0) == 0) return 20;
    if (name.rfind("DAYSWET", 0) == 0) return 10;
    static const std::map<std::string, double> basin = {
        {"BAREGR_", 0.1},   {"BETA_", 2},       {"FK_", 0.5},       {"PWP_", 0.2},      {"M_", 300},
        {"FKFAK_", 0.7},    {"KBF_", 2000},     {"TAB1_", 10},      {"TVS1_", 50},      {"H1_", 20},
        {"TAB2_", 100},     {"TVS2_", 500},     {"H2_", 10},        {"PEX2_", 100},     {"TAB3_", 2000},
        {"PEX3_", 2},       {"TAB4_", 5},       {"RAINTRT_", 2},    {"SNOWTRT_", 0},    {"RAINCOR_", 1},
        {"SNOWCOR_", 1.1},  {"ETSLPCOR_", 1},   {"CTMIN_", 1},      {"CTMAX_", 5},      {"NVAR_", 0.5},
        {"TVAR_", 2},       {"THRT_", 0},       {"UADJ_", 0},       {"BW0INI_", 0.8},   {"BW1INI_", 5},
        {"BW2INI_", 20},    {"BW3INI_", 100},   {"BW4INI_", 0},     {"TSOILINI_", 2},   {"KMELTRINI_", 0},
        {"NC_", 1},         {"SOILTYPE_", 1},   {"WATERBODY_", 0},  {"QDIV_LT", 99998}, {"QDIV_UT", 99998},
        {"QDIV_RATIO", 0},  {"SNOWDET_", 1},    {"NSRHOMAX_", 0.1}, {"EVPNS_", 0.5},    {"EVPSNO_", 0.5},
        {"CTRed_", 0.7},    {"TSOILMIN_", -5},  {"TSOILMAX_", 25},  {"SRHOMAX_", 0.45}, {"SETCON_", 0.05},
        {"WHCAP_", 0.1},    {"DWHCAP_", 0.2},   {"CTNeg_", 1},      {"TAB5_", 2}};
    if (auto it = basin.find(name); it != basin.end()) return it->second;
    return 0;  // spare parameters, coordinates, glacier columns, Div_TONZ
}

// A value as written in the fixture files: at most 4 decimals, no trailing zeros.
inline std::string fixture_number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// A parameter file: title line, names line, one row per zone in the given order.
inline std::string parameter_file_text(const std::vector<FixtureZone>& zones,
                                       const std::vector<std::string>& names = fixture_column_names(),
                                       const std::string& title = "basin_small parameter file") {
    std::string text = title + "\n";
    for (std::size_t k = 0; k < names.size(); ++k) text += (k ? " " : "") + names[k];
    text += "\n";
    for (const FixtureZone& z : zones) {
        for (std::size_t k = 0; k < names.size(); ++k) text += (k ? " " : "") + fixture_number(fixture_value(z, names[k]));
        text += "\n";
    }
    return text;
}

inline std::string fixture_defaults_text() {
    return "PROJECTINFO\n'basin2 fixture'\n"
           "DATAFILE\nQOBS_test.txt\n"
           "PARAFILE\nparams.txt\n"
           "IKL\n5\n"
           "NCLASS\n1\n"
           "OUTPUTTYPE\n0\n"
           "STARTDATE\n2000 10 1 0 0\n"
           "ENDDATE\n2001 10 2 23 0\n"
           "SPINUP\n0\n"
           "SC_FLAG\n0\n"
           "RUNOFFFILE\nrunoff.txt\n"
           "STATSFILE\nstats.txt\n"
           "OPTFILE\nopt.txt\n"
           "WRITERASTERS\nzones_for_cells.txt\n"
           "OUTCONTROL\n0\n"
           "ADDFLUXCONT\n1\n"
           "ADDFLUXFILE\naddflux.txt\n";
}

}  // namespace talven::testing
