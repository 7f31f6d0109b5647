#pragma once
// The entries of one zone in the routing arrays, for the serial work after the zones of a step.
//
// The routing arrays (NB 1:MAXNB, IZ 1:MAXZONE) are wider than the zone arrays (IZ 1:MAXIZ), so
// zone (NB, IZ) lies at a position of its own in them: RoutingRow finds it once, and ZoneRow
// (model/zone_row.hpp) serves the zone arrays. The vectors of MAXZONE entries (zone parameters by
// zone number NZ, the flat zone list by entry k, the diverted discharge by target zone) hold entry n
// at one position too; ZoneVectorRow reaches it, also for writing, since the routing switches off
// inconsistent diversion settings of a zone and books what a zone receives by diversion.
//
// With TALVEN_CHECK_BOUNDS every access is checked against the indexed access of the same array:
// the indices must lie within its bounds and the entry must be the one at the row's position.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "control/indexed_array.hpp"
#include "control/model_data.hpp"

namespace talven {

// Zone (NB, IZ) in the routing arrays (BW4ZON_B, QAB4ZON_T, QZU4ZON_T, QZU4ZONSTART_T,
// QZU4ZONEND_T, QABOLD).
class RoutingRow {
public:
    RoutingRow(int NB, int IZ)
        : NB_(NB),
          IZ_(IZ),
          at_(static_cast<std::size_t>(NB - 1) * static_cast<std::size_t>(MAXZONE) +
              static_cast<std::size_t>(IZ - 1)) {}

    template <class T>
    T& operator()(Array2<T>& a) const {
        return *entry(a);
    }
    template <class T>
    const T& operator()(const Array2<T>& a) const {
        return *entry(a);
    }

private:
    template <class A>
    auto entry(A& a) const -> decltype(a.data()) {
        auto* p = a.data() + at_;
#ifdef TALVEN_CHECK_BOUNDS
        if (&a(NB_, IZ_) != p) {
            std::fprintf(stderr, "zone (%d, %d) of a routing array of another shape\n", NB_, IZ_);
            std::abort();
        }
#endif
        return p;
    }

    int NB_;
    int IZ_;
    std::size_t at_;
};

// Entry n of the vectors of MAXZONE entries.
class ZoneVectorRow {
public:
    explicit ZoneVectorRow(int n) : n_(n), at_(static_cast<std::size_t>(n - 1)) {}

    template <class T>
    T& operator()(Array1<T>& v) const {
        return *entry(v);
    }
    template <class T>
    const T& operator()(const Array1<T>& v) const {
        return *entry(v);
    }

private:
    template <class A>
    auto entry(A& v) const -> decltype(v.data()) {
        auto* p = v.data() + at_;
#ifdef TALVEN_CHECK_BOUNDS
        if (&v(n_) != p) {
            std::fprintf(stderr, "entry %d of a zone vector of another shape\n", n_);
            std::abort();
        }
#endif
        return p;
    }

    int n_;
    std::size_t at_;
};

}  // namespace talven
