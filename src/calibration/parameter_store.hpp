#pragma once
// One stored copy of the whole parameter set of the model: STORE_FLAG 1 stores the current model
// parameter arrays, 2 restores them from the copy. Each copy is named S_ followed by the name of
// the model array it holds; only the entries of the subbasins and zones in use are copied, bit
// for bit.
#include "control/indexed_array.hpp"

namespace talven {

// Per-subbasin values (NB 1:16): copy entry NB holds model entry NB.
extern Array1<float> S_ADVCRP_B, S_CTNEG_B, S_CTRED_B, S_DWHCAP_B, S_EVPNS_B, S_EVPSNO_B, S_EZFL_B,
    S_NSRHOMAX_B, S_SETCON_B, S_SNOWDET_B, S_SRHOMAX_B, S_TAB5_B, S_TSOILMAX_B, S_TSOILMIN_B, S_WHCAP_B;
// Zone parameters (NB 1:16, IZ 1:1000): copy entry (NB, IZ) holds entry NZ_B(NB, IZ).
extern Array2<float> S_BAREGR_B, S_BETA_B, S_CTMAX_B, S_CTMIN_B, S_DFZON_B, S_ELEV_B, S_FKFAK_B, S_FK_B,
    S_H1_B, S_H2_B, S_KBF_B, S_M_B, S_PEX2_B, S_PEX3_B, S_PWP_B, S_RAINTRT_B, S_SNOWCOR_B, S_RAINCOR_B,
    S_SNOWTRT_B, S_TAB1_B, S_TAB2_B, S_TAB3_B, S_TAB4_B, S_THRT_B, S_TVAR_B, S_TVS1_B, S_TVS2_B, S_UADJ_B,
    S_NVAR_B, S_SPARE1_B, S_SPARE2_B, S_SPARE3_B, S_QDIV_LT_B, S_QDIV_UT_B, S_QDIV_RATIO_B, S_GLAC_CT_B,
    S_GLAC_GLFAKT_B, S_GLAC_ICECOV_B, S_GLAC_TAB_B, S_ETSLPCOR_B;
// Initial zone states (NB 1:16, IZ 1:1000).
extern Array2<float> S_KMELTRINI_B, S_KSHINI_B, S_KSWINI_B, S_BW0INI_B, S_BW1INI_B, S_BW2INI_B,
    S_BW3INI_B, S_BW4INI_B, S_TSOILINI_B;
// Monthly parameters (NB 1:16, IZ 1:1000, NM 1:12).
extern Array3<float> S_PCOR_B, S_TCOR_B, S_TMMON_B, S_ETVEGCOR_C, S_INTMAX_C, S_ETSYSCOR_B, S_DAYSDRY_B,
    S_DAYSWET_B;

// Creates the stored copy (called by the first store or restore; later calls do nothing).
void allocate_parameter_store();
// STORE_FLAG 1: "parameter values stored..." and model arrays -> copy; 2: "parameter values
// restored..." and copy -> model arrays; anything else: its message, a wait for the Enter key
// and the error stop. Each message is a free-form line.
void store_restore_parameters();

}  // namespace talven
