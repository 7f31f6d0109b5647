#pragma once
// The peak statistic "PDIFF": a Nash-Sutcliffe efficiency of the largest observed discharge
// peaks of a window against the largest simulated discharge around each of them.
#include "control/indexed_array.hpp"

namespace talven {

// Takes up to PEAK_COUNT peaks, one after the other: the largest observation of an evaluated
// step (EVAL 1) of ts..te not yet used (the earliest among equals; NaN never), its event window
// of PEAK_RADIUS steps on either side (a negative radius counts as 0) cut to ts..te, and the
// largest simulated value of the window over every step, evaluated or not, that no earlier
// window has used. The window is then used up for both series. The selection stops early when
// no evaluated step is left. With k peaks P(i) and simulated maxima S(i):
//   PDIFF = 1 - sum (P - S)^2 / sum (P - mean P)^2,   mean P = sum P / k;
// NaN without a peak; with one peak minus infinity (NaN where S matches P exactly), as for the
// NSE of observations without spread. XSIM holds the simulated discharge itself; with take_log
// the observations in XOBS are natural logarithms and each window maximum of XSIM is turned into
// its logarithm before it is compared.
float stat_peak_nse(const Array1<float>& XSIM, const Array1<float>& XOBS, int ts, int te, const Array1<int>& EVAL,
                    bool take_log);

}  // namespace talven
