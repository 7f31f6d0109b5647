#pragma once
// The processors this program may run on (its affinity mask) and how many of them other programs
// keep busy at this moment: the busy share of every processor of the mask over a short sample of
// the system's processor times, less the processor time that this program itself used meanwhile
// (the threads of its earlier model runs, still spinning or not, are not other work).
#include <sched.h>

#include <string_view>
#include <vector>

namespace talven {

// Processors in the affinity mask of the program (at least 1).
int affinity_processor_count();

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

// Processors of the affinity mask that other programs keep busy now, rounded to the nearest whole
// processor, from a sample of `sample_ms` milliseconds; 0 when the system's times cannot be read.
int busy_processors_now(int sample_ms);

}  // namespace talven
