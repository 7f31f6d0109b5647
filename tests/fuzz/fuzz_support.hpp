#pragma once
// What the fuzz targets share: a scratch working folder with input/ and output/, one thread, the
// console captured, and every stop of the program turned into an exception that ends only the
// current input (the readers end the program on bad input, which is the expected outcome).
#include <omp.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "basin/parameter_file.hpp"
#include "basin/topology.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"

namespace talven::fuzz {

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

// Enters a fresh working folder once per process and prepares the program state every target
// needs. With `with_basin`, the fixture basin's parameter file is read, so that readers which
// check values against the basin have one.
inline void prepare_process(bool with_basin) {
    static bool done = false;
    if (done) return;
    done = true;
    char folder[] = "/tmp/talven-fuzz-XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    std::filesystem::current_path(folder);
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
