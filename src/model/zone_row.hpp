#pragma once
// The entries of one zone in the program-wide arrays, for the routines of the zone chain.
//
// Every zone array (NB 1:MAXNB, IZ 1:MAXIZ) has the same shape, so zone (NB, IZ) lies at one
// position in all of them; every zone parameter vector (NZ 1:MAXZONE) holds zone NZ at one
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
#include "model/month_slices.hpp"

namespace talven {

// Zone (NB, IZ) in the zone arrays.
class ZoneRow {
public:
    ZoneRow(int NB, int IZ)
        : NB_(NB),
          IZ_(IZ),
          at_(static_cast<std::size_t>(NB - 1) * static_cast<std::size_t>(MAXIZ) + static_cast<std::size_t>(IZ - 1)) {}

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

    // Value of month NM of a monthly zone parameter: from the month's slice when the slices hold
    // NM (the rule of month_value), else from the monthly array itself.
    float month(const Array2<float>& slice, const Array3<float>& monthly, int NM) const {
        return SLICE_MONTH == NM ? *entry(slice) : monthly(NB_, IZ_, NM);
    }

private:
    template <class A>
    auto entry(A& a) const -> decltype(a.data()) {
        auto* p = a.data() + at_;
#ifdef TALVEN_CHECK_BOUNDS
        if (&a(NB_, IZ_) != p) {
            std::fprintf(stderr, "zone (%d, %d) of a zone array of another shape\n", NB_, IZ_);
            std::abort();
        }
#endif
        return p;
    }

    int NB_;
    int IZ_;
    std::size_t at_;
};

// Zone NZ in the zone parameter vectors.
class ZoneParameterRow {
public:
    explicit ZoneParameterRow(int NZ) : NZ_(NZ), at_(static_cast<std::size_t>(NZ - 1)) {}

    int NZ() const { return NZ_; }

    template <class T>
    const T& operator()(const Array1<T>& v) const {
        const T* p = v.data() + at_;
#ifdef TALVEN_CHECK_BOUNDS
        if (&v(NZ_) != p) {
            std::fprintf(stderr, "zone %d of a zone parameter vector of another shape\n", NZ_);
            std::abort();
        }
#endif
        return *p;
    }

private:
    int NZ_;
    std::size_t at_;
};

}  // namespace talven
