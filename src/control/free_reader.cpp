#include "control/free_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "control/stop.hpp"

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

bool is_whole_number_out_of_range(std::string_view t) {
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    std::int32_t x = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), x);
    return r.ec == std::errc::result_out_of_range && r.ptr == t.data() + t.size();
}

namespace {

// Longest number token accepted (longer tokens are not numbers of a data file).
constexpr std::size_t MAX_NUMBER_TOKEN = 127;

// Plain decimal numbers with few digits ("-3.25", "12", "0.5"), the usual items of data files:
// the digits form an integer m that the type holds exactly and the decimals k give a power of ten
// that it holds exactly, so m / 10^k is one correctly rounded division, the same value a full
// conversion gives (the nearest value of the type to the decimal number). False for any other
// token, which then goes the full way.
template <class T>
struct PlainDecimal;
template <>
struct PlainDecimal<float> {
    static constexpr int max_digits = 7;  // 10^7 < 2^24
    static constexpr int max_decimals = 10;  // 10^10 = 2^10 * 5^10 with 5^10 < 2^24
    static constexpr float pow10[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
};
template <>
struct PlainDecimal<double> {
    static constexpr int max_digits = 15;  // 10^15 < 2^53
    static constexpr int max_decimals = 22;  // 5^22 < 2^53
    static constexpr double pow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
};

template <class T>
bool parse_plain_decimal(std::string_view t, T& v) {
    std::size_t p = 0;
    const bool negative = t[0] == '-';
    if (negative) ++p;
    std::int64_t m = 0;
    int digits = 0;
    int decimals = -1;  // digits after the point; -1 while no point was met
    for (; p < t.size(); ++p) {
        const char c = t[p];
        if (c >= '0' && c <= '9') {
            if (++digits > PlainDecimal<T>::max_digits) return false;
            m = m * 10 + (c - '0');
            if (decimals >= 0) ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || decimals > PlainDecimal<T>::max_decimals) return false;
    T x = static_cast<T>(m);
    if (decimals > 0) x = x / PlainDecimal<T>::pow10[decimals];
    v = negative ? -x : x;
    return true;
}

template <class T>
bool parse_real(std::string_view t, T& v) {
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || t.size() > MAX_NUMBER_TOKEN) return false;
    if (parse_plain_decimal(t, v)) return true;
    // An exponent written with D or d ("1.5D-3", "2d6") is read as one written with E.
    char buf[MAX_NUMBER_TOKEN + 1];
    const std::size_t n = t.size();
    for (std::size_t k = 0; k < n; ++k) buf[k] = (t[k] == 'D' || t[k] == 'd') ? 'E' : t[k];
    T x{};
    const auto r = std::from_chars(buf, buf + n, x);
    if (r.ptr != buf + n) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the largest value of the type: refused. Below its smallest: the nearest value (0).
        buf[n] = '\0';
        const double wide = std::strtod(buf, nullptr);
        if (!(std::fabs(wide) < 1.0)) return false;
        x = static_cast<T>(wide);
    } else if (r.ec != std::errc()) {
        return false;
    }
    // "nan", "inf" and "infinity" are no values of a model input.
    if (!std::isfinite(x)) return false;
    v = x;
    return true;
}

// True for a token that is a number in the C notation but not a finite value of a 32-bit real
// ("nan", "inf", "1e39").
bool is_number_out_of_range(std::string_view t) {
    if (t.empty() || t.size() > MAX_NUMBER_TOKEN) return false;
    char buf[MAX_NUMBER_TOKEN + 1];
    for (std::size_t k = 0; k < t.size(); ++k) buf[k] = (t[k] == 'D' || t[k] == 'd') ? 'E' : t[k];
    buf[t.size()] = '\0';
    char* end = nullptr;
    const long double x = std::strtold(buf, &end);
    return end == buf + t.size() && !(std::fabs(x) <= 3.4028234663852886e38L);
}

// True for a token that spells a NaN in the C notation ("nan", "NaN", "-nan", "nan(1)").
bool spells_nan(std::string_view t) {
    if (t.empty() || t.size() > MAX_NUMBER_TOKEN) return false;
    char buf[MAX_NUMBER_TOKEN + 1];
    t.copy(buf, t.size());
    buf[t.size()] = '\0';
    char* end = nullptr;
    const double x = std::strtod(buf, &end);
    return end == buf + t.size() && std::isnan(x);
}

// What is wrong with an item that could not be read as the number asked for, `whole` when a
// 32-bit integer was asked for and the item is not quoted text.
std::string item_fault_words(std::string_view t, bool whole) {
    if (whole && is_whole_number_out_of_range(t)) return "is not a whole number within the range of its value";
    if (is_number_out_of_range(t)) return "is not a finite number within the range of its value";
    return "cannot be read as a number";
}

// What a line without a value holds, in the words of a refusal.
constexpr const char* NO_VALUE_WORDS = "blanks, tabs, commas and carriage returns";

inline bool is_sep(char c) { return gives_no_value(c); }

// A character that ends an unquoted item: one that gives no value, or a slash.
inline bool ends_item(char c) {
    constexpr std::uint64_t ENDS = NO_VALUE_MASK | std::uint64_t{1} << '/';
    const unsigned code = static_cast<unsigned char>(c);
    return code <= '/' && ((ENDS >> code) & 1) != 0;
}

// The quoted item that begins at line[p] (an apostrophe or a double quote) into `text`: a doubled
// quote stands for one, the item ends at the closing quote or at the line end (then `closed` is
// false). Returns the position after it.
std::size_t take_quoted(std::string_view line, std::size_t p, std::string& text, bool* closed = nullptr) {
    const std::size_t len = line.size();
    const char q = line[p++];
    text.clear();
    if (closed) *closed = false;
    while (p < len) {
        if (line[p] == q) {
            if (p + 1 < len && line[p + 1] == q) {
                text.push_back(q);
                p += 2;
                continue;
            }
            if (closed) *closed = true;
            return p + 1;
        }
        text.push_back(line[p++]);
    }
    return p;
}

}  // namespace

