#pragma once
// The built talven program as a child process that the test controls while it runs: console
// answers from a file, standard output to /dev/null, to a file of the working folder, to a full
// device, closed or into a pipe without reader, standard error through a pipe, optional
// file-size and address-space limits, and the signals of the machine (SIGXFSZ, SIGPIPE and
// SIGKILL) as a real run meets them.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "e2e/run_program.hpp"

namespace talven::testing {

// Where the child's standard output goes.
enum class ConsoleOut {
    Null,               // /dev/null, which no file-size limit touches
    File,               // workdir/.stdout
    FullDevice,         // /dev/full: every write fails for want of space
    Closed,             // no standard output at all
    PipeWithoutReader,  // a pipe whose reader has gone (a `| head` that has ended)
};

class ChildProgram {
public:
    // Starts the program in `workdir` with the answers; `fsize_limit` > 0 sets the file-size
    // limit of the child (bytes), `address_space_limit` > 0 its address-space limit (bytes).
    ChildProgram(const std::filesystem::path& workdir, const std::string& answers, long fsize_limit,
                 ConsoleOut console, long address_space_limit = 0) {
        write_file(workdir / ".answers", answers);
        int err_pipe[2];
        if (::pipe(err_pipe) != 0) return;
        const std::string dir = workdir.string();
        const std::string out_path = console == ConsoleOut::File         ? dir + "/.stdout"
                                     : console == ConsoleOut::FullDevice ? "/dev/full"
                                                                         : "/dev/null";
        // The environment of the test with one thread for the model (built before the fork).
        std::vector<std::string> env_text = {"OMP_NUM_THREADS=1"};
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string(*e).rfind("OMP_NUM_THREADS=", 0) != 0) env_text.emplace_back(*e);
        std::vector<char*> env;
        for (std::string& e : env_text) env.push_back(e.data());
        env.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Child: only async-signal-safe calls until exec.
            ::close(err_pipe[0]);
            if (::chdir(dir.c_str()) != 0) ::_exit(120);
            const int in = ::open(".answers", O_RDONLY);
            int out = -1;
            if (console == ConsoleOut::PipeWithoutReader) {
                int out_pipe[2];
                if (::pipe(out_pipe) != 0) ::_exit(121);
                ::close(out_pipe[0]);
                out = out_pipe[1];
            } else {
                out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            }
            if (in < 0 || out < 0) ::_exit(121);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err_pipe[1], 2);
            // The program gets descriptors 0, 1 and 2 alone.
            for (const int fd : {in, out, err_pipe[1]})
                if (fd > 2) ::close(fd);
            if (console == ConsoleOut::Closed) ::close(1);
            // The program itself must deal with the signals of the file-size limit and of a pipe
            // without reader: the child starts with their default action (end of the process), as
            // from a shell.
            ::signal(SIGXFSZ, SIG_DFL);
            ::signal(SIGPIPE, SIG_DFL);
            if (fsize_limit > 0) {
                const rlimit limit{static_cast<rlim_t>(fsize_limit), static_cast<rlim_t>(fsize_limit)};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(122);
            }
            if (address_space_limit > 0) {
                const rlimit limit{static_cast<rlim_t>(address_space_limit), static_cast<rlim_t>(address_space_limit)};
                if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(124);
            }
            ::execle(TALVEN_BINARY, TALVEN_BINARY, static_cast<char*>(nullptr), env.data());
            ::_exit(123);
        }
        ::close(err_pipe[1]);
        err_fd_ = err_pipe[0];
    }
    ~ChildProgram() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (err_fd_ >= 0) ::close(err_fd_);
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0; }
    void kill_now() { ::kill(pid_, SIGKILL); }

    // Reads standard error until the child closes it, then waits for the child; the wait status
    // as waitpid gives it. A child that has not ended after `guard_seconds` hangs: it is killed,
    // so the test reports it instead of waiting for ever.
    int finish(int guard_seconds) {
        char buffer[4096];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(guard_seconds);
        for (;;) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid_, SIGKILL);
                break;
            }
            pollfd p{err_fd_, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            const ssize_t n = ::read(err_fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            err_.append(buffer, static_cast<std::size_t>(n));
        }
        return wait();
    }
    const std::string& err() const { return err_; }

private:
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return status;
    }

    pid_t pid_ = -1;
    int err_fd_ = -1;
    bool waited_ = false;
    std::string err_;
};

// A run in `dir` that must end on an error stop (status 1, no normal end) within `guard_seconds`,
// which only catch a hang; its console output and standard error together.
inline std::string run_to_its_stop(const std::filesystem::path& dir, const std::string& answers,
                                   const std::string& label, int guard_seconds = 300) {
    ChildProgram child(dir, answers, 0, ConsoleOut::File);
    EXPECT_TRUE(child.started()) << label;
    if (!child.started()) return "";
    const int status = child.finish(guard_seconds);
    const std::string all = read_file(dir / ".stdout") + child.err();
    EXPECT_TRUE(WIFEXITED(status)) << label << ": ended by signal " << WTERMSIG(status) << "\n" << all;
    EXPECT_EQ(WEXITSTATUS(status), 1) << label << "\n" << all;
    EXPECT_EQ(all.find("#### End of program ####"), std::string::npos) << label;
    return all;
}

}  // namespace talven::testing
