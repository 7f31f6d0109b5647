// Start-up of the program: the built `talven` (beside this benchmark) runs a single run of the
// bundled example basin (five zones) over its first five daily steps (without spin-up), in a
// scratch copy of the example, with the console answers on standard input. Almost all of such a
// run is the time before its first step (program start, creation of the model data store, set-up
// dialogue, reading of the parameter and data files); the counters are the wall time of the whole
// run in milliseconds (`ms`) and the peak memory of the program (`peak_MB`, its largest resident
// set). Both are measured by the small launcher `talven_run_measured` beside the benchmark, which
// starts the program: a child of the benchmark process itself would count the benchmark's memory
// as its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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
    fs::path launcher;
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
        const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
        st.program = here / "talven";
        st.launcher = here / "talven_run_measured";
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

// What the launcher reports of one run of the program.
struct Measured {
    long peak_kb = -1;  // -1: the program did not end normally
    double seconds = 0.0;
};

// Runs the program once through the launcher, which reports on descriptor 3.
Measured run_program_once(const Startup& s) {
    Measured m;
    int report[2];
    if (pipe(report) != 0) return m;
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(s.folder.c_str()) != 0) _exit(127);
        const int in = open(s.answers.c_str(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        dup2(report[1], 3);
        // Only descriptors 0 to 3 reach the launcher; the program gets none of the pipe.
        for (const int fd : {in, out, report[0], report[1]})
            if (fd > 3) close(fd);
        execl(s.launcher.c_str(), s.launcher.c_str(), s.program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(report[1]);
    std::string text;
    char buf[64];
    for (ssize_t n; (n = read(report[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(report[0]);
    if (pid < 0) return m;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return m;
    long kb = -1;
    long long us = 0;
    if (std::sscanf(text.c_str(), "%ld %lld", &kb, &us) != 2) return m;
    m.peak_kb = kb;
    m.seconds = static_cast<double>(us) * 1e-6;
    return m;
}

void BM_StartUp(benchmark::State& state) {
    const Startup& s = startup();
    if (!fs::exists(s.program) || !fs::exists(s.launcher)) {
        state.SkipWithError("talven or talven_run_measured is not built beside the benchmark");
        return;
    }
    long peak_kb = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const Measured m = run_program_once(s);
        if (m.peak_kb < 0) {
            state.SkipWithError("the program did not end normally");
            break;
        }
        seconds += m.seconds;
        peak_kb = std::max(peak_kb, m.peak_kb);
    }
    state.counters["ms"] = state.iterations() > 0 ? 1000.0 * seconds / static_cast<double>(state.iterations()) : 0.0;
    state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
}
BENCHMARK(BM_StartUp)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
