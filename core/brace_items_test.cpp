#include "core/brace_items.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lorvik {
namespace {

TEST(BraceItems, BuildAndExtract) {
  std::string s;
  AddBraceItem(7, s, "abc");
  EXPECT_EQ(s, "{7,abc}");
  struct Case { const char* in; int32_t n; const char* text; const char* rest; };
  const Case cases[] = {
      {"{7,abc}", 7, "abc", ""},
      {"{1,a{2,b}},{3,c}", 1, "a{2,b}", "{3,c}"},
      {"{x,abc}", -1, "abc", ""},
      {"{12}", 12, "", ""},
      {"{}", -1, "", ""},
      {"{5,abc", 5, "ab", ""},
      {"{2.6,x}", 3, "x", ""},
      {"{2.5,x}", 2, "x", ""},
      {"no item", -1, "", "no item"},
      {"{1,a},{2,b}", 1, "a", "{2,b}"},
  };
  for (const Case& c : cases) {
    std::string in = c.in, text = "old";
    EXPECT_EQ(ExtractBraceItem(in, text, '{', '}'), c.n) << c.in;
    EXPECT_EQ(text, c.text) << c.in;
    EXPECT_EQ(in, c.rest) << c.in;
  }
  std::string late = "{" + std::string(300, '1') + ",x}";
  std::string text;
  EXPECT_THROW(ExtractBraceItem(late, text, '{', '}'), std::out_of_range);
}

TEST(BraceItems, RoundedNumbers) {
  struct Case { const char* in; bool ok; double rounded; };
  const Case cases[] = {
      {"7", true, 7}, {" 2.5", true, 2}, {"3.5", true, 4}, {"-1.5", true, -2}, {"+4", true, 4},
      {"1e3", true, 1000}, {"", false, 0}, {"x", false, 0}, {"1,5", false, 0}, {"2 ", false, 0},
  };
  for (const Case& c : cases) {
    double r = -99;
    EXPECT_EQ(TryReadRoundedNumber(c.in, r), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(r, c.rounded) << c.in;
    }
  }
}

}  // namespace
}  // namespace lorvik
