/*
 * Keeps one copy of the model's parameter set so that a calibration can put it back.
 * allocate_parameter_store gives each copy array the full subbasin, zone and month bounds.
 * store_restore_parameters, steered by STORE_FLAG, copies between model arrays and copies through
 * four tables of pointer pairs grouped by layout. Per-zone model vectors are indexed by the global
 * zone number NZ_B(NB, IZ) and their copies by subbasin and local zone, while the other groups
 * have the same layout on both sides.
 */
#include "calibration/parameter_store.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "basin/zone_parameters.hpp"
#include "calibration/calibration_data.hpp"
#include "calibration/parameter_catalogue.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "control/table_checks.hpp"

namespace talven {

// These copy arrays are sized by allocate_parameter_store and then filled or read by
// copy_parameter_set.
Array1<float> S_ADVCRP_B, S_CTNEG_B, S_CTRED_B, S_DWHCAP_B, S_EVPNS_B, S_EVPSNO_B, S_EZFL_B, S_NSRHOMAX_B,
    S_SETCON_B, S_SNOWDET_B, S_SRHOMAX_B, S_TAB5_B, S_TSOILMAX_B, S_TSOILMIN_B, S_WHCAP_B;
Array2<float> S_BAREGR_B, S_BETA_B, S_CTMAX_B, S_CTMIN_B, S_DFZON_B, S_ELEV_B, S_FKFAK_B, S_FK_B, S_H1_B,
    S_H2_B, S_KBF_B, S_M_B, S_PEX2_B, S_PEX3_B, S_PWP_B, S_RAINTRT_B, S_SNOWCOR_B, S_RAINCOR_B, S_SNOWTRT_B,
    S_TAB1_B, S_TAB2_B, S_TAB3_B, S_TAB4_B, S_THRT_B, S_TVAR_B, S_TVS1_B, S_TVS2_B, S_UADJ_B, S_NVAR_B,
    S_SPARE1_B, S_SPARE2_B, S_SPARE3_B, S_QDIV_LT_B, S_QDIV_UT_B, S_QDIV_RATIO_B, S_GLAC_CT_B,
    S_GLAC_GLFAKT_B, S_GLAC_ICECOV_B, S_GLAC_TAB_B, S_ETSLPCOR_B;
Array2<float> S_KMELTRINI_B, S_KSHINI_B, S_KSWINI_B, S_BW0INI_B, S_BW1INI_B, S_BW2INI_B, S_BW3INI_B,
    S_BW4INI_B, S_TSOILINI_B;
Array3<float> S_PCOR_B, S_TCOR_B, S_TMMON_B, S_ETVEGCOR_C, S_INTMAX_C, S_ETSYSCOR_B, S_DAYSDRY_B,
    S_DAYSWET_B;

namespace {

// A non-owning pair of pointers: the global model array and the global copy array that holds its
// values between a store and a restore.
template <class Model, class Copy>
struct Pair {
    Model* model;
    Copy* copy;
};

// The model arrays and their copies, in four groups by layout.
constexpr Pair<Array1<float>, Array1<float>> kSubbasinValues[] = {
    {&ADVCRP_B, &S_ADVCRP_B},     {&CTNEG_B, &S_CTNEG_B},     {&CTRED_B, &S_CTRED_B},
    {&DWHCAP_B, &S_DWHCAP_B},     {&EVPNS_B, &S_EVPNS_B},     {&EVPSNO_B, &S_EVPSNO_B},
    {&EZFL_B, &S_EZFL_B},         {&NSRHOMAX_B, &S_NSRHOMAX_B}, {&SETCON_B, &S_SETCON_B},
    {&SNOWDET_B, &S_SNOWDET_B},   {&SRHOMAX_B, &S_SRHOMAX_B}, {&TAB5_B, &S_TAB5_B},
    {&TSOILMAX_B, &S_TSOILMAX_B}, {&TSOILMIN_B, &S_TSOILMIN_B}, {&WHCAP_B, &S_WHCAP_B},
};
// Zone parameter vectors hold one value per global zone, so their copies are two-dimensional. If
// NZ_B(2, 3) = 41, copy entry (2, 3) holds model entry 41.
constexpr Pair<Array1<float>, Array2<float>> kZoneParameters[] = {
    {&BAREGR_B, &S_BAREGR_B},           {&BETA_B, &S_BETA_B},
    {&CTMAX_B, &S_CTMAX_B},             {&CTMIN_B, &S_CTMIN_B},
    {&DFZON_B, &S_DFZON_B},             {&ELEV_B, &S_ELEV_B},
    {&FKFAK_B, &S_FKFAK_B},             {&FK_B, &S_FK_B},
    {&H1_B, &S_H1_B},                   {&H2_B, &S_H2_B},
    {&KBF_B, &S_KBF_B},                 {&M_B, &S_M_B},
    {&PEX2_B, &S_PEX2_B},               {&PEX3_B, &S_PEX3_B},
    {&PWP_B, &S_PWP_B},                 {&RAINTRT_B, &S_RAINTRT_B},
    {&SNOWCOR_B, &S_SNOWCOR_B},         {&RAINCOR_B, &S_RAINCOR_B},
    {&SNOWTRT_B, &S_SNOWTRT_B},         {&TAB1_B, &S_TAB1_B},
    {&TAB2_B, &S_TAB2_B},               {&TAB3_B, &S_TAB3_B},
    {&TAB4_B, &S_TAB4_B},               {&THRT_B, &S_THRT_B},
    {&TVAR_B, &S_TVAR_B},               {&TVS1_B, &S_TVS1_B},
    {&TVS2_B, &S_TVS2_B},               {&UADJ_B, &S_UADJ_B},
    {&NVAR_B, &S_NVAR_B},               {&SPARE1_B, &S_SPARE1_B},
    {&SPARE2_B, &S_SPARE2_B},           {&SPARE3_B, &S_SPARE3_B},
    {&QDIV_LT_B, &S_QDIV_LT_B},         {&QDIV_UT_B, &S_QDIV_UT_B},
    {&QDIV_RATIO_B, &S_QDIV_RATIO_B},   {&GLAC_CT_B, &S_GLAC_CT_B},
    {&GLAC_GLFAKT_B, &S_GLAC_GLFAKT_B}, {&GLAC_ICECOV_B, &S_GLAC_ICECOV_B},
    {&GLAC_TAB_B, &S_GLAC_TAB_B},       {&ETSLPCOR_B, &S_ETSLPCOR_B},
};
constexpr Pair<Array2<float>, Array2<float>> kInitialStates[] = {
    {&KMELTRINI_B, &S_KMELTRINI_B}, {&KSHINI_B, &S_KSHINI_B}, {&KSWINI_B, &S_KSWINI_B},
    {&BW0INI_B, &S_BW0INI_B},       {&BW1INI_B, &S_BW1INI_B}, {&BW2INI_B, &S_BW2INI_B},
    {&BW3INI_B, &S_BW3INI_B},       {&BW4INI_B, &S_BW4INI_B}, {&TSOILINI_B, &S_TSOILINI_B},
};
constexpr Pair<Array3<float>, Array3<float>> kMonthlyParameters[] = {
    {&PCOR_B, &S_PCOR_B},         {&TCOR_B, &S_TCOR_B},         {&TMMON_B, &S_TMMON_B},
    {&ETVEGCOR_C, &S_ETVEGCOR_C}, {&INTMAX_C, &S_INTMAX_C},     {&ETSYSCOR_B, &S_ETSYSCOR_B},
    {&DAYSDRY_B, &S_DAYSDRY_B},   {&DAYSWET_B, &S_DAYSWET_B},
};

// The copy holds every parameter the parameter file fills and the calibration may change: the
// per-subbasin parameters with the subbasin values, the other zone parameter vectors with the
// zone values, every monthly parameter; each copy array serves one model array.
template <class Model, class Copy, std::size_t N>
constexpr bool stores(const Pair<Model, Copy> (&pairs)[N], const Model* model) {
    return std::any_of(pairs, pairs + N, [model](const auto& p) { return p.model == model; });
}
template <class Model, class Copy, std::size_t N>
constexpr bool each_once(const Pair<Model, Copy> (&pairs)[N]) {
    // If a model array stood twice, a restore would write it from two copies and the last one
    // would win. If a copy array stood twice, it would keep only the later model's values.
    return no_two_alike(pairs, [](const auto& a, const auto& b) { return a.model == b.model || a.copy == b.copy; });
}
// A per-subbasin vector must be only among the subbasin values and any other zone vector only
// among the zone parameters. Each one is then copied once and indexed by the right number, NB or
// NZ.
constexpr bool stored_by_layout(const Array1<float>* vector) {
    return holds_subbasin_values(vector) ? stores(kSubbasinValues, vector) && !stores(kZoneParameters, vector)
                                         : stores(kZoneParameters, vector) && !stores(kSubbasinValues, vector);
}
TALVEN_ADDRESS_CHECK(std::all_of(ZONE_PARAMETER_VECTORS.begin(), ZONE_PARAMETER_VECTORS.end(), stored_by_layout),
              "every zone parameter vector is stored, the per-subbasin ones with the subbasin values");
TALVEN_ADDRESS_CHECK(std::all_of(std::begin(kZoneParameters), std::end(kZoneParameters),
                          [](const auto& p) { return is_zone_parameter_vector(p.model); }),
              "the zone values of the copy hold zone parameter vectors");
TALVEN_ADDRESS_CHECK(std::all_of(MONTHLY_PARAMETERS.begin(), MONTHLY_PARAMETERS.end(),
                          [](const MonthlyParameter& m) { return stores(kMonthlyParameters, m.monthly); }),
              "every monthly parameter is stored");
// A monthly parameter is looked up through its monthly array, and any other parameter through its
// zone vector and that vector's layout.
TALVEN_ADDRESS_CHECK(std::all_of(OPTIMIZABLE_PARAMETERS.begin(), OPTIMIZABLE_PARAMETERS.end(),
                          [](const OptimizableParameter& p) {
                              return p.monthly ? stores(kMonthlyParameters, p.monthly) : stored_by_layout(p.zone_vector);
                          }),
              "every optimizable parameter is stored");
TALVEN_ADDRESS_CHECK(each_once(kSubbasinValues) && each_once(kZoneParameters) && each_once(kInitialStates) &&
                  each_once(kMonthlyParameters),
              "a model array or a copy array stands twice in the stored copy");

// Moves n 32-bit values unchanged.
inline void move_values(float* to, const float* from, int n) {
    // n must not be negative, because the cast to size_t would turn it into a huge count.
    // copy_parameter_set calls this only after skipping subbasins that have fewer than one zone.
    std::memcpy(to, from, static_cast<std::size_t>(n) * sizeof(float));
}

// Copies the entries in use in one direction: store (model -> copy) or restore (copy -> model).
// The initial states and the monthly parameters have the same layout in model and copy, so the
// zones of one subbasin (and their twelve months) form one contiguous run in both.
void copy_parameter_set(bool store) {
    const int nb_count = NB_COUNT;
    for (int NB = 1; NB <= nb_count; ++NB) {
        for (const auto& p : kSubbasinValues) {
            if (store)
                (*p.copy)(NB) = (*p.model)(NB);
            else
                (*p.model)(NB) = (*p.copy)(NB);
        }
        // IZONE_B(NB) is the count of zones in use in subbasin NB; entries beyond it are not
        // copied in either direction.
        const int zones = IZONE_B(NB);
        // The subbasin values have already been copied at this point. A subbasin without zones
        // skips the three zone groups, which also keeps move_values from getting a count of 0 or
        // less.
        if (zones < 1) continue;
        // nz[iz] is NZ_B(NB, iz + 1), the global zone number of local zone iz + 1, read through
        // one pointer for every zone parameter.
        const int* nz = &NZ_B(NB, 1);
        for (const auto& p : kZoneParameters) {
            // copy[iz] is copy entry (NB, iz + 1), the slot that pairs with model entry nz[iz].
            float* copy = &(*p.copy)(NB, 1);
            Array1<float>& model = *p.model;
            for (int iz = 0; iz < zones; ++iz) {
                // Every zone in use has its global number; anything else is never an index.
                if (nz[iz] < 1 || nz[iz] > MAXZONE) continue;
                if (store)
                    copy[iz] = model(nz[iz]);
                else
                    model(nz[iz]) = copy[iz];
            }
        }
        for (const auto& p : kInitialStates) {
            float* model = &(*p.model)(NB, 1);
            float* copy = &(*p.copy)(NB, 1);
            store ? move_values(copy, model, zones) : move_values(model, copy, zones);
        }
        for (const auto& p : kMonthlyParameters) {
            // The run starts at month 1 of zone 1 and spans zones * MAXMONTH values. With 3 zones
            // and 12 months, 36 floats are moved bit for bit.
            float* model = &(*p.model)(NB, 1, 1);
            float* copy = &(*p.copy)(NB, 1, 1);
            store ? move_values(copy, model, zones * MAXMONTH) : move_values(model, copy, zones * MAXMONTH);
        }
    }
}

}  // namespace

void allocate_parameter_store() {
    // S_ADVCRP_B is allocated first and marks the whole copy as allocated, so any later call
    // returns at once.
    if (S_ADVCRP_B.allocated()) return;
    // Every copy gets the full bounds, not just the subbasins and zones in use, so any counts
    // within MAXNB and MAXIZ fit.
    const Bounds subbasins{1, MAXNB}, zones{1, MAXIZ}, months{1, MAXMONTH};
    try {
        for (const auto& p : kSubbasinValues) p.copy->allocate(subbasins);
        for (const auto& p : kZoneParameters) p.copy->allocate(subbasins, zones);
        for (const auto& p : kInitialStates) p.copy->allocate(subbasins, zones);
        for (const auto& p : kMonthlyParameters) p.copy->allocate(subbasins, zones, months);
    } catch (const std::bad_alloc&) {
        // An allocation failure in any group ends the program here, so a partly allocated copy is
        // never used.
        stop_with_message("ERROR: not enough memory for the stored parameter values");
    }
}

void store_restore_parameters() {
    // A restore that comes before any store also allocates first, then copies back whatever the
    // new copy arrays hold.
    if (!S_ADVCRP_B.allocated()) allocate_parameter_store();
    if (STORE_FLAG == 1) {
        free_line("parameter values stored...");
        copy_parameter_set(true);
    } else if (STORE_FLAG == 2) {
        free_line("parameter values restored...");
        copy_parameter_set(false);
    } else {
        free_line("ERROR: Invalid STORE_FLAG!");
        wait_for_enter();
        stop_program(1);
    }
}

}  // namespace talven
