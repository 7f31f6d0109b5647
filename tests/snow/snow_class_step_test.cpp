// The snow classes of a zone stepped four at a time must give, bit for bit, what the one-class
// step gives: every class value, every part of the zone sums and the empty classes, for ordinary
// packs and for the classes at the edges of the rules (empty, nearly empty, cold, at capacity,
// without depth, NaN, infinite, denormal), for every number of classes, with and without the
// flush-to-zero mode of a run. Without SSE2 the step of the zone is the one-class step, and the
// same tests run it through the step of the zone (the build compiles this file that way too).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "snow/snow_class_step.hpp"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace talven {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDenormal = 1e-40f;

// The zone-wide inputs of a step.
struct ZoneStep {
    ZoneMelt zm;
    SnowClassForcing in;
    SnowPackParameters par;
    SnowStepFactors f;
    bool snowfall = true;           // the classes get their new snow
    float depth_per_snow = 10.0f;   // inverse density of new snow
};

ZoneStep make_zone(float melt, float deep_melt, bool deep, float evap_pot, float rain, float tair, float rdt,
                   const SnowPackParameters& par) {
    ZoneStep z;
    z.zm.melt = melt;
    z.zm.deep_melt = deep_melt;
    z.zm.deep = deep;
    z.in.evap_pot = evap_pot;
    z.in.rain = rain;
    z.in.tair = tair;
    z.in.rdt = rdt;
    z.par = par;
    z.f = snow_step_factors(z.in, par);
    return z;
}

// One class: its five values and its new snow.
struct ClassInput {
    float swe, depth, density, liquid, frozen, new_snow;
};

// The class rows of a zone with room beyond its classes, where a marker must stay untouched.
constexpr int kRowLength = kSnowClassSlots + 4;
const float kMarker = std::bit_cast<float>(0x7FC5A5A5u);

struct ZoneRows {
    float row[6][kRowLength];  // swe, depth, density, liquid, frozen, new snow

    explicit ZoneRows(int n) {
        for (auto& r : row) {
            for (int c = 0; c < kRowLength; ++c) r[c] = c < n ? 0.0f : kMarker;
        }
    }
    void put(int c, const ClassInput& k) {
        const float v[6] = {k.swe, k.depth, k.density, k.liquid, k.frozen, k.new_snow};
        for (int i = 0; i < 6; ++i) row[i][c] = v[i];
    }
    SnowClassRows rows(const ZoneStep& z) {
        return SnowClassRows{row[0], row[1], row[2], row[3], row[4], z.snowfall ? row[5] : nullptr, z.depth_per_snow};
    }
};

// The same result: the same bits, with two exceptions that the compiler decides, in the one-class
// code as in the four-lane code:
// - any two NaNs count as the same. Where two different NaNs meet in an addition or
//   multiplication the processor keeps the one in its first operand, and which one the compiler
//   places first is its free choice (the operations commute);
// - with denormals read as zero (the mode of a run), a denormal counts as the zero of its sign. A
//   smaller-of or larger-of of a denormal input passes the denormal on when the compiler forms it
//   by a comparison and a move, and its zero when it uses the minimum or maximum instruction.
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool zero_or_denormal(float x) { return (std::bit_cast<std::uint32_t>(x) & 0x7F800000u) == 0; }  // exponent 0
bool same(float a, float b, bool flush) {
    if (same_bits(a, b) || (std::isnan(a) && std::isnan(b))) return true;
    return flush && std::signbit(a) == std::signbit(b) && zero_or_denormal(a) && zero_or_denormal(b);
}

std::string bits(float x) {
    std::ostringstream s;
    s << x << " (0x" << std::hex << std::bit_cast<std::uint32_t>(x) << ")";
    return s.str();
}