bool parse_float(std::string_view t, float& v) { return parse_real(t, v); }
bool parse_double(std::string_view t, double& v) { return parse_real(t, v); }

bool holds_as_float(double v) { return std::isfinite(static_cast<float>(v)); }

namespace {
ReaderCeiling ceiling_of_readers;
}  // namespace

const ReaderCeiling& reader_ceiling() { return ceiling_of_readers; }
void set_reader_ceiling(const ReaderCeiling& ceiling) { ceiling_of_readers = ceiling; }

std::size_t first_with_value(std::string_view line) {
    for (std::size_t p = 0; p < line.size(); ++p)
        if (!gives_no_value(line[p])) return p;
    return std::string_view::npos;
}

bool holds_no_value(std::string_view line) {
    // Blocks of 64 characters, each compared in 16-byte lanes (a vector type of GCC and Clang,
    // SSE2 on x86-64) against the characters that give no value: a long line without a value
    // is passed over at several GB a second, about the speed of memchr, not character by character.
    using Lanes = unsigned char __attribute__((vector_size(16)));
    constexpr std::size_t LANES = sizeof(Lanes);
    constexpr std::size_t BLOCK = 4 * LANES;
    const char* p = line.data();
    std::size_t n = line.size();
    for (; n >= BLOCK; p += BLOCK, n -= BLOCK) {
        Lanes none = ~Lanes{};  // 0xFF in every lane whose characters give no value
        for (std::size_t k = 0; k < BLOCK; k += LANES) {
            Lanes x;
            std::memcpy(&x, p + k, LANES);
            none &= no_value_in(x);
        }
        std::uint64_t halves[2];
        std::memcpy(halves, &none, sizeof halves);
        if ((halves[0] & halves[1]) != ~std::uint64_t{0}) return false;
    }
    for (; n > 0; ++p, --n)
        if (!gives_no_value(*p)) return false;
    return true;
}

std::size_t line_limit_for_items(int items) {
    const std::size_t wide = static_cast<std::size_t>(items > 0 ? items : 0) * 256;
    return wide > DEFAULT_LINE_LIMIT ? wide : DEFAULT_LINE_LIMIT;
}

