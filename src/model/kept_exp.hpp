#pragma once
// The exponential of the argument asked for last, kept. A zone whose step length and parameters
// stay the same from step to step asks its reservoirs for the same exponentials at every step;
// the kept value is the one std::exp gave for that argument, so a result never depends on whether
// it was kept or computed.
#include <cmath>
#include <limits>

namespace talven {

template <class T>
struct KeptExpOf {
    T x = std::numeric_limits<T>::quiet_NaN();  // argument of the kept value (none yet)
    T y = T(0);                                 // std::exp(x)

    T operator()(T v) {
        // Equal arguments give equal values (+0 and -0 both give 1); a NaN argument never matches.
        if (v == x) return y;
        y = std::exp(v);
        x = v;
        return y;
    }
};
using KeptExp = KeptExpOf<double>;
using KeptExpF = KeptExpOf<float>;

}  // namespace talven