// Steps classes 1..n of the rows both ways and describes the first difference in the bits of
// any result, or a value written beyond the zone's classes; empty when there is none.
std::string difference(const ZoneRows& start, int n, const ZoneStep& z, bool flush) {
    ZoneRows one = start;
    ZoneRows four = start;
    SnowClassParts parts_one;
    SnowClassParts parts_four;
    std::memset(&parts_one, 0, sizeof parts_one);
    std::memset(&parts_four, 0, sizeof parts_four);
    const unsigned empty_one = step_snow_classes_one_by_one(one.rows(z), n, z.zm, z.in, z.par, z.f, parts_one);
    const unsigned empty_four = step_snow_classes(four.rows(z), n, z.zm, z.in, z.par, z.f, parts_four);

    std::ostringstream s;
    if (empty_one != empty_four) s << "empty classes " << empty_one << " against " << empty_four << "; ";
    const char* names[] = {"swe", "depth", "density", "liquid", "frozen", "new snow"};
    for (int i = 0; i < 6; ++i) {
        for (int c = n; c < kRowLength; ++c) {
            if (!same_bits(one.row[i][c], kMarker) || !same_bits(four.row[i][c], kMarker)) {
                s << names[i] << " written beyond the classes at slot " << c << "; ";
            }
        }
    }
    for (int c = 0; c < n; ++c) {
        bool differs = false;
        for (int v = 0; v < 6; ++v) {
            if (!same(one.row[v][c], four.row[v][c], flush)) {
                s << "class " << c + 1 << " " << names[v] << ": " << bits(one.row[v][c]) << " against "
                  << bits(four.row[v][c]) << "; ";
                differs = true;
            }
        }
        for (int i = 0; i < kSnowClassParts; ++i) {
            if (!same(parts_one.part[c][i], parts_four.part[c][i], flush)) {
                s << "class " << c + 1 << " part " << i << ": " << bits(parts_one.part[c][i]) << " against "
                  << bits(parts_four.part[c][i]) << "; ";
                differs = true;
            }
        }
        if (differs) {
            s << "input of the class:";
            for (int v = 0; v < 6; ++v) s << " " << names[v] << " " << bits(start.row[v][c]);
            s << "; zone: melt " << z.zm.melt << " deep " << z.zm.deep << " " << z.zm.deep_melt << " evap "
              << z.in.evap_pot << " rain " << z.in.rain << " tair " << z.in.tair << " rdt " << z.in.rdt
              << " snowfall " << z.snowfall << " depth per snow " << z.depth_per_snow;
            return s.str();
        }
    }
    return s.str();
}

#if defined(__SSE2__)
// Runs the body with the floating-point control word given, then restores the caller's.
class FloatMode {
public:
    explicit FloatMode(bool flush) : saved_(_mm_getcsr()) {
        const unsigned masks = 0x1F80;
        const unsigned ftz_daz = 0x8040;
        _mm_setcsr(flush ? (saved_ | masks | ftz_daz) : ((saved_ | masks) & ~ftz_daz));
    }
    ~FloatMode() { _mm_setcsr(saved_); }
    FloatMode(const FloatMode&) = delete;
    FloatMode& operator=(const FloatMode&) = delete;

private:
    unsigned saved_;
};
#else
// Without SSE2 the step of the zone is the one-class step itself: the comparisons check that the
// step of the zone hands every class to it, in the floating-point mode of the caller.
class FloatMode {
public:
    explicit FloatMode(bool) {}
};
#endif

const SnowPackParameters kParameters{0.5f, 0.45f, 0.1f, 0.2f, 1.5f};

// Classes at the edges of the rules of the step, each in every lane position.
std::vector<ClassInput> edge_classes() {
    const float just_above = std::nextafter(1e-5f, 1.0f);
    const float just_below = std::nextafter(1e-5f, 0.0f);
    return {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},                    // empty
        {-0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f},              // empty, negative zeros
        {1e-5f, 0.1f, 1e-4f, 0.0f, 1e-5f, 1e-5f},                // at the empty limit
        {just_above, 0.1f, 1e-4f, 0.0f, just_above, 0.0f},       // just above it
        {just_below, 0.1f, 1e-4f, 0.0f, just_below, just_above}, // only the new snow counts
        {2e-5f, 0.0f, 0.0f, 0.0f, 2e-5f, 0.0f},                  // nearly empty, no depth
        {100.0f, 400.0f, 0.25f, -8.0f, 100.0f, 0.0f},            // cold content
        {100.0f, 400.0f, 0.25f, -1e6f, 100.0f, 0.0f},            // cold beyond the pack
        {110.0f, 360.0f, 0.30555f, 10.0f, 100.0f, 0.0f},         // liquid water held
        {115.0f, 250.0f, 0.46f, 15.0f, 100.0f, 0.0f},            // liquid at capacity
        {50.0f, 0.0f, 0.0f, 5.0f, 45.0f, 0.0f},                  // water without depth
        {50.0f, 0.0f, 0.45f, 0.0f, 50.0f, 0.0f},                 // depth 0 with density
        {5.0f, 10.0f, 0.5f, 5.0f, 0.0f, 0.0f},                   // only liquid water
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 12.0f},                   // fresh snow on bare ground
        {800.0f, 2000.0f, 0.4f, 0.0f, 800.0f, 0.0f},             // deep pack, middle part
        {3000.0f, 6000.0f, 0.5f, 0.0f, 3000.0f, 0.0f},           // deep pack, upper part
        {kNaN, 100.0f, 0.3f, 0.0f, 30.0f, 0.0f},                 // NaN water equivalent
        {30.0f, kNaN, 0.3f, 0.0f, 30.0f, 0.0f},                  // NaN depth
        {30.0f, 100.0f, kNaN, -2.0f, 30.0f, 0.0f},               // NaN density
        {30.0f, 100.0f, 0.3f, kNaN, 30.0f, 0.0f},                // NaN liquid
        {30.0f, 100.0f, 0.3f, 0.0f, kNaN, 0.0f},                 // NaN frozen
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, kNaN},                    // NaN new snow
        {kInf, kInf, 0.3f, 0.0f, kInf, 0.0f},                    // infinite pack
        {30.0f, 100.0f, -0.3f, -kInf, 30.0f, 0.0f},              // infinite cold, negative density
        {kDenormal, kDenormal, kDenormal, -kDenormal, kDenormal, kDenormal},
        {30.0f, 100.0f, kDenormal, -1.0f, 30.0f, 0.0f},          // denormal density, cold
        {30.0f, 100.0f, 0.3f, -kDenormal, kDenormal, 0.0f},      // denormal frozen part
    };
}

