#include "model/inflows.hpp"

#include "control/model_data.hpp"
#include "control/zone_positions.hpp"

namespace talven {

void add_qsim_inflows(int ND) {
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        if (BASIN_SIM(NB) == 1) continue;  // a simulated subbasin delivers its own routed discharge
        float delivered = 0.0f;
        const int zones = IZONE_B(NB);  // a subbasin number without zones delivers nothing
        if (QSIM_FLAG == 1 && zones > 0) {
            const int to_iz = TOIZ_B(NB, IZ_Q(NB, zones));  // receiver of the outlet zone
            if (to_iz != 0) {  // 0: the subbasin drains out of the basin
                // Added unchanged: a negative discharge lowers the inflow of the receiving zone.
                delivered = QSIMINFLOW(NB, ND);
                const RoutingRow receiver(LINK_TO(NB), to_iz);
                receiver(QZU4ZON_T) += delivered;
                receiver(QZU4ZONEND_T) += delivered;
            }
        }
        // What the subbasin delivered is its discharge of the step, so that the local discharge
        // of the subbasin downstream subtracts exactly what came in.
        QSIM_T(NB, ND) = delivered;
    }
}

void add_addflux_inflows(int ND) {
    if (ADDFLUXCONT != 1) return;
    for (int j = 1; j <= NB_COUNT; ++j) {
        const int nz = TONZ_QADD(j);
        if (nz == 0) continue;  // series not used
        const RoutingRow receiver(TONB_QADD(j), IZ_NZ(nz));
        const float q = QADDINFLOW(j, ND);
        receiver(QZU4ZON_T) += q;
        receiver(QZU4ZONEND_T) += q;
    }
}

}  // namespace talven
