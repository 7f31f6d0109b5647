#include "control/openmp_environment.hpp"

#include <omp.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace talven {

namespace {

bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// One number of the list from `p` on: blanks, an optional plus sign, digits, blanks. Its value,
// capped at the largest int, or 0 when the text there is not such a number, or the number is 0 or
// beyond the largest signed 64-bit integer; `p` is left after the trailing blanks.
int list_number(const char*& p) {
    while (blank(*p)) ++p;
    if (*p == '+') ++p;
    if (*p < '0' || *p > '9') return 0;
    long long value = 0;
    bool beyond = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        if (value > (LLONG_MAX - digit) / 10) beyond = true;
        if (!beyond) value = value * 10 + digit;
    }
    while (blank(*p)) ++p;
    if (beyond || value == 0) return 0;
    return static_cast<int>(std::min<long long>(value, INT_MAX));
}

}  // namespace

int accepted_thread_request(const char* text) {
    if (text == nullptr) return 0;
    const char* p = text;
    const int first = list_number(p);
    if (first == 0) return 0;
    while (*p == ',') {
        ++p;
        if (list_number(p) == 0) return 0;
    }
    return *p == '\0' ? first : 0;
}

UserThreads user_threads(int processors) {
    static const bool dynamic = [processors] {
        const int requested = accepted_thread_request(std::getenv("OMP_NUM_THREADS"));
        if (requested > processors) omp_set_num_threads(processors);
        if (std::getenv("OMP_DYNAMIC") != nullptr) return omp_get_dynamic() != 0;
        return requested == 0;
    }();
    UserThreads user;
    user.max_threads = std::max(1, std::min(omp_get_max_threads(), omp_get_thread_limit()));
    user.dynamic = dynamic;
    return user;
}

}  // namespace talven
