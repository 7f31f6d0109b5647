// Checks that the floating-point mode of the program takes effect on the processor it runs on
// (make test-arm runs it, built for ARM, under qemu's emulator): before set_fp_mode a product of
// two small numbers is a denormal and a denormal operand keeps its value, which shows that the
// processor computes denormals at all; after it all of them come out as zero, in single and
// double precision, on the main thread and on every thread of a parallel region.
// Exit status 0 with one line saying so; 1 with what failed.
#include <cstdio>

#include <omp.h>

#include "control/platform.hpp"

namespace {

// Read through volatile, so that the compiler computes none of this at build time.
volatile float small_float = 1e-30f;
volatile float factor_float = 1e-10f;
volatile float denormal_float = 1e-39f;
volatile float one_float = 1.0f;
volatile double small_double = 1e-300;
volatile double factor_double = 1e-10;

constexpr int CASES = 3;

// How many of the cases give a denormal (not zero): a product whose result is a denormal (float
// and double) and a denormal operand times one.
int denormals() {
    int count = 0;
    if (small_float * factor_float != 0.0f) ++count;
    if (denormal_float * one_float != 0.0f) ++count;
    if (small_double * factor_double != 0.0) ++count;
    return count;
}

}  // namespace

int main() {
    if (denormals() != CASES || talven::fp_mode_active()) {
        std::printf("floating-point mode check: without the mode, %d of %d denormal cases came out as denormals%s; "
                    "the check shows nothing here\n",
                    denormals(), CASES, talven::fp_mode_active() ? " and the mode was already set" : "");
        return 1;
    }
    talven::set_fp_mode();
    int failed_threads = 0;
    int threads = 0;
#pragma omp parallel reduction(+ : failed_threads, threads)
    {
        talven::set_fp_mode();
        ++threads;
        if (!talven::fp_mode_active() || denormals() != 0) ++failed_threads;
    }
    if (!talven::fp_mode_active() || denormals() != 0 || failed_threads != 0) {
        std::printf("floating-point mode check: with the mode set, the main thread gives %d denormals of %d "
                    "(mode %s), %d of %d threads of a parallel region give denormals or lack the mode\n",
                    denormals(), CASES, talven::fp_mode_active() ? "in force" : "not in force", failed_threads, threads);
        return 1;
    }
    std::printf("floating-point mode check: denormal results and operands count as zero once the mode is set, "
                "on the main thread and on %d threads of a parallel region\n",
                threads);
    return 0;
}