std::string OpenFailure::text() const {
    switch (cause) {
        case Cause::None: return {};
        case Cause::Missing: return "does not exist";
        case Cause::Folder: return "is a folder, not a file";
        case Cause::Unreadable: break;
    }
    return std::string("cannot be opened (") + std::strerror(system_error) + ")";
}

int open_input_file(const std::string& path, OpenFailure& failure) {
    failure = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        failure.cause = error == ENOENT ? OpenFailure::Cause::Missing
                        : error == EISDIR ? OpenFailure::Cause::Folder
                                          : OpenFailure::Cause::Unreadable;
        failure.system_error = error;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // What the file is cannot be told: the system's reason is given, not a guess.
        failure = {OpenFailure::Cause::Unreadable, errno};
        ::close(fd);
        return -1;
    }
    if (S_ISDIR(st.st_mode)) {
        failure = {OpenFailure::Cause::Folder, EISDIR};
        ::close(fd);
        return -1;
    }
    return fd;
}

FreeReader::FreeReader(std::FILE* stream, std::string name)
    : fd_(stream ? ::fileno(stream) : -1), owned_(false), name_(std::move(name)) {}

FreeReader::~FreeReader() {
    close();
    std::free(buffer_);
}

bool FreeReader::open(const std::string& path) {
    close();
    line_fault_ = LineFault::None;
    const int fd = open_input_file(path, open_failure_);
    if (fd < 0) return false;
    fd_ = fd;
    owned_ = true;
    name_ = path;
    line_no_ = 0;
    position_ = 0;
    no_value_lines_ = counted_through_ = 0;
    no_value_characters_ = 0;
    ended_ = text_met_ = false;
    return true;
}

bool FreeReader::reads_regular_file() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

void FreeReader::open_text(std::string_view text, std::string name) {
    close();
    line_fault_ = LineFault::None;
    text_.assign(text);
    from_text_ = true;
    text_pos_ = 0;
    name_ = std::move(name);
    line_no_ = 0;
    position_ = 0;
    no_value_lines_ = counted_through_ = 0;
    no_value_characters_ = 0;
    ended_ = text_met_ = false;
}

void FreeReader::close() {
    if (fd_ >= 0 && owned_) ::close(fd_);
    fd_ = -1;
    owned_ = false;
    from_text_ = false;
    reset_buffer();
}

std::size_t FreeReader::fill_buffer() {
    const std::size_t room = capacity_ - end_;
    if (from_text_) {
        const std::size_t n = std::min(room, text_.size() - text_pos_);
        std::memcpy(buffer_ + end_, text_.data() + text_pos_, n);
        text_pos_ += n;
        return n;
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_ + end_, room);
        if (n >= 0) return static_cast<std::size_t>(n);
        const int error = errno;
        if (error == EINTR) continue;
        const std::string first = read_failure_line_.empty() ? "" : read_failure_line_ + "\n";
        stop_with_message(first + "ERROR: cannot read \"" + name_ + "\" after line " + std::to_string(line_no_) + ": " +
                          std::strerror(error));
    }
}

FreeReader::FaultWords FreeReader::line_fault_words(LineFault fault) const {
    switch (fault) {
        case LineFault::BeyondBound:
            return {line_bound_ + 1, "the input goes on beyond line " + std::to_string(line_bound_) + ", more lines than " +
                                         bound_holder_};
        case LineFault::NoValueBeyondCapacity:
            return {line_no_ + 1, "more than " + std::to_string(no_value_bound_) +
                                      (no_value_bound_ == 1 ? " line of the input up to here holds" : " lines of the input up to here hold") +
                                      " no value (nothing but " + NO_VALUE_WORDS + "), more than " + no_value_holder_};
        case LineFault::NoValueCharactersBeyondCapacity:
            return {line_no_ + 1, "the lines of the input up to here that hold no value (nothing but " +
                                      std::string(NO_VALUE_WORDS) + ") hold more than " +
                                      std::to_string(no_value_character_bound_) +
                                      " characters, more than the program takes from one input"};
        case LineFault::TooLong:
            return {line_no_ + 1, "the line is longer than " + std::to_string(line_limit_) +
                                      " characters, far longer than any line of this input"};
        case LineFault::CarriageReturnLineEnds:
            return {line_no_ + 1, "the lines end in a carriage return alone, without a line feed; the program takes "
                                  "LF or CR LF line ends"};
        case LineFault::None: break;
    }
    return {};
}

