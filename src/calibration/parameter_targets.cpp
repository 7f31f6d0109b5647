#include "calibration/parameter_targets.hpp"

#include "basin/zone_parameters.hpp"

namespace talven {

namespace {

struct ZoneTarget {
    const char* name;
    Array1<float>* vector;
    bool per_subbasin;
};

struct MonthlyTarget {
    const char* name;
    Array3<float>* array;
};

// The 51 names of kind 2; the names are distinct, so the order does not matter for the result.
const ZoneTarget kZoneTargets[] = {
    {"BAREGR", &BAREGR_B, false},          {"BETA", &BETA_B, false},
    {"CTMAX", &CTMAX_B, false},            {"CTMIN", &CTMIN_B, false},
    {"CTNEG", &CTNEG_B, true},             {"CTRED", &CTRED_B, true},
    {"QDIV_LT", &QDIV_LT_B, false},        {"QDIV_UT", &QDIV_UT_B, false},
    {"QDIV_RATIO", &QDIV_RATIO_B, false},  {"DWHCAP", &DWHCAP_B, true},
    {"ETSLPCOR", &ETSLPCOR_B, false},      {"EVPNS", &EVPNS_B, true},
    {"EVPSNO", &EVPSNO_B, true},           {"FK", &FK_B, false},
    {"FKFAK", &FKFAK_B, false},            {"H1", &H1_B, false},
    {"H2", &H2_B, false},                  {"KBF", &KBF_B, false},
    {"M", &M_B, false},                    {"NSRHOMAX", &NSRHOMAX_B, true},
    {"NVAR", &NVAR_B, false},              {"PEX2", &PEX2_B, false},
    {"PEX3", &PEX3_B, false},              {"PWP", &PWP_B, false},
    {"RAINTRT", &RAINTRT_B, false},        {"SETCON", &SETCON_B, true},
    {"SNOWCOR", &SNOWCOR_B, false},        {"RAINCOR", &RAINCOR_B, false},
    {"SNOWDET", &SNOWDET_B, true},         {"SNOWTRT", &SNOWTRT_B, false},
    {"SPARE1", &SPARE1_B, false},          {"SPARE2", &SPARE2_B, false},
    {"SPARE3", &SPARE3_B, false},          {"SRHOMAX", &SRHOMAX_B, true},
    {"TAB1", &TAB1_B, false},              {"TAB2", &TAB2_B, false},
    {"TAB3", &TAB3_B, false},              {"TAB4", &TAB4_B, false},
    {"TAB5", &TAB5_B, true},               {"THRT", &THRT_B, false},
    {"TSOILMAX", &TSOILMAX_B, true},       {"TSOILMIN", &TSOILMIN_B, true},
    {"TVAR", &TVAR_B, false},              {"TVS1", &TVS1_B, false},
    {"TVS2", &TVS2_B, false},              {"UADJ", &UADJ_B, false},
    {"WHCAP", &WHCAP_B, true},             {"GLAC_CT", &GLAC_CT_B, false},
    {"GLAC_GLFAKT", &GLAC_GLFAKT_B, false}, {"GLAC_ICECOV", &GLAC_ICECOV_B, false},
    {"GLAC_TAB", &GLAC_TAB_B, false},
};

// The 8 names of kind 3.
const MonthlyTarget kMonthlyTargets[] = {
    {"DAYSDRY", &DAYSDRY_B},   {"DAYSWET", &DAYSWET_B}, {"ETSYSCOR", &ETSYSCOR_B},
    {"ETVEGCOR", &ETVEGCOR_C}, {"INTMAX", &INTMAX_C},   {"PCOR", &PCOR_B},
    {"TCOR", &TCOR_B},         {"TMMON", &TMMON_B},
};

}  // namespace

ParameterTarget find_parameter_target(const ParameterName& name, int dims) {
    ParameterTarget target;
    if (dims == 2) {
        for (const ZoneTarget& t : kZoneTargets)
            if (name == t.name) {
                target.zone_vector = t.vector;
                target.per_subbasin = t.per_subbasin;
                break;
            }
    } else if (dims == 3) {
        for (const MonthlyTarget& t : kMonthlyTargets)
            if (name == t.name) {
                target.monthly = t.array;
                break;
            }
    }
    return target;
}

}  // namespace talven
