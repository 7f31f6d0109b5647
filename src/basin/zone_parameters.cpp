/*
 * Defines the zone parameter vectors, zone links, coordinates and monthly staging vectors that the
 * header declares, each spanning MAXZONE entries. Links, coordinates and staging vectors are
 * created during start-up. The parameter vectors and TONZ_DIV_B are created only on the first call
 * of allocate_zone_parameter_arrays, which walks ZONE_PARAMETER_VECTORS, so a real-valued vector
 * exists only if it stands in that list. Two checks on the header's lists guard that walk.
 */
#include "basin/zone_parameters.hpp"

#include <algorithm>
#include <new>

#include "control/stop.hpp"
#include "control/table_checks.hpp"

namespace talven {

namespace {
// Every zone vector spans the global zone numbers 1..MAXZONE.
constexpr Bounds kZones{1, MAXZONE};

// Compares by address, so a vector cannot hold two slots of the list, and the allocation loop
// creates each vector once.
TALVEN_ADDRESS_CHECK(no_two_alike(ZONE_PARAMETER_VECTORS, [](const Array1<float>* a, const Array1<float>* b) { return a == b; }),
              "a zone parameter vector stands twice in the list");
// The per-subbasin vectors have no allocation of their own: they exist only because they also
// stand in ZONE_PARAMETER_VECTORS.
TALVEN_ADDRESS_CHECK(std::all_of(PER_SUBBASIN_PARAMETERS.begin(), PER_SUBBASIN_PARAMETERS.end(), is_zone_parameter_vector),
              "every per-subbasin parameter is a zone parameter vector");
}  // namespace

// Zone parameter vectors, created by allocate_zone_parameter_arrays
Array1<float> BAREGR_B, BETA_B, CTMAX_B, CTMIN_B, CTNEG_B, CTRED_B, DFZON_B, DWHCAP_B, ELEV_B,
    ETSLPCOR_B, EVPNS_B, EVPSNO_B, FK_B, FKFAK_B, H1_B, H2_B, KBF_B, M_B, NSRHOMAX_B, NVAR_B,
    PEX2_B, PEX3_B, PWP_B, RAINTRT_B, SETCON_B, SNOWCOR_B, RAINCOR_B, SNOWDET_B, SNOWTRT_B,
    SPARE1_B, SPARE2_B, SPARE3_B, SRHOMAX_B, TAB1_B, TAB2_B, TAB3_B, TAB4_B, TAB5_B, THRT_B,
    TSOILMAX_B, TSOILMIN_B, TVAR_B, TVS1_B, TVS2_B, UADJ_B, WHCAP_B, GLAC_CT_B, GLAC_GLFAKT_B,
    GLAC_ICECOV_B, GLAC_TAB_B, QDIV_UT_B, QDIV_LT_B, QDIV_RATIO_B;
// Integer-valued, so it is outside the real-valued list and is created separately in
// allocate_zone_parameter_arrays.
Array1<int> TONZ_DIV_B;

// Zone links, coordinates and monthly staging vectors
Array1<int> TONZ;
Array1<double> X_COORD, Y_COORD;
Array1<float> PCOR1_B, PCOR2_B, PCOR3_B, PCOR4_B, PCOR5_B, PCOR6_B, PCOR7_B, PCOR8_B, PCOR9_B,
    PCOR10_B, PCOR11_B, PCOR12_B;
Array1<float> TCOR1_B, TCOR2_B, TCOR3_B, TCOR4_B, TCOR5_B, TCOR6_B, TCOR7_B, TCOR8_B, TCOR9_B,
    TCOR10_B, TCOR11_B, TCOR12_B;
Array1<float> TMMON1_B, TMMON2_B, TMMON3_B, TMMON4_B, TMMON5_B, TMMON6_B, TMMON7_B, TMMON8_B,
    TMMON9_B, TMMON10_B, TMMON11_B, TMMON12_B;
Array1<float> INTMAX1_B, INTMAX2_B, INTMAX3_B, INTMAX4_B, INTMAX5_B, INTMAX6_B, INTMAX7_B,
    INTMAX8_B, INTMAX9_B, INTMAX10_B, INTMAX11_B, INTMAX12_B;
Array1<float> ETVEGCOR1_B, ETVEGCOR2_B, ETVEGCOR3_B, ETVEGCOR4_B, ETVEGCOR5_B, ETVEGCOR6_B,
    ETVEGCOR7_B, ETVEGCOR8_B, ETVEGCOR9_B, ETVEGCOR10_B, ETVEGCOR11_B, ETVEGCOR12_B;
Array1<float> DAYSDRY1_B, DAYSDRY2_B, DAYSDRY3_B, DAYSDRY4_B, DAYSDRY5_B, DAYSDRY6_B, DAYSDRY7_B,
    DAYSDRY8_B, DAYSDRY9_B, DAYSDRY10_B, DAYSDRY11_B, DAYSDRY12_B;
Array1<float> DAYSWET1_B, DAYSWET2_B, DAYSWET3_B, DAYSWET4_B, DAYSWET5_B, DAYSWET6_B, DAYSWET7_B,
    DAYSWET8_B, DAYSWET9_B, DAYSWET10_B, DAYSWET11_B, DAYSWET12_B;
Array1<float> ETSYSCOR1_B, ETSYSCOR2_B, ETSYSCOR3_B, ETSYSCOR4_B, ETSYSCOR5_B, ETSYSCOR6_B,
    ETSYSCOR7_B, ETSYSCOR8_B, ETSYSCOR9_B, ETSYSCOR10_B, ETSYSCOR11_B, ETSYSCOR12_B;

namespace {
// The links, coordinates and monthly staging vectors exist from program start, every entry zero
// (this runs during start-up, after the definitions above).
[[maybe_unused]] const bool start_vectors_created = [] {
    TONZ.allocate(kZones);
    X_COORD.allocate(kZones);
    Y_COORD.allocate(kZones);
    // Only the twelve staging vectors of each monthly parameter are created here; the Array3 it
    // points to is left alone.
    for (const MonthlyParameter& p : MONTHLY_PARAMETERS)
        for (Array1<float>* a : p.staging) a->allocate(kZones);
    return true;
}();
}  // namespace

void allocate_zone_parameter_arrays() {
    // Set before anything is allocated, so a second call returns at once and leaves values already
    // read in place.
    static bool done = false;
    if (done) return;
    done = true;
    try {
        for (Array1<float>* a : ZONE_PARAMETER_VECTORS)
            a->allocate(kZones);
        TONZ_DIV_B.allocate(kZones);
    } catch (const std::bad_alloc&) {
        stop_with_message("ERROR: not enough memory for the zone parameters");
    }
}

}  // namespace talven