std::string FreeReader::line_fault_text(LineFault fault) const {
    const FaultWords words = line_fault_words(fault);
    return "ERROR: line " + std::to_string(words.line) + " of \"" + name_ + "\": " + words.what + " - check the file";
}

bool FreeReader::refuse_line(LineFault fault) {
    line_fault_ = fault;
    // No later read takes a line of this input, whether the refusal returns or throws: the search
    // for the next line starts at the end of what the buffer holds, where next_line stops.
    scan_ = end_;
    if (!refusal_) stop_with_message(line_fault_text(fault));
    refusal_(*this, fault);
    // The refusal returned: the reads end here.
    ended_ = true;
    return false;
}

bool FreeReader::holds_lone_return(std::size_t first, std::size_t stop) const {
    if (!refuse_lone_returns_) return false;
    const std::string_view bytes(buffer_ + first, stop - first);
    const std::size_t cr = bytes.find('\r');
    return cr != std::string_view::npos && first_with_value(bytes.substr(cr)) != std::string_view::npos;
}

bool FreeReader::count_line_without_value(std::size_t characters) {
    if (line_no_ < counted_through_) return true;  // met before and counted then
    if (no_value_lines_ >= no_value_bound_) return refuse_line(LineFault::NoValueBeyondCapacity);
    if (static_cast<long long>(characters) > no_value_character_bound_ - no_value_characters_) {
        return refuse_line(LineFault::NoValueCharactersBeyondCapacity);
    }
    ++no_value_lines_;
    no_value_characters_ += static_cast<long long>(characters);
    counted_through_ = line_no_ + 1;
    return true;
}

