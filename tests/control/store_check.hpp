#pragma once
// Test helpers for program-wide arrays: a collector that checks bounds and all-zero contents,
// and a runner that performs a check in a new start of the test program, so that the check sees
// the data as the program starts, untouched by any test that ran before it.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "control/indexed_array.hpp"

namespace talven::test {

struct StoreCheck {
    int arrays = 0;
    std::size_t elements = 0;
    std::string faults;  // one line per fault

    void fault(const std::string& what) { faults += what + "\n"; }
    void expect(bool ok, const std::string& what) {
        if (!ok) fault(what);
    }

    // The array has exactly the bounds `want` and every byte of every element is zero
    // (0 for integers, +0.0 for floating-point numbers).
    template <class T, int R, std::size_t N>
    void zero(const char* name, const IndexedArray<T, R>& a, const std::array<Bounds, N>& want) {
        static_assert(N == R, "one bound per dimension");
        ++arrays;
        std::size_t n = 1;
        for (int d = 0; d < R; ++d) {
            if (a.lower(d) != want[d].lo || a.upper(d) != want[d].hi) {
                fault(std::string(name) + ": dimension " + std::to_string(d + 1) + " is " +
                      std::to_string(a.lower(d)) + ":" + std::to_string(a.upper(d)) + ", expected " +
                      std::to_string(want[d].lo) + ":" + std::to_string(want[d].hi));
                return;
            }
            n *= static_cast<std::size_t>(want[d].hi - want[d].lo + 1);
        }
        if (a.size() != n) {
            fault(std::string(name) + ": " + std::to_string(a.size()) + " elements, expected " +
                  std::to_string(n));
            return;
        }
        elements += n;
        const auto* bytes = reinterpret_cast<const unsigned char*>(a.data());
        for (std::size_t i = 0; i < n * sizeof(T); ++i) {
            if (bytes[i] != 0) {
                fault(std::string(name) + ": element " + std::to_string(i / sizeof(T)) + " is not zero");
                return;
            }
        }
    }
};

// Runs `check` in a new start of the test program and expects it to report no fault; the
// faults it finds are shown in the test's failure message.
inline void expect_no_fault_at_program_start(std::string (*check)()) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string faults = check();
            std::fputs(faults.c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(faults.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace talven::test
