#pragma once
// The places a refusal names in its input must exist there: each number that the refusal gives
// after the word "line" ("line 12", "on line 3", "lines 9 to 10": 9 and 10), or "record" for a
// binary file, lies from 1 to the number of lines (records) of the input as its reader counts
// them. The wording around the number may change; the number is what a user goes to. An item of
// the input echoed in the refusal may itself hold such words ("line 9"): a number whose words the
// input holds is passed over, as it may be the echo.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace talven::fuzz {

namespace places_detail {

inline bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number that starts at `p` (digits only; false when there is none), and where it ends.
inline bool number_at(std::string_view text, std::size_t p, long long& n, std::size_t& end) {
    end = p;
    n = 0;
    while (end < text.size() && is_digit(text[end]) && end - p < 18) n = n * 10 + (text[end++] - '0');
    return end > p && (end == text.size() || !is_digit(text[end]));
}

}  // namespace places_detail

// True when every place the refusal names after `word` lies in 1..count (or is words of the input).
inline bool named_places_exist(std::string_view refusal, std::string_view input, std::string_view word, long long count) {
    using namespace places_detail;
    for (std::size_t at = refusal.find(word); at != std::string_view::npos; at = refusal.find(word, at + 1)) {
        if (at > 0 && is_letter(refusal[at - 1])) continue;
        std::size_t p = at + word.size();
        if (p < refusal.size() && refusal[p] == 's') ++p;  // "lines"
        if (p >= refusal.size() || refusal[p] != ' ') continue;
        long long first = 0, last = 0;
        std::size_t end = 0;
        if (!number_at(refusal, p + 1, first, end)) continue;
        last = first;
        if (refusal.substr(end, 4) == " to ") {
            std::size_t end2 = 0;
            if (number_at(refusal, end + 4, last, end2)) end = end2;
        }
        if (input.find(refusal.substr(at, end - at)) != std::string_view::npos) continue;  // maybe the echo
        if (first < 1 || first > count || last < first || last > count) return false;
    }
    return true;
}

// Ends the process, showing the refusal, when a place it names does not exist.
inline void check_named_places(std::string_view refusal, std::string_view input, std::string_view word, long long count) {
    if (named_places_exist(refusal, input, word, count)) return;
    std::fprintf(stderr, "a %.*s named that the input (%lld) does not hold:\n%.*s\n", static_cast<int>(word.size()),
                 word.data(), count, static_cast<int>(refusal.size()), refusal.data());
    std::abort();
}

// The lines of a text file as its reader counts them: each line end ends one, and the text after
// the last line end is one more when there is any.
inline void check_named_lines(std::string_view refusal, std::string_view text) {
    long long lines = 0;
    for (const char c : text) lines += c == '\n';
    if (!text.empty() && text.back() != '\n') ++lines;
    check_named_places(refusal, text, "line", lines);
}

// The records of a binary file of records of `record_bytes` bytes, the last one cut short
// included.
inline void check_named_records(std::string_view refusal, std::string_view bytes, long long record_bytes) {
    check_named_places(refusal, bytes, "record", (static_cast<long long>(bytes.size()) + record_bytes - 1) / record_bytes);
}

}  // namespace talven::fuzz
