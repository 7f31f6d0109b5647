#include "snow/snow_classes.hpp"

#include <cmath>
#include <iterator>
#include <mutex>
#include <span>
#include <string>

#include "control/console.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

// Standard normal deviates of the class centres, classes 1..n from left to right: one row for each
// number of classes n that the model takes, and no other number is taken.
constexpr float kOne[] = {0.0f};
constexpr float kTwo[] = {-0.67f, 0.67f};
constexpr float kThree[] = {-0.97f, 0.0f, 0.97f};
constexpr float kFive[] = {-1.28f, -0.53f, 0.0f, 0.53f, 1.28f};
constexpr float kSeven[] = {-1.47f, -0.79f, -0.37f, 0.0f, 0.37f, 0.79f, 1.47f};
constexpr float kNine[] = {-1.52f, -1.01f, -0.63f, -0.32f, 0.0f, 0.32f, 0.63f, 1.01f, 1.52f};
constexpr float kTen[] = {-1.65f, -1.04f, -0.67f, -0.38f, -0.13f, 0.13f, 0.38f, 0.67f, 1.04f, 1.65f};
constexpr std::span<const float> kDeviates[] = {kOne, kTwo, kThree, kFive, kSeven, kNine, kTen};

// The rows in ascending order, as the message lists them, each within the class slots.
constexpr bool rows_ascending_within_slots() {
    std::size_t before = 0;
    for (std::span<const float> row : kDeviates) {
        if (row.size() <= before || row.size() >= MAXKL) return false;
        before = row.size();
    }
    return true;
}
static_assert(rows_ascending_within_slots(), "the rows of class centres ascend and fit the snow-class slots");

// The row for `ikl` classes; empty when the model does not know that number.
std::span<const float> deviates_of(int ikl) {
    for (std::span<const float> row : kDeviates)
        if (static_cast<int>(row.size()) == ikl) return row;
    return {};
}

// "1, 2, 3, 5, 7, 9 or 10": the numbers of classes of the rows.
std::string class_counts_text() {
    std::string text;
    for (std::size_t i = 0; i < std::size(kDeviates); ++i) {
        if (i > 0) text += i + 1 < std::size(kDeviates) ? ", " : " or ";
        text += std::to_string(kDeviates[i].size());
    }
    return text;
}

}  // namespace

void stop_invalid_snow_class_count(int ikl) {
    // Several zones may meet their first snowfall in the same step: one of them reports.
    static std::mutex report;
    report.lock();
    console_line("");
    free_line("ERROR: Invalid number of snow classes!");
    free_line("IKL= ", static_cast<std::int32_t>(ikl));
    free_line("IKL must be equal to ", class_counts_text(), ".");
    free_line("The program is terminated.");
    wait_for_enter();
    stop_program(1);
}

bool valid_snow_class_count(int ikl) { return !deviates_of(ikl).empty(); }

void distribute_snow_classes(float mean, float variance, SnowClassValues& X, int IKL) {
    const std::span<const float> z = deviates_of(IKL);
    if (z.empty()) stop_invalid_snow_class_count(IKL);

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
