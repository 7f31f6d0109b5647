#pragma once
// The synchronisation of the threads of a model run between the stages of a time step: a barrier
// whose waiting threads spin only for a bounded time and then sleep until the last thread
// arrives, so that a run on a machine busy with other work does not lose its cores to spinning.
#include <atomic>

namespace talven {

// How long a thread waiting at a step barrier spins before it sleeps, in spin hints (x86: pause
// instructions, which the times below are for; ARM: yield, which most cores take in a cycle or
// so, so that the spin there is shorter).
// From the environment when the user set it: OMP_WAIT_POLICY=passive gives 0 (sleep at once),
// OMP_WAIT_POLICY=active a spin of seconds, GOMP_SPINCOUNT its count. Otherwise it depends on the
// machine: when every thread of the team has a processor that no other work needs
// (`spare_processors`), SPARE_STEP_SPINS, about 50 microseconds, long enough to bridge the
// uneven end of a step's zone loop without the scheduler's wake-up; on a machine busy with other
// work DEFAULT_STEP_SPINS, a microsecond or two (longer spins there took the processors the
// working threads needed; see bench/README.md).
inline constexpr long DEFAULT_STEP_SPINS = 100;
inline constexpr long SPARE_STEP_SPINS = 4000;
long step_spin_count(bool spare_processors);

// A reusable barrier of a fixed number of threads.
class StepBarrier {
public:
    StepBarrier(int threads, long spins) : threads_(threads), spins_(spins) {}
    StepBarrier(const StepBarrier&) = delete;
    StepBarrier& operator=(const StepBarrier&) = delete;
    // Returns when every thread of the team has arrived; what a thread wrote before it arrived is
    // visible to every thread after the return.
    void arrive_and_wait();

private:
    const int threads_;
    const long spins_;
    std::atomic<int> arrived_{0};
    std::atomic<unsigned> generation_{0};
};

}  // namespace talven
