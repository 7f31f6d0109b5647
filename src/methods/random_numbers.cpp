#include "methods/random_numbers.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace talven {

namespace {
constexpr std::int32_t IA = 16807;
constexpr std::int32_t IM = 2147483647;
constexpr std::int32_t IQ = 127773;
constexpr std::int32_t IR = 2836;
constexpr int NTAB = 32;
constexpr std::int64_t NDIV = 67108864;  // 1 + (IM - 1) / NTAB
constexpr float AM = 4.656613e-10f;      // 2^-31
constexpr float RNMX = 0.99999988f;      // 1 - 2^-23

std::int64_t RNG_LAST = 0;
std::array<std::int64_t, NTAB + 1> IV{};  // entries 1..32
bool GAUSS_READY = false;
float GAUSS_NEXT = 0.0f;

// One congruential step, every intermediate value inside 32 bits for 0 < s < IM.
void congruential_step(std::int32_t& s) {
    const std::int32_t k = s / IQ;
    s = IA * (s - k * IQ) - IR * k;
    if (s < 0) s += IM;
}
}  // namespace

float random_uniform(std::int32_t& RNG_SEED) {
    if (RNG_SEED <= 0 || RNG_LAST == 0) {
        RNG_SEED = RNG_SEED < 0 ? -RNG_SEED : 1;
        // 40 steps: the first 8 warm the sequence up, steps 9..40 fill entries 32..1.
        for (int j = NTAB + 8; j >= 1; --j) {
            congruential_step(RNG_SEED);
            if (j <= NTAB) IV[j] = RNG_SEED;
        }
        RNG_LAST = IV[1];
    }
    congruential_step(RNG_SEED);
    const auto j = static_cast<int>(RNG_LAST / NDIV);
    RNG_LAST = IV[j + 1];
    IV[j + 1] = RNG_SEED;
    const float r = static_cast<float>(RNG_LAST) * AM;
    return std::min(r, RNMX);
}

float random_gaussian(std::int32_t& RNG_SEED) {
    if (RNG_SEED < 0) GAUSS_READY = false;
    if (GAUSS_READY) {
        GAUSS_READY = false;
        return GAUSS_NEXT;
    }
    float p, q, r;
    do {
        const float u1 = random_uniform(RNG_SEED);
        const float u2 = random_uniform(RNG_SEED);
        p = 2.0f * u1 - 1.0f;
        q = 2.0f * u2 - 1.0f;
        r = p * p + q * q;
    } while (!(r < 1.0f && r != 0.0f));
    const float f = std::sqrt(-2.0f * std::log(r) / r);
    GAUSS_NEXT = p * f;
    GAUSS_READY = true;
    return q * f;
}

std::int32_t initial_random_seed(float OPT_SEED) {
    // A setting whose magnitude does not fit 32 bits (or that is not a number) starts from the
    // largest state the congruential step accepts, instead of an undefined conversion; the
    // state 2^31 - 1 itself would lead to 0, where the sequence stays for ever.
    const float magnitude = std::fabs(OPT_SEED);
    if (!(magnitude < 2147483648.0f)) return -2147483646;
    const auto seed = static_cast<std::int32_t>(-magnitude);
    return seed < -2147483646 ? -2147483646 : seed;
}

void reset_random_numbers() {
    RNG_LAST = 0;
    IV.fill(0);
    GAUSS_READY = false;
    GAUSS_NEXT = 0.0f;
}

}  // namespace talven
