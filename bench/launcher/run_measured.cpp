// Runs a program and reports its own peak memory and wall time:
//     talven_run_measured PROGRAM [ARGUMENT...]
// The program gets the launcher's standard input, output and error; when it has ended, the
// launcher writes "<peak resident set in kB> <wall time in microseconds>\n" to descriptor 3 and
// exits with the program's exit status (128 + the signal when a signal ended it).
//
// Why a launcher: the largest resident set that wait4() reports for a child includes the memory
// that the child held between fork() and exec(), that is the memory of the process that forked
// it. Forked from a benchmark process that has run other benchmarks, the program would report
// that process's memory. This launcher is small, so the figure it reports is the program's own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int REPORT_FD = 3;

long long microseconds_now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000LL + t.tv_nsec / 1000;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: talven_run_measured PROGRAM [ARGUMENT...]\n", stderr);
        return 125;
    }
    // The report descriptor is the launcher's, not the program's.
    if (fcntl(REPORT_FD, F_SETFD, FD_CLOEXEC) != 0) {
        std::fputs("talven_run_measured: descriptor 3 is not open for the report\n", stderr);
        return 125;
    }
    const long long start = microseconds_now();
    const pid_t pid = fork();
    if (pid < 0) return 125;
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 125;
    const long long wall_us = microseconds_now() - start;
    char report[64];
    const int n = std::snprintf(report, sizeof report, "%ld %lld\n", usage.ru_maxrss, wall_us);
    if (n <= 0 || write(REPORT_FD, report, static_cast<size_t>(n)) != n) return 125;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 125;
}
