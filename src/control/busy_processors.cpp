/*
 * Estimates how many of the processors this program may use are kept busy by other work.
 * program_processors takes the processors of the OpenMP places, or else the thread's affinity
 * mask. busy_processors_now reads /proc/stat before and after a sleep, and processor_times_of
 * turns each reading into busy and total ticks for those processors. busy_processors_between sums
 * each processor's busy share and subtracts this program's own processor seconds per wall second,
 * measured around the same two readings.
 */
#include "control/busy_processors.hpp"

#include <omp.h>
#include <time.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace talven {

namespace {

// The next blank-separated unsigned number of `line` from `pos` on; false at the line end.
bool next_number(std::string_view line, std::size_t& pos, unsigned long long& value) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    // Trailing blanks leave pos at the line end, and the field list stops here.
    if (pos >= line.size()) return false;
    const auto [end, ec] = std::from_chars(line.data() + pos, line.data() + line.size(), value);
    // A sign or a letter fails the unsigned parse and also ends the fields.
    if (ec != std::errc()) return false;
    pos = static_cast<std::size_t>(end - line.data());
    return true;
}

std::string read_proc_stat() {
    // A file that cannot be read gives empty text, hence no times, and busy_processors_now then
    // returns 0.
    std::ifstream in("/proc/stat");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double process_cpu_seconds() {
    timespec t{};
    // A failed clock reads as 0.0.
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0.0;
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace

bool program_processors(cpu_set_t& processors) {
    CPU_ZERO(&processors);
    // Places overlap where the user lists them so: a processor counts once.
    const int places = omp_get_num_places();
    std::vector<int> ids;
    for (int place = 0; place < places; ++place) {
        const int n = omp_get_place_num_procs(place);
        if (n < 1) continue;
        // Slots the runtime does not fill keep -1, and the range test below leaves those out of
        // the set.
        ids.assign(static_cast<std::size_t>(n), -1);
        omp_get_place_proc_ids(place, ids.data());
        for (const int cpu : ids)
            if (cpu >= 0 && cpu < CPU_SETSIZE) CPU_SET(cpu, &processors);
    }
    // If no place gave a processor, the calling thread's affinity mask is written into the zeroed
    // set.
    if (CPU_COUNT(&processors) > 0) return true;
    return sched_getaffinity(0, sizeof(processors), &processors) == 0;
}

int program_processor_count() {
    cpu_set_t processors;
    if (!program_processors(processors)) return 1;
    const int n = CPU_COUNT(&processors);
    return n < 1 ? 1 : n;
}

std::vector<ProcessorTimes> processor_times_of(std::string_view stat_text, const cpu_set_t& mask) {
    std::vector<ProcessorTimes> times;
    std::size_t start = 0;
    while (start < stat_text.size()) {
        std::size_t end = stat_text.find('\n', start);
        if (end == std::string_view::npos) end = stat_text.size();
        const std::string_view line = stat_text.substr(start, end - start);
        start = end + 1;
        // "cpu" followed by a digit: one processor (the line "cpu " is the sum of all).
        if (line.size() < 4 || line.substr(0, 3) != "cpu" || line[3] < '0' || line[3] > '9') continue;
        std::size_t pos = 3;
        unsigned long long cpu = 0;
        // For "cpu12 ..." this gives cpu 12 and moves pos to the blank after it.
        const auto [cpu_end, ec] = std::from_chars(line.data() + pos, line.data() + line.size(), cpu);
        if (ec != std::errc()) continue;
        pos = static_cast<std::size_t>(cpu_end - line.data());
        if (cpu >= CPU_SETSIZE || !CPU_ISSET(static_cast<int>(cpu), &mask)) continue;
        // user nice system idle iowait irq softirq steal; guest time is part of user already.
        unsigned long long field[8] = {};
        int fields = 0;
        while (fields < 8 && next_number(line, pos, field[fields])) ++fields;
        // Without the idle field there is no share to compute.
        if (fields < 4) continue;
        ProcessorTimes t;
        t.cpu = static_cast<int>(cpu);
        for (int k = 0; k < fields; ++k) t.total += field[k];
        // For example, user 100, nice 0, system 50, idle 800 and iowait 50 give total 1000 and
        // busy 150.
        t.busy = t.total - field[3] - (fields > 4 ? field[4] : 0);
        times.push_back(t);
    }
    return times;
}

double busy_processors_between(const std::vector<ProcessorTimes>& before, const std::vector<ProcessorTimes>& after,
                               double own_processors) {
    double busy = 0.0;
    // Processors are paired by number, so one that is missing from either reading adds nothing.
    for (const ProcessorTimes& a : after) {
        for (const ProcessorTimes& b : before) {
            if (b.cpu != a.cpu) continue;
            // A counter that went backwards (a processor taken off line and back) tells nothing.
            if (a.total <= b.total || a.busy < b.busy) break;
            // For example, busy going from 150 to 250 while total goes from 1000 to 1400 gives a
            // share of 0.25.
            const double share = static_cast<double>(a.busy - b.busy) / static_cast<double>(a.total - b.total);
            busy += share > 1.0 ? 1.0 : share;
            break;
        }
    }
    // For example, shares of 0.9, 0.8 and 0.3 with 1.2 own processors give 0.8.
    busy -= own_processors;
    return busy > 0.0 ? busy : 0.0;
}

int busy_processors_now(int sample_ms) {
    cpu_set_t mask;
    if (!program_processors(mask)) return 0;
    const auto wall_start = std::chrono::steady_clock::now();
    const double own_start = process_cpu_seconds();
    const std::vector<ProcessorTimes> before = processor_times_of(read_proc_stat(), mask);
    if (before.empty()) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(sample_ms));
    const std::vector<ProcessorTimes> after = processor_times_of(read_proc_stat(), mask);
    const double own_end = process_cpu_seconds();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    // For example, 0.6 processor seconds over 0.5 wall seconds count as 1.2 of this program's own
    // processors.
    const double own = wall > 0.0 ? (own_end - own_start) / wall : 0.0;
    // 0.8 rounds to 1, and 0.4 rounds to 0.
    return static_cast<int>(std::lround(busy_processors_between(before, after, own)));
}

}  // namespace talven
