#pragma once
// A small basin for the snow and glacier tests: subbasin 1 (simulated) with zones 1..n and,
// optionally, subbasin 2 (not simulated) with the zones after them; global zone numbers follow
// the flat list. Every snow and glacier value of these zones starts at zero and every parameter
// has a plain value that a test changes where it matters.
#include <algorithm>
#include <cstring>

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"
#include "snow/snow_data.hpp"

namespace talven::test {

struct SnowBasin {
    int zones1 = 8;  // zones of subbasin 1
    int zones2 = 0;  // zones of subbasin 2 (not simulated)
    int ikl = 2;
};

// Global zone number of zone iz of subbasin nb.
inline int snow_nz(const SnowBasin& b, int nb, int iz) { return nb == 1 ? iz : b.zones1 + iz; }

inline void set_step(int nd, int year, int month, int day, int hour, int minute, float rdt, int jday = 100) {
    NYEAR(nd) = year;
    NMONTH(nd) = month;
    NDAY(nd) = day;
    NHOUR(nd) = hour;
    NMINUTE(nd) = minute;
    RDT(nd) = rdt;
    JDAY(nd) = jday;
}

inline void make_snow_basin(const SnowBasin& b) {
    allocate_model_arrays();
    allocate_zone_parameter_arrays();
    for (Array2<float>* a :
         {&TZON_B, &PSNOWZON_B, &PNETRAINZON_B, &ETPRZON_B, &SWWZON_B, &SHZON_B, &SRHOZON_B, &SCOVZON_B,
          &MELTZON_B, &SMELTZON_B, &MELTRZON_B, &PRAINSOILZON_B, &ETASZON_B, &AWHCAPZON_B, &CTPZON_B,
          &CTAZON_B, &REDMELT, &SWWKLMINZON_B, &SWWKLMAXZON_B, &SWWTRANS_B, &SHTRANS_B, &TSOILZON_B,
          &ACCGLAC_B, &MELTGLAC_B, &BWLRGLAC_B})
        a->fill(0.0f);
    for (Array3<float>* a : {&KSWIN_B, &KSHIN_B, &KSRHOIN_B, &KMELTRIN_B, &KSWUMIN_B, &KSWUMIN_TRANS}) a->fill(0.0f);
    for (Array2<int>* a : {&NZ_B, &NC_B, &WATERBODY_B, &TONZ_TRANS_B, &TRANS_BOOKED_B, &TRANS_WARNED_B}) a->fill(0);
    NB_NZ.fill(0);
    IZ_NZ.fill(-999);
    BASIN_SIM.fill(0);
    IZONE_B.fill(0);

    IKL = b.ikl;
    STATE_SOURCE = 0;
    NB_COUNT = b.zones2 > 0 ? 2 : 1;
    ZONE_COUNT = b.zones1 + b.zones2;
    IZONE_B(1) = b.zones1;
    IZONE_B(2) = b.zones2;
    BASIN_SIM(1) = 1;
    for (int nb = 1; nb <= NB_COUNT; ++nb) {
        for (int iz = 1; iz <= IZONE_B(nb); ++iz) {
            const int nz = snow_nz(b, nb, iz);
            NZ_B(nb, iz) = nz;
            NB_NZ(nz) = nb;
            IZ_NZ(nz) = iz;
            NC_B(nb, iz) = 1;
        }
    }
    // Zone parameters; the per-subbasin ones are read at entry NB and are set alike in every row.
    for (int nz = 1; nz <= MAXZONE; ++nz) {
        BAREGR_B(nz) = 0.0f;
        CTMIN_B(nz) = 2.0f;
        CTMAX_B(nz) = 2.0f;
        NVAR_B(nz) = 0.0f;
        TVAR_B(nz) = 0.0f;
        THRT_B(nz) = 0.0f;
        ELEV_B(nz) = 1000.0f;
        SPARE1_B(nz) = 0.0f;
        CTRED_B(nz) = 1.0f;
        TSOILMIN_B(nz) = -5.0f;
        TSOILMAX_B(nz) = 20.0f;
        SNOWDET_B(nz) = 1.0f;
        NSRHOMAX_B(nz) = 0.1f;
        EVPSNO_B(nz) = 0.0f;
        SRHOMAX_B(nz) = 0.5f;
        SETCON_B(nz) = 0.0f;
        WHCAP_B(nz) = 0.1f;
        DWHCAP_B(nz) = 0.2f;
        CTNEG_B(nz) = 1.0f;
        GLAC_CT_B(nz) = 0.0f;
        GLAC_GLFAKT_B(nz) = 0.0f;
        GLAC_ICECOV_B(nz) = 1.0f;
        GLAC_TAB_B(nz) = 0.0f;
    }
}

// Puts a consistent snow pack into class k of zone (nb, iz).
inline void set_class(int nb, int iz, int k, float swe, float depth, float liquid = 0.0f) {
    KSWIN_B(nb, iz, k) = swe;
    KSHIN_B(nb, iz, k) = depth;
    KSRHOIN_B(nb, iz, k) = depth > 0.0f ? swe / depth : 0.0f;
    KMELTRIN_B(nb, iz, k) = liquid;
    KSWUMIN_B(nb, iz, k) = swe - std::max(liquid, 0.0f);
}

// Weather of zone (nb, iz) for the next step.
inline void set_weather(int nb, int iz, float t, float psnow, float prain, float etp = 0.0f) {
    TZON_B(nb, iz) = t;
    PSNOWZON_B(nb, iz) = psnow;
    PNETRAINZON_B(nb, iz) = prain;
    ETPRZON_B(nb, iz) = etp;
}

// True when two arrays hold the same bits.
template <class T, int R>
bool same_bits(const IndexedArray<T, R>& a, const IndexedArray<T, R>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

}  // namespace talven::test
