#pragma once
// A small basin for the calibration tests: 3 subbasins of 4, 3 and 2 zones whose global zone
// numbers run backwards (zone (1,1) is number 9, zone (3,2) number 1), so an entry written at the
// global zone number, at the subbasin number or at (NB, IZ) lands in visibly different places.
#include <cstring>
#include <random>

#include "basin/zone_parameters.hpp"
#include "calibration/calibration_data.hpp"
#include "control/model_data.hpp"

namespace talven::test {

inline void set_up_calibration_basin() {
    allocate_model_arrays();
    allocate_zone_parameter_arrays();
    allocate_calibration_data();
    NB_COUNT = 3;
    ZONE_COUNT = 9;
    const int zones[3] = {4, 3, 2};
    for (int NB = 1; NB <= MAXNB; ++NB) IZONE_B(NB) = NB <= 3 ? zones[NB - 1] : 0;
    int nz = ZONE_COUNT;
    for (int NB = 1; NB <= 3; ++NB)
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) NZ_B(NB, IZ) = nz--;
    // The element tables of this basin, without a selection from an earlier test.
    allocate_element_tables();
}

// Marks element (NB, IZ, NM) for parameter I with start value S.
inline void mark(int I, int NB, int IZ, int NM, float S) {
    P_USED(I, NB, IZ, NM) = 1;
    P_START(I, NB, IZ, NM) = S;
}

// Bit patterns of two arrays are the same.
template <class A>
bool same_bits(const A& a, const A& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(*a.data())) == 0;
}

// Fills an array with distinct random values (bit-exact comparisons see every change).
template <class A>
void fill_random(A& a, std::mt19937& rng, float lo = -50.0f, float hi = 50.0f) {
    std::uniform_real_distribution<float> d(lo, hi);
    float* p = a.data();
    for (std::size_t i = 0; i < a.size(); ++i) p[i] = d(rng);
}

}  // namespace talven::test
