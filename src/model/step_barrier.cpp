#include "model/step_barrier.hpp"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace talven {

namespace {

// The hint that tells the processor the thread is spinning: it frees the core's shared resources
// for the sibling thread and saves power. Other processors spin without a hint.
inline void spin_hint() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

// The spin count the user set through the environment, or -1.
long spins_from_environment() {
    if (const char* count = std::getenv("GOMP_SPINCOUNT")) {
        char* end = nullptr;
        const double value = std::strtod(count, &end);
        if (end != count && value >= 0.0) {
            // A suffix k, M or G multiplies, as for the runtime; "infinite" and larger counts are
            // capped at a spin of several seconds.
            double factor = 1.0;
            if (*end == 'k' || *end == 'K') factor = 1e3;
            if (*end == 'M') factor = 1e6;
            if (*end == 'G') factor = 1e9;
            const double spins = value * factor;
            return spins < 1e10 ? static_cast<long>(spins) : 10000000000L;
        }
        if (std::strcmp(count, "infinite") == 0 || std::strcmp(count, "infinity") == 0) return 10000000000L;
    }
    if (const char* policy = std::getenv("OMP_WAIT_POLICY")) {
        if (strcasecmp(policy, "passive") == 0) return 0;
        if (strcasecmp(policy, "active") == 0) return 30000000000L;
    }
    return -1;
}

}  // namespace

long step_spin_count(bool spare_processors) {
    static const long user_spins = spins_from_environment();
    if (user_spins >= 0) return user_spins;
    return spare_processors ? SPARE_STEP_SPINS : DEFAULT_STEP_SPINS;
}

void StepBarrier::arrive_and_wait() {
    const unsigned generation = generation_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == threads_) {
        // The last thread: reset the count for the next use, then release the others.
        arrived_.store(0, std::memory_order_relaxed);
        generation_.store(generation + 1, std::memory_order_release);
        generation_.notify_all();
        return;
    }
    for (long spin = 0; spin < spins_; ++spin) {
        if (generation_.load(std::memory_order_acquire) != generation) return;
        spin_hint();
    }
    while (generation_.load(std::memory_order_acquire) == generation) generation_.wait(generation, std::memory_order_acquire);
}

}  // namespace talven
