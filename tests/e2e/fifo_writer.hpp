#pragma once
// A named pipe in place of an input file, fed by a thread of the test: a given text once, then,
// when asked, a line over and over or the pieces a function gives one after the other (an endless
// input). The thread waits for a reader without blocking, stops when the reader goes away (the
// pipe breaks) and is stopped when the object ends, so a program that never opens the pipe, or
// stops reading it, leaves no thread waiting.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace talven::testing {

class FifoWriter {
public:
    // Makes the pipe at `path` (a file there is removed first) and starts feeding it.
    FifoWriter(const std::filesystem::path& path, std::string text, std::string endless_line = "")
        : text_(std::move(text)), endless_(std::move(endless_line)) {
        start(path);
    }
    // The same, fed after `text` with what `next_piece` gives, for ever (an endless input whose
    // lines change, such as records stepping forward in time).
    FifoWriter(const std::filesystem::path& path, std::string text, std::function<std::string()> next_piece)
        : text_(std::move(text)), next_piece_(std::move(next_piece)) {
        start(path);
    }
    ~FifoWriter() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

    bool made() const { return made_; }
    // Whether a reader opened the pipe.
    bool opened() const { return opened_; }

private:
    void start(const std::filesystem::path& path) {
        std::filesystem::remove(path);
        made_ = ::mkfifo(path.c_str(), 0644) == 0;
        if (made_) thread_ = std::thread([this, p = path.string()] { feed(p); });
    }
    void feed(const std::string& path) {
        // A write into a pipe without reader fails with EPIPE in this thread instead of ending
        // the test process by SIGPIPE.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        int fd = -1;
        while (!stop_ && fd < 0) {
            fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // ENXIO while no reader
            if (fd < 0) ::usleep(10000);
        }
        if (fd < 0) return;
        opened_ = true;
        bool ok = write_all(fd, text_);
        while (ok && !endless_.empty()) ok = write_all(fd, endless_);
        while (ok && next_piece_) ok = write_all(fd, next_piece_());
        ::close(fd);
    }
    bool write_all(int fd, const std::string& s) {
        std::size_t done = 0;
        while (done < s.size()) {
            if (stop_) return false;
            const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
            } else if (n < 0 && errno != EINTR) {
                return false;  // the reader has gone
            }
        }
        return true;
    }

    std::string text_;
    std::string endless_;
    std::function<std::string()> next_piece_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

}  // namespace talven::testing
