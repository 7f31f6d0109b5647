// The reading path of the free-form reader, per line: a text series file read record by record to
// its end with read_record, as the series readers read zone-value files. `BM_SeriesLines/layout:0` records of
// four zones spread over lines (the date "2000 1 1 0 0" on a line of its own, then each zone's
// value on a line of its own: five lines a record); `layout:1` one record a line (date and the four
// values), the same number of lines. Counter items_per_second: lines read per second.
//
// Lines without a value: `BM_LinesWithoutValue/length:L` a file of values, each on a line of its
// own and followed by a line of L blanks (0: an empty line), read value by value with read to its
// end, as the readers pass over blank lines between records. The file holds the number of lines
// below, but at most about 50 bytes a line of it (500 MB by default), so files of long lines hold
// fewer lines. Counter items_per_second: lines read per second, bytes_per_second: bytes.
//
// The file is written once, before its first timed run, in a scratch folder under the system's
// temporary folder, removed when the benchmark program ends. TALVEN_BENCH_SERIES_LINES sets the
// number of lines (10 000 000 by default; a smaller file for an instruction count under callgrind).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "control/free_reader.hpp"
#include "scratch_folder.hpp"

namespace {

using namespace talven;

constexpr int ZONES = 4;
constexpr int LINES_PER_SPREAD_RECORD = 1 + ZONES;

long series_lines() {
    const char* text = std::getenv("TALVEN_BENCH_SERIES_LINES");
    const long lines = text ? std::atol(text) : 10'000'000L;
    // Whole records of the spread layout, so that both files end after a complete record.
    const long records = (lines > 0 ? lines : 10'000'000L) / LINES_PER_SPREAD_RECORD;
    return records * LINES_PER_SPREAD_RECORD;
}

bench::ScratchFolder scratch("series-lines");

// An hourly series: dates advance by an hour a record over a calendar with leap years, the zone
// values are decimals of one to four digits with varying signs, as in precipitation and
// temperature files.
std::string write_series(bool one_record_a_line, long lines) {
    const std::filesystem::path path =
        scratch.dir() / (one_record_a_line ? "series_one_a_line.txt" : "series_spread.txt");
    if (std::filesystem::exists(path)) return path.string();
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    if (!out) return {};
    const long records = one_record_a_line ? lines : lines / LINES_PER_SPREAD_RECORD;
    int year = 2000, month = 1, day = 1, hour = 0;
    for (long r = 0; r < records; ++r) {
        std::fprintf(out, "%d %d %d %d 0", year, month, day, hour);
        for (int z = 0; z < ZONES; ++z) {
            const long k = (r * 7 + z * 13) % 997;
            std::fprintf(out, "%c%.2f", one_record_a_line ? ' ' : '\n', 0.05 * static_cast<double>(k) - 12.5);
        }
        std::fputc('\n', out);
        if (++hour == 24) {
            hour = 0;
            static constexpr int days_in[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
            if (++day > days_in[month - 1] + (month == 2 && leap ? 1 : 0)) {
                day = 1;
                if (++month > 12) month = 1, ++year;
            }
        }
    }
    const bool written = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !written) return {};
    return path.string();
}

void BM_SeriesLines(benchmark::State& state) {
    const bool one_record_a_line = state.range(0) == 1;
    const long lines = series_lines();
    const std::string path = write_series(one_record_a_line, lines);
    if (path.empty()) {
        state.SkipWithError("the series file could not be written");
        return;
    }
    std::int32_t date[5];
    float zone_values[ZONES];
    double checksum = 0.0;
    for (auto _ : state) {
        FreeReader reader;
        if (!reader.open(path)) {
            state.SkipWithError("the series file could not be opened");
            return;
        }
        ReadStatus status;
        while ((status = reader.read_record(date, 5, zone_values, ZONES)) == ReadStatus::Ok) {
            checksum += static_cast<double>(zone_values[ZONES - 1]);
        }
        if (status != ReadStatus::EndOfInput || reader.items_read() != 0 || reader.line_number() != lines) {
            state.SkipWithError("the series file was not read to its end record by record");
            return;
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["lines"] = static_cast<double>(lines);
}

BENCHMARK(BM_SeriesLines)->ArgName("layout")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Lines of the file of lines without a value of `length` blanks: pairs of a value line ("7") and a
// blank line, within a budget of 50 bytes for each line of series_lines().
long lines_without_value_file_lines(std::size_t length) {
    const long budget = series_lines() * 50;
    const long pairs = std::min(series_lines() / 2, budget / static_cast<long>(length + 4));
    return 2 * pairs;
}

std::string write_lines_without_value(std::size_t length, long lines) {
    const std::filesystem::path path = scratch.dir() / ("lines_without_value_" + std::to_string(length) + ".txt");
    if (std::filesystem::exists(path)) return path.string();
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    if (!out) return {};
    std::string pair = "7\n" + std::string(length, ' ') + "\n";
    for (long k = 0; k < lines / 2; ++k) std::fwrite(pair.data(), 1, pair.size(), out);
    const bool written = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !written) return {};
    return path.string();
}

void BM_LinesWithoutValue(benchmark::State& state) {
    const std::size_t length = static_cast<std::size_t>(state.range(0));
    const long lines = lines_without_value_file_lines(length);
    const std::string path = write_lines_without_value(length, lines);
    if (path.empty()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    long sum = 0;
    for (auto _ : state) {
        FreeReader reader;
        if (!reader.open(path)) {
            state.SkipWithError("the file could not be opened");
            return;
        }
        std::int32_t v = 0;
        long values = 0;
        while (reader.read({item(v)}) == ReadStatus::Ok) {
            sum += v;
            ++values;
        }
        if (values != lines / 2 || reader.line_number() != lines) {
            state.SkipWithError("the file was not read to its end");
            return;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * (lines / 2) * static_cast<long>(length + 3));
    state.counters["lines"] = static_cast<double>(lines);
}

BENCHMARK(BM_LinesWithoutValue)
    ->ArgName("length")
    ->Arg(0)
    ->Arg(8)
    ->Arg(500)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
