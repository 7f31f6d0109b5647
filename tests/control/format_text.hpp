#pragma once
// The fixed layouts as new strings, for the expected texts of the tests: each is the text the
// writers append with the put_ form of the same name.
#include <cstdint>
#include <string>

#include "control/format.hpp"

namespace talven::fmt {

// The text that `put` appends to an empty string.
template <class Put>
std::string text_of(Put put) {
    std::string s;
    put(s);
    return s;
}

inline std::string im(long long v, int w, int m) { return text_of([&](std::string& s) { put_im(s, v, w, m); }); }
inline std::string f(double v, int w, int d) { return text_of([&](std::string& s) { put_f(s, v, w, d); }); }
inline std::string e(double v, int w, int d) { return text_of([&](std::string& s) { put_e(s, v, w, d); }); }
inline std::string g(double v, int w, int d) { return text_of([&](std::string& s) { put_g(s, v, w, d); }); }
inline std::string free_int(std::int32_t v) { return text_of([&](std::string& s) { put_free_int(s, v); }); }
inline std::string free_real(float v) { return text_of([&](std::string& s) { put_free_real(s, v); }); }

}  // namespace talven::fmt
