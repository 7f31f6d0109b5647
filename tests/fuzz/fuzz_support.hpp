#pragma once
// What the fuzz targets share: a scratch working folder with input/ and output/, one thread, the
// console captured, every stop of the program turned into an exception that ends only the
// current input (the readers end the program on bad input, which is the expected outcome), the
// longest input the fuzzer may make, and a count of the inputs that reached each bound.
#include <omp.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "basin/parameter_file.hpp"
#include "basin/topology.hpp"
#include "control/console.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "fuzz/fuzz_folder.hpp"

namespace talven::fuzz {

// Room beyond a bound in bytes: a line end, a carriage return before it, a byte-order mark.
inline constexpr std::size_t BEYOND_BOUND = 16;

// What the inputs of a target's process reached, written to standard error when the process ends
// (as libFuzzer ends a run, and as the replay of a corpus ends): the longest input it may make
// (-max_len), the inputs run, those whose read ended in a stop of the program (a refusal), the
// largest input, and for each bound that the target sets, the inputs whose read was refused at
// it. Inputs reach a bound only where these counts say so.
class BoundsReached {
public:
    void set_bounds(std::initializer_list<LineFault> bounds) {
        for (const LineFault f : bounds) set_[index(f)] = true;
    }
    void set_max_len(std::size_t bytes) { max_len_ = bytes; }
    void input(std::size_t size) {
        ++inputs_;
        if (size > largest_) largest_ = size;
    }
    void refused(LineFault fault) {
        if (fault != LineFault::None) ++refused_[index(fault)];
    }
    // A read ended in a stop; the bound a program's reader refused the input at, when it is one,
    // found in the refusal the console shows.
    void stopped(std::string_view console) {
        ++stopped_;
        for (const LineFault f : ALL)
            if (console.find(words(f)) != std::string_view::npos) return refused(f);
    }
    ~BoundsReached() {
        std::fprintf(stderr, "bounds reached: %zu inputs, %zu refused, the largest %zu bytes (-max_len=%zu)", inputs_,
                     stopped_, largest_, max_len_);
        for (const LineFault f : ALL)
            if (set_[index(f)]) std::fprintf(stderr, "; %s %ld", name(f), refused_[index(f)]);
        std::fprintf(stderr, "\n");
    }

private:
    static constexpr std::array<LineFault, 4> ALL = {LineFault::TooLong, LineFault::NoValueBeyondCapacity,
                                                     LineFault::NoValueCharactersBeyondCapacity,
                                                     LineFault::BeyondBound};
    static std::size_t index(LineFault f) { return static_cast<std::size_t>(f) - 1; }
    static const char* name(LineFault f) {
        switch (f) {
            case LineFault::TooLong: return "line limit";
            case LineFault::NoValueBeyondCapacity: return "lines without a value";
            case LineFault::NoValueCharactersBeyondCapacity: return "their characters";
            default: return "line bound";
        }
    }
    // Words of the refusal at each bound, as the reader (or the zones-for-cells file, for its
    // line bound) writes it.
    static const char* words(LineFault f) {
        switch (f) {
            case LineFault::TooLong: return "characters, far longer than any line of this input";
            case LineFault::NoValueBeyondCapacity: return " of the input up to here hold";
            case LineFault::NoValueCharactersBeyondCapacity: return "characters, more than the program takes from one input";
            default: return " goes on beyond line ";
        }
    }
    std::size_t max_len_ = 0, inputs_ = 0, stopped_ = 0, largest_ = 0;
    std::array<bool, 4> set_{};
    std::array<long, 4> refused_{};
};

inline BoundsReached& bounds_reached() {
    static BoundsReached tally;
    return tally;
}

// Called from a target's LLVMFuzzerInitialize: gives libFuzzer -max_len=`bytes` (the longest
// input it makes), set by each target just above the bounds its reader exists to enforce, so
// that inputs reach them. Put before the flags of the command line: a -max_len given there wins.
inline void set_max_len(int* argc, char*** argv, std::size_t bytes) {
    bounds_reached().set_max_len(bytes);
    static std::string flag;
    static std::vector<char*> args;
    flag = "-max_len=" + std::to_string(bytes);
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), flag.data());
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
}

