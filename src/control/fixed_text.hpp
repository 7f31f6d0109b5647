/*
 * The text lives in an array of exactly N characters that is always full, so a text ending in
 * blanks cannot be told from a shorter one.
 */
#pragma once
// Fixed-length, blank-padded text: assignment pads with blanks or cuts, comparisons ignore
// trailing blanks, trimmed() gives the text without its trailing blanks.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace talven {

template <std::size_t N>
class FixedText {
public:
    FixedText() { buf_.fill(' '); }
    FixedText(std::string_view s) { assign(s); }
    FixedText& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    void assign(std::string_view s) {
        buf_.fill(' ');
        // A longer text is cut to its first N characters: 60 characters assigned to a Text50 keep
        // the first 50.
        const std::size_t n = s.size() < N ? s.size() : N;
        for (std::size_t i = 0; i < n; ++i) buf_[i] = s[i];
    }
    // All N characters, trailing blanks included.
    std::string_view padded() const { return std::string_view(buf_.data(), N); }
    // Only blanks are dropped, not tabs; an all-blank text gives an empty view into the buffer.
    std::string_view trimmed() const {
        std::size_t n = N;
        while (n > 0 && buf_[n - 1] == ' ') --n;
        return std::string_view(buf_.data(), n);
    }
    std::string str() const { return std::string(trimmed()); }
    bool blank() const { return trimmed().empty(); }
    // `i` must be below N.
    char operator[](std::size_t i) const { return buf_[i]; }
    static constexpr std::size_t length() { return N; }

    // Only trailing blanks are ignored, on both sides: "ab  " equals "ab", but " ab" does not.
    friend bool operator==(const FixedText& a, std::string_view b) { return a.trimmed() == trim(b); }
    template <std::size_t M>
    friend bool operator==(const FixedText& a, const FixedText<M>& b) {
        return a.trimmed() == b.trimmed();
    }

private:
    static std::string_view trim(std::string_view s) {
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        return s;
    }
    std::array<char, N> buf_;
};

using Text50 = FixedText<50>;
using Text100 = FixedText<100>;

}  // namespace talven
