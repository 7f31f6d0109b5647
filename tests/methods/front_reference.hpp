#pragma once
// A brute-force reference for the Pareto archive: the sets that stay after a sequence of
// insertions, found by comparing every pair.
#include <cmath>
#include <vector>

namespace talven::test {

using Objectives = std::vector<float>;

// a covers b: a is no worse in every objective, a NaN being worse than any number and equal to
// another NaN.
inline bool reference_covers(const Objectives& a, const Objectives& b) {
    for (std::size_t k = 0; k < a.size(); ++k) {
        const bool no_worse = std::isnan(b[k]) || (!std::isnan(a[k]) && a[k] <= b[k]);
        if (!no_worse) return false;
    }
    return true;
}

// Positions of the sets that stay: those no set covers without being covered back, and of
// equal sets only the latest; in the order in which they came.
inline std::vector<int> reference_front(const std::vector<Objectives>& points) {
    std::vector<int> out;
    for (std::size_t p = 0; p < points.size(); ++p) {
        bool stays = true;
        for (std::size_t q = 0; q < points.size() && stays; ++q) {
            if (q == p || !reference_covers(points[q], points[p])) continue;
            const bool equal = reference_covers(points[p], points[q]);
            if (!equal || q > p) stays = false;
        }
        if (stays) out.push_back(static_cast<int>(p));
    }
    return out;
}

}  // namespace talven::test
