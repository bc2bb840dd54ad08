// Combination counts and lists.
#include "numerics/combination_list.h"

#include <limits>

#include "numerics/numeric_errors.h"

namespace lorvik {
namespace {

int32_t Add(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_add_overflow(a, b, &r)) throw EIntOverflow();
  return r;
}

int32_t Sub(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_sub_overflow(a, b, &r)) throw EIntOverflow();
  return r;
}

int32_t Count(int32_t n, int32_t k) {
  int32_t c;
  CountCombinations(n, k, c);
  return c;
}

}  // namespace

void CountCombinations(int32_t n, int32_t k, int32_t& result) {
  if (n < k || n < 0 || k < 0) {
    result = 0;
    return;
  }
  if (k > n - k) k = n - k;
  // Multiplicative: after step i the product is C(n - k + i, i), an exact integer. Every
  // intermediate stays below C(n, k) * k, which 64 bits hold for every count that fits 32 bits;
  // the loop stops as soon as a partial count passes the 32-bit range, because the counts grow.
  int64_t c = 1;
  for (int32_t i = 1; i <= k; ++i) {
    c = c * (n - k + i) / i;
    if (c > std::numeric_limits<int32_t>::max()) throw EIntOverflow();
  }
  result = static_cast<int32_t>(c);
}

void FillCombinationList(int32_t n, int32_t k, TCombinationList& list, int32_t depth,
                         int32_t firstValue, int32_t startIndex) {
  if (depth == 0) {
    const int32_t count = Count(n, k);
    list.resize(list.size() + static_cast<std::size_t>(count), Integer1D_t(k > 0 ? k : 0, 0));
  }
  if (k <= 0) return;
  for (int32_t i = 0; static_cast<int64_t>(i) <= static_cast<int64_t>(n) - k; ++i) {
    const int32_t c = Count(Sub(Sub(n, i), 1), k - 1);
    const int32_t value = Add(firstValue, i);
    for (int32_t e = startIndex; e < Add(startIndex, c); ++e) {
      if (e < 0 || static_cast<std::size_t>(e) >= list.size()) throw ERangeError();
      Integer1D_t& a = list[static_cast<std::size_t>(e)];
      if (depth < 0 || static_cast<std::size_t>(depth) >= a.size()) throw ERangeError();
      a[static_cast<std::size_t>(depth)] = value;
    }
    FillCombinationList(n - i - 1, k - 1, list, Add(depth, 1), Add(value, 1), startIndex);
    startIndex = Add(startIndex, c);
  }
}

void ClearCombinationList(TCombinationList& list) { list.clear(); }

}  // namespace lorvik
