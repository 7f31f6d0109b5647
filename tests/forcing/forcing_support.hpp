#pragma once
// Helpers of the forcing tests: a scratch working folder, a small basin filled by hand, the
// simulation period and time axis, dated records in text and binary form, and death-test
// expectations that see the console lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "control/console.hpp"
#include "control/model_data.hpp"
#include "e2e/run_program.hpp"
#include "forcing/series_dates.hpp"
#include "model/stop_console.hpp"

namespace talven::test {

using talven::testing::read_file;
using talven::testing::write_file;

// A fresh working folder with input/ and output/, made the current folder.
inline std::filesystem::path enter_scratch(const std::string& name) {
    const auto dir = talven::testing::scratch_folder("forcing-" + name);
    std::filesystem::create_directories(dir / "input");
    std::filesystem::create_directories(dir / "output");
    std::filesystem::current_path(dir);
    return dir;
}

// A basin by hand: zones_of[NB-1] zones in subbasin NB; global zone numbers are given per
// subbasin and zone in `nz` (row by row), or run 1..n in subbasin order when `nz` is empty.
// Every subbasin is simulated.
inline void set_basin(const std::vector<int>& zones_of, const std::vector<int>& nz = {}) {
    allocate_model_arrays();
    NB_NZ.fill(-999);
    IZ_NZ.fill(-999);
    NZ_B.fill(0);
    IZONE_B.fill(0);
    BASIN_SIM.fill(0);
    NB_COUNT = static_cast<int>(zones_of.size());
    ZONE_COUNT = 0;
    std::size_t row = 0;
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        IZONE_B(NB) = zones_of[static_cast<std::size_t>(NB - 1)];
        BASIN_SIM(NB) = 1;
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            const int k = nz.empty() ? ZONE_COUNT + 1 : nz[row];
            ++row;
            ++ZONE_COUNT;
            NZ_B(NB, IZ) = k;
            NB_NZ(k) = NB;
            IZ_NZ(k) = IZ;
        }
    }
}

inline RecordDate date_of(int y, int m, int d, int h, int mi) {
    RecordDate r;
    r.f[0] = y;
    r.f[1] = m;
    r.f[2] = d;
    r.f[3] = h;
    r.f[4] = mi;
    return r;
}

inline void set_period(const RecordDate& s, const RecordDate& e) {
    START_YEAR = s.f[0];
    START_MONTH = s.f[1];
    START_DAY = s.f[2];
    START_HOUR = s.f[3];
    START_MINUTE = s.f[4];
    END_YEAR = e.f[0];
    END_MONTH = e.f[1];
    END_DAY = e.f[2];
    END_HOUR = e.f[3];
    END_MINUTE = e.f[4];
}

// The date `minutes` after d (before it for a negative count), by the Gregorian calendar.
inline RecordDate add_minutes(RecordDate d, long minutes) {
    auto month_days = [](int y, int m) {
        static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        return m == 2 && leap ? 29 : days[m - 1];
    };
    long total = d.f[3] * 60L + d.f[4] + minutes;
    while (total < 0) {
        total += 1440;
        if (--d.f[2] < 1) {
            if (--d.f[1] < 1) {
                d.f[1] = 12;
                --d.f[0];
            }
            d.f[2] = month_days(d.f[0], d.f[1]);
        }
    }
    while (total >= 1440) {
        total -= 1440;
        if (++d.f[2] > month_days(d.f[0], d.f[1])) {
            d.f[2] = 1;
            if (++d.f[1] > 12) {
                d.f[1] = 1;
                ++d.f[0];
            }
        }
    }
    d.f[3] = static_cast<int>(total / 60);
    d.f[4] = static_cast<int>(total % 60);
    return d;
}

inline std::vector<RecordDate> dates_every(const RecordDate& first, int count, long minutes) {
    std::vector<RecordDate> v;
    RecordDate d = first;
    for (int i = 0; i < count; ++i) {
        v.push_back(d);
        d = add_minutes(d, minutes);
    }
    return v;
}

// The time axis of the steps, as the data file would have fixed it.
inline void set_time_axis(const std::vector<RecordDate>& steps) {
    allocate_model_arrays();
    IDAY = static_cast<int>(steps.size());
    for (int ND = 1; ND <= IDAY; ++ND) {
        const RecordDate& d = steps[static_cast<std::size_t>(ND - 1)];
        NYEAR(ND) = d.f[0];
        NMONTH(ND) = d.f[1];
        NDAY(ND) = d.f[2];
        NHOUR(ND) = d.f[3];
        NMINUTE(ND) = d.f[4];
    }
}

// "year month day hour minute" followed by the values, each written so that it reads back to
// the same 32-bit value.
inline std::string text_record(const RecordDate& d, const std::vector<float>& values) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d", d.f[0], d.f[1], d.f[2], d.f[3], d.f[4]);
    std::string s = buf;
    for (float v : values) {
        std::snprintf(buf, sizeof buf, " %.9g", static_cast<double>(v));
        s += buf;
    }
    return s + "\n";
}

// Five little-endian 4-byte integers and the values as little-endian 4-byte reals.
inline std::string binary_record(const RecordDate& d, const std::vector<float>& values) {
    std::string s;
    auto put = [&s](std::uint32_t u) {
        for (int b = 0; b < 4; ++b) s.push_back(static_cast<char>((u >> (8 * b)) & 0xFFu));
    };
    for (int i = 0; i < 5; ++i) put(static_cast<std::uint32_t>(d.f[i]));
    for (float v : values) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        put(u);
    }
    return s;
}

// Inside a death test: console lines go to standard error (where the expectation looks for
// them) and console answers come from the given text.
inline void console_to_stderr(const std::string& answers = "\n") {
    std::fflush(stdout);
    ::dup2(2, 1);
    console_use_input_text(answers);
}

// Inside a death test: a wait for the Enter key would block, and the test process would end by
// WAITING_FOR_INPUT_SIGNAL instead of with an exit status.
inline void console_input_that_never_answers() {
    int fds[2];
    if (::pipe(fds) == 0) {
        ::dup2(fds[0], 0);
        console_use_standard_input();
        end_when_waiting_for_input();
    }
    ::alarm(HANG_GUARD_SECONDS);
}

// The error number in "errorfile.log" of the current folder, or -1 when there is no log.
inline int logged_error_number() {
    const std::string log = read_file("errorfile.log");
    const auto p = log.find(" Error #: ");
    if (p == std::string::npos) return -1;
    return std::stoi(log.substr(p + 10, 2));
}

}  // namespace talven::test

// The statement stops the program with exit status 1 and the console/standard-error text
// matches the regular expression.
#define EXPECT_STOPS(statement, regex)                                                              \
    EXPECT_EXIT(                                                                                    \
        {                                                                                           \
            ::talven::test::console_to_stderr();                                                    \
            statement;                                                                              \
        },                                                                                          \
        ::testing::ExitedWithCode(1), regex)

namespace talven::test {

// The text with every line feed made a carriage return: lines that end in a carriage return alone,
// as an old editor writes them.
inline std::string lone_returns(std::string text) {
    for (char& c : text)
        if (c == '\n') c = '\r';
    return text;
}

// A regular expression that matches the text literally.
inline std::string literal(const std::string& text) {
    std::string r;
    for (char c : text) {
        if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) r.push_back('\\');
        r.push_back(c);
    }
    return r;
}

}  // namespace talven::test
