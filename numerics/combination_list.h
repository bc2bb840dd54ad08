// Binomial counts and the enumeration of all k-element combinations into a list of index arrays,
// for the value computations that sum over combinations of counts.
#pragma once

#include <cstdint>
#include <vector>

namespace lorvik {

using Integer1D_t = std::vector<int32_t>;
// One array per combination; the list owns its arrays.
using TCombinationList = std::vector<Integer1D_t>;

// C(n, k) into `result`; 0 for n < k, n < 0 or k < 0. Throws EIntOverflow when the count is
// beyond the 32-bit range (from C(34, 17) on).
void CountCombinations(int32_t n, int32_t k, int32_t& result);

// Writes all k-element combinations of firstValue .. firstValue+n-1, in lexicographic order,
// into the entries from startIndex on, at array position depth and the k-1 after it. With depth 0
// it first appends C(n, k) zero arrays of length k. The public call is (n, k, list, 0, 0,
// list.size()). Throws ERangeError for a position outside an array or the list and EIntOverflow
// for index arithmetic that overflows.
void FillCombinationList(int32_t n, int32_t k, TCombinationList& list, int32_t depth,
                         int32_t firstValue, int32_t startIndex);

// Releases every array and empties the list.
void ClearCombinationList(TCombinationList& list);

}  // namespace lorvik
