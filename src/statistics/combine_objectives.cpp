#include <cmath>
#include <limits>

#include "statistics/compute_statistics.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

void combine_objectives() {
    float sum = 0.0f;
    for (int k = 1; k <= OF_NUM; ++k) {
        const float v = OF_TRA(k);
        const float weight = OF_RSPEC(k, OF_WEIGHT);
        if (std::isnan(v)) {
            // An undefined objective that counts cannot be scored: the combination is undefined
            // too, never better than a defined one. With weight 0 it does not count at all.
            if (weight != 0.0f) sum = std::numeric_limits<float>::quiet_NaN();
            continue;
        }
        sum = v * weight + sum;
    }
    OFC_NEW = sum;
}

}  // namespace talven
