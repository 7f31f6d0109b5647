#pragma once
// The entries of one zone in the program-wide arrays, for the routines of the zone chain, the snow
// and glacier routines and the routing.
//
// Every zone array (NB 1:MAXNB, IZ 1:MAXIZ) has the same shape, so zone (NB, IZ) lies at one
// position in all of them; the routing arrays (NB 1:MAXNB, IZ 1:MAXZONE) are wider and hold it at
// a position of their own; every vector of MAXZONE entries (zone parameters by zone number NZ,
// the flat zone list by entry k, the diverted discharge by target zone) holds entry n at one
// position too. A routine finds these positions once and then reaches each entry with one load
// of the array's storage, instead of repeating the index arithmetic of the indexed array (stride
// and offset loaded, multiplied and added) at every access, and again after every call to a
// mathematical function, which may for all the compiler knows have changed them.
//
// With TALVEN_CHECK_BOUNDS every access is checked against the indexed access of the same array:
// the indices must lie within its bounds and the entry must be the one at the shared position.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "control/indexed_array.hpp"
#include "control/model_data.hpp"

namespace talven {

// Entry (NB, IZ) of the two-dimensional arrays whose second index runs 1..WIDTH.
template <int WIDTH>
class ArrayPosition2 {
public:
    ArrayPosition2(int NB, int IZ)
        : NB_(NB),
          IZ_(IZ),
          at_(static_cast<std::size_t>(NB - 1) * static_cast<std::size_t>(WIDTH) + static_cast<std::size_t>(IZ - 1)) {}

    int NB() const { return NB_; }
    int IZ() const { return IZ_; }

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
            std::fprintf(stderr, "zone (%d, %d) of an array of another shape\n", NB_, IZ_);
            std::abort();
        }
#endif
        return p;
    }

    int NB_;
    int IZ_;
    std::size_t at_;
};

// Zone (NB, IZ) in the zone arrays.
using ZoneRow = ArrayPosition2<MAXIZ>;

// Zone (NB, IZ) in the routing arrays (BW4ZON_B, QAB4ZON_T, QZU4ZON_T, QZU4ZONSTART_T,
// QZU4ZONEND_T, QABOLD).
using RoutingRow = ArrayPosition2<MAXZONE>;

// Entry n of the vectors of MAXZONE entries, for reading and writing (the routing switches off
// inconsistent diversion settings of a zone and books what a zone receives by diversion).
class ZoneVectorRow {
public:
    explicit ZoneVectorRow(int n) : n_(n), at_(static_cast<std::size_t>(n - 1)) {}

    int NZ() const { return n_; }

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
            std::fprintf(stderr, "entry %d of a vector of another shape\n", n_);
            std::abort();
        }
#endif
        return p;
    }

    int n_;
    std::size_t at_;
};

// Zone NZ in the zone parameter vectors.
using ZoneParameterRow = ZoneVectorRow;

// The classes of zone (NB, IZ) in the class arrays. Every class array (NB 1:MAXNB, IZ 1:MAXIZ,
// k 1:MAXKL) has the same shape, so the zone's row begins at one position in all of them; class
// k lies at index k - 1 of the row. With TALVEN_CHECK_BOUNDS the row is checked against the
// indexed access of class 1.
class ClassRow {
public:
    ClassRow(int NB, int IZ)
        : NB_(NB),
          IZ_(IZ),
          at_((static_cast<std::size_t>(NB - 1) * static_cast<std::size_t>(MAXIZ) + static_cast<std::size_t>(IZ - 1)) *
              static_cast<std::size_t>(MAXKL)) {}

    float* operator()(Array3<float>& a) const {
        float* const p = a.data() + at_;
#ifdef TALVEN_CHECK_BOUNDS
        if (&a(NB_, IZ_, 1) != p) {
            std::fprintf(stderr, "zone (%d, %d) of a class array of another shape\n", NB_, IZ_);
            std::abort();
        }
#endif
        return p;
    }

private:
    int NB_;
    int IZ_;
    std::size_t at_;
};

}  // namespace talven
