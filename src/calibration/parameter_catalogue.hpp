#pragma once
// The catalogue of the optimizable parameters (IDs 1..PARA_COUNT of PARA_SLOTS slots): one table
// from which the name, the dimension kind (2 per zone, 3 per zone and month), the default bounds
// and the model array of every parameter are read.
#include <array>
#include <string_view>

#include "basin/zone_parameters.hpp"
#include "calibration/calibration_data.hpp"
#include "control/model_data.hpp"

namespace talven {

inline constexpr int PARA_SLOTS = 66;
inline constexpr int PARA_COUNT = 59;

// One optimizable parameter: the model array it drives, by name and by address, and its default
// bounds. Exactly one of the two targets is set.
struct OptimizableParameter {
    std::string_view array_name;           // the model array's name, ending in _B or _C
    Array1<float>* zone_vector = nullptr;  // kind 2: a zone parameter vector
    Array3<float>* monthly = nullptr;      // kind 3: a monthly array (NB, IZ, NM)
    float lower = 0.0f;
    float upper = 0.0f;

    // The catalogue name: the array's name without _B or _C.
    constexpr std::string_view name() const { return array_name.substr(0, array_name.size() - 2); }
    constexpr int dims() const { return monthly != nullptr ? 3 : 2; }
    // Kind 2: the value of subbasin NB sits at entry NB of the vector.
    constexpr bool per_subbasin() const { return holds_subbasin_values(zone_vector); }
};

constexpr OptimizableParameter per_zone(std::string_view array_name, Array1<float>& vector, float lower,
                                        float upper) {
    return {array_name, &vector, nullptr, lower, upper};
}
constexpr OptimizableParameter per_month(std::string_view array_name, Array3<float>& monthly, float lower,
                                         float upper) {
    return {array_name, nullptr, &monthly, lower, upper};
}

// In ID order (ID = position + 1): IDs 1..50 one value per zone (or per subbasin), 51..58 twelve
// monthly values per zone, 59 the rainfall correction, one value per zone.
inline constexpr std::array<OptimizableParameter, PARA_COUNT> OPTIMIZABLE_PARAMETERS = {
    per_zone("BAREGR_B", BAREGR_B, 0.0f, 0.5f),
    per_zone("BETA_B", BETA_B, 0.0f, 10.0f),
    per_zone("CTMAX_B", CTMAX_B, 0.0f, 15.0f),
    per_zone("CTMIN_B", CTMIN_B, 0.0f, 10.0f),
    per_zone("CTNEG_B", CTNEG_B, 0.0f, 3.5f),
    per_zone("CTRED_B", CTRED_B, 0.5f, 1.0f),
    per_zone("QDIV_LT_B", QDIV_LT_B, 0.0f, 1000.0f),
    per_zone("QDIV_UT_B", QDIV_UT_B, 0.0f, 1000.0f),
    per_zone("QDIV_RATIO_B", QDIV_RATIO_B, 0.0f, 1.0f),
    per_zone("DWHCAP_B", DWHCAP_B, 0.0f, 0.5f),
    per_zone("ETSLPCOR_B", ETSLPCOR_B, 0.0f, 2.5f),
    per_zone("EVPNS_B", EVPNS_B, 0.0f, 2.0f),
    per_zone("EVPSNO_B", EVPSNO_B, 0.0f, 2.0f),
    per_zone("FK_B", FK_B, 0.0f, 0.5f),
    per_zone("FKFAK_B", FKFAK_B, 0.0f, 1.0f),
    per_zone("H1_B", H1_B, 0.0f, 20.0f),
    per_zone("H2_B", H2_B, 0.0f, 50.0f),
    per_zone("KBF_B", KBF_B, 1000.0f, 10000.0f),
    per_zone("M_B", M_B, 1.0f, 2000.0f),
    per_zone("NSRHOMAX_B", NSRHOMAX_B, 0.0f, 0.5f),
    per_zone("NVAR_B", NVAR_B, 0.0f, 5.0f),
    per_zone("PEX2_B", PEX2_B, 0.0f, 99999.0f),
    per_zone("PEX3_B", PEX3_B, 0.0f, 99999.0f),
    per_zone("PWP_B", PWP_B, 0.0f, 0.2f),
    per_zone("RAINTRT_B", RAINTRT_B, 0.0f, 15.0f),
    per_zone("SETCON_B", SETCON_B, 0.0f, 1.0f),
    per_zone("SNOWCOR_B", SNOWCOR_B, 0.0f, 3.0f),
    per_zone("SNOWDET_B", SNOWDET_B, -10.0f, 0.0f),
    per_zone("SNOWTRT_B", SNOWTRT_B, -10.0f, 1.0f),
    per_zone("SPARE1_B", SPARE1_B, -9999.0f, 9999.0f),
    per_zone("SPARE2_B", SPARE2_B, -9999.0f, 9999.0f),
    per_zone("SPARE3_B", SPARE3_B, -9999.0f, 9999.0f),
    per_zone("SRHOMAX_B", SRHOMAX_B, 0.1f, 0.6f),
    per_zone("TAB1_B", TAB1_B, 0.0f, 500.0f),
    per_zone("TAB2_B", TAB2_B, 0.0f, 5000.0f),
    per_zone("TAB3_B", TAB3_B, 0.0f, 50000.0f),
    per_zone("TAB4_B", TAB4_B, 0.0f, 500.0f),
    per_zone("TAB5_B", TAB5_B, 0.0f, 500.0f),
    per_zone("THRT_B", THRT_B, 0.0f, 2.0f),
    per_zone("TSOILMAX_B", TSOILMAX_B, 0.0f, 50.0f),
    per_zone("TSOILMIN_B", TSOILMIN_B, -30.0f, 0.0f),
    per_zone("TVAR_B", TVAR_B, 0.0f, 12.0f),
    per_zone("TVS1_B", TVS1_B, 0.0f, 500.0f),
    per_zone("TVS2_B", TVS2_B, 0.0f, 10000.0f),
    per_zone("UADJ_B", UADJ_B, 0.0f, 10.0f),
    per_zone("WHCAP_B", WHCAP_B, 0.0f, 0.3f),
    per_zone("GLAC_CT_B", GLAC_CT_B, 0.0f, 5.0f),
    per_zone("GLAC_GLFAKT_B", GLAC_GLFAKT_B, 0.0f, 5.0f),
    per_zone("GLAC_ICECOV_B", GLAC_ICECOV_B, 0.0f, 1.0f),
    per_zone("GLAC_TAB_B", GLAC_TAB_B, 0.0f, 500.0f),
    per_month("DAYSDRY_B", DAYSDRY_B, 0.0f, 30.0f),
    per_month("DAYSWET_B", DAYSWET_B, 0.0f, 30.0f),
    per_month("ETSYSCOR_B", ETSYSCOR_B, 0.0f, 3.0f),
    per_month("ETVEGCOR_C", ETVEGCOR_C, 0.0f, 2.0f),
    per_month("INTMAX_C", INTMAX_C, 0.0f, 10.0f),
    per_month("PCOR_B", PCOR_B, 0.0f, 2.0f),
    per_month("TCOR_B", TCOR_B, -5.0f, 5.0f),
    per_month("TMMON_B", TMMON_B, -30.0f, 30.0f),
    per_zone("RAINCOR_B", RAINCOR_B, 0.0f, 3.0f),
};

// The parameter with catalogue ID `id` (1..PARA_COUNT).
constexpr const OptimizableParameter& optimizable_parameter(int id) {
    return OPTIMIZABLE_PARAMETERS[static_cast<std::size_t>(id - 1)];
}

// The catalogue as the calibration reads it, by ID (slots beyond PARA_COUNT blank and zero).
extern Array1<ParameterName> PARA_NAME;
extern Array1<int> PARA_DIMS;
extern Array1<float> PARA_LCSTR;
extern Array1<float> PARA_UCSTR;

// Fills PARA_NAME, PARA_DIMS, PARA_LCSTR and PARA_UCSTR from the table.
void init_parameter_catalogue();

}  // namespace talven
