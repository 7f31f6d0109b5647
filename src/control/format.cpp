#include "control/format.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace talven::fmt {

namespace {

void right_align(std::string& out, const char* text, int len, int w) {
    if (len > w) {
        out.append(static_cast<std::size_t>(w), '*');
        return;
    }
    out.append(static_cast<std::size_t>(w - len), ' ');
    out.append(text, static_cast<std::size_t>(len));
}

// The text of a value that is no number ("NaN") or infinite ("Infinity", "-Infinity"); empty for
// any other value.
std::string_view special_text(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return {};
}

// NaN and infinity texts right-aligned in w characters; returns true when v was one of them.
bool put_special(std::string& out, double v, int w) {
    const std::string_view text = special_text(v);
    if (text.empty()) return false;
    right_align(out, text.data(), static_cast<int>(text.size()), w);
    return true;
}

// NaN and infinity texts alone; returns true when v was one of them.
bool put_special_min(std::string& out, double v) {
    const std::string_view text = special_text(v);
    out += text;
    return !text.empty();
}

}  // namespace

void put_i(std::string& out, long long v, int w) {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%lld", v);
    right_align(out, buf, n, w);
}

void put_im(std::string& out, long long v, int w, int m) {
    char buf[48];
    int n;
    if (v < 0)
        n = std::snprintf(buf, sizeof buf, "-%0*lld", m, -v);
    else
        n = std::snprintf(buf, sizeof buf, "%0*lld", m, v);
    right_align(out, buf, n, w);
}

void put_f(std::string& out, double v, int w, int d) {
    if (put_special(out, v, w)) return;
    char buf[400];
    // Negative values keep their minus sign even when they round to zero ("-0.000"); a zero,
    // also a negative zero, is written without a sign.
    if (v == 0.0) v = 0.0;
    const int n = std::snprintf(buf, sizeof buf, "%.*f", d, v);
    right_align(out, buf, n, w);
}

void put_e(std::string& out, double v, int w, int d) {
    if (put_special(out, v, w)) return;
    char buf[64];
    int n;
    if (v == 0.0) {
        n = std::snprintf(buf, sizeof buf, "0.%0*dE+00", d, 0);
    } else {
        // d.ddd form with one more digit, then shift to 0.ddd form.
        char tmp[64];
        std::snprintf(tmp, sizeof tmp, "%.*E", d - 1, v);
        const bool neg = tmp[0] == '-';
        const char* p = tmp + (neg ? 1 : 0);
        std::string digits;
        digits += p[0];
        const char* q = p + 1;
        if (*q == '.') ++q;
        while (*q != 'E') digits += *q++;
        const int ex = std::atoi(q + 1) + 1;
        n = std::snprintf(buf, sizeof buf, "%s0.%sE%c%02d", neg ? "-" : "", digits.c_str(), ex < 0 ? '-' : '+',
                          std::abs(ex));
    }
    right_align(out, buf, n, w);
}

void put_g(std::string& out, double v, int w, int d) {
    if (put_special(out, v, w)) return;
    char buf[64];
    if (v == 0.0) {
        const int n = std::snprintf(buf, sizeof buf, "%.*f", d - 1, 0.0);
        right_align(out, buf, n, w - 4);
        out.append(4, ' ');
        return;
    }
    // The magnitude decides after rounding to d significant digits.
    char probe[64];
    std::snprintf(probe, sizeof probe, "%.*E", d - 1, std::fabs(v));
    const int ex = std::atoi(std::strchr(probe, 'E') + 1);
    if (ex >= -1 && ex < d) {
        const int n = std::snprintf(buf, sizeof buf, "%#.*f", d - 1 - ex, v);
        right_align(out, buf, n, w - 4);
        out.append(4, ' ');
    } else {
        put_e(out, v, w, d);
    }
}

void put_f_min(std::string& out, double v, int d) {
    if (put_special_min(out, v)) return;
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", d, v);
    out.append(buf, static_cast<std::size_t>(n));
}

void put_shortest(std::string& out, double v) {
    if (put_special_min(out, v)) return;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void put_shortest_float(std::string& out, float v) {
    if (!std::isfinite(v)) {
        put_shortest(out, v);
        return;
    }
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void put_i_min(std::string& out, long long v) {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%lld", v);
    out.append(buf, static_cast<std::size_t>(n));
}

namespace {

// A field of a date: two digits at least, more written whole ("05", "100", "-05").
void put_date_field(std::string& out, long long v) {
    char buf[32];
    const int n = v < 0 ? std::snprintf(buf, sizeof buf, "-%02lld", -v) : std::snprintf(buf, sizeof buf, "%02lld", v);
    out.append(buf, static_cast<std::size_t>(n));
}

}  // namespace

void put_date(std::string& out, long long year, long long month, long long day, long long hour, long long minute) {
    put_i_min(out, year);
    out += '-';
    put_date_field(out, month);
    out += '-';
    put_date_field(out, day);
    out += ' ';
    put_date_field(out, hour);
    out += ':';
    put_date_field(out, minute);
}

void put_a(std::string& out, std::string_view s, int w) {
    if (static_cast<int>(s.size()) >= w) {
        out.append(s.substr(0, static_cast<std::size_t>(w)));
    } else {
        out.append(s);
        out.append(static_cast<std::size_t>(w) - s.size(), ' ');
    }
}

void put_x(std::string& out, int n) {
    if (n > 0) out.append(static_cast<std::size_t>(n), ' ');
}

void put_free_int(std::string& out, std::int32_t v) { put_i(out, v, 12); }

namespace {

// Free-form real of `sig` significant digits: fixed point for magnitudes in [0.1, 10^sig) after
// rounding to sig digits, else the exponent form d.ddd…E±xx.
void put_free_general(std::string& out, double v, int sig, int width) {
    if (put_special(out, v, width)) return;
    const double a = std::fabs(v);
    // The magnitude decides after rounding to `sig` significant digits (the general edit rule).
    char probe[64];
    std::snprintf(probe, sizeof probe, "%.*E", sig - 1, a);
    const int ex = std::atoi(std::strchr(probe, 'E') + 1);
    char buf[64];
    int n;
    if (a != 0.0 && ex >= -1 && ex < sig) {
        const int decimals = sig - 1 - ex;
        n = std::snprintf(buf, sizeof buf, "%#.*f", decimals, v);
        right_align(out, buf, n, width - 4);
        out.append(4, ' ');
    } else {
        n = std::snprintf(buf, sizeof buf, "%.*E", sig, v);
        right_align(out, buf, n, width);
    }
}

}  // namespace

void put_free_real(std::string& out, float v) { put_free_general(out, static_cast<double>(v), 7, 15); }

void put_free_double(std::string& out, double v) { put_free_general(out, v, 16, 25); }

std::string i(long long v, int w) {
    std::string s;
    put_i(s, v, w);
    return s;
}

}  // namespace talven::fmt