bool FreeReader::next_line(std::string_view& line) {
    if (!is_open()) return false;
    // The input is read in large pieces into a buffer kept between calls (long zone-value records
    // are read on the serial path of every time step), and a line is looked at where it stands.
    // The buffer grows only while a line is still within the limit.
    constexpr std::size_t PIECE = std::size_t{64} << 10;
    std::size_t stop = 0;  // end of the line found (the line end itself, or the end of the input)
    for (;;) {
        const void* nl = scan_ < end_ ? std::memchr(buffer_ + scan_, '\n', end_ - scan_) : nullptr;
        if (nl) {
            stop = static_cast<std::size_t>(static_cast<const char*>(nl) - buffer_);
            break;
        }
        // After a line not taken no line is found in the buffer (scan_ stays at end_): the reads
        // end here, and nothing more is read from the input.
        if (line_fault_ != LineFault::None) return false;
        scan_ = end_;
        if (end_ - begin_ > line_limit_ + 1) {  // room for a carriage return
            return refuse_line(holds_lone_return(begin_, end_) ? LineFault::CarriageReturnLineEnds : LineFault::TooLong);
        }
        if (begin_ > 0) {
            // Move the start of the line to the front of the buffer.
            std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
            end_ -= begin_;
            scan_ = end_;
            begin_ = 0;
        }
        if (capacity_ - end_ < PIECE / 2) {
            const std::size_t grown = std::max(capacity_ * 2, PIECE);
            char* b = static_cast<char*>(std::realloc(buffer_, grown));
            if (!b) stop_with_message("ERROR: not enough memory to read \"" + name_ + "\"");
            buffer_ = b;
            capacity_ = grown;
        }
        const std::size_t n = fill_buffer();
        if (n == 0) {
            if (begin_ == end_) {
                ended_ = true;
                return false;
            }
            stop = end_;  // a last line without a line end
            if (holds_lone_return(begin_, stop)) return refuse_line(LineFault::CarriageReturnLineEnds);
            break;
        }
        end_ += n;
    }
    // A line beyond the bound, too long, or one blank line too many stays untaken.
    if (line_no_ >= line_bound_) return refuse_line(LineFault::BeyondBound);
    const std::size_t first = begin_;
    const std::size_t taken = stop < end_ ? stop + 1 - begin_ : stop - begin_;
    std::size_t len = stop - begin_;
    if (len > 0 && buffer_[first + len - 1] == '\r') --len;
    if (len > line_limit_) return refuse_line(LineFault::TooLong);
    std::string_view text(buffer_ + first, len);
    if (position_ == 0 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    line = text;
    // Only lines without a value are counted. Most lines begin with a value: a first character
    // above the comma in code order gives a value (gives_no_value) and decides.
    without_value_ = (text.empty() || static_cast<unsigned char>(text.front()) <= ',') && holds_no_value(text);
    if (!without_value_) {
        text_met_ = true;
    } else if (!count_line_without_value(text.size())) {
        return false;
    }
    begin_ += taken;
    scan_ = begin_;
    position_ += static_cast<long>(taken);
    ++line_no_;
    return true;
}

bool FreeReader::read_line(std::string& line) {
    line.clear();
    std::string_view view;
    if (!next_line(view)) return false;
    line.assign(view);
    return true;
}

template <class Assign, class Whole>
ReadStatus FreeReader::read_items(int n, Assign&& assign, Whole&& whole) {
    error_.clear();
    bad_item_.clear();
    item_error_.clear();
    rest_holds_value_ = false;
    int k = 0;
    items_read_ = 0;
    std::string_view line;
    if (n <= 0) {
        // Even a read of nothing consumes one line.
        return next_line(line) ? ReadStatus::Ok : ReadStatus::EndOfInput;
    }
    while (k < n) {
        if (!next_line(line)) {
            error_ = "end of input";
            return ReadStatus::EndOfInput;
        }
        if (without_value_) continue;  // passed over whole, however long
        if (k == 0) first_item_line_ = line_no_;  // a line without an item is followed by the next
        const std::size_t len = line.size();
        std::size_t p = 0;
        for (;;) {
            while (p < len && is_sep(line[p])) ++p;
            if (p >= len) break;  // go on with the next line
            if (line[p] == '/') return ReadStatus::Ok;
            std::string_view tok;
            bool is_quoted = false;
            if (line[p] == '\'' || line[p] == '"') {
                is_quoted = true;
                p = take_quoted(line, p, quoted_);
                tok = quoted_;
            } else {
                const std::size_t s = p;
                while (p < len && !ends_item(line[p])) ++p;
                tok = line.substr(s, p - s);
            }
            if (!assign(k, tok, is_quoted)) {
                bad_item_.assign(tok);
                item_error_ = "'" + bad_item_ + "' " + item_fault_words(tok, !is_quoted && whole(k));
                error_ = "line " + std::to_string(line_no_);
                if (n > 1) error_ += ", value " + std::to_string(k + 1);
                error_ += ": " + item_error_;
                return ReadStatus::BadItem;
            }
            items_read_ = ++k;
            if (k == n) {
                const std::string_view rest = line.substr(p);
                const std::size_t next = first_with_value(rest);
                rest_holds_value_ = next != std::string_view::npos && rest[next] != '/';
                return ReadStatus::Ok;
            }
        }
    }
    return ReadStatus::Ok;
}

ReadStatus FreeReader::read(std::initializer_list<FreeItem> items) {
    return read(std::span<const FreeItem>(items.begin(), items.size()));
}

ReadStatus FreeReader::read(std::span<const FreeItem> items) {
    const auto is_int = [&](int k) { return items[static_cast<std::size_t>(k)].kind == FreeItem::Kind::Int; };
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
    }, is_int);
}

ReadStatus FreeReader::read_floats(float* first, int n) {
    return read_items(
        n, [&](int k, std::string_view tok, bool quoted) { return !quoted && parse_float(tok, first[k]); },
        [](int) { return false; });
}

ReadStatus FreeReader::read_floats_as_stored(float* first, int n) {
    return read_items(
        n,
        [&](int k, std::string_view tok, bool quoted) {
            if (quoted) return false;
            if (parse_float(tok, first[k])) return true;
            if (spells_nan(tok)) {
                first[k] = std::numeric_limits<float>::quiet_NaN();
                return true;
            }
            if (!is_number_out_of_range(tok)) return false;
            first[k] = tok.front() == '-' ? -std::numeric_limits<float>::infinity()
                                          : std::numeric_limits<float>::infinity();
            return true;
        },
        [](int) { return false; });
}