// Zones that take each class through the other sides of its rules.
std::vector<ZoneStep> edge_zones() {
    SnowPackParameters settling = kParameters;
    SnowPackParameters no_settling = kParameters;
    no_settling.setcon = 0.0f;
    SnowPackParameters no_density = kParameters;
    no_density.srhomax = 0.0f;
    std::vector<ZoneStep> zones = {
        make_zone(0.0f, 0.0f, false, 0.0f, 0.0f, -5.0f, 24.0f, settling),    // cold and dry: refreezing
        make_zone(10.0f, 0.0f, false, 0.5f, 3.0f, 2.0f, 24.0f, settling),    // melt and rain
        make_zone(40.0f, 0.0f, false, 2.0f, 30.0f, 8.0f, 1.0f, no_settling), // strong melt, hourly
        make_zone(5.0f, 25.0f, true, 0.3f, 0.0f, 0.0f, 24.0f, settling),     // deep pack split
        make_zone(5.0f, 25.0f, true, 0.3f, 2.0f, -1.0f, 1.0f, settling),
        make_zone(kNaN, kNaN, true, kNaN, kNaN, kNaN, 24.0f, settling),      // NaN forcing
        make_zone(3.0f, 0.0f, false, 0.0f, -0.0f, -0.0f, 24.0f, no_density), // no largest density
    };
    // No snowfall; new snow without density (its depth is 0 times infinity for a class without
    // new snow).
    zones.push_back(zones[1]);
    zones.back().snowfall = false;
    zones.push_back(zones[0]);
    zones.back().depth_per_snow = kInf;
    return zones;
}

TEST(SnowClassesSideBySide, EdgeClassesGiveTheBitsOfTheOneClassStep) {
    const std::vector<ClassInput> classes = edge_classes();
    const int m = static_cast<int>(classes.size());
    for (const bool flush : {false, true}) {
        const FloatMode mode(flush);
        for (const ZoneStep& z : edge_zones()) {
            for (int n = 1; n <= 10; ++n) {
                // Every class in every slot of a zone of n classes, the other slots from the list too.
                for (int shift = 0; shift < m; ++shift) {
                    ZoneRows r(n);
                    for (int c = 0; c < n; ++c) r.put(c, classes[(shift + c) % m]);
                    ASSERT_EQ(difference(r, n, z, flush), "") << "n " << n << " shift " << shift << " flush " << flush;
                }
            }
        }
    }
}

// A value from a mixture: mostly the ordinary range of the quantity, sometimes a value at an
// edge of the rules or of the number format.
class ValueDraw {
public:
    explicit ValueDraw(std::uint32_t seed) : gen_(seed) {}

