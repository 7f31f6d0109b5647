#include "control/output_file.hpp"

#include <exception>
#include <stdio_ext.h>
#include <unistd.h>

#include "control/stop.hpp"

namespace talven {

namespace {
constexpr std::size_t BUFFER_BYTES = 1 << 16;
}

void stop_on_write_failure(const std::string& path) {
    stop_with_message("ERROR: cannot write the result file \"" + path + "\"");
}

void record_write_failure(const std::string& path) { record_file_not_written(path); }

OutputFile::~OutputFile() {
    if (f_ == nullptr) return;
    if (std::uncaught_exceptions() > 0) {
        // Unwinding from a stop of a test harness: no report from here.
        std::fclose(f_);
        f_ = nullptr;
        return;
    }
    close();
}

bool OutputFile::open(const std::string& path, bool crlf, WriteFailure on_failure) {
    close();
    f_ = std::fopen(path.c_str(), "wb");
    if (f_) std::setvbuf(f_, nullptr, _IOFBF, BUFFER_BYTES);
    crlf_ = crlf;
    path_ = path;
    on_failure_ = on_failure;
    return f_ != nullptr;
}

bool OutputFile::close() {
    if (!f_) return true;
    const bool written = std::fflush(f_) == 0 && !std::ferror(f_);
    const bool closed = std::fclose(f_) == 0;
    f_ = nullptr;
    if (written && closed) return true;
    on_failure_(path_);
    return false;
}

bool OutputFile::flush_whole_lines() {
    if (f_ == nullptr) return false;
    // The file is written from its start without seeking: the position of the descriptor is the
    // length of what the system holds, and the buffer holds whole lines only.
    const int fd = ::fileno(f_);
    const off_t before = ::lseek(fd, 0, SEEK_CUR);
    if (std::fflush(f_) == 0 && !std::ferror(f_)) return true;
    __fpurge(f_);
    if (before >= 0 && ::ftruncate(fd, before) == 0) ::lseek(fd, before, SEEK_SET);
    return false;
}

void OutputFile::line(std::string_view t) {
    std::fwrite(t.data(), 1, t.size(), f_);
    if (crlf_) std::fputc('\r', f_);
    std::fputc('\n', f_);
}

}  // namespace talven
