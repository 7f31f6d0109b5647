// Which blocks are mapped from the system: none in a build with the address or thread sanitizer,
// whatever the compiler, so that the sanitizer sees an overrun of every block. The sanitizer is
// recognised here by its run-time library in the process, not by the compiler's macros.
#include "control/zero_pages.hpp"

#include <gtest/gtest.h>

#include <cstddef>

// Entry points of the sanitizers' run-time libraries; a weak reference stays null in a process
// without them.
extern "C" void __asan_init() __attribute__((weak));
extern "C" void __tsan_init() __attribute__((weak));

namespace talven {
namespace {

bool address_sanitizer_runs() { return __asan_init != nullptr; }
bool sanitizer_runs() { return address_sanitizer_runs() || __tsan_init != nullptr; }

TEST(ZeroPages, SanitizerBuildTakesNoBlockFromTheSystem) {
    EXPECT_EQ(zero_pages_mapped(), !sanitizer_runs());
}

// A write one byte past a block is reported, for a small block and for blocks of the size that a
// build without the sanitizer maps.
TEST(ZeroPagesDeathTest, OverrunOfEveryBlockIsSeenByTheAddressSanitizer) {
    if (!address_sanitizer_runs()) GTEST_SKIP() << "no address sanitizer in this build";
    for (const std::size_t bytes : {std::size_t{64}, ZERO_PAGES_FROM, std::size_t{1} << 20}) {
        EXPECT_DEATH(
            {
                auto* block = static_cast<volatile char*>(allocate_zeroed(bytes));
                block[bytes] = 1;
            },
            "heap-buffer-overflow")
            << bytes << " bytes";
    }
}

}  // namespace
}  // namespace talven
