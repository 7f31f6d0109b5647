#include "snow/snow_classes.hpp"

#include <cmath>
#include <mutex>

#include "control/console.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

// Standard normal deviates of the class centres, one row per number of classes (row 0 unused);
// classes 1..n from left to right. Rows of invalid counts stay empty.
constexpr float kDeviates[11][10] = {
    {},
    {0.0f},
    {-0.67f, 0.67f},
    {-0.97f, 0.0f, 0.97f},
    {},
    {-1.28f, -0.53f, 0.0f, 0.53f, 1.28f},
    {},
    {-1.47f, -0.79f, -0.37f, 0.0f, 0.37f, 0.79f, 1.47f},
    {},
    {-1.52f, -1.01f, -0.63f, -0.32f, 0.0f, 0.32f, 0.63f, 1.01f, 1.52f},
    {-1.65f, -1.04f, -0.67f, -0.38f, -0.13f, 0.13f, 0.38f, 0.67f, 1.04f, 1.65f},
};

}  // namespace

void stop_invalid_snow_class_count(int ikl) {
    // Several zones may meet their first snowfall in the same step: one of them reports.
    static std::mutex report;
    report.lock();
    console_line("");
    free_line("ERROR: Invalid number of snow classes!");
    free_line("IKL= ", static_cast<std::int32_t>(ikl));
    free_line("IKL must be equal to 1, 2, 3, 5, 7, 9 or 10.");
    free_line("The program is terminated.");
    wait_for_enter();
    stop_program(1);
}

bool valid_snow_class_count(int ikl) {
    return ikl == 1 || ikl == 2 || ikl == 3 || ikl == 5 || ikl == 7 || ikl == 9 || ikl == 10;
}

void distribute_snow_classes(float mean, float variance, SnowClassValues& X, int IKL) {
    if (!valid_snow_class_count(IKL)) stop_invalid_snow_class_count(IKL);
    const float* z = kDeviates[IKL];

    const float sigma2 = std::log(1.0f + variance / (mean * mean));
    const float mu = std::log(mean) - 0.5f * sigma2;
    const float sigma = std::sqrt(sigma2);

    float sum = 0.0f;
    for (int k = 1; k <= IKL; ++k) {
        X[k] = std::exp(mu + z[k - 1] * sigma);
        sum = sum + X[k];
    }
    // Rescale so that the classes hold IKL times the mean exactly as far as rounding allows.
    const float p = mean * static_cast<float>(IKL);
    const float q = 1.0f / sum;
    for (int k = 1; k <= IKL; ++k) X[k] = (X[k] * p) * q;
}

}  // namespace talven
