#pragma once
// A small basin for the tests of output level 3: subbasin 1 (two zones of 1.8 km2) drains into
// subbasin 3 (one zone of 3.6 km2); subbasin 2 (one zone of 5 km2) is not simulated. Six steps of
// different lengths cover the four seasons:
//   1  31 Jan 2001 22:00, 1 h      4  10 Apr 00:00, 24 h
//   2  31 Jan 2001 23:00, 1 h      5   1 Jul 00:00, 24 h
//   3   1 Feb 2001 00:00, 1 h      6   1 Oct 00:00, 12 h
// Zone value of quantity q in zone IZ at step ND: q + 0.5 IZ + 0.25 ND, plus 100 in subbasin 3;
// every value is a multiple of 0.25 and exact in 32 bits. The routed zone outflow is 200 + the
// same pattern. Area means: subbasin 1 q + 0.75 + 0.25 ND, subbasin 3 q + 100.5 + 0.25 ND.
// Discharge: QSIM 1 and 2 m3/s at the outlets of 1 and 3, QOBS 0.5 and 2 m3/s; the observation
// of subbasin 1 is missing at step 2.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "control/model_data.hpp"
#include "control/platform.hpp"
#include "results/output_quantities.hpp"
#include "results/results_fixture.hpp"

namespace talven::test {

inline constexpr int FULL_STEPS = 6;

inline float zone_pattern(int q, int NB, int IZ, int ND) {
    return static_cast<float>(q) + 0.5f * static_cast<float>(IZ) + 0.25f * static_cast<float>(ND) +
           (NB == 3 ? 100.0f : 0.0f);
}

// Area mean of the pattern over the zones of subbasin 1 or 3 (hand-computed).
inline double subbasin_pattern(int q, int NB, int ND) {
    return q + (NB == 1 ? 0.75 : 100.5) + 0.25 * ND;
}

inline void set_full_zone_values(int ND) {
    for (int NB : {1, 2, 3})
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            for (int q = 1; q <= QUANTITY_COUNT; ++q)
                (*const_cast<Array2<float>*>(quantity(q).zone))(NB, IZ) = zone_pattern(q, NB, IZ, ND);
            QAB4ZON_T(NB, IZ) = 200.0f + zone_pattern(0, NB, IZ, ND);
        }
}

inline void set_full_fixture() {
    set_basin({{{1.8f, 1.8f}, 3}, {{5.0f}, 0, 0}, {{3.6f}, 0}});
    QAB4ZON_T.fill(0.0f);
    IDAY = FULL_STEPS;
    set_step_date(1, 2001, 1, 31, 22, 0, 1.0f);
    set_step_date(2, 2001, 1, 31, 23, 0, 1.0f);
    set_step_date(3, 2001, 2, 1, 0, 0, 1.0f);
    set_step_date(4, 2001, 4, 10, 0, 0, 24.0f);
    set_step_date(5, 2001, 7, 1, 0, 0, 24.0f);
    set_step_date(6, 2001, 10, 1, 0, 0, 12.0f);
    for (int ND = 1; ND <= FULL_STEPS; ++ND) {
        QSIM_T(1, ND) = 1.0f;
        QOBS_T(1, ND) = ND == 2 ? -1.0f : 0.5f;
        QSIM_T(3, ND) = 2.0f;
        QOBS_T(3, ND) = 2.0f;
    }
    PROJECTINFO = "[none]";
    SPINUP = 0;
    OUTCONTROL = 2;
}

// The clock stands at 14:05 on 3 July 2026 while the object lives.
struct FixedClock {
    FixedClock() { fix_local_date_time({2026, 7, 3, 120, 14, 5, 0, 0}); }
    ~FixedClock() { release_local_date_time(); }
};

// Runs a step writer over the whole period, setting the zone values of every step first; returns
// what the writer wrote to the console.
template <class Writer>
std::string run_full_period(Writer writer) {
    console_capture_begin();
    for (int ND = 1; ND <= IDAY; ++ND) {
        set_full_zone_values(ND);
        writer(ND);
    }
    return console_capture_end();
}

// The number in a fixed field of a line; NaN for the text "NaN".
inline double field(const std::string& line, std::size_t start, std::size_t width) {
    const std::string text = line.substr(start, width);
    if (text.find("NaN") != std::string::npos) return std::nan("");
    return std::stod(text);
}

// A three-decimal field of a value computed in 32 bits: the rounding to three decimals and the
// 32-bit rounding of the value itself.
inline double field_tolerance(double expected) { return 0.0005 + 2.5e-7 * std::fabs(expected); }

}  // namespace talven::test
