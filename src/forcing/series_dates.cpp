#include "forcing/series_dates.hpp"

#include "control/console.hpp"
#include "control/format.hpp"
#include "control/model_data.hpp"
#include "control/stop.hpp"

namespace talven {

bool is_period_start(const RecordDate& d) {
    return d.f[0] == START_YEAR && d.f[1] == START_MONTH && d.f[2] == START_DAY && d.f[3] == START_HOUR &&
           d.f[4] == START_MINUTE;
}

bool is_period_end(const RecordDate& d) {
    return d.f[0] == END_YEAR && d.f[1] == END_MONTH && d.f[2] == END_DAY && d.f[3] == END_HOUR &&
           d.f[4] == END_MINUTE;
}

bool is_step_date(const RecordDate& d, int ND) {
    return d.f[0] == NYEAR(ND) && d.f[1] == NMONTH(ND) && d.f[2] == NDAY(ND) && d.f[3] == NHOUR(ND) &&
           d.f[4] == NMINUTE(ND);
}

RecordDate step_date(int ND) {
    RecordDate d;
    d.f[0] = NYEAR(ND);
    d.f[1] = NMONTH(ND);
    d.f[2] = NDAY(ND);
    d.f[3] = NHOUR(ND);
    d.f[4] = NMINUTE(ND);
    return d;
}

std::string date_text(const RecordDate& d) {
    std::string s;
    fmt::put_i_min(s, d.f[0]);
    s += '-';
    fmt::put_im(s, d.f[1], 2, 2);
    s += '-';
    fmt::put_im(s, d.f[2], 2, 2);
    s += ' ';
    fmt::put_im(s, d.f[3], 2, 2);
    s += ':';
    fmt::put_im(s, d.f[4], 2, 2);
    return s;
}

int first_flat_index_without_zone() {
    if (ZONE_COUNT < 1 || ZONE_COUNT > MAXZONE - 1) return -1;
    for (int k = 1; k <= ZONE_COUNT; ++k) {
        const int nb = NB_NZ(k);
        if (nb < 1 || nb > NB_COUNT || nb > MAXNB) return k;
        const int iz = IZ_NZ(k);
        if (iz < 1 || iz > IZONE_B(nb) || iz > MAXIZ) return k;
    }
    return 0;
}

void stop_after_lines(std::initializer_list<std::string_view> lines, bool wait) {
    for (std::string_view line : lines) console_line(line);
    if (wait) wait_for_enter();
    stop_program(1);
}

}  // namespace talven
