#include "model/interception.hpp"

#include <algorithm>

#include "control/console.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "control/time_units.hpp"
#include "control/zone_positions.hpp"
#include "model/month_slices.hpp"

namespace talven {

namespace {

// The share of the rain that falls onto the canopy; the rest passes it.
constexpr float kCanopyRainShare = 0.5f;
// The leaf-area term LAI of the evaporation from the canopy per mm of interception capacity: the
// canopy evaporates the share LAI / (1 + LAI) of the unsatisfied demand.
constexpr float kLeafAreaPerCapacity = 1.5f;

// A negative storage can only come from a negative capacity INTMAX_C: report the zone and stop
// at once, without waiting for the Enter key.
[[noreturn]] void stop_negative_storage(int NB, int IZ, int NM, float BW, float Q1, float LAI) {
    free_line("ERROR: negative BWIZON");
    free_line("     NB: ", static_cast<std::int32_t>(NB));
    free_line("     IZ: ", static_cast<std::int32_t>(IZ));
    free_line("     NM: ", static_cast<std::int32_t>(NM));
    free_line("BWIZO_B: ", BWIZON_B(NB, IZ));
    FreeLine caps;
    caps << "INTMAX_C:";
    // The parentheses keep the call apart from the function-like INTMAX_C macro of <cstdint>.
    for (int m = 1; m <= 12; ++m) caps << (INTMAX_C)(NB, IZ, m);
    caps.write();
    free_line("     BW: ", BW);
    free_line("     Q1: ", Q1);
    free_line("    LAI: ", LAI);
    stop_program(1);
}

}  // namespace

// Half of the rain falls onto the canopy, which evaporates at the share LAI/(1+LAI) of the
// unsatisfied demand and spills what it cannot hold; snow passes untouched. In steps longer than
// the wet and dry days of the month together the canopy retains several capacities during the
// step, but at most one capacity stays in storage at its end.
void compute_interception(int NB, int IZ, int ND) {
    const ZoneRow z(NB, IZ);
    const int NM = NMONTH(ND);
    const float intmax = month_value(INTMAX_M, INTMAX_C, z, NM);
    const float prain = z(PRAINZON_B);

    float F = 1.0f;
    const float dry = month_value(DAYSDRY_M, DAYSDRY_B, z, NM);
    if (dry > 0.0f) F = std::max((RDT(ND) * DAYS_PER_HOUR) / (month_value(DAYSWET_M, DAYSWET_B, z, NM) + dry), 1.0f);

    const float P1 = (prain * kCanopyRainShare) + z(BWIZON_B);
    const float Q1 = std::max(P1 - F * intmax, 0.0f);
    const float LAI = intmax * kLeafAreaPerCapacity;
    const float B1 = P1 - Q1;
    const float etpr = z(ETPRZON_B);
    const float etai = std::min((etpr * LAI) / (1.0f + LAI), B1);
    z(ETAIZON_B) = etai;
    const float BW = B1 - etai;
    const float Q2 = std::max(BW - intmax, 0.0f);
    const float bwi = BW - Q2;
    z(BWIZON_B) = bwi;
    const float pnetrain = (Q2 + Q1) + (prain * kCanopyRainShare);
    z(PNETRAINZON_B) = pnetrain;
    z(PNETZON_B) = pnetrain + z(PSNOWZON_B);
    z(ETPRZON_B) = etpr - etai;

    if (bwi < 0.0f) stop_negative_storage(NB, IZ, NM, BW, Q1, LAI);
}

}  // namespace talven
