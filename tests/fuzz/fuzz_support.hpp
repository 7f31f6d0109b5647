#pragma once
// What the fuzz targets share: a scratch working folder with input/ and output/, one thread, the
// console captured, every stop of the program turned into an exception that ends only the
// current input (the readers end the program on bad input, which is the expected outcome), the
// longest input the fuzzer may make, and a count of the inputs that reached each bound
// (bounds_reached.hpp).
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
#include <utility>
#include <vector>

#include "basin/parameter_file.hpp"
#include "basin/topology.hpp"
#include "control/console.hpp"
#include "control/free_reader.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"
#include "fuzz/bounds_reached.hpp"
#include "fuzz/fuzz_folder.hpp"

namespace talven::fuzz {

// Room beyond a bound in bytes: a line end, a carriage return before it, a byte-order mark.
inline constexpr std::size_t BEYOND_BOUND = 16;

// A path given on a target's command line, absolute as it is meant where the process was started:
// the target works in a folder of its own (fuzz_folder.hpp) from its first input on, after which
// libFuzzer still reads the corpus folders, writes new inputs into the first of them and writes its
// findings. Flags other than those naming a file or folder stand unchanged; a relative folder of
// -artifact_prefix keeps the slash at its end, since the prefix is put before the names of the
// findings.
inline std::string absolute_argument(const std::string& arg) {
    namespace fs = std::filesystem;
    const auto absolute = [](const std::string& path) {
        if (path.empty() || fs::path(path).is_absolute()) return path;
        std::string a = (fs::current_path() / path).lexically_normal().string();
        if (path.back() == '/' && (a.empty() || a.back() != '/')) a.push_back('/');
        return a;
    };
    if (arg.empty()) return arg;
    if (arg[0] != '-') return absolute(arg);
    // libFuzzer's flags that name files or folders (-seed_inputs: a comma-separated list of files,
    // or @ and a file that lists them).
    static const char* const PATH_FLAGS[] = {"-artifact_prefix=",     "-exact_artifact_path=", "-dict=",
                                             "-merge_control_file=",  "-features_dir=",        "-mutation_graph_file=",
                                             "-data_flow_trace=",     "-collect_data_flow="};
    for (const char* flag : PATH_FLAGS) {
        const std::string f = flag;
        if (arg.rfind(f, 0) == 0) return f + absolute(arg.substr(f.size()));
    }
    const std::string seeds = "-seed_inputs=";
    if (arg.rfind(seeds, 0) == 0) {
        std::string list = arg.substr(seeds.size()), out = seeds;
        if (!list.empty() && list[0] == '@') return seeds + "@" + absolute(list.substr(1));
        for (std::size_t start = 0;;) {
            const std::size_t comma = list.find(',', start);
            out += absolute(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) return out;
            out += ',';
            start = comma + 1;
        }
    }
    return arg;
}

// Called from a target's LLVMFuzzerInitialize: gives libFuzzer -max_len=`bytes` (the longest
// input it makes), set by each target just above the bounds its reader exists to enforce, so
// that inputs reach them. Put before the flags of the command line: a -max_len given there wins.
// Every path of the command line but the program's own (the corpus folders and inputs, the flags
// that name files) is made absolute (absolute_argument).
inline void set_max_len(int* argc, char*** argv, std::size_t bytes) {
    bounds_reached().set_max_len(bytes);
    static std::string flag;
    static std::vector<std::string> texts;
    static std::vector<char*> args;
    flag = "-max_len=" + std::to_string(bytes);
    texts.clear();
    for (int k = 0; k < *argc; ++k) {
        const std::string arg = (*argv)[k];
        // The program's own path stays as given: libFuzzer refuses to run when it has changed.
        texts.push_back(k == 0 ? arg : absolute_argument(arg));
    }
    args.clear();
    for (std::string& t : texts) args.push_back(t.data());
    args.insert(args.begin() + (args.empty() ? 0 : 1), flag.data());
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
}

// A target's LLVMFuzzerInitialize: the longest input (set_max_len) and the bounds it counts.
inline void initialize_target(int* argc, char*** argv, std::size_t max_len, std::vector<Bound> bounds) {
    set_max_len(argc, argv, max_len);
    bounds_reached().set_bounds(std::move(bounds));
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
// that a refusal names is counted. The console's text goes to `console` when it is given, with
// what the program wrote to standard error after it (the messages of some stops): the stream is
// put into memory for the call. The sanitizers and libFuzzer write their reports past it.
template <class F>
bool run_reader(F&& reader, std::string* console = nullptr) {
    console_use_input_text("");
    console_capture_begin();
    char* errors = nullptr;
    std::size_t error_bytes = 0;
    FILE* const standard_error = stderr;
    FILE* const memory = open_memstream(&errors, &error_bytes);
    if (memory == nullptr) std::abort();
    stderr = memory;
    bool stopped = false;
    try {
        reader();
    } catch (const Stopped&) {
        stopped = true;
    }
    stderr = standard_error;
    std::fclose(memory);
    const std::string text = console_capture_end() + std::string(errors, error_bytes);
    std::free(errors);
    if (stopped) bounds_reached().stopped(text);
    if (console != nullptr) *console = text;
    return stopped;
}

// The simulation period of the targets that read dated records: three hourly steps from
// 2000-10-01 00:00 (the start) to 02:00 (the end), and their time axis, as the data file fixes it.
inline void set_three_hour_period() {
    START_YEAR = END_YEAR = 2000;
    START_MONTH = END_MONTH = 10;
    START_DAY = END_DAY = 1;
    START_HOUR = 0;
    END_HOUR = 2;
    START_MINUTE = END_MINUTE = 0;
    IDAY = 3;
    for (int ND = 1; ND <= IDAY; ++ND) {
        NYEAR(ND) = 2000;
        NMONTH(ND) = 10;
        NDAY(ND) = 1;
        NHOUR(ND) = ND - 1;
        NMINUTE(ND) = 0;
    }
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

// An input whose first byte chooses between two readers or forms of a file (odd: the second) and
// whose other bytes are the file.
struct Choice {
    bool second = false;
    std::string file;
};

// The start of each input of a file target: the process prepared once (prepare_process), the
// reader's bounds within `ceiling`, the input counted.
inline void begin_input(bool with_basin, const ReaderCeiling& ceiling, std::size_t size) {
    prepare_process(with_basin);
    set_reader_ceiling(ceiling);
    bounds_reached().input(size);
}
// The same for an input whose first byte chooses (Choice); false for an empty input, which holds
// no choice and is not read.
inline bool begin_input(bool with_basin, const ReaderCeiling& ceiling, const std::uint8_t* data, std::size_t size,
                        Choice& input) {
    begin_input(with_basin, ceiling, size);
    if (size == 0) return false;
    input = {(data[0] & 1) != 0, std::string(reinterpret_cast<const char*>(data) + 1, size - 1)};
    return true;
}

}  // namespace talven::fuzz
