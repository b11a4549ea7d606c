#pragma once
// Compile-time guard for a table that runs parallel to an enumeration: each
// row names its enumerator, so a dropped, doubled or misplaced row stops the
// build instead of shifting every row after it.

#include <cstddef>

namespace ponder {

// True when `rows` has one row per enumerator of a `count`-member enumeration
// and row i names enumerator i.
template <typename Row, typename Enum, std::size_t N>
constexpr bool followsEnum(const Row (&rows)[N], Enum Row::*key, int count) {
  if (static_cast<int>(N) != count) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (static_cast<std::size_t>(rows[i].*key) != i) return false;
  return true;
}

}  // namespace ponder
