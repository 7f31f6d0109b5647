// The OpenMP variables read as the runtime reads them: OMP_NUM_THREADS that the runtime does not
// accept counts as unset, a number beyond the runtime's integers is capped before any parallel
// region asks for it, OMP_THREAD_LIMIT caps the team. The accepted forms are those that the
// OpenMP runtime of the compiler takes (and the ones it reports as invalid and ignores).
#include "control/openmp_environment.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "control/busy_processors.hpp"
#include "control/scoped_processors.hpp"
#include "control/team_size.hpp"
#include "model/scoped_environment.hpp"
#include "model/stop_console.hpp"

namespace talven {
namespace {

TEST(OpenMPEnvironment, ThreadRequestAsTheRuntimeAcceptsIt) {
    struct Case {
        const char* text;
        int threads;
    };
    const Case cases[] = {
        {nullptr, 0},
        {"8", 8},
        {" 8 ", 8},
        {"\t8", 8},
        {"+8", 8},
        {"08", 8},
        {"8,4", 8},
        {"8, 4", 8},
        {"8 ,4", 8},
        {"1", 1},
        // Not accepted: the runtime reports them and takes the variable as unset.
        {"abc", 0},
        {"0", 0},
        {"-1", 0},
        {"", 0},
        {" ", 0},
        {"+", 0},
        {"+-8", 0},
        {"8,", 0},
        {"8,,4", 0},
        {"8,0", 0},
        {"8,-1", 0},
        {"8abc", 0},
        {"8 4", 0},
        {"0x8", 0},
        {"1e2", 0},
        {"9223372036854775808", 0},   // 2^63
        {"99999999999999999999", 0},  // beyond 64 bits
        // Accepted beyond the runtime's int: capped.
        {"2147483648", INT_MAX},
        {"4294967300", INT_MAX},
        {"9223372036854775807", INT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(accepted_thread_request(c.text), c.threads) << (c.text == nullptr ? "unset" : c.text);
    }
}

// In a child started with the variables: the team limits of the user, and the runtime's own team
// afterwards (what a parallel region without a team size of its own would ask for). The child
// starts on every processor of this program, also where the runtime has bound the test's thread.
TEST(OpenMPEnvironmentDeathTest, UserLimitsFromTheVariablesAsTheRuntimeReadsThem) {
    cpu_set_t processor_set;
    ASSERT_TRUE(program_processors(processor_set));
    const test::ScopedProcessors whole(processor_set);
    ASSERT_TRUE(whole.set());
    const int processors = program_processor_count();
    const std::string all = std::to_string(processors);
    const std::string up_to_3 = std::to_string(std::min(processors, 3));
    const std::string up_to_8 = std::to_string(std::min(processors, 8));
    struct Case {
        std::optional<std::string> num_threads;
        std::optional<std::string> thread_limit;
        std::string max_threads;
        int dynamic;
        std::string runtime_threads;
    };
    const Case cases[] = {
        {"8", "2", "2", 0, up_to_8},
        {std::nullopt, "3", up_to_3, 1, all},
        {"1", std::nullopt, "1", 0, "1"},
        {std::nullopt, std::nullopt, all, 1, all},
        {"abc", std::nullopt, all, 1, all},
        {"0", std::nullopt, all, 1, all},
        {"-1", std::nullopt, all, 1, all},
        {"", std::nullopt, all, 1, all},
        {"2147483648", std::nullopt, all, 0, all},
        {"4294967300", "2", "2", 0, all},
    };
    test::ThreadsafeDeathTests style;
    for (const Case& c : cases) {
        const test::ScopedEnvironment env(
            {{"OMP_NUM_THREADS", c.num_threads}, {"OMP_THREAD_LIMIT", c.thread_limit}, {"OMP_DYNAMIC", std::nullopt}});
        const std::string what = "OMP_NUM_THREADS=" + c.num_threads.value_or("(unset)") +
                                 " OMP_THREAD_LIMIT=" + c.thread_limit.value_or("(unset)");
        const std::string expected = "max_threads " + c.max_threads + " dynamic " + std::to_string(c.dynamic) +
                                     " runtime " + c.runtime_threads + "\n";
        EXPECT_EXIT(
            {
                const UserThreads user = user_threads(program_processor_count());
                std::fprintf(stderr, "max_threads %d dynamic %d runtime %d\n", user.max_threads, user.dynamic ? 1 : 0,
                             omp_get_max_threads());
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), expected)
            << what;
    }
}

}  // namespace
}  // namespace talven
