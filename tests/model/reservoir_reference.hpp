#pragma once
// Independent reference for the interflow and base-flow reservoirs: a fine-step fourth-order
// Runge-Kutta integration in 64 bits of the storage equations of the six flow regimes.
//   interflow reservoir W2: inflow q, interflow max(W2 - H2, 0)/TAB2, percolation W2/T, or r3
//     while the base-flow reservoir sits at its cap; held at PEX2 while the inflow exceeds the
//     outflows, the difference leaving as excess.
//   base-flow reservoir W3: inflow = percolation, outflow W3/TAB3; held at the cap C3 (base flow
//     r3) from the moment it reaches it until the percolation capacity W2/T falls below r3.
// With `bypass` the inflow goes straight into the base-flow reservoir, which at its cap passes on
// r3 and spills the rest as excess while q > r3.
#include <algorithm>
#include <cmath>

namespace talven::test {

struct ReservoirParams {
    double T, TAB2, TAB3, H2, PEX2, C3, r3;
    bool bypass = false;
};

struct ReservoirState {
    double W2, W3;
    bool capped;
};

struct ReservoirFluxes {
    double interflow = 0.0, perc = 0.0, excess = 0.0, base = 0.0;
};

// Integrates one step of length rdt with inflow rate q; adds the step's fluxes to `sum`.
inline void reference_step(const ReservoirParams& p, double q, double rdt, ReservoirState& s,
                           ReservoirFluxes& sum, int substeps = 2000) {
    struct Rates {
        double dW2, dW3, i, perc, ex, base;
    };
    auto rates = [&](double W2, double W3) {
        Rates r{};
        if (p.bypass) {
            r.perc = q;
            if (s.capped) {
                r.ex = q - p.r3;
                r.perc = p.r3;
            }
            r.dW3 = s.capped ? 0.0 : r.perc - W3 / p.TAB3;
            r.base = s.capped ? p.r3 : W3 / p.TAB3;
            return r;
        }
        r.i = std::max(W2 - p.H2, 0.0) / p.TAB2;
        r.perc = s.capped ? p.r3 : W2 / p.T;
        r.dW2 = q - r.i - r.perc;
        if (W2 >= p.PEX2 && r.dW2 > 0.0) {
            r.ex = r.dW2;
            r.dW2 = 0.0;
        }
        r.dW3 = s.capped ? 0.0 : r.perc - W3 / p.TAB3;
        r.base = s.capped ? p.r3 : W3 / p.TAB3;
        return r;
    };
    const double h = rdt / substeps;
    for (int n = 0; n < substeps; ++n) {
        const Rates a = rates(s.W2, s.W3);
        const Rates b = rates(s.W2 + 0.5 * h * a.dW2, s.W3 + 0.5 * h * a.dW3);
        const Rates c = rates(s.W2 + 0.5 * h * b.dW2, s.W3 + 0.5 * h * b.dW3);
        const Rates d = rates(s.W2 + h * c.dW2, s.W3 + h * c.dW3);
        auto mean = [&](double Rates::*m) { return h * (a.*m + 2.0 * b.*m + 2.0 * c.*m + d.*m) / 6.0; };
        s.W2 += mean(&Rates::dW2);
        s.W3 += mean(&Rates::dW3);
        sum.interflow += mean(&Rates::i);
        sum.perc += mean(&Rates::perc);
        sum.excess += mean(&Rates::ex);
        sum.base += mean(&Rates::base);
        if (!p.bypass && s.W2 > p.PEX2) {  // full: the overflow leaves as excess
            sum.excess += s.W2 - p.PEX2;
            s.W2 = p.PEX2;
        }
        if (!s.capped && s.W3 >= p.C3) {  // reaches the cap: the overshoot passes on as base flow
            sum.base += s.W3 - p.C3;
            s.W3 = p.C3;
            s.capped = true;
        }
        const double supply = p.bypass ? q : s.W2 / p.T;
        if (s.capped && supply < p.r3) s.capped = false;  // leaves the cap
    }
}

}  // namespace talven::test
