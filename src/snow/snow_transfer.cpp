#include "snow/snow_transfer.hpp"

#include <algorithm>
#include <string>

#include "basin/zone_parameters.hpp"
#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "snow/snow_data.hpp"

namespace talven {

int snow_transfer_target(int NB, int IZ) {
    const int nz = NZ_B(NB, IZ);
    const float s = SPARE1_B(nz);
    if (!(s > 1.0f)) return 0;
    // The integer part of the parameter, without overflowing for absurd values.
    const int t = s < 2.0e9f ? static_cast<int>(s) : 2000000000;
    if (t > ZONE_COUNT || t > MAXZONE || t == nz) return -t;
    const int nbt = NB_NZ(t);
    const int izt = IZ_NZ(t);
    if (nbt < 1 || nbt > NB_COUNT || nbt > MAXNB) return -t;
    if (izt < 1 || izt > IZONE_B(nbt) || izt > MAXIZ) return -t;
    if (NZ_B(nbt, izt) != t || BASIN_SIM(nbt) != 1 || WATERBODY_B(nbt, izt) == 1) return -t;
    return t;
}

bool has_pending_snow(int NB, int IZ) {
    if (SWWTRANS_B(NB, IZ) > 0.0f || SHTRANS_B(NB, IZ) > 0.0f) return true;
    for (int k = 1; k <= IKL; ++k) {
        if (KSWUMIN_TRANS(NB, IZ, k) > 0.0f) return true;
    }
    return false;
}

void book_snow_transfer(int NB, int IZ) {
    const int t = snow_transfer_target(NB, IZ);
    if (t == 0) return;
    // The amounts are the zone's own values of this step (SWWZON_B, SHZON_B, KSWUMIN_B), read
    // by apply_snow_transfers after the zone loop; a refused target is only marked for the report.
    TONZ_TRANS_B(NB, IZ) = t;
    if (t > 0) TRANS_BOOKED_B(NB, IZ) = 1;
}

void take_up_snow_class(int NB, int IZ, int k) {
    if (TRANS_BOOKED_B(NB, IZ) == 1) {
        // The class's snow, liquid water included, has been booked to the receiving zone.
        KSWIN_B(NB, IZ, k) = 0.0f;
        KSHIN_B(NB, IZ, k) = 0.0f;
        KSWUMIN_B(NB, IZ, k) = 0.0f;
        KMELTRIN_B(NB, IZ, k) = 0.0f;
    }
    // Every class receives the booked zone water equivalent and depth in full; its frozen part
    // grows by the booked frozen part of the same class, at most up to its water equivalent.
    const float w = SWWTRANS_B(NB, IZ) + KSWIN_B(NB, IZ, k);
    const float h = SHTRANS_B(NB, IZ) + KSHIN_B(NB, IZ, k);
    KSWIN_B(NB, IZ, k) = w;
    KSHIN_B(NB, IZ, k) = h;
    KSWUMIN_B(NB, IZ, k) = std::min(KSWUMIN_B(NB, IZ, k) + KSWUMIN_TRANS(NB, IZ, k), w);

    const float srhomax = SRHOMAX_B(NB);
    float rho;
    if (h > 0.0f) {
        rho = w / h;
    } else {
        rho = w > 0.0f ? srhomax : 0.0f;  // no depth: the densest snow; nothing at all: any value
    }
    if (rho > srhomax) rho = srhomax;
    if (rho < 0.1f) rho = 0.1f;
    KSRHOIN_B(NB, IZ, k) = rho;

    if (k == IKL) {
        SWWTRANS_B(NB, IZ) = 0.0f;
        SHTRANS_B(NB, IZ) = 0.0f;
        TRANS_BOOKED_B(NB, IZ) = 0;
    }
    KSWUMIN_TRANS(NB, IZ, k) = 0.0f;
}

void apply_snow_transfers() {
    for (int g = 1; g <= ZONE_COUNT && g <= MAXZONE; ++g) {
        const int nb = NB_NZ(g);
        const int iz = IZ_NZ(g);
        if (nb < 1 || nb > MAXNB || iz < 1 || iz > MAXIZ) continue;
        const int t = TONZ_TRANS_B(nb, iz);
        if (t == 0) continue;
        TONZ_TRANS_B(nb, iz) = 0;
        if (t < 0) {
            if (TRANS_WARNED_B(nb, iz) == 0) {
                TRANS_WARNED_B(nb, iz) = 1;
                std::string line = " WARNING: no snow transfer from zone ";
                fmt::put_i_min(line, NZ_B(nb, iz));
                line += ": zone ";
                fmt::put_i_min(line, -t);
                line += " of SPARE1_B is not a land zone of a simulated subbasin or is the zone itself";
                console_line(line);
            }
            continue;
        }
        const int nbt = NB_NZ(t);
        const int izt = IZ_NZ(t);
        SWWTRANS_B(nbt, izt) = SWWTRANS_B(nbt, izt) + SWWZON_B(nb, iz);
        SHTRANS_B(nbt, izt) = SHTRANS_B(nbt, izt) + SHZON_B(nb, iz);
        for (int c = 1; c <= IKL; ++c) KSWUMIN_TRANS(nbt, izt, c) = KSWUMIN_TRANS(nbt, izt, c) + KSWUMIN_B(nb, iz, c);
    }
}

}  // namespace talven
