#include "control/showable_text.hpp"

#include <array>

namespace talven {

namespace {

// The ASCII names of the bytes 0 to 31.
constexpr std::array<std::string_view, 32> CONTROL_NAMES = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

bool is_control(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && c != '\n') || b == 0x7F;
}

}  // namespace

bool holds_control_byte(std::string_view text) {
    for (const char c : text)
        if (is_control(c)) return true;
    return false;
}

std::string showable_text(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        if (!is_control(c)) {
            shown += c;
            continue;
        }
        const auto b = static_cast<unsigned char>(c);
        shown += '<';
        shown += b == 0x7F ? std::string_view("DEL") : CONTROL_NAMES[b];
        shown += '>';
    }
    return shown;
}

}  // namespace talven
