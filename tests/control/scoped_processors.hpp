#pragma once
// The processors of programs that a test starts: the calling thread runs on the given processors
// for the lifetime of the object, so that a program it starts (a death-test child, the built
// program) begins with them as its affinity mask, as under `taskset -c` or the processor set of a
// batch system; the thread's own processors are restored at the end.
#include <sched.h>

namespace talven::test {

class ScopedProcessors {
public:
    explicit ScopedProcessors(const cpu_set_t& processors) {
        CPU_ZERO(&old_);
        saved_ = sched_getaffinity(0, sizeof(old_), &old_) == 0;
        set_ = saved_ && sched_setaffinity(0, sizeof(processors), &processors) == 0;
    }
    ~ScopedProcessors() {
        if (saved_) sched_setaffinity(0, sizeof(old_), &old_);
    }
    ScopedProcessors(const ScopedProcessors&) = delete;
    ScopedProcessors& operator=(const ScopedProcessors&) = delete;

    // Whether the calling thread runs on the given processors now.
    bool set() const { return set_; }

private:
    cpu_set_t old_;
    bool saved_ = false;
    bool set_ = false;
};

// The first `count` processors of the set (in the order of their numbers).
inline cpu_set_t first_processors(const cpu_set_t& processors, int count) {
    cpu_set_t first;
    CPU_ZERO(&first);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &processors)) {
            CPU_SET(cpu, &first);
            ++taken;
        }
    }
    return first;
}

}  // namespace talven::test
