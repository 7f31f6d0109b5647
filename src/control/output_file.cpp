#include "control/output_file.hpp"

namespace talven {

namespace {
constexpr std::size_t BUFFER_BYTES = 1 << 16;
}

bool OutputFile::open(const std::string& path, bool crlf) {
    close();
    f_ = std::fopen(path.c_str(), "wb");
    if (f_) std::setvbuf(f_, nullptr, _IOFBF, BUFFER_BYTES);
    crlf_ = crlf;
    return f_ != nullptr;
}

bool OutputFile::open_append(const std::string& path, bool crlf) {
    close();
    f_ = std::fopen(path.c_str(), "ab");
    if (f_) std::setvbuf(f_, nullptr, _IOFBF, BUFFER_BYTES);
    crlf_ = crlf;
    return f_ != nullptr;
}

bool OutputFile::close() {
    if (!f_) return true;
    const bool written = std::fflush(f_) == 0 && !std::ferror(f_);
    const bool closed = std::fclose(f_) == 0;
    f_ = nullptr;
    return written && closed;
}

void OutputFile::line(std::string_view t) {
    std::fwrite(t.data(), 1, t.size(), f_);
    if (crlf_) std::fputc('\r', f_);
    std::fputc('\n', f_);
}

void OutputFile::text(std::string_view t) { std::fwrite(t.data(), 1, t.size(), f_); }

}  // namespace talven
