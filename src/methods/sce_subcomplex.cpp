// The choice of the sub-complex in an evolution step of the shuffled complex evolution search:
// distinct positions of the complex drawn with a triangular probability that favours its better
// points.
#include <cmath>

#include "methods/random_numbers.hpp"
#include "methods/sce_routines.hpp"

namespace talven {

int sce_triangular_position(int M, float u) {
    const float half_past = static_cast<float>(M) + 0.5f;
    const float square = half_past * half_past;
    const float pairs = static_cast<float>(M) * static_cast<float>(M + 1);
    const float below = std::trunc(half_past - std::sqrt(square - pairs * u));
    return static_cast<int>(below + 1.0f);
}

void sce_choose_subcomplex(int M, int Q, Array1<int>& LCS, std::int32_t& RNG_SEED) {
    LCS(1) = sce_triangular_position(M, random_uniform(RNG_SEED));
    for (int k = 2; k <= Q; ++k) {
        for (;;) {
            const int position = sce_triangular_position(M, random_uniform(RNG_SEED));
            bool taken = false;
            for (int i = 1; i < k; ++i)
                if (LCS(i) == position) taken = true;
            if (!taken) {
                LCS(k) = position;
                break;
            }
        }
    }
}

}  // namespace talven
