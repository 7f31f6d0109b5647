#include "control/free_reader.hpp"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace talven {

bool parse_int(std::string_view t, std::int32_t& v) {
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    std::int32_t x = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), x);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    v = x;
    return true;
}

namespace {

// Copies a number token into a buffer, turning a Fortran D exponent into E.
bool normalise_real(std::string_view t, char* buf, std::size_t cap, std::size_t& n) {
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || t.size() >= cap) return false;
    for (std::size_t k = 0; k < t.size(); ++k) buf[k] = (t[k] == 'D' || t[k] == 'd') ? 'E' : t[k];
    n = t.size();
    return true;
}

template <class T>
bool parse_real(std::string_view t, T& v) {
    char buf[128];
    std::size_t n = 0;
    if (!normalise_real(t, buf, sizeof buf, n)) return false;
    T x{};
    const auto r = std::from_chars(buf, buf + n, x);
    if (r.ptr != buf + n) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Out of range: fall back to strtod's overflow to infinity / underflow to zero.
        buf[n] = '\0';
        x = static_cast<T>(std::strtod(buf, nullptr));
    } else if (r.ec != std::errc()) {
        return false;
    }
    v = x;
    return true;
}

inline bool is_sep(char c) { return c == ' ' || c == '\t' || c == ','; }

}  // namespace

bool parse_float(std::string_view t, float& v) { return parse_real(t, v); }
bool parse_double(std::string_view t, double& v) { return parse_real(t, v); }

FreeReader::FreeReader(std::FILE* stream, std::string name) : stream_(stream), owned_(false), name_(std::move(name)) {}

FreeReader::~FreeReader() { close(); }

bool FreeReader::open(const std::string& path) {
    close();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    stream_ = f;
    owned_ = true;
    name_ = path;
    line_no_ = 0;
    return true;
}

void FreeReader::open_text(std::string_view text, std::string name) {
    close();
    text_.assign(text);
    // An empty text reads as an input without lines.
    stream_ = text_.empty() ? std::fopen("/dev/null", "rb") : fmemopen(text_.data(), text_.size(), "r");
    owned_ = true;
    name_ = std::move(name);
    line_no_ = 0;
}

void FreeReader::close() {
    if (stream_ && owned_) std::fclose(stream_);
    stream_ = nullptr;
    owned_ = false;
}

bool FreeReader::read_line(std::string& line) {
    line.clear();
    if (!stream_) return false;
    int c;
    bool any = false;
    while ((c = std::getc(stream_)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++line_no_;
    return true;
}

template <class Assign>
ReadStatus FreeReader::read_items(int n, Assign&& assign) {
    error_.clear();
    int k = 0;
    items_read_ = 0;
    if (n <= 0) {
        // Even a read of nothing consumes one line.
        return read_line(line_) ? ReadStatus::Ok : ReadStatus::EndOfInput;
    }
    while (k < n) {
        if (!read_line(line_)) {
            error_ = "end of input";
            return ReadStatus::EndOfInput;
        }
        const std::size_t len = line_.size();
        std::size_t p = 0;
        for (;;) {
            while (p < len && is_sep(line_[p])) ++p;
            if (p >= len) break;  // go on with the next line
            if (line_[p] == '/') return ReadStatus::Ok;
            std::string_view tok;
            std::string quoted;
            bool is_quoted = false;
            if (line_[p] == '\'' || line_[p] == '"') {
                const char q = line_[p++];
                is_quoted = true;
                while (p < len) {
                    if (line_[p] == q) {
                        if (p + 1 < len && line_[p + 1] == q) {
                            quoted.push_back(q);
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    quoted.push_back(line_[p++]);
                }
                tok = quoted;
            } else {
                const std::size_t s = p;
                while (p < len && !is_sep(line_[p]) && line_[p] != '/') ++p;
                tok = std::string_view(line_).substr(s, p - s);
            }
            if (!assign(k, tok, is_quoted)) {
                error_ = "line " + std::to_string(line_no_) + ": '" + std::string(tok) + "' cannot be read as a number";
                return ReadStatus::BadItem;
            }
            items_read_ = ++k;
            if (k == n) return ReadStatus::Ok;
        }
    }
    return ReadStatus::Ok;
}

ReadStatus FreeReader::read(std::initializer_list<FreeItem> items) {
    return read(std::span<const FreeItem>(items.begin(), items.size()));
}

ReadStatus FreeReader::read(std::span<const FreeItem> items) {
    return read_items(static_cast<int>(items.size()), [&](int k, std::string_view tok, bool quoted) {
        const FreeItem& it = items[static_cast<std::size_t>(k)];
        switch (it.kind) {
            case FreeItem::Kind::Int:
                return !quoted && parse_int(tok, *static_cast<std::int32_t*>(it.target));
            case FreeItem::Kind::Float:
                return !quoted && parse_float(tok, *static_cast<float*>(it.target));
            case FreeItem::Kind::Double:
                return !quoted && parse_double(tok, *static_cast<double*>(it.target));
            case FreeItem::Kind::String:
                static_cast<std::string*>(it.target)->assign(tok);
                return true;
            case FreeItem::Kind::Fixed:
                it.set_text(it.target, tok);
                return true;
        }
        return false;
    });
}

ReadStatus FreeReader::read_floats(float* first, int n) {
    return read_items(n, [&](int k, std::string_view tok, bool quoted) { return !quoted && parse_float(tok, first[k]); });
}

ReadStatus FreeReader::read_doubles(double* first, int n) {
    return read_items(n, [&](int k, std::string_view tok, bool quoted) { return !quoted && parse_double(tok, first[k]); });
}

}  // namespace talven
