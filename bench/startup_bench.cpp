// Start-up of the program: the built `talven` (beside this benchmark) runs a single run of the
// bundled example basin (five zones) over its first five daily steps (without spin-up), in a
// scratch copy of the example, with the console answers on standard input. Almost all of such a run is the time
// before its first step (program start, creation of the model data store, set-up dialogue,
// reading of the parameter and data files); the counters are the wall time of the whole run in
// milliseconds (`ms`) and the peak memory of the program (`peak_MB`, its largest resident set).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Single run, the period re-entered as its first five days, sources from the parameter file,
// statistics settings left as they are.
const char* const ANSWERS = "1\nn\n1980\n10\n1\n0\n0\n1980\n10\n5\n0\n0\n1\n1\n1\n0\n\n";

struct Startup {
    fs::path program;
    fs::path folder;
    fs::path answers;
    ~Startup() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
};

const Startup& startup() {
    static const Startup s = [] {
        Startup st;
        st.program = fs::read_symlink("/proc/self/exe").parent_path() / "talven";
        const fs::path source = fs::path(__FILE__).parent_path().parent_path() / "example" / "input";
        st.folder = fs::temp_directory_path() / ("talven-bench-startup-" + std::to_string(::getpid()));
        fs::remove_all(st.folder);
        fs::create_directories(st.folder / "output");
        fs::copy(source, st.folder / "input", fs::copy_options::recursive);
        // Five steps leave no room for the example's spin-up of 365 steps: none.
        const fs::path defaults = st.folder / "input" / "defaults.txt";
        std::ifstream in(defaults);
        std::string text, line;
        bool spinup = false;
        while (std::getline(in, line)) {
            text += (spinup ? std::string("0") : line) + "\n";
            spinup = line.rfind("SPINUP", 0) == 0;
        }
        in.close();
        std::ofstream(defaults) << text;
        st.answers = st.folder / "answers.txt";
        std::ofstream(st.answers) << ANSWERS;
        return st;
    }();
    return s;
}

// Runs the program once; its peak resident set in kB, or -1 when it did not end normally.
long run_program_once(const Startup& s) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(s.folder.c_str()) != 0) _exit(127);
        const int in = open(s.answers.c_str(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execl(s.program.c_str(), s.program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

void BM_StartUp(benchmark::State& state) {
    const Startup& s = startup();
    if (!fs::exists(s.program)) {
        state.SkipWithError("the talven program is not built beside the benchmark");
        return;
    }
    long peak_kb = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const long kb = run_program_once(s);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (kb < 0) {
            state.SkipWithError("the program did not end normally");
            break;
        }
        peak_kb = std::max(peak_kb, kb);
    }
    state.counters["ms"] = state.iterations() > 0 ? 1000.0 * seconds / static_cast<double>(state.iterations()) : 0.0;
    state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
}
BENCHMARK(BM_StartUp)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
