#pragma once
// Zone parameters of the parameter file, indexed by the global zone number NZ (1..MAXZONE).
// The thirteen per-subbasin parameters (PER_SUBBASIN_PARAMETERS below) live in the same vectors
// and hold the value of subbasin NB at entry NB.
#include <algorithm>
#include <array>

#include "control/indexed_array.hpp"
#include "control/model_data.hpp"

namespace talven {

// Creates the zone parameter vectors below with MAXZONE entries each, all zero. Only the first
// call creates anything; later calls return at once. Stops the program when memory runs out.
void allocate_zone_parameter_arrays();

// ---- Zone parameter vectors (NZ 1:5050), created by allocate_zone_parameter_arrays -------------
extern Array1<float> BAREGR_B;    // share of the zone without snow accumulation
extern Array1<float> BETA_B;      // exponent of the soil recharge function
extern Array1<float> CTMAX_B;     // largest seasonal melt factor
extern Array1<float> CTMIN_B;     // smallest seasonal melt factor
extern Array1<float> CTNEG_B;     // refreezing factor (per subbasin)
extern Array1<float> CTRED_B;     // lowest melt reduction after snowfall (per subbasin)
extern Array1<float> DFZON_B;     // zone area (km2)
extern Array1<float> DWHCAP_B;    // decrease of the snow water-holding capacity (per subbasin)
extern Array1<float> ELEV_B;      // zone elevation
extern Array1<float> ETSLPCOR_B;  // slope and aspect correction of potential evapotranspiration
extern Array1<float> EVPNS_B;     // evaporation during precipitation (per subbasin)
extern Array1<float> EVPSNO_B;    // factor on snow evaporation and frozen-soil evaporation (per subbasin)
extern Array1<float> FK_B;        // field capacity
extern Array1<float> FKFAK_B;     // share of field capacity above which soil evaporation is unlimited
extern Array1<float> H1_B;        // threshold storage of surface runoff
extern Array1<float> H2_B;        // threshold storage of the interflow reservoir
extern Array1<float> KBF_B;       // time constant of soil drainage (h)
extern Array1<float> M_B;         // soil depth factor
extern Array1<float> NSRHOMAX_B;  // largest density of new snow (per subbasin)
extern Array1<float> NVAR_B;      // relative variance of new snow over the snow classes
extern Array1<float> PEX2_B;      // capacity of the interflow reservoir
extern Array1<float> PEX3_B;      // capacity of the base-flow reservoir
extern Array1<float> PWP_B;       // wilting point
extern Array1<float> RAINTRT_B;   // temperature above which all precipitation is rain
extern Array1<float> SETCON_B;    // settling constant of the snow pack (per subbasin)
extern Array1<float> SNOWCOR_B;   // snowfall correction factor
extern Array1<float> RAINCOR_B;   // rainfall correction factor
extern Array1<float> SNOWDET_B;   // rain/snow split by temperature (> 0) or by observed new snow (per subbasin)
extern Array1<float> SNOWTRT_B;   // temperature below which all precipitation is snow
extern Array1<float> SPARE1_B;    // zone receiving the remaining snow at the end of the hydrological year
extern Array1<float> SPARE2_B;    // spare
extern Array1<float> SPARE3_B;    // spare
extern Array1<float> SRHOMAX_B;   // largest snow density (per subbasin)
extern Array1<float> TAB1_B;      // time constant of surface runoff (h)
extern Array1<float> TAB2_B;      // time constant of interflow (h)
extern Array1<float> TAB3_B;      // time constant of base flow (h)
extern Array1<float> TAB4_B;      // storage constant of the routing reservoir (h)
extern Array1<float> TAB5_B;      // routing lag (h) (per subbasin)
extern Array1<float> THRT_B;      // threshold temperature of melt
extern Array1<float> TSOILMAX_B;  // upper limit of the soil temperature (per subbasin)
extern Array1<float> TSOILMIN_B;  // lower limit of the soil temperature (per subbasin)
extern Array1<float> TVAR_B;      // temperature spread of the melt distribution
extern Array1<float> TVS1_B;      // time constant of percolation from the upper reservoir (h)
extern Array1<float> TVS2_B;      // time constant of percolation into the base-flow reservoir (h)
extern Array1<float> UADJ_B;      // wind function factor of rain-on-snow melt
extern Array1<float> WHCAP_B;     // water-holding capacity of snow (per subbasin)
extern Array1<float> GLAC_CT_B;      // glacier melt factor relative to the snow melt factor
extern Array1<float> GLAC_GLFAKT_B;  // radiation factor of glacier melt
extern Array1<float> GLAC_ICECOV_B;  // ice-covered share of a glacier zone
extern Array1<float> GLAC_TAB_B;     // time constant of the glacier melt-water reservoir (h)
extern Array1<int> TONZ_DIV_B;       // zone receiving the diversion; 0 = none
extern Array1<float> QDIV_UT_B;      // largest diverted discharge
extern Array1<float> QDIV_LT_B;      // discharge above which water is diverted (99998 = off)
extern Array1<float> QDIV_RATIO_B;   // diverted share of the discharge above the threshold

// The real-valued vectors above, in the order of their declarations.
inline constexpr std::array<Array1<float>*, 53> ZONE_PARAMETER_VECTORS = {
    &BAREGR_B,   &BETA_B,      &CTMAX_B,       &CTMIN_B,       &CTNEG_B,    &CTRED_B,   &DFZON_B,
    &DWHCAP_B,   &ELEV_B,      &ETSLPCOR_B,    &EVPNS_B,       &EVPSNO_B,   &FK_B,      &FKFAK_B,
    &H1_B,       &H2_B,        &KBF_B,         &M_B,           &NSRHOMAX_B, &NVAR_B,    &PEX2_B,
    &PEX3_B,     &PWP_B,       &RAINTRT_B,     &SETCON_B,      &SNOWCOR_B,  &RAINCOR_B, &SNOWDET_B,
    &SNOWTRT_B,  &SPARE1_B,    &SPARE2_B,      &SPARE3_B,      &SRHOMAX_B,  &TAB1_B,    &TAB2_B,
    &TAB3_B,     &TAB4_B,      &TAB5_B,        &THRT_B,        &TSOILMAX_B, &TSOILMIN_B, &TVAR_B,
    &TVS1_B,     &TVS2_B,      &UADJ_B,        &WHCAP_B,       &GLAC_CT_B,  &GLAC_GLFAKT_B,
    &GLAC_ICECOV_B, &GLAC_TAB_B, &QDIV_UT_B,   &QDIV_LT_B,     &QDIV_RATIO_B,
};

// The vectors among them that hold one value per subbasin, at entry NB; the model reads them
// once per subbasin.
inline constexpr std::array<const Array1<float>*, 13> PER_SUBBASIN_PARAMETERS = {
    &CTNEG_B,  &CTRED_B, &DWHCAP_B,   &EVPNS_B,    &EVPSNO_B, &NSRHOMAX_B, &SETCON_B,
    &SRHOMAX_B, &TAB5_B, &TSOILMAX_B, &TSOILMIN_B, &WHCAP_B,  &SNOWDET_B,
};

// True when `vector` is one of the per-subbasin parameters.
constexpr bool holds_subbasin_values(const Array1<float>* vector) {
    return std::find(PER_SUBBASIN_PARAMETERS.begin(), PER_SUBBASIN_PARAMETERS.end(), vector) !=
           PER_SUBBASIN_PARAMETERS.end();
}

// True when `vector` is one of the zone parameter vectors.
constexpr bool is_zone_parameter_vector(const Array1<float>* vector) {
    return std::find(ZONE_PARAMETER_VECTORS.begin(), ZONE_PARAMETER_VECTORS.end(), vector) !=
           ZONE_PARAMETER_VECTORS.end();
}

// ---- Zone links and coordinates (NZ 1:5050), zero from program start ---------------------------
extern Array1<int> TONZ;        // downstream global zone; 0 = outlet
extern Array1<double> X_COORD;  // x coordinate of the zone
extern Array1<double> Y_COORD;  // y coordinate of the zone

// ---- Monthly values of one zone row before they are spread to (NB, IZ, month) ------------------
// (NZ 1:5050), zero from program start; the number is the month.
extern Array1<float> PCOR1_B, PCOR2_B, PCOR3_B, PCOR4_B, PCOR5_B, PCOR6_B, PCOR7_B, PCOR8_B,
    PCOR9_B, PCOR10_B, PCOR11_B, PCOR12_B;
extern Array1<float> TCOR1_B, TCOR2_B, TCOR3_B, TCOR4_B, TCOR5_B, TCOR6_B, TCOR7_B, TCOR8_B,
    TCOR9_B, TCOR10_B, TCOR11_B, TCOR12_B;
extern Array1<float> TMMON1_B, TMMON2_B, TMMON3_B, TMMON4_B, TMMON5_B, TMMON6_B, TMMON7_B,
    TMMON8_B, TMMON9_B, TMMON10_B, TMMON11_B, TMMON12_B;
extern Array1<float> INTMAX1_B, INTMAX2_B, INTMAX3_B, INTMAX4_B, INTMAX5_B, INTMAX6_B, INTMAX7_B,
    INTMAX8_B, INTMAX9_B, INTMAX10_B, INTMAX11_B, INTMAX12_B;
extern Array1<float> ETVEGCOR1_B, ETVEGCOR2_B, ETVEGCOR3_B, ETVEGCOR4_B, ETVEGCOR5_B, ETVEGCOR6_B,
    ETVEGCOR7_B, ETVEGCOR8_B, ETVEGCOR9_B, ETVEGCOR10_B, ETVEGCOR11_B, ETVEGCOR12_B;
extern Array1<float> DAYSDRY1_B, DAYSDRY2_B, DAYSDRY3_B, DAYSDRY4_B, DAYSDRY5_B, DAYSDRY6_B,
    DAYSDRY7_B, DAYSDRY8_B, DAYSDRY9_B, DAYSDRY10_B, DAYSDRY11_B, DAYSDRY12_B;
extern Array1<float> DAYSWET1_B, DAYSWET2_B, DAYSWET3_B, DAYSWET4_B, DAYSWET5_B, DAYSWET6_B,
    DAYSWET7_B, DAYSWET8_B, DAYSWET9_B, DAYSWET10_B, DAYSWET11_B, DAYSWET12_B;
extern Array1<float> ETSYSCOR1_B, ETSYSCOR2_B, ETSYSCOR3_B, ETSYSCOR4_B, ETSYSCOR5_B, ETSYSCOR6_B,
    ETSYSCOR7_B, ETSYSCOR8_B, ETSYSCOR9_B, ETSYSCOR10_B, ETSYSCOR11_B, ETSYSCOR12_B;

// The eight monthly parameters: the array the model reads at (NB, IZ, month) and its twelve
// staging vectors, months 1..12.
struct MonthlyParameter {
    Array3<float>* monthly;
    std::array<Array1<float>*, 12> staging;
};
inline constexpr std::array<MonthlyParameter, 8> MONTHLY_PARAMETERS = {{
    {&PCOR_B, {&PCOR1_B, &PCOR2_B, &PCOR3_B, &PCOR4_B, &PCOR5_B, &PCOR6_B, &PCOR7_B, &PCOR8_B, &PCOR9_B,
               &PCOR10_B, &PCOR11_B, &PCOR12_B}},
    {&TCOR_B, {&TCOR1_B, &TCOR2_B, &TCOR3_B, &TCOR4_B, &TCOR5_B, &TCOR6_B, &TCOR7_B, &TCOR8_B, &TCOR9_B,
               &TCOR10_B, &TCOR11_B, &TCOR12_B}},
    {&TMMON_B, {&TMMON1_B, &TMMON2_B, &TMMON3_B, &TMMON4_B, &TMMON5_B, &TMMON6_B, &TMMON7_B, &TMMON8_B,
                &TMMON9_B, &TMMON10_B, &TMMON11_B, &TMMON12_B}},
    {&INTMAX_C, {&INTMAX1_B, &INTMAX2_B, &INTMAX3_B, &INTMAX4_B, &INTMAX5_B, &INTMAX6_B, &INTMAX7_B,
                 &INTMAX8_B, &INTMAX9_B, &INTMAX10_B, &INTMAX11_B, &INTMAX12_B}},
    {&ETVEGCOR_C, {&ETVEGCOR1_B, &ETVEGCOR2_B, &ETVEGCOR3_B, &ETVEGCOR4_B, &ETVEGCOR5_B, &ETVEGCOR6_B,
                   &ETVEGCOR7_B, &ETVEGCOR8_B, &ETVEGCOR9_B, &ETVEGCOR10_B, &ETVEGCOR11_B, &ETVEGCOR12_B}},
    {&DAYSDRY_B, {&DAYSDRY1_B, &DAYSDRY2_B, &DAYSDRY3_B, &DAYSDRY4_B, &DAYSDRY5_B, &DAYSDRY6_B, &DAYSDRY7_B,
                  &DAYSDRY8_B, &DAYSDRY9_B, &DAYSDRY10_B, &DAYSDRY11_B, &DAYSDRY12_B}},
    {&DAYSWET_B, {&DAYSWET1_B, &DAYSWET2_B, &DAYSWET3_B, &DAYSWET4_B, &DAYSWET5_B, &DAYSWET6_B, &DAYSWET7_B,
                  &DAYSWET8_B, &DAYSWET9_B, &DAYSWET10_B, &DAYSWET11_B, &DAYSWET12_B}},
    {&ETSYSCOR_B, {&ETSYSCOR1_B, &ETSYSCOR2_B, &ETSYSCOR3_B, &ETSYSCOR4_B, &ETSYSCOR5_B, &ETSYSCOR6_B,
                   &ETSYSCOR7_B, &ETSYSCOR8_B, &ETSYSCOR9_B, &ETSYSCOR10_B, &ETSYSCOR11_B, &ETSYSCOR12_B}},
}};

}  // namespace talven
