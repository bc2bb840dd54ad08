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
    std::string_view rest = c.in, view = "old";
    EXPECT_EQ(CutBraceItem(rest, view, '{', '}'), c.n) << c.in;
    EXPECT_EQ(view, c.text) << c.in;
    EXPECT_EQ(rest, c.rest) << c.in;
  }
  std::string late = "{" + std::string(300, '1') + ",x}";
  std::string text;
  EXPECT_THROW(ExtractBraceItem(late, text, '{', '}'), std::out_of_range);
  std::string_view lateView = late, view;
  EXPECT_THROW(CutBraceItem(lateView, view, '{', '}'), std::out_of_range);
  EXPECT_EQ(lateView, late);  // nothing taken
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

TEST(BraceItems, CuttingNumbersAndFindingTheClosingCharacter) {
  struct Case { const char* in; size_t maxLength; TNumberCut cut; int64_t value; const char* rest; };
  const size_t any = std::string_view::npos;
  const Case cases[] = {
      {"12,7", any, TNumberCut::Number, 12, "7"},
      {"-12", any, TNumberCut::Number, -12, ""},
      {"2.5,x", any, TNumberCut::Number, 2, "x"},
      {" 3,", any, TNumberCut::Number, 3, ""},
      {"x,5", any, TNumberCut::NotANumber, -1, "5"},
      {",5", any, TNumberCut::NotANumber, -1, "5"},
      {"-", any, TNumberCut::NotANumber, -1, ""},
      {"2147483648,", any, TNumberCut::OutOfRange, -1, ""},
      {"1234567890123456789,", any, TNumberCut::OutOfRange, -1, ""},  // beyond the digit fast path
      {"123456,", 5, TNumberCut::TooLong, -1, ""},
      {"12345,", 5, TNumberCut::Number, 12345, ""},
  };
  for (const Case& c : cases) {
    std::string_view text = c.in;
    int64_t v = -1;
    EXPECT_EQ(CutRoundedNumber(text, INT32_MIN, INT32_MAX, v, c.maxLength), c.cut) << c.in;
    EXPECT_EQ(v, c.value) << c.in;
    EXPECT_EQ(text, c.rest) << c.in;
  }
  EXPECT_EQ(FindClosing("{a{b}c}d", 0, '{', '}'), 6u);
  EXPECT_EQ(FindClosing("x(1,(2)),(3)", 1, '(', ')'), 7u);
  EXPECT_EQ(FindClosing("{a{b}", 0, '{', '}'), std::string_view::npos);
}

}  // namespace
}  // namespace lorvik
