#pragma once
// Small zone networks built by hand for the routing and inflow tests: the topology arrays the
// basin topology would fill (zone numbers, routing order, downstream and diversion links, subbasin
// links and areas), with every array the routing touches cleared first.
#include <gtest/gtest.h>

#include <initializer_list>

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"

namespace talven::test {

class RoutingNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        allocate_model_arrays();
        allocate_zone_parameter_arrays();
        for (Array2<int>* a : {&NZ_B, &TONB_B, &TOIZ_B, &TONB_DIV_B, &TOIZ_DIV_B, &IZ_Q}) a->fill(0);
        for (Array2<float>* a : {&BW4ZON_B, &QAB4ZON_T, &QZU4ZON_T, &QZU4ZONSTART_T, &QZU4ZONEND_T, &QABOLD,
                                 &QABZON_B, &QSIM_T, &QSIMINFLOW, &QADDINFLOW})
            a->fill(0.0f);
        for (Array1<float>* a : {&TAB4_B, &TAB5_B, &DFZON_B, &QDIV_LT_B, &QDIV_UT_B, &QDIV_RATIO_B, &QDIV_T_N,
                                 &EZFL_B, &DFGEB_B, &RDT})
            a->fill(0.0f);
        for (Array1<int>* a : {&TONZ_DIV_B, &IZONE_B, &LINK_TO, &BASIN_SIM, &TONB_QADD, &TONZ_QADD, &NB_NZ, &IZ_NZ})
            a->fill(0);
        NB_COUNT = 0;
        ZONE_COUNT = 0;
        QSIM_FLAG = 0;
        ADDFLUXCONT = 0;
    }

    // Adds zone IZ of subbasin NB (the next global zone number) with its area (km2) and routing
    // storage constant (h), draining into zone (to_nb, to_iz); (0, 0) is the basin outlet. The
    // subbasin is simulated, its routing order is 1..IZONE_B until set_order says otherwise, and
    // its two areas grow by the zone area. Returns the global zone number.
    static int add_zone(int NB, int IZ, float area, float tab4, int to_nb, int to_iz) {
        const int nz = ++ZONE_COUNT;
        NZ_B(NB, IZ) = nz;
        NB_NZ(nz) = NB;
        IZ_NZ(nz) = IZ;
        DFZON_B(nz) = area;
        TAB4_B(nz) = tab4;
        QDIV_LT_B(nz) = 99998.0f;
        QDIV_UT_B(nz) = 99998.0f;
        TONB_B(NB, IZ) = to_nb;
        TOIZ_B(NB, IZ) = to_iz;
        if (IZ > IZONE_B(NB)) IZONE_B(NB) = IZ;
        for (int q = 1; q <= IZONE_B(NB); ++q) IZ_Q(NB, q) = q;
        if (NB > NB_COUNT) NB_COUNT = NB;
        if (to_nb != NB) LINK_TO(NB) = to_nb;
        BASIN_SIM(NB) = 1;
        EZFL_B(NB) += area;
        DFGEB_B(NB) += area;
        return nz;
    }

    // Routing order of subbasin NB, upstream zones first.
    static void set_order(int NB, std::initializer_list<int> zones) {
        int q = 0;
        for (int iz : zones) IZ_Q(NB, ++q) = iz;
    }

    // Diversion of zone (NB, IZ) into zone (to_nb, to_iz) with threshold, limit and share.
    static void divert(int NB, int IZ, int to_nb, int to_iz, float lower, float upper, float ratio) {
        const int nz = NZ_B(NB, IZ);
        TONZ_DIV_B(nz) = NZ_B(to_nb, to_iz);
        TONB_DIV_B(NB, IZ) = to_nb;
        TOIZ_DIV_B(NB, IZ) = to_iz;
        QDIV_LT_B(nz) = lower;
        QDIV_UT_B(nz) = upper;
        QDIV_RATIO_B(nz) = ratio;
    }

    // Clears the per-step accumulators of every zone, as the time loop does before the inflows.
    static void clear_step_inflows() {
        QZU4ZON_T.fill(0.0f);
        QZU4ZONEND_T.fill(0.0f);
    }
};

}  // namespace talven::test