    float operator()(float lo, float hi) {
        const int kind = percent();
        if (kind < 70) return std::uniform_real_distribution<float>(lo, hi)(gen_);
        switch (kind % 15) {
            case 0: return 0.0f;
            case 1: return -0.0f;
            case 2: return 1e-5f;
            case 3: return std::nextafter(1e-5f, 1.0f);
            case 4: return std::nextafter(1e-5f, 0.0f);
            case 5: return kDenormal;
            case 6: return -kDenormal;
            case 7: return kNaN;
            case 8: return std::bit_cast<float>(0xFFC00123u);  // a NaN with a payload and sign
            case 9: return kInf;
            case 10: return -kInf;
            case 11: return 1e30f;
            case 12: return -std::uniform_real_distribution<float>(lo, hi)(gen_);
            case 13: return std::uniform_real_distribution<float>(0.0f, 2e-5f)(gen_);
            default: return std::bit_cast<float>(static_cast<std::uint32_t>(gen_()));
        }
    }

    // An ordinary pack: frozen part within the water equivalent, liquid within its capacity or
    // a cold content, the density of water equivalent and depth.
    ClassInput pack(bool with_new_snow) {
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        const float frozen = 1500.0f * u(gen_) * u(gen_);
        const float liquid = (u(gen_) < 0.4f ? -20.0f : 0.15f) * frozen * u(gen_);
        const float swe = frozen + std::max(liquid, 0.0f);
        const float density = 0.1f + 0.4f * u(gen_);
        const float depth = swe / density;
        return {swe, depth, density, liquid, frozen, with_new_snow ? 40.0f * u(gen_) : 0.0f};
    }

    int percent() { return std::uniform_int_distribution<int>(0, 99)(gen_); }

private:
    std::mt19937 gen_;
};

TEST(SnowClassesSideBySide, RandomClassesGiveTheBitsOfTheOneClassStep) {
    ValueDraw draw(20261212u);
    for (const bool flush : {false, true}) {
        const FloatMode mode(flush);
        for (int zone = 0; zone < 20000; ++zone) {
            const SnowPackParameters par{draw(0.0f, 1.0f), draw(0.3f, 0.6f), draw(0.0f, 0.2f), draw(0.0f, 1.0f),
                                         draw(0.0f, 3.0f)};
            const bool deep = draw.percent() < 40;
            ZoneStep z = make_zone(draw(0.0f, 40.0f), draw(0.0f, 80.0f), deep, draw(0.0f, 3.0f), draw(0.0f, 30.0f),
                                   draw(-15.0f, 15.0f), draw.percent() < 50 ? 1.0f : 24.0f, par);
            z.snowfall = draw.percent() < 70;
            z.depth_per_snow = draw(2.0f, 20.0f);
            const int n = 1 + zone % 10;
            ZoneRows r(n);
            for (int c = 0; c < n; ++c) {
                const int kind = draw.percent();
                if (kind < 50) {
                    r.put(c, draw.pack(kind < 25));
                } else {
                    r.put(c, ClassInput{draw(0.0f, 2000.0f), draw(0.0f, 5000.0f), draw(0.0f, 0.6f),
                                        draw(-50.0f, 50.0f), draw(0.0f, 2000.0f), draw(0.0f, 40.0f)});
                }
            }
            ASSERT_EQ(difference(r, n, z, flush), "") << "zone " << zone << " n " << n << " flush " << flush;
        }
    }
}

// The empty classes are reported for the zone's classes only, and their values become zeros.
TEST(SnowClassesSideBySide, EmptyClassesAreClearedAndReported) {
    const ZoneStep z = make_zone(2.0f, 0.0f, false, 0.0f, 1.0f, 1.0f, 24.0f, kParameters);
    for (int n = 1; n <= 10; ++n) {
        ZoneRows r(n);
        unsigned expected = 0;
        for (int c = 0; c < n; ++c) {
            if (c % 3 == 1) {
                r.put(c, ClassInput{100.0f, 400.0f, 0.25f, 0.0f, 100.0f, 0.0f});
            } else {
                // Empty, with leftovers below the limit that must not survive.
                r.put(c, ClassInput{1e-6f, 3.0f, 0.2f, -1.0f, 1e-6f, 0.0f});
                expected |= 1u << c;
            }
        }
        SnowClassParts parts;
        const unsigned empty = step_snow_classes(r.rows(z), n, z.zm, z.in, z.par, z.f, parts);
        EXPECT_EQ(empty, expected) << n;
        for (int c = 0; c < n; ++c) {
            const bool is_empty = (expected >> c) & 1u;
            EXPECT_EQ(r.row[1][c] == 0.0f && r.row[3][c] == 0.0f && r.row[0][c] == 0.0f, is_empty) << n << " " << c;
            EXPECT_EQ(parts.part[c][kPartCover], is_empty ? 0.0f : 1.0f) << n << " " << c;
        }
    }
}

}  // namespace
}  // namespace talven
