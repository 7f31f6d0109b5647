#pragma once
// What the fuzz targets share: a scratch working folder with input/ and output/, one thread, the
// console captured, every stop of the program turned into an exception that ends only the
// current input (the readers end the program on bad input, which is the expected outcome), and
// the longest input the fuzzer may make.
#include <omp.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

// Called from a target's LLVMFuzzerInitialize: gives libFuzzer -max_len=`bytes` (the longest
// input it makes), set by each target just above the bounds its reader exists to enforce, so
// that inputs reach them. Put before the flags of the command line: a -max_len given there wins.
inline void set_max_len(int* argc, char*** argv, std::size_t bytes) {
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
// than their capacity (a byte each), one more character in them than theirs.
inline constexpr ReaderCeiling SMALL_CAPACITIES{512, 32, 1024};
inline constexpr std::size_t SMALL_CAPACITIES_REACHED = 2 * 1024 + BEYOND_BOUND;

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

// Runs one reader call with the console captured; a stop ends the call, nothing else.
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
    console_capture_end();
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
