#pragma once
// One zone of the model arrays for the tests of the zone processes: zone 3 of subbasin 2 with the
// global zone number 7. The cells a routine would read if it mixed up the subbasin, zone and
// global zone indices, or the month, are set to not-a-number, so such a mix-up shows in the results.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "basin/zone_parameters.hpp"
#include "control/model_data.hpp"

namespace talven::test {

inline constexpr int NB = 2;   // subbasin
inline constexpr int IZ = 3;   // zone within the subbasin
inline constexpr int NZ = 7;   // global zone number
inline constexpr int NM = 3;   // month of every step (March)
inline constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

class ZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        allocate_model_arrays();
        allocate_zone_parameter_arrays();
        NZ_B(NB, IZ) = NZ;
        WATERBODY_B(NB, IZ) = 0;
        for (int nd = 1; nd <= 20; ++nd) {
            NMONTH(nd) = NM;
            RDT(nd) = 24.0f;
        }
        for (Array2<float>* a : zone_cells()) (*a)(NB, IZ) = 0.0f;
        for (Array1<float>* p : zone_parameters()) {
            (*p)(NZ) = 0.0f;
            poison(&(*p)(NB));
            poison(&(*p)(IZ));
        }
        for (Array1<float>* p : subbasin_parameters()) {
            (*p)(NB) = 0.0f;
            poison(&(*p)(NZ));
            poison(&(*p)(IZ));
        }
        for (Array3<float>* a : monthly_parameters())
            for (int m = 1; m <= 12; ++m) {
                (*a)(NB, IZ, m) = 0.0f;
                if (m != NM) poison(&(*a)(NB, IZ, m));
                poison(&(*a)(IZ, NB, m));
            }
    }

    void TearDown() override {
        for (float* cell : poisoned_) *cell = 0.0f;
        poisoned_.clear();
    }

    // Sets a monthly parameter of the zone for the month of the steps.
    static void monthly(Array3<float>& a, float v) { a(NB, IZ, NM) = v; }

private:
    void poison(float* cell) {
        *cell = NaN;
        poisoned_.push_back(cell);
    }

    static std::vector<Array2<float>*> zone_cells() {
        return {&DATATZON_B, &DATAPZON_B, &DATAEZON_B, &DATANZON_B, &TZON_B, &PZON_B, &NZON_B,
                &PRAINZON_B, &PSNOWZON_B, &ETP0ZON_B, &ETPEZON_B, &ETPRZON_B, &BWIZON_B, &ETAIZON_B,
                &PNETRAINZON_B, &PNETZON_B, &PRAINSOILZON_B, &MELTZON_B, &SCOVZON_B, &TSOILZON_B,
                &ETASZON_B, &SWWZON_B, &ACCGLAC_B, &MELTGLAC_B, &BW0ZON_B, &KEEPSCOVZON_B, &ETAGZON_B,
                &ETATZON_B, &QVS0ZON_B, &BFZON_B, &BFALFZON_B, &BW1ZON_B, &QAB1ZON_B, &QVS1ZON_B,
                &BW2ZON_B, &BW3ZON_B, &QAB2ZON_B, &QVS2ZON_B, &QEX2ZON_B, &QAB3ZON_B, &QABZON_B,
                &DELTASZON_B, &TOTALSZON_B};
    }
    static std::vector<Array1<float>*> zone_parameters() {
        return {&RAINTRT_B, &SNOWTRT_B, &RAINCOR_B, &SNOWCOR_B, &ETSLPCOR_B, &FK_B, &PWP_B, &M_B, &FKFAK_B,
                &BETA_B, &KBF_B, &TAB1_B, &TVS1_B, &H1_B, &TAB2_B, &TVS2_B, &H2_B, &PEX2_B, &TAB3_B, &PEX3_B};
    }
    static std::vector<Array1<float>*> subbasin_parameters() { return {&SNOWDET_B, &EVPNS_B, &EVPSNO_B}; }
    static std::vector<Array3<float>*> monthly_parameters() {
        return {&TCOR_B, &PCOR_B, &TMMON_B, &INTMAX_C, &ETVEGCOR_C, &ETSYSCOR_B, &DAYSWET_B, &DAYSDRY_B};
    }

    std::vector<float*> poisoned_;
};

}  // namespace talven::test
