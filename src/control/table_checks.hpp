#pragma once
// Checks of the program's constant tables, evaluated when the program is built (static_assert).
#include <cstddef>
#include <iterator>

// A check of a table that compares the address of a program-wide variable with another address or
// with none (nullptr). g++ cannot evaluate such a comparison while it compiles with the null-pointer
// checks of the undefined-behaviour sanitizer (it then no longer takes the address of a variable
// for other than 0), as the checked build does beside the address sanitizer: there this check alone
// is left to the release build. A check that compares no addresses is a plain static_assert,
// evaluated by every build.
#if defined(__SANITIZE_ADDRESS__)
#define TALVEN_ADDRESS_CHECK(condition, message) static_assert(true, message)
#else
#define TALVEN_ADDRESS_CHECK(condition, message) static_assert(condition, message)
#endif

namespace talven {

// True when no two entries of `table` are alike by `same(a, b)`.
template <class Table, class Same>
constexpr bool no_two_alike(const Table& table, Same same) {
    const auto first = std::begin(table), last = std::end(table);
    for (auto a = first; a != last; ++a)
        for (auto b = std::next(a); b != last; ++b)
            if (same(*a, *b)) return false;
    return true;
}

}  // namespace talven
