#pragma once
// A command of the project's tools (a script, python3, cmake) as a child process of the test, in a
// session and process group of its own: the test can signal it while it runs, read what it writes
// (through a pipe or a terminal), and see afterwards whether any process it started still runs.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace talven::testing {

class ChildCommand {
public:
    // Starts `argv` (the first word looked up on PATH) with the test's environment, `set_env`
    // ("NAME=value") replacing what it names; standard input from /dev/null, standard output and
    // error to `out_fd`. With `sigint_ignored` the command starts as a background job of a script
    // does: with Ctrl-C (SIGINT) ignored.
    ChildCommand(const std::vector<std::string>& argv, const std::vector<std::string>& set_env, int out_fd,
                 bool sigint_ignored = false) {
        // Everything the child needs is built before the fork.
        std::vector<std::string> env_text = set_env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            bool replaced = false;
            for (const std::string& s : set_env)
                replaced = replaced || entry.rfind(s.substr(0, s.find('=') + 1), 0) == 0;
            if (!replaced) env_text.push_back(entry);
        }
        std::vector<std::string> args = argv;
        std::vector<char*> env, arg;
        for (std::string& e : env_text) env.push_back(e.data());
        env.push_back(nullptr);
        for (std::string& a : args) arg.push_back(a.data());
        arg.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Child: only async-signal-safe calls until exec.
            ::setsid();
            const int in = ::open("/dev/null", O_RDONLY);
            if (in < 0) ::_exit(121);
            ::dup2(in, 0);
            ::dup2(out_fd, 1);
            ::dup2(out_fd, 2);
            if (in > 2) ::close(in);
            if (out_fd > 2) ::close(out_fd);
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::signal(SIGINT, sigint_ignored ? SIG_IGN : SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            ::signal(SIGPIPE, SIG_DFL);
            ::execvpe(arg[0], arg.data(), env.data());
            ::_exit(127);
        }
    }
    // Whatever of the command still runs is ended (a process id stays reserved while a process
    // group of that number has members, so no other process is hit).
    ~ChildCommand() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        if (!ended_) ::waitpid(pid_, nullptr, 0);
    }
    ChildCommand(const ChildCommand&) = delete;
    ChildCommand& operator=(const ChildCommand&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }

    // Waits for the end of the command and returns its wait status, reading `read_fd` (when not
    // -1) into `text` meanwhile and to its end afterwards. `poll_each` (when given) is called
    // about every 100 ms while the command runs. A command that has not ended after
    // `guard_seconds` hangs: its whole session is killed and -1 returned, so the test reports it
    // instead of waiting for ever.
    template <class Poll = void (*)()>
    int wait(int guard_seconds, int read_fd = -1, std::string* text = nullptr, Poll poll_each = [] {}) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(guard_seconds);
        int status = 0;
        while (!ended_) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(-pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                ended_ = true;
                return -1;
            }
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                break;
            }
            if (read_fd < 0 || !read_some(read_fd, *text, 100)) ::usleep(100000);
            poll_each();
        }
        if (read_fd >= 0)
            while (read_some(read_fd, *text, 1000)) {
            }
        return status;
    }

    // True while any process of the command's process group is still there: the command itself
    // and every process it started, unless one made a group of its own (a script without job
    // control keeps its jobs in its group).
    bool group_has_processes() const { return ::kill(-pid_, 0) == 0 || errno != ESRCH; }

private:
    // Reads what is there within `ms` milliseconds; false at the end of the input (or a terminal
    // whose last writer has gone) or when nothing came.
    static bool read_some(int fd, std::string& text, int ms) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        text.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    bool ended_ = false;
};

// A finished command: its exit status (-1 when it did not end normally or hung) and what it wrote
// on standard output and error.
struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs a command to its end, its output through a pipe.
inline CommandResult run_command(const std::vector<std::string>& argv, const std::vector<std::string>& set_env = {},
                                 int guard_seconds = 600) {
    CommandResult r;
    int out[2];
    if (::pipe(out) != 0) return r;
    ChildCommand child(argv, set_env, out[1]);
    ::close(out[1]);
    const int status = child.wait(guard_seconds, out[0], &r.output);
    ::close(out[0]);
    if (status != -1 && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    return r;
}

}  // namespace talven::testing