// Small bounds for the readers of a target (set_reader_ceiling), and the bytes an input needs
// to go beyond each of them: one line longer than the line limit, one more line without a value
// than their capacity (a byte each), one more character in them than theirs; twice the larger of
// the line limit and that capacity leaves room for what comes before the line that goes beyond.
inline constexpr std::size_t capacities_reached(const ReaderCeiling& c) {
    const std::size_t characters = static_cast<std::size_t>(c.characters_without_value);
    return 2 * (c.line_limit > characters ? c.line_limit : characters) + BEYOND_BOUND;
}
inline constexpr ReaderCeiling SMALL_CAPACITIES{512, 32, 1024};
inline constexpr std::size_t SMALL_CAPACITIES_REACHED = capacities_reached(SMALL_CAPACITIES);
// The parameter file's line of the 169 column names is longer than 512 characters (1441 in the
// fixture basin's file): a file that can be taken needs a line limit above it.
inline constexpr ReaderCeiling PARAMETER_FILE_CAPACITIES{2048, 32, 1024};
inline constexpr std::size_t PARAMETER_FILE_CAPACITIES_REACHED = capacities_reached(PARAMETER_FILE_CAPACITIES);

// The lines of a text as the reader is to take them, split and judged here, not by the reader:
// split at each line end, a carriage return before it no part of the line; the last line without
// a line end is a line when it is not empty.
inline std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The characters of a line that count toward the capacity of them: all but a byte-order mark at
// the start of the first line.
inline long long characters_without_value(std::string_view line, bool first) {
    const bool mark = first && line.substr(0, 3) == "\xEF\xBB\xBF";
    return static_cast<long long>(line.size() - (mark ? 3 : 0));
}

// A line that gives no value: blanks, tabs, commas and carriage returns alone (after a byte-order
// mark, on the first line).
inline bool without_value(std::string_view line, bool first) {
    if (first && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    for (const char c : line)
        if (c != ' ' && c != '\t' && c != ',' && c != '\r') return false;
    return true;
}

// True when the whole text is within the capacities: no line longer than the line limit, no more
// lines without a value and no more characters in them than their capacities. A reader that reads
// its file to the end takes only such a file.
inline bool within_capacities(std::string_view text, const ReaderCeiling& c) {
    const std::vector<std::string_view> lines = lines_of(text);
    long lines_without = 0;
    long long characters = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].size() > c.line_limit) return false;
        if (!without_value(lines[k], k == 0)) continue;
        ++lines_without;
        characters += characters_without_value(lines[k], k == 0);
    }
    return lines_without <= c.lines_without_value && characters <= c.characters_without_value;
}

struct Stopped {
    int status;
};

[[noreturn]] inline void throw_stop(int status) { throw Stopped{status}; }

inline void write_text_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs one reader call with the console captured; a stop ends the call, nothing else. The bound
// that a refusal names is counted.
template <class F>
bool run_reader(F&& reader) {
    console_use_input_text("");
    console_capture_begin();
    bool stopped = false;
    try {
        reader();
    } catch (const Stopped&) {
        stopped = true;
    }
    const std::string console = console_capture_end();
    if (stopped) bounds_reached().stopped(console);
    return stopped;
}

// Enters a fresh working folder once per process (removed when the process ends) and prepares
// the program state every target needs. With `with_basin`, the fixture basin's parameter file is
// read, so that readers which check values against the basin have one.
inline void prepare_process(bool with_basin) {
    static bool done = false;
    if (done) return;
    done = true;
    enter_working_folder();
    std::filesystem::create_directories("input");
    std::filesystem::create_directories("output");
    omp_set_num_threads(1);
    set_stop_hook(throw_stop);
    allocate_model_arrays();
    if (with_basin) {
        write_text_file("input/params.txt",
                        read_text_file(std::string(TALVEN_SOURCE_DIR) + "/tests/fixtures/basin_small/input/params.txt"));
        PARAFILE = "params.txt";
        const bool stopped = run_reader([] {
            read_parameter_file();
            determine_topology();
        });
        if (stopped) std::abort();  // the fixture basin must be readable
    }
}

}  // namespace talven::fuzz
