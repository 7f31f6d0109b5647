#pragma once
// One indexed-array type for all model data: declared lower and upper bound per dimension,
// contiguous storage, last index fastest (so the zones of one subbasin lie side by side).
// Every element starts at zero. Indices are checked only when TALVEN_CHECK_BOUNDS is defined.
//
// Arrays of numbers take their storage from allocate_zeroed: a large block comes as fresh zero
// pages from the system, which are given memory only when first written, so the parts of a
// fixed-capacity array that a basin never uses cost neither memory nor the time of a fill. Other
// element types are value-initialised.
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <new>
#include <type_traits>
#include <utility>

#include "control/zero_pages.hpp"

namespace talven {

struct Bounds {
    int lo;
    int hi;
};

template <class T, int R>
class IndexedArray {
public:
    IndexedArray() = default;
    template <class... B>
    explicit IndexedArray(B... bounds) { allocate(bounds...); }
    ~IndexedArray() { release(); }

    IndexedArray(const IndexedArray& other)
        : lo_(other.lo_), ext_(other.ext_), stride_(other.stride_), offset_(other.offset_) {
        create(other.size_);
        std::copy(other.data_, other.data_ + other.size_, data_);
    }
    IndexedArray(IndexedArray&& other) noexcept { take(other); }
    IndexedArray& operator=(const IndexedArray& other) {
        if (this != &other) {
            IndexedArray copy(other);
            release();
            take(copy);
        }
        return *this;
    }
    IndexedArray& operator=(IndexedArray&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }

    // Creates the storage with the given bounds, every element zero.
    template <class... B>
    void allocate(B... bounds) {
        static_assert(sizeof...(B) == R, "one bound per dimension");
        std::array<Bounds, R> b{bounds...};
        std::size_t n = 1;
        for (int d = R - 1; d >= 0; --d) {
            lo_[d] = b[d].lo;
            ext_[d] = b[d].hi - b[d].lo + 1;
            stride_[d] = static_cast<std::ptrdiff_t>(n);
            n *= static_cast<std::size_t>(ext_[d] > 0 ? ext_[d] : 0);
        }
        offset_ = 0;
        for (int d = 0; d < R; ++d) offset_ += stride_[d] * lo_[d];
        release();
        create(n);
    }

    template <class... I>
    T& operator()(I... idx) {
        return data_[position(idx...)];
    }
    template <class... I>
    const T& operator()(I... idx) const {
        return data_[position(idx...)];
    }

    bool allocated() const { return size_ != 0; }
    std::size_t size() const { return size_; }
    int lower(int d = 0) const { return lo_[d]; }
    int upper(int d = 0) const { return lo_[d] + ext_[d] - 1; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    // Sets every element to v (for work arrays that a routine owns and resets itself).
    void fill(const T& v) { std::fill(data_, data_ + size_, v); }

private:
    // Numbers whose zero is all bits zero come zeroed from the system without being written.
    static constexpr bool kZeroPages = std::is_trivial_v<T>;

    // Storage for n elements, every one zero (or value-initialised); std::bad_alloc when the
    // system has no memory for it.
    void create(std::size_t n) {
        if (n == 0) return;
        if constexpr (kZeroPages) {
            data_ = static_cast<T*>(allocate_zeroed(n * sizeof(T)));
            if (data_ == nullptr) throw std::bad_alloc();
        } else {
            data_ = new T[n]();
        }
        size_ = n;
    }
    void release() {
        if constexpr (kZeroPages) {
            release_zeroed(data_, size_ * sizeof(T));
        } else {
            delete[] data_;
        }
        data_ = nullptr;
        size_ = 0;
    }
    void take(IndexedArray& other) {
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        lo_ = other.lo_;
        ext_ = other.ext_;
        stride_ = other.stride_;
        offset_ = other.offset_;
    }

    template <class... I>
    std::size_t position(I... idx) const {
        static_assert(sizeof...(I) == R, "one index per dimension");
        const int ix[R] = {static_cast<int>(idx)...};
        std::ptrdiff_t p = -offset_;
        for (int d = 0; d < R; ++d) {
#ifdef TALVEN_CHECK_BOUNDS
            if (ix[d] < lo_[d] || ix[d] >= lo_[d] + ext_[d]) {
                std::fprintf(stderr, "index %d of dimension %d outside %d:%d\n", ix[d], d + 1, lo_[d],
                             lo_[d] + ext_[d] - 1);
                std::abort();
            }
#endif
            // The last index runs fastest: its stride is 1 in every allocated array.
            p += d == R - 1 ? static_cast<std::ptrdiff_t>(ix[d]) : stride_[d] * ix[d];
        }
        return static_cast<std::size_t>(p);
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::array<int, R> lo_{};
    std::array<int, R> ext_{};
    std::array<std::ptrdiff_t, R> stride_{};
    std::ptrdiff_t offset_ = 0;
};

template <class T>
using Array1 = IndexedArray<T, 1>;
template <class T>
using Array2 = IndexedArray<T, 2>;
template <class T>
using Array3 = IndexedArray<T, 3>;
template <class T>
using Array4 = IndexedArray<T, 4>;

}  // namespace talven
