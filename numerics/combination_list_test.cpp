/*
 * Tests the binomial counts, the combination lists built from them, and the order of several
 * constant tables. Counts are probed at the edges of their domain and on both sides of the 32-bit
 * limit. List tests compare whole lists, so order, length and content are checked together,
 * including appending to a filled list. The table tests pin entries by position, so an insertion
 * that shifts them shows up.
 */
#include "numerics/combination_list.h"

#include <gtest/gtest.h>

#include "numerics/model_constants.h"
#include "numerics/numeric_errors.h"

namespace lorvik {
namespace {

TEST(CombinationList, Counts) {
  const struct {
    int32_t n, k, count;
  } cases[] = {{5, 0, 1}, {5, 5, 1}, {5, 6, 0},  {-1, 0, 0}, {5, -1, 0},
               {0, 0, 1}, {0, -1, 0}, {4, 2, 6}, {4, 1, 4},  {33, 16, 1166803110},
               {2147483647, 1, 2147483647}};
  for (const auto& c : cases) {
    // Starts at a value no case expects, so a zero result must really have been written.
    int32_t got = -7;
    CountCombinations(c.n, c.k, got);
    EXPECT_EQ(got, c.count) << "C(" << c.n << "," << c.k << ")";
  }
  int32_t r = 0;
  // C(34, 17) = 2333606220 is just past 2147483647, while C(33, 16) above still fits.
  EXPECT_THROW(CountCombinations(34, 17, r), EIntOverflow);
  // The second step's product, about 4.6e18, still fits 64 bits, so the range check sees the true
  // count.
  EXPECT_THROW(CountCombinations(2147483647, 2, r), EIntOverflow);
}

TEST(CombinationList, FillsInLexicographicOrder) {
  TCombinationList list;
  FillCombinationList(4, 2, list, 0, 0, 0);
  EXPECT_EQ(list, (TCombinationList{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));

  ClearCombinationList(list);
  EXPECT_TRUE(list.empty());
  FillCombinationList(4, 1, list, 0, 0, 0);
  EXPECT_EQ(list, (TCombinationList{{0}, {1}, {2}, {3}}));
  // Appending after the entries already there, as the public call does.
  FillCombinationList(3, 3, list, 0, 0, static_cast<int32_t>(list.size()));
  EXPECT_EQ(list, (TCombinationList{{0}, {1}, {2}, {3}, {0, 1, 2}}));
}

TEST(CombinationList, EdgeCases) {
  TCombinationList list;
  // C(4, 0) = 1, hence one entry of length 0 rather than an empty list.
  FillCombinationList(4, 0, list, 0, 0, 0);
  EXPECT_EQ(list, TCombinationList{Integer1D_t{}});  // one empty array
  list.clear();
  FillCombinationList(2, 3, list, 0, 0, 0);
  EXPECT_TRUE(list.empty());
  FillCombinationList(5, 5, list, 0, 0, 0);
  EXPECT_EQ(list, TCombinationList{(Integer1D_t{0, 1, 2, 3, 4})});
  // Clearing a list that is already empty must be harmless.
  ClearCombinationList(list);
  ClearCombinationList(list);
  EXPECT_TRUE(list.empty());
  // A start index past the entries is a range error, not a write outside the list.
  EXPECT_THROW(FillCombinationList(3, 1, list, 0, 0, 5), ERangeError);
}

TEST(ModelConstants, TablesHoldTheirEntriesInOrder) {
  EXPECT_EQ(kModelFormulaFunctions.front(), "never");
  EXPECT_EQ(kModelFormulaFunctions[22], "round");
  EXPECT_EQ(kModelFormulaFunctions.back(), "ad");
  // Lower-case letters carry the upper-case code plus 32.
  for (std::size_t i = 0; i < 24; ++i) {
    // The table holds 24 upper-case letters followed by their lower-case partners in the same
    // order.
    EXPECT_EQ(kGreekCodes[i + 24].code, kGreekCodes[i].code + 32) << kGreekCodes[i].letter;
    std::string lower(kGreekCodes[i].letter);
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    EXPECT_EQ(kGreekCodes[i + 24].letter, lower);
  }
  EXPECT_EQ(kParserTokenNames[40], "-");
  EXPECT_EQ(kParserTokenNames[41], "NONE");
  EXPECT_EQ(kParserBinaryOperations[5], "log");
  EXPECT_EQ(kParserUnaryFunctions[8], "-");
  EXPECT_EQ(kParserUnaryFunctions.back(), "none");
}

}  // namespace
}  // namespace lorvik