ReadStatus FreeReader::read_doubles(double* first, int n) {
    return read_items(
        n, [&](int k, std::string_view tok, bool quoted) { return !quoted && parse_double(tok, first[k]); },
        [](int) { return false; });
}

ReadStatus FreeReader::read_record(std::int32_t* ints, int ni, float* reals, int nr) {
    return read_items(
        ni + nr,
        [&](int k, std::string_view tok, bool quoted) {
            if (quoted) return false;
            return k < ni ? parse_int(tok, ints[k]) : parse_float(tok, reals[k - ni]);
        },
        [&](int k) { return k < ni; });
}

bool FreeReader::ends_empty() {
    std::string_view line;
    while (!text_met_ && !ended_ && next_line(line)) {
    }
    // Reads ended by a line not taken leave the rest of the input unseen: not empty.
    return !text_met_ && ended_ && line_fault_ == LineFault::None;
}

bool FreeReader::next_line_is_blank() {
    const long position = tell();
    const long line_number = line_no_;
    std::string_view line;
    if (!next_line(line)) return false;
    const bool blank = holds_no_value(line);
    seek(position, line_number);
    return blank;
}

bool FreeReader::peek_line(std::string& line) {
    const long position = tell();
    const long line_number = line_no_;
    line.clear();
    if (!read_line(line)) {
        line.clear();
        return false;
    }
    seek(position, line_number);
    return true;
}

long FreeReader::tell() const { return is_open() ? position_ : -1L; }

bool FreeReader::seek(long position, long line_number) {
    if (position < 0) return false;
    // Byte k of the buffer is byte position_ - begin_ + k of the input. A position still held
    // there (the start of the line just read, to which next_line_is_blank returns) is reached in
    // the buffer, so the return works on every input, a pipe included, that cannot seek.
    const long held_first = position_ - static_cast<long>(begin_);
    if (is_open() && position >= held_first && position <= held_first + static_cast<long>(end_)) {
        begin_ = static_cast<std::size_t>(position - held_first);
        scan_ = line_fault_ == LineFault::None ? begin_ : end_;  // after a line not taken, no line is found
        position_ = position;
        line_no_ = line_number;
        ended_ = false;
        return true;
    }
    if (from_text_) {
        if (static_cast<std::size_t>(position) > text_.size()) return false;
        text_pos_ = static_cast<std::size_t>(position);
    } else if (fd_ < 0 || ::lseek(fd_, position, SEEK_SET) != position) {
        return false;
    }
    reset_buffer();
    position_ = position;
    line_no_ = line_number;
    ended_ = false;
    return true;
}

namespace {
// Where the unquoted first item of `line`, which begins at `start`, ends.
std::size_t unquoted_item_end(std::string_view line, std::size_t start) {
    std::size_t end = start;
    while (end < line.size() && !ends_item(line[end])) ++end;
    return end;
}
bool opens_quote(char c) { return c == '\'' || c == '"'; }
}  // namespace

std::string first_item_as_written(std::string_view line) {
    const std::size_t start = first_with_value(line);
    if (start == std::string_view::npos) return {};
    if (opens_quote(line[start])) {
        std::string text;
        take_quoted(line, start, text);
        return text;
    }
    return std::string(line.substr(start, unquoted_item_end(line, start) - start));
}

bool first_item_cut_at_slash(std::string_view line) {
    const std::size_t start = first_with_value(line);
    if (start == std::string_view::npos || opens_quote(line[start])) return false;
    const std::size_t end = unquoted_item_end(line, start);
    return end > start && end < line.size() && line[end] == '/';
}

bool first_item_quote_left_open(std::string_view line) {
    const std::size_t start = first_with_value(line);
    if (start == std::string_view::npos || !opens_quote(line[start])) return false;
    std::string text;
    bool closed = false;
    take_quoted(line, start, text, &closed);
    return !closed;
}

}  // namespace talven
