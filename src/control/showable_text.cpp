#include "control/showable_text.hpp"

#include <array>

namespace talven {

namespace {

// The ASCII names of the bytes 0 to 31.
constexpr std::array<std::string_view, 32> CONTROL_NAMES = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// The ISO 6429 names of the C1 controls U+0080 to U+009F.
constexpr std::array<std::string_view, 32> C1_NAMES = {
    "PAD", "HOP", "BPH", "NBH", "IND", "NEL", "SSA", "ESA", "HTS", "HTJ", "VTS", "PLD", "PLU", "RI",  "SS2", "SS3",
    "DCS", "PU1", "PU2", "STS", "CCH", "MW",  "SPA", "EPA", "SOS", "SGCI", "SCI", "CSI", "ST",  "OSC", "PM",  "APC"};

// The Unicode abbreviations of the bidirectional-text controls U+202A to U+202E (UTF-8 E2 80 AA to
// E2 80 AE) and U+2066 to U+2069 (E2 81 A6 to E2 81 A9): on a terminal they reorder the rest of
// the line, so a message would no longer read as written.
constexpr std::array<std::string_view, 5> EMBEDDING_NAMES = {"LRE", "RLE", "PDF", "LRO", "RLO"};
constexpr std::array<std::string_view, 4> ISOLATE_NAMES = {"LRI", "RLI", "FSI", "PDI"};

constexpr std::string_view HEX = "0123456789ABCDEF";

unsigned byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

bool is_continuation(std::string_view text, std::size_t i) {
    return i < text.size() && (byte_at(text, i) & 0xC0u) == 0x80u;
}

// The length of the valid UTF-8 character at text[i] (1 for ASCII), or 0 when the byte there
// begins none: a continuation byte, C0, C1, F5-FF, a first byte without its continuation bytes,
// an over-long form (E0 80-9F, F0 80-8F), a surrogate (ED A0-BF) or a code point above U+10FFFF
// (F4 90-BF).
std::size_t utf8_length(std::string_view text, std::size_t i) {
    const unsigned b = byte_at(text, i);
    if (b < 0x80u) return 1;
    std::size_t n = 0;
    unsigned low = 0x80u, high = 0xBFu;  // range of the second byte
    if (b >= 0xC2u && b <= 0xDFu) {
        n = 2;
    } else if (b >= 0xE0u && b <= 0xEFu) {
        n = 3;
        if (b == 0xE0u) low = 0xA0u;
        if (b == 0xEDu) high = 0x9Fu;
    } else if (b >= 0xF0u && b <= 0xF4u) {
        n = 4;
        if (b == 0xF0u) low = 0x90u;
        if (b == 0xF4u) high = 0x8Fu;
    } else {
        return 0;
    }
    if (i + 1 >= text.size() || byte_at(text, i + 1) < low || byte_at(text, i + 1) > high) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (!is_continuation(text, i + k)) return 0;
    return n;
}

// The name of the character of `length` bytes at text[i], or empty when it stands as it is.
std::string name_at(std::string_view text, std::size_t i, std::size_t length) {
    const unsigned b = byte_at(text, i);
    if (length == 0) return std::string("0x") + HEX[b >> 4] + HEX[b & 0xFu];
    if (length == 1) {
        if (b == 0x7Fu) return "DEL";
        if (b < 0x20u && b != '\n') return std::string(CONTROL_NAMES[b]);
        return {};
    }
    if (length == 2 && b == 0xC2u && byte_at(text, i + 1) < 0xA0u) return std::string(C1_NAMES[byte_at(text, i + 1) - 0x80u]);
    if (length == 3 && b == 0xE2u) {
        const unsigned second = byte_at(text, i + 1), third = byte_at(text, i + 2);
        if (second == 0x80u && third >= 0xAAu && third <= 0xAEu) return std::string(EMBEDDING_NAMES[third - 0xAAu]);
        if (second == 0x81u && third >= 0xA6u && third <= 0xA9u) return std::string(ISOLATE_NAMES[third - 0xA6u]);
    }
    return {};
}

// Calls show(i, length, name) for each character of the text from its start, a byte that begins
// no valid character as a character of its own; `name` is what name_of gives it.
template <class NameOf, class Show>
void for_each_character(std::string_view text, NameOf name_of, Show show) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8_length(text, i);
        show(i, length == 0 ? 1 : length, name_of(text, i, length));
        i += length == 0 ? 1 : length;
    }
}

// The name of the character of `length` bytes at text[i] when it ends a line of a text file, or
// the text of that line for a reader that takes it as a C string; empty for any other.
std::string line_break_name_at(std::string_view text, std::size_t i, std::size_t length) {
    const unsigned b = byte_at(text, i);
    if (length == 1 && (b == 0 || (b >= '\n' && b <= '\r'))) return std::string(CONTROL_NAMES[b]);
    if (length == 2 && b == 0xC2u && byte_at(text, i + 1) == 0x85u) return std::string(C1_NAMES[0x05]);
    if (length == 3 && b == 0xE2u && byte_at(text, i + 1) == 0x80u) {
        if (byte_at(text, i + 2) == 0xA8u) return "LSEP";
        if (byte_at(text, i + 2) == 0xA9u) return "PSEP";
    }
    return {};
}

}  // namespace

bool holds_control_byte(std::string_view text) {
    // Most lines are printable ASCII alone: no character to decode.
    bool plain = true;
    for (const char c : text) {
        const unsigned b = static_cast<unsigned char>(c);
        plain = plain && ((b >= 0x20u && b < 0x7Fu) || c == '\n');
    }
    if (plain) return false;
    bool held = false;
    for_each_character(text, name_at,
                       [&held](std::size_t, std::size_t, const std::string& name) { held = held || !name.empty(); });
    return held;
}

namespace {

// The text with each character for which `name_of` gives a name written by that name.
template <class NameOf>
std::string named_text(std::string_view text, NameOf name_of) {
    std::string shown;
    shown.reserve(text.size());
    for_each_character(text, name_of, [&](std::size_t i, std::size_t length, const std::string& name) {
        if (name.empty()) {
            shown.append(text.substr(i, length));
        } else {
            shown += '<';
            shown += name;
            shown += '>';
        }
    });
    return shown;
}

}  // namespace

std::string showable_text(std::string_view text) { return named_text(text, name_at); }

std::string line_kept_text(std::string_view text) { return named_text(text, line_break_name_at); }

}  // namespace talven
