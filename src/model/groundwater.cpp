#include "model/groundwater.hpp"

#include <cmath>
#include <cstdint>
#include <mutex>

#include "basin/zone_parameters.hpp"
#include "control/console.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "control/stop.hpp"
#include "control/time_units.hpp"
#include "control/zone_positions.hpp"
#include "model/kept_exp.hpp"

namespace talven {

namespace {

// Most sub-steps (regime switches) one step may take before the integration counts as failed.
constexpr int MAX_SUBSTEPS = 1000;
// A storage this close to the base-flow cap counts as at the cap.
constexpr float CAP_TOLERANCE = 1e-4f;
// Shift of a storage beside a threshold at a switch of zero length (not booked in any flux).
constexpr float NUDGE = 0.001f;

// Serialises the failure reports of worker threads: the first one reports and ends the program,
// later ones wait here until it has ended.
std::mutex& failure_lock() {
    static std::mutex m;
    return m;
}

// The end of a search without a solution: `n` is the number of the trial reported, whose time `t`
// gives the storage `w3`.
[[noreturn]] void stop_no_solution(int NB, int IZ, int ND, int n, float t, float w3, float target) {
    failure_lock().lock();
    free_line("ERROR: Cannot find solution for ingwflow.");
    free_line("NB, IZ, ND:", static_cast<std::int32_t>(NB), static_cast<std::int32_t>(IZ),
              static_cast<std::int32_t>(ND));
    free_line("N, T, BW3, PEX3:", static_cast<std::int32_t>(n), t, w3, target);
    OutputFile file;
    if (file.open(output_path(GROUNDWATER_REPORT_NAME), false, record_write_failure)) {
        file.line("ERROR: Cannot find solution for ingwflow.");
        file.line("");
        file.close();
    }
    wait_for_enter();
    stop_program(1);
}

[[noreturn]] void stop_no_regime(int NB, int IZ, int ND, float W2, float W3, float H2, float PEX2, float C3) {
    failure_lock().lock();
    free_line("ERROR: cannot determine case of ingwflow.");
    free_line("NB, IZ, ND, case_nd-1: ", static_cast<std::int32_t>(NB), static_cast<std::int32_t>(IZ),
              static_cast<std::int32_t>(ND));
    free_line(W2, W3, W2, W3, H2, PEX2, C3);
    free_line(ETAIZON_B(NB, IZ));
    free_line(static_cast<std::int32_t>(NHOUR(ND)), static_cast<std::int32_t>(NDAY(ND)),
              static_cast<std::int32_t>(NMONTH(ND)), static_cast<std::int32_t>(NYEAR(ND)));
    wait_for_enter();
    stop_program(1);
}

// A result that is negative or not a number is stored as 0.
inline float non_negative(float v) { return v > 0.0f ? v : 0.0f; }

// Values of one zone and step shared by all regimes.
// The exponentials of the percolation and base-flow responses of regimes 1 and 2 that a zone asked
// for last (at the same step length and parameters they repeat step after step).
struct ZoneKeptExps {
    KeptExp percolation1, base_flow1, percolation2, base_flow2;
};
Array2<ZoneKeptExps> KEPT_EXP_GW{Bounds{1, MAXNB}, Bounds{1, MAXIZ}};

struct Reservoirs {
    ZoneKeptExps* kept;  // the zone's kept exponentials
    float q;     // inflow rate into the interflow reservoir (mm/h)
    float T;     // effective percolation time constant (h)
    float H2;    // threshold storage of interflow
    float PEX2;  // capacity of the interflow reservoir
    float TAB2;  // interflow time constant (h)
    float TAB3;  // base-flow time constant (h)
    float C3;    // storage cap of the base-flow reservoir
    float r3;    // base flow at the cap (mm/h)
    int NB, IZ, ND;
};

// Outcome of one sub-step: its length, the storages at its end, the flux volumes and the regime
// that follows (0 when the sub-step ran to the end of the step).
struct SubStep {
    double dt;
    float W2;
    float W3;
    double interflow = 0.0;
    double perc = 0.0;
    double excess = 0.0;
    double base = 0.0;
    int next = 0;
};

// Takes a switch found at time t when it comes strictly before the current end of the sub-step.
inline bool earlier(SubStep& s, float t, int next) {
    if (t < s.dt) {
        s.dt = t;
        s.next = next;
        return true;
    }
    return false;
}

// Could the base-flow reservoir reach its cap within dt if the whole inflow and the interflow
// storage went into it?
inline bool may_reach_cap(const Reservoirs& z, float W2, float W3, double dt) {
    return dt > 0.0 && (z.q - W3 / z.TAB3) * dt + W2 > z.C3 - W3;
}

// Crossing of the cap within the sub-step for regimes 1 and 2; true when it comes first.
bool reaches_cap(const Reservoirs& z, SubStep& s, double a, float c, float H, float TA, float W2, float W3,
                 int next) {
    if (!may_reach_cap(z, W2, W3, s.dt)) return false;
    const float t0 = static_cast<float>(s.dt);
    float tc = t0;
    solve_ingwflow_crossing(tc, a, 1.0 / static_cast<double>(z.TAB3), c, H, TA, z.C3, W2, W3, z.q, z.NB, z.IZ,
                            z.ND);
    if (tc < t0) {
        s.dt = tc;
        s.next = next;
        return true;
    }
    return false;
}

// Regime 1: both reservoirs below their limits, no interflow. The interflow reservoir percolates
// W2/T, the base-flow reservoir drains W3/TAB3.
SubStep regime1(const Reservoirs& z, float W2, float W3, double tau) {
    SubStep s{tau, W2, W3};
    const double a = 1.0 / static_cast<double>(z.T);
    const float h2_rate = z.H2 / z.T;
    if (z.q > h2_rate) {  // rises to the interflow threshold
        const float arg = (z.q - W2 / z.T) / (z.q - h2_rate);
        if (arg > 0.0f) earlier(s, static_cast<float>(z.T * std::log(static_cast<double>(arg))), 2);
    }
    const bool capped = reaches_cap(z, s, a, 1.0f, 0.0f, 1.0f, W2, W3, 4);
    const double F = z.kept->percolation1(-a * s.dt);
    const double G = z.kept->base_flow1(-s.dt / static_cast<double>(z.TAB3));
    const float w2_free = static_cast<float>(W2 * F + z.q * z.T * (1.0 - F));
    if (capped) {
        s.W2 = w2_free;
        s.W3 = z.C3;
    } else {
        s.W2 = (s.next == 2) ? z.H2 + NUDGE : w2_free;
        if (s.dt != 0.0) {
            const double V = z.q * (s.dt - z.T * (1.0 - F)) + W2 * (1.0 - F);
            s.W3 = static_cast<float>(W3 * G + z.TAB3 * (1.0 - G) * V / s.dt);
        }
    }
    s.perc = z.q * s.dt + W2 - s.W2;
    s.base = s.perc + W3 - s.W3;
    return s;
}

// Regime 2: interflow (W2 - H2)/TAB2 and percolation W2/T; the base-flow reservoir below its cap.
SubStep regime2(const Reservoirs& z, float W2, float W3, double tau) {
    SubStep s{tau, W2, W3};
    const double a = 1.0 / static_cast<double>(z.T) + 1.0 / static_cast<double>(z.TAB2);
    const float c = 1.0f / ((1.0f / z.TAB2) * z.T + 1.0f);  // share of the outflow that percolates
    const float qh = z.q + z.H2 / z.TAB2;
    const float S = static_cast<float>(qh / a);  // storage the reservoir tends to
    if (z.H2 / z.T > z.q) {                       // falls to the threshold
        const double arg = (qh - z.H2 * a) / (qh - W2 * a);
        if (arg > 0.0) earlier(s, static_cast<float>(-std::log(arg) / a), 1);
    }
    if (z.q > (z.PEX2 - z.H2) / z.TAB2 + z.PEX2 / z.T) {  // rises to the capacity
        const float arg = (W2 - S) / (z.PEX2 - S);
        if (arg > 0.0f) earlier(s, static_cast<float>(std::log(static_cast<double>(arg)) / a), 3);
    }
    const bool capped = reaches_cap(z, s, a, c, z.H2, z.TAB2, W2, W3, 5);
    const double F = z.kept->percolation2(-a * s.dt);
    const double G = z.kept->base_flow2(-s.dt / static_cast<double>(z.TAB3));
    const float w2_free = static_cast<float>(W2 * F + (1.0 - F) * S);
    const double V = c * ((qh * (s.dt - (1.0 - F) / a)) + W2 * (1.0 - F));  // percolation volume
    if (capped) {
        s.W2 = w2_free;
        s.W3 = z.C3;
    } else {
        s.W2 = (s.next == 1) ? z.H2 : (s.next == 3) ? z.PEX2 : w2_free;
        if (s.dt != 0.0) s.W3 = static_cast<float>(W3 * G + z.TAB3 * (1.0 - G) * V / s.dt);
    }
    s.perc = V;
    s.interflow = z.q * s.dt + W2 - s.W2 - V;
    s.base = V + W3 - s.W3;
    return s;
}

// Regime 3: the interflow reservoir held full; the rest of the inflow leaves as excess.
SubStep regime3(const Reservoirs& z, float W3, double tau) {
    SubStep s{tau, z.PEX2, W3};
    const float p = z.PEX2 / z.T;
    const float i = (z.PEX2 - z.H2) / z.TAB2;
    if (p + i > z.q) {  // the inflow cannot keep it full
        s.dt = 0.0;
        s.next = 2;
        s.W2 = z.PEX2 - NUDGE;
    } else {
        bool capped = false;
        if (p > z.r3) {  // the base-flow reservoir rises to its cap
            const float arg = (p - W3 / z.TAB3) / (p - z.r3);
            if (arg > 0.0f) capped = earlier(s, static_cast<float>(z.TAB3 * std::log(static_cast<double>(arg))), 6);
        }
        if (capped) {
            s.W3 = z.C3;
        } else {
            s.W3 = static_cast<float>(z.TAB3 * p + (W3 - z.TAB3 * p) * std::exp(-s.dt / static_cast<double>(z.TAB3)));
        }
    }
    s.interflow = i * s.dt;
    s.perc = p * s.dt;
    s.excess = z.q * s.dt - (s.interflow + s.perc);
    s.base = s.perc + W3 - s.W3;
    return s;
}

// Regime 4: the base-flow reservoir held at its cap, percolation r3, no interflow.
SubStep regime4(const Reservoirs& z, float W2, double tau) {
    SubStep s{tau, W2, z.C3};
    if (z.r3 > W2 / z.T) {  // percolation capacity below the base flow: leaves the cap at once
        s.dt = 0.0;
        s.next = 1;
    } else if (z.r3 > z.q) {  // W2/T falls to r3
        earlier(s, (z.C3 * z.T / z.TAB3 - W2) / (z.q - z.r3), 1);
    }
    bool at_threshold = false;
    if (z.q > z.r3) at_threshold = earlier(s, (z.H2 - W2) / (z.q - z.r3), 5);
    s.W2 = at_threshold ? z.H2 + NUDGE : static_cast<float>(W2 + (z.q - z.r3) * s.dt);
    s.W3 = (s.next == 1) ? z.C3 - NUDGE : z.C3;
    s.perc = z.q * s.dt + W2 - s.W2;
    s.base = s.perc;
    return s;
}

// Regime 5: the base-flow reservoir held at its cap, interflow (W2 - H2)/TAB2, percolation r3.
SubStep regime5(const Reservoirs& z, float W2, double tau) {
    SubStep s{tau, W2, z.C3};
    const float Wr = z.C3 * z.T / z.TAB3;  // storage at which W2/T equals r3
    const float X = (W2 - z.H2) + (z.r3 - z.q) * z.TAB2;
    auto log_time = [&](float denominator) {
        return static_cast<float>(z.TAB2 * std::log(static_cast<double>(X / denominator)));
    };
    if (z.r3 > W2 / z.T) {
        s.dt = 0.0;
        s.next = 2;
    } else if ((Wr - z.H2) / z.TAB2 + z.r3 > z.q) {  // falls to Wr
        const float d = (z.r3 - z.q) * z.TAB2 + (Wr - z.H2);
        if (X / d > 0.0f) earlier(s, log_time(d), 2);
    }
    if (z.r3 > z.q) {  // falls to the threshold
        const float d = (z.r3 - z.q) * z.TAB2;
        if (X / d > 0.0f) earlier(s, log_time(d), 4);
    }
    if (z.q > (z.PEX2 - z.H2) / z.TAB2 + z.r3) {  // rises to the capacity
        const float d = (z.PEX2 - z.H2) + (z.r3 - z.q) * z.TAB2;
        if (X / d > 0.0f) earlier(s, log_time(d), 6);
    }
    if (s.next == 4) {
        s.W2 = z.H2;
    } else if (s.next == 6) {
        s.W2 = z.PEX2;
    } else {
        const double E = std::exp(-s.dt / static_cast<double>(z.TAB2));
        s.W2 = static_cast<float>(W2 * E + (1.0 - E) * z.TAB2 * (z.H2 / z.TAB2 + z.q - z.r3));
    }
    s.W3 = (s.next == 2) ? z.C3 - NUDGE : z.C3;
    s.perc = z.r3 * s.dt;
    s.base = s.perc;
    s.interflow = z.q * s.dt - z.r3 * s.dt + W2 - s.W2;
    return s;
}

// Regime 6: both reservoirs held at their limits.
SubStep regime6(const Reservoirs& z, double tau) {
    SubStep s{tau, z.PEX2, z.C3};
    if (z.r3 > z.PEX2 / z.T) {
        s.dt = 0.0;
        s.next = 3;
        s.W3 = z.C3 - NUDGE;
    } else if ((z.PEX2 - z.H2) / z.TAB2 + z.r3 > z.q) {
        s.dt = 0.0;
        s.next = 5;
        s.W2 = z.PEX2 - NUDGE;
    }
    s.interflow = (z.PEX2 - z.H2) / z.TAB2 * s.dt;
    s.perc = z.r3 * s.dt;
    s.base = s.perc;
    s.excess = z.q * s.dt - (s.interflow + s.perc);
    return s;
}

// Regime of the storages at the start of a step; 0 when none applies (a value not a number).
int select_regime(const Reservoirs& z, float W2, float W3) {
    const bool capped = W3 >= z.C3;
    const bool below = W3 < z.C3;
    if (capped && W2 >= z.PEX2) return 6;
    if (capped && z.H2 < W2 && W2 < z.PEX2) return 5;
    if (capped && W2 <= z.H2) return 4;
    if (below && W2 >= z.PEX2) return 3;
    if (below && z.H2 < W2 && W2 < z.PEX2) return 2;
    if (below && W2 <= z.H2) return 1;
    return 0;
}

// Adds a flux volume of a sub-step to its 32-bit sum.
inline void add(float& sum, double v) { sum = static_cast<float>(sum + v); }

}  // namespace

void solve_ingwflow_crossing(float& t, double a, double b, float c, float H, float TA, float target, float W2,
                             float W3, float q, int NB, int IZ, int ND) {
    const float h = target;
    if (std::fabs(W3 - h) < 0.0001f) {
        t = 0.0f;
        return;
    }
    const double t0 = t;
    if (!(t0 > 0.0)) return;  // no time to reach it
    const float inflow = q + H / TA;
    auto f = [&](double x) {
        const double F = std::exp(-a * x);
        const double G = std::exp(-b * x);
        return W3 * G + (1.0 - G) / (b * x) * c * (inflow * (x - (1.0 - F) / a) + W2 * (1.0 - F));
    };
    double lo = 0.0, f_lo = W3;
    double hi = t0, f_hi = 0.0;
    double A = t0;
    int false_position_steps = 0;
    for (int j = 0;; ++j) {
        const double L = f(A);
        if (j == 100) stop_no_solution(NB, IZ, ND, j + 1, static_cast<float>(A), static_cast<float>(L), h);
        if (j == 0 && L <= h) {
            t = static_cast<float>(t0);  // stays at or below the target for the whole sub-step
            return;
        }
        const double tolerance = j < 20 ? 0.001 : (j < 50 ? 0.01 : 0.1);
        if (std::fabs(L - h) < tolerance) {
            t = static_cast<float>(A);
            return;
        }
        if (L > h) {
            hi = A;
            f_hi = L;
        } else {
            lo = A;
            f_lo = L;
        }
        if (false_position_steps < 3) {
            A = lo + (h - f_lo) * (hi - lo) / (f_hi - f_lo);
            ++false_position_steps;
        } else {
            A = (lo + hi) / 2.0;
            false_position_steps = 0;
        }
    }
}

void compute_groundwater_flow(int NB, int IZ, int ND) {
    const ZoneRow zone(NB, IZ);
    const float qvs1 = zone(QVS1ZON_B);
    if (zone(WATERBODY_B) == 1) {
        // A water body passes its whole inflow on as excess; its storages are not touched.
        zone(QAB2ZON_B) = 0.0f;
        zone(QVS2ZON_B) = 0.0f;
        zone(QEX2ZON_B) = qvs1;
        zone(QAB3ZON_B) = 0.0f;
        return;
    }

    const ZoneParameterRow zp(zone(NZ_B));
    const float rdt = RDT(ND);
    const float tvs2 = zp(TVS2_B);
    Reservoirs z;
    z.kept = &zone(KEPT_EXP_GW);
    z.q = qvs1 / rdt;
    // Frozen soil (0 degrees C included) slows percolation a thousandfold.
    z.T = (tvs2 > 0.00001f && zone(TSOILZON_B) <= 0.0f) ? tvs2 * 1000.0f : tvs2;
    z.H2 = zp(H2_B);
    z.PEX2 = zp(PEX2_B);
    z.TAB2 = zp(TAB2_B);
    z.TAB3 = zp(TAB3_B);
    z.C3 = (zp(PEX3_B) * DAYS_PER_HOUR) * z.TAB3;
    z.r3 = z.C3 / z.TAB3;
    z.NB = NB;
    z.IZ = IZ;
    z.ND = ND;

    float W2 = zone(BW2ZON_B);
    float W3 = zone(BW3ZON_B);
    float interflow = 0.0f, perc = 0.0f, excess = 0.0f, base = 0.0f;
    const double step = rdt;

    if (z.T <= 0.00001f) {
        // Bypass: the inflow goes straight into the base-flow reservoir.
        const float target = qvs1 * z.TAB3 * (1.0f / rdt);  // storage the reservoir tends to, q TAB3
        double e = 0.0;
        int n = 0;
        do {
            if (++n > MAX_SUBSTEPS) stop_no_solution(NB, IZ, ND, n, static_cast<float>(step - e), W3, z.C3);
            const double tau = step - e;
            bool at_cap = true;
            if (W3 < z.C3 - CAP_TOLERANCE || z.q <= z.r3) {
                float t = rdt;
                if (z.q > z.r3) t = z.TAB3 * std::log(std::max((z.q - W3 / z.TAB3) / (z.q - z.r3), 0.0001f));
                // A cap reached after no time at all is a cap reached now.
                if (z.q <= z.r3 || !(t <= 0.0f)) {
                    at_cap = false;
                    const double dt = std::min(static_cast<double>(t), tau);
                    const float w3 = static_cast<float>(target + (W3 - target) * std::exp(-dt / z.TAB3));
                    add(base, z.q * dt + (W3 - w3));
                    e += dt;
                    W3 = w3;
                }
            }
            if (at_cap) {
                // Held at the cap for the rest of the step; what it cannot pass on is excess.
                add(base, z.r3 * tau);
                add(excess, z.q * tau - z.r3 * tau);
                W3 = z.C3;
                e = step;
            }
        } while (e / step < 0.99999);
        perc = qvs1 - excess;
    } else {
        int regime = select_regime(z, W2, W3);
        if (regime == 0) stop_no_regime(NB, IZ, ND, W2, W3, z.H2, z.PEX2, z.C3);
        double e = 0.0;
        int n = 0;
        for (;;) {
            const double tau = step - e;
            if (!(tau > 0.0) || regime == 0) break;
            if (++n > MAX_SUBSTEPS) stop_no_solution(NB, IZ, ND, n, static_cast<float>(tau), W3, z.C3);
            SubStep s;
            switch (regime) {
                case 1: s = regime1(z, W2, W3, tau); break;
                case 2: s = regime2(z, W2, W3, tau); break;
                case 3: s = regime3(z, W3, tau); break;
                case 4: s = regime4(z, W2, tau); break;
                case 5: s = regime5(z, W2, tau); break;
                default: s = regime6(z, tau); break;
            }
            add(interflow, s.interflow);
            add(perc, s.perc);
            add(excess, s.excess);
            add(base, s.base);
            e += s.dt;
            W2 = s.W2;
            W3 = s.W3;
            regime = s.next;
        }
    }

    zone(BW2ZON_B) = non_negative(W2);
    zone(BW3ZON_B) = non_negative(W3);
    zone(QAB2ZON_B) = non_negative(interflow);
    zone(QVS2ZON_B) = non_negative(perc);
    zone(QEX2ZON_B) = non_negative(excess);
    zone(QAB3ZON_B) = non_negative(base);
}

}  // namespace talven
