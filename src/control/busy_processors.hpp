#pragma once
// The processors this program may run on and how many of them other programs keep busy at this
// moment: the busy share of every one of these processors over a short sample of the system's
// processor times, less the processor time that this program itself used meanwhile (the threads of
// its earlier model runs, still spinning or not, are not other work).
#include <sched.h>

#include <string_view>
#include <vector>

namespace talven {

// The processors the program may run on. Where the OpenMP runtime binds its threads to places
// (OMP_PROC_BIND, OMP_PLACES), the processors of all its places: the runtime makes them from the
// affinity mask the program starts with (a taskset or a batch system's processor set) and binds
// the first thread to the first place before the program runs, so that the mask of that thread
// then shows only that place. A place list that names only some of the processors (a list of
// numbers, "threads(2)") keeps every thread on those, and gives those. Otherwise the affinity mask
// of the calling thread. False when neither can be read.
bool program_processors(cpu_set_t& processors);

// The number of program_processors() (at least 1).
int program_processor_count();

// Busy and total time of one processor, in the system's clock ticks.
struct ProcessorTimes {
    int cpu = -1;
    unsigned long long busy = 0;
    unsigned long long total = 0;
};

// The per-processor lines ("cpuN user nice system idle iowait irq softirq steal ...") of the
// text of /proc/stat, for the processors in `mask`; idle and iowait are the time not busy.
// Lines that do not parse are skipped.
std::vector<ProcessorTimes> processor_times_of(std::string_view stat_text, const cpu_set_t& mask);

// Processors kept busy between two readings of the same processors: the sum over the processors
// of busy ticks / total ticks, less `own_processors` (processor seconds this program used per
// second of the sample), never below zero.
double busy_processors_between(const std::vector<ProcessorTimes>& before, const std::vector<ProcessorTimes>& after,
                               double own_processors);

// Processors of program_processors() that other programs keep busy now, rounded to the nearest
// whole processor, from a sample of `sample_ms` milliseconds; 0 when the system's times cannot be
// read.
int busy_processors_now(int sample_ms);

}  // namespace talven
