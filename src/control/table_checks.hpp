#pragma once
// Checks of the program's constant tables, evaluated when the program is built (static_assert).
#include <cstddef>
#include <iterator>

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
