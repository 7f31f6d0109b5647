#include "control/platform.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace talven {

#if defined(__x86_64__) || defined(__i386__)

namespace {
constexpr unsigned MXCSR_FTZ = 0x8000;
constexpr unsigned MXCSR_DAZ = 0x0040;
constexpr unsigned MXCSR_MASKS = 0x1F80;  // invalid, denormal, divide, overflow, underflow, precision
constexpr unsigned short X87_MASKS = 0x003F;
}  // namespace

void set_fp_mode() {
    _mm_setcsr(_mm_getcsr() | MXCSR_FTZ | MXCSR_DAZ | MXCSR_MASKS);
    unsigned short cw = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(cw));
    cw |= X87_MASKS;
    __asm__ __volatile__("fldcw %0" : : "m"(cw));
}

bool fp_mode_active() {
    const unsigned want = MXCSR_FTZ | MXCSR_DAZ | MXCSR_MASKS;
    unsigned short cw = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(cw));
    return (_mm_getcsr() & want) == want && (cw & X87_MASKS) == X87_MASKS;
}

#elif defined(__aarch64__)

// ARM has one floating-point unit for scalars and vectors, controlled by FPCR. Its flush-to-zero
// bit FZ flushes denormal results and treats denormal inputs as zero, in single and double
// precision alike, as FTZ and DAZ do on x86, except that ARM flushes a result that is tiny before
// rounding and x86 one that is still tiny after it: a product that rounds up to the smallest normal
// number is zero here and that number on x86. An exception traps only where its trap-enable bit
// is set, so clearing those bits masks every exception.
namespace {
constexpr std::uint64_t FPCR_FZ = std::uint64_t{1} << 24;
// Trap enables of invalid operation, division by zero, overflow, underflow, inexact result
// (bits 8 to 12) and denormal input (bit 15).
constexpr std::uint64_t FPCR_TRAPS = 0x9F00;

std::uint64_t read_fpcr() {
    std::uint64_t fpcr = 0;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
    return fpcr;
}
}  // namespace

void set_fp_mode() {
    const std::uint64_t fpcr = (read_fpcr() | FPCR_FZ) & ~FPCR_TRAPS;
    __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr));
}

bool fp_mode_active() {
    const std::uint64_t fpcr = read_fpcr();
    return (fpcr & FPCR_FZ) != 0 && (fpcr & FPCR_TRAPS) == 0;
}

#else

// Other processors: no flush-to-zero is set, so denormal values are computed as such (results
// may differ from x86 and ARM in their last digits); exceptions stay masked as the C library
// starts them.
void set_fp_mode() {}

bool fp_mode_active() { return false; }

#endif

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

void hold_closed_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the closed one.
        const int held = ::open("/dev/null", O_RDONLY);
        if (held != fd && held >= 0) ::close(held);
    }
}

namespace {
std::atomic<bool> clock_fixed{false};
std::array<std::int32_t, 8> fixed_date_time{};
}  // namespace

void fix_local_date_time(const std::array<std::int32_t, 8>& when) {
    fixed_date_time = when;
    clock_fixed = true;
}

void release_local_date_time() { clock_fixed = false; }

std::array<std::int32_t, 8> local_date_time() {
    if (clock_fixed) return fixed_date_time;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    return {tm.tm_year + 1900,
            tm.tm_mon + 1,
            tm.tm_mday,
            static_cast<std::int32_t>(tm.tm_gmtoff / 60),
            tm.tm_hour,
            tm.tm_min,
            tm.tm_sec,
            static_cast<std::int32_t>(ts.tv_nsec / 1000000)};
}

long long clock_seconds() { return static_cast<long long>(std::time(nullptr)); }

float elapsed_minutes(long long start_seconds, long long end_seconds) {
    const float seconds = static_cast<float>(end_seconds - start_seconds);
    return seconds * 0.016666668f;
}

}  // namespace talven
