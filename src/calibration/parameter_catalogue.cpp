#include "calibration/parameter_catalogue.hpp"

namespace talven {

Array1<ParameterName> PARA_NAME;
Array1<int> PARA_DIMS;
Array1<float> PARA_LCSTR;
Array1<float> PARA_UCSTR;

namespace {

struct CatalogueEntry {
    const char* name;
    int dims;
    float lower;
    float upper;
};

// In ID order: IDs 1..50 one value per zone (or per subbasin), 51..58 twelve monthly values per
// zone, 59 the rainfall correction, one value per zone.
constexpr CatalogueEntry kCatalogue[PARA_COUNT] = {
    {"BAREGR", 2, 0.0f, 0.5f},          {"BETA", 2, 0.0f, 10.0f},
    {"CTMAX", 2, 0.0f, 15.0f},          {"CTMIN", 2, 0.0f, 10.0f},
    {"CTNEG", 2, 0.0f, 3.5f},           {"CTRED", 2, 0.5f, 1.0f},
    {"QDIV_LT", 2, 0.0f, 1000.0f},      {"QDIV_UT", 2, 0.0f, 1000.0f},
    {"QDIV_RATIO", 2, 0.0f, 1.0f},      {"DWHCAP", 2, 0.0f, 0.5f},
    {"ETSLPCOR", 2, 0.0f, 2.5f},        {"EVPNS", 2, 0.0f, 2.0f},
    {"EVPSNO", 2, 0.0f, 2.0f},          {"FK", 2, 0.0f, 0.5f},
    {"FKFAK", 2, 0.0f, 1.0f},           {"H1", 2, 0.0f, 20.0f},
    {"H2", 2, 0.0f, 50.0f},             {"KBF", 2, 1000.0f, 10000.0f},
    {"M", 2, 1.0f, 2000.0f},            {"NSRHOMAX", 2, 0.0f, 0.5f},
    {"NVAR", 2, 0.0f, 5.0f},            {"PEX2", 2, 0.0f, 99999.0f},
    {"PEX3", 2, 0.0f, 99999.0f},        {"PWP", 2, 0.0f, 0.2f},
    {"RAINTRT", 2, 0.0f, 15.0f},        {"SETCON", 2, 0.0f, 1.0f},
    {"SNOWCOR", 2, 0.0f, 3.0f},         {"SNOWDET", 2, -10.0f, 0.0f},
    {"SNOWTRT", 2, -10.0f, 1.0f},       {"SPARE1", 2, -9999.0f, 9999.0f},
    {"SPARE2", 2, -9999.0f, 9999.0f},   {"SPARE3", 2, -9999.0f, 9999.0f},
    {"SRHOMAX", 2, 0.1f, 0.6f},         {"TAB1", 2, 0.0f, 500.0f},
    {"TAB2", 2, 0.0f, 5000.0f},         {"TAB3", 2, 0.0f, 50000.0f},
    {"TAB4", 2, 0.0f, 500.0f},          {"TAB5", 2, 0.0f, 500.0f},
    {"THRT", 2, 0.0f, 2.0f},            {"TSOILMAX", 2, 0.0f, 50.0f},
    {"TSOILMIN", 2, -30.0f, 0.0f},      {"TVAR", 2, 0.0f, 12.0f},
    {"TVS1", 2, 0.0f, 500.0f},          {"TVS2", 2, 0.0f, 10000.0f},
    {"UADJ", 2, 0.0f, 10.0f},           {"WHCAP", 2, 0.0f, 0.3f},
    {"GLAC_CT", 2, 0.0f, 5.0f},         {"GLAC_GLFAKT", 2, 0.0f, 5.0f},
    {"GLAC_ICECOV", 2, 0.0f, 1.0f},     {"GLAC_TAB", 2, 0.0f, 500.0f},
    {"DAYSDRY", 3, 0.0f, 30.0f},        {"DAYSWET", 3, 0.0f, 30.0f},
    {"ETSYSCOR", 3, 0.0f, 3.0f},        {"ETVEGCOR", 3, 0.0f, 2.0f},
    {"INTMAX", 3, 0.0f, 10.0f},         {"PCOR", 3, 0.0f, 2.0f},
    {"TCOR", 3, -5.0f, 5.0f},           {"TMMON", 3, -30.0f, 30.0f},
    {"RAINCOR", 2, 0.0f, 3.0f},
};

}  // namespace

void init_parameter_catalogue() {
    if (!PARA_NAME.allocated()) {
        PARA_NAME.allocate(Bounds{1, PARA_SLOTS});
        PARA_DIMS.allocate(Bounds{1, PARA_SLOTS});
        PARA_LCSTR.allocate(Bounds{1, PARA_SLOTS});
        PARA_UCSTR.allocate(Bounds{1, PARA_SLOTS});
    }
    for (int id = 1; id <= PARA_COUNT; ++id) {
        const CatalogueEntry& e = kCatalogue[id - 1];
        PARA_NAME(id) = e.name;
        PARA_DIMS(id) = e.dims;
        PARA_LCSTR(id) = e.lower;
        PARA_UCSTR(id) = e.upper;
    }
}

}  // namespace talven
