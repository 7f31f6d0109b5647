// The result report of a calibration pass: objective values, parameter values and the time of the
// optimization, each block first on the console and then in the monitor file.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "calibration/calibration_pass.hpp"
#include "calibration/monitor_file.hpp"
#include "calibration/optimization_method.hpp"
#include "control/console.hpp"
#include "control/format.hpp"
#include "statistics/statistics_data.hpp"

namespace talven {

namespace {

// Days since 1970-01-01 of a calendar date (proleptic Gregorian calendar).
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Seconds of a time stamp (year, month, day, UTC offset, hour, minute, second, millisecond),
// read as a local calendar date and time; the offset and the millisecond are not used.
std::int64_t local_seconds(const Array1<std::int32_t>& t) {
    return days_from_civil(t(1), t(2), t(3)) * 86400 + std::int64_t{t(5)} * 3600 + std::int64_t{t(6)} * 60 + t(7);
}

void put_value(std::string& line, float v) {
    fmt::put_x(line, 1);
    fmt::put_f(line, v, 10, 4);
}

void put_clock(std::string& line, long long h, long long m, long long s) {
    fmt::put_im(line, h, 2, 2);
    line += ':';
    fmt::put_im(line, m, 2, 2);
    line += ':';
    fmt::put_im(line, s, 2, 2);
}

void write_lines(bool console, std::initializer_list<const std::string*> lines) {
    for (const std::string* l : lines) {
        if (console)
            console_line(*l);
        else
            monitor_line(*l);
    }
}

// Whole seconds from the start to the end of the optimization.
long long optimization_duration_seconds() {
    return static_cast<long long>(local_seconds(OPT_END_TIME) - local_seconds(OPT_START_TIME));
}

}  // namespace

void write_optimization_report(const MethodName& method, const ParameterVector& P_INI,
                               const ParameterVector& P_OPT) {
    const bool weighted = is_weighted_method(method);
    const std::string empty;

    // Objective block.
    const std::string objective_title = "objective function:";
    std::string names = " statistic:";
    std::string initial = "   initial:";
    std::string optimized = " optimized:";
    if (weighted) {
        names += "     OF    ";
        put_value(initial, OFC_INI);
        put_value(optimized, OFC_OPT);
    }
    for (int k = 1; k <= OF_NUM; ++k) {
        const int s = OF_ISPEC(k, OF_STATISTIC);
        names += "     ";
        fmt::put_a(names, s >= 1 && s <= MAXSTAT ? STAT_NAME(s).padded() : std::string_view(), 6);
        put_value(initial, OF_INI(k));
        put_value(optimized, OF_OPT(k));
    }
    for (bool console : {true, false})
        write_lines(console, {&empty, &empty, &objective_title, &names, &initial, &optimized});

    // Parameter block.
    const std::string parameter_title = "parameter values:";
    std::string pnames = " parameter:";
    std::string pinitial = "   initial:";
    std::string poptimized = " optimized:";
    for (int I = 1; I <= P_NUM; ++I) {
        pnames += "   ";
        fmt::put_a(pnames, P_NAME(I).padded(), 12);
        put_value(pinitial, P_INI(I));
        put_value(poptimized, P_OPT(I));
    }
    for (bool console : {true, false})
        write_lines(console, {&empty, &parameter_title, &pnames, &pinitial, &poptimized});

    // Time block.
    const long long T = optimization_duration_seconds();
    const long long hours = T / 3600;
    const long long minutes = (T - 3600 * hours) / 60;
    const long long seconds = T - 3600 * hours - 60 * minutes;
    const std::string time_title = "time of optimization:";
    std::string start = " start time: ";
    put_clock(start, OPT_START_TIME(5), OPT_START_TIME(6), OPT_START_TIME(7));
    std::string end = "   end time: ";
    put_clock(end, OPT_END_TIME(5), OPT_END_TIME(6), OPT_END_TIME(7));
    std::string duration = "   duration: ";
    put_clock(duration, hours, minutes, seconds);
    for (bool console : {true, false})
        write_lines(console, {&empty, &time_title, &start, &end, &duration, &empty});
}

}  // namespace talven
