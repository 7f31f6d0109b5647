// The spread of the population of the shuffled complex evolution search: the standard deviation
// of every parameter relative to its range between the bounds (the spread of the Gaussian points
// of an evolution step) and the geometric mean of the parameters' relative ranges (the test for a
// converged population).
#include <cmath>

#include "methods/sce_routines.hpp"

namespace talven {

void sce_parameter_spread(int T, int N, const Array2<float>& X, Array1<float>& XNSTD, const Array1<float>& BOUND,
                          float& range, int& flag) {
    const float per_point = 1.0f / static_cast<float>(T);
    float log_sum = 0.0f;
    for (int j = 1; j <= N; ++j) {
        float xmax = -1.0e20f;
        float xmin = 1.0e20f;
        float sum = 0.0f;
        float sum_sq = 0.0f;
        for (int i = 1; i <= T; ++i) {
            const float x = X(i, j);
            if (x > xmax) xmax = x;
            if (x < xmin) xmin = x;
            sum = sum + x;
            sum_sq = sum_sq + x * x;
        }
        const float mean = sum * per_point;
        float variance = sum_sq * per_point - mean * mean;
        // A parameter whose points all agree keeps a tiny spread, so its Gaussian values stay
        // practically at the best point's value.
        if (variance < 1.0e-20f) variance = 1.0e-20f;
        XNSTD(j) = std::sqrt(variance) / BOUND(j);
        log_sum = log_sum + std::log((xmax - xmin) / BOUND(j) + 1.0e-20f);
    }
    range = std::exp(log_sum / static_cast<float>(N));
    flag = range <= 0.001f ? 1 : 0;
}

}  // namespace talven
