#pragma once
// A buffered result file (text or raw binary). Lines are written whole; the stop path flushes
// every open file, and closing writes what is buffered.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace talven {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { close(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& o) noexcept : f_(o.f_), crlf_(o.crlf_) { o.f_ = nullptr; }

    // Creates or truncates the file. `crlf`: text lines end with CR LF instead of LF.
    bool open(const std::string& path, bool crlf = false);
    // Opens an existing or new file for appending.
    bool open_append(const std::string& path, bool crlf = false);
    // Writes what is buffered and closes the file; false when a write or the close failed
    // (true when no file was open).
    bool close();
    bool is_open() const { return f_ != nullptr; }
    // Hands what is buffered to the system at once (one write of the buffered bytes); false when
    // a write has failed. What the system holds survives the end of the process, however it ends.
    bool flush() { return f_ != nullptr && std::fflush(f_) == 0 && !std::ferror(f_); }
    // False once a write has failed.
    bool good() const { return f_ != nullptr && !std::ferror(f_); }

    // A text line and its line end.
    void line(std::string_view text);
    // Text without a line end.
    void text(std::string_view text);
    // Raw little-endian 4-byte values.
    void put_int32(std::int32_t v) { std::fwrite(&v, 4, 1, f_); }
    void put_float(float v) { std::fwrite(&v, 4, 1, f_); }
    void put_bytes(const void* p, std::size_t n) { std::fwrite(p, 1, n, f_); }

private:
    std::FILE* f_ = nullptr;
    bool crlf_ = false;
};

}  // namespace talven
