#pragma once
// The one formatting module: every fixed number layout of the console and the result files.
// All functions append to a caller's string, so line builders can reuse one buffer per file.
#include <cstdint>
#include <string>
#include <string_view>

namespace talven::fmt {

// Iw: integer right-aligned in w characters; asterisks when it does not fit.
void put_i(std::string& out, long long v, int w);
// Iw.m: as Iw with at least m digits (leading zeros).
void put_im(std::string& out, long long v, int w, int m);
// Fw.d: fixed point, d decimals, right-aligned in w; "0." for |v| < 1; asterisks when too wide;
// NaN as "NaN", infinities as "Infinity"/"-Infinity", right-aligned (asterisks if they do not fit).
void put_f(std::string& out, double v, int w, int d);
// Ew.d: exponent form "0.dddE+xx" (d digits after "0."), right-aligned in w.
void put_e(std::string& out, double v, int w, int d);
// Gw.d: the general form. By the magnitude of the value rounded to d significant digits: in
// [0.1, 10^d) fixed point in w-4 characters with d significant digits followed by 4 blanks ("3.00",
// "100."), zero as fixed point with d-1 decimals and 4 blanks, else Ew.d; NaN/Infinity as above.
void put_g(std::string& out, double v, int w, int d);
// Fixed point with d decimals in as few characters as needed ("%.df"), NaN/Infinity texts as above.
void put_f_min(std::string& out, double v, int d);
// The shortest decimal text that reads back to the same 64-bit value ("17", "-0.5", "1e+20"), for
// quoting values in messages; NaN/Infinity texts as above.
void put_shortest(std::string& out, double v);
// The same for a 32-bit value: the shortest text that reads back to it as a 32-bit real ("0.1").
void put_shortest_float(std::string& out, float v);
// Integer in as few characters as needed.
void put_i_min(std::string& out, long long v);
// A date of messages, "2000-10-01 05:00": the year as few characters as needed, month, day, hour
// and minute in two digits each (at least: a field beyond its range is written whole).
void put_date(std::string& out, long long year, long long month, long long day, long long hour, long long minute);
// Text in w characters: cut or padded with blanks on the right.
void put_a(std::string& out, std::string_view s, int w);
// n blanks.
void put_x(std::string& out, int n);

// Free-form console items: a 32-bit integer right-aligned in 12 characters.
void put_free_int(std::string& out, std::int32_t v);
// Free-form console items: a 32-bit real in 15 characters with 7 significant digits; fixed point
// in 11 characters plus 4 blanks for magnitudes in [0.1, 1e7), else d.dddddddE+xx right-aligned in 15.
void put_free_real(std::string& out, float v);
// Free-form 64-bit real: 25 characters, 16 significant digits (same rule, fixed point in 21 + 4 blanks).
void put_free_double(std::string& out, double v);

// The Iw form returning a new string (for rare messages; not for hot paths).
std::string i(long long v, int w);

}  // namespace talven::fmt
