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
#include <vector>

#include "basin/parameter_file.hpp"
#include "basin/topology.hpp"
#include "control/console.hpp"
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
