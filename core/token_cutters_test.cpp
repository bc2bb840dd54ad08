/*
 * Checks the token cutters, the float text helpers and the day-interval conversions with literal
 * inputs and expected results. The cutter tests call repeatedly on one text, so a call works on
 * what the previous one left in front. Values are preset to recognisable numbers or words to show
 * whether a call wrote them. Where the decimal separator matters, a guard object changes the
 * process-wide setting for its scope, so these tests rely on that shared state being put back.
 */
#include "core/token_cutters.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/format.h"

namespace lorvik {
namespace {

// Runs a test body with the process's decimal separator set, and puts it back.
class ProcessSeparator {
 public:
  // The initializer list reads the old separator before the body overwrites it.
  explicit ProcessSeparator(char sep) : saved_(ProcessFormatSettings().decimal_separator) {
    ProcessFormatSettings().decimal_separator = sep;
  }
  ~ProcessSeparator() { ProcessFormatSettings().decimal_separator = saved_; }

 private:
  char saved_;
};

TEST(TokenCutters, IntTokensOneByOne) {
  std::string text = "12/34/x";
  int32_t v = -1;
  bool ok = false;
  CutIntToken(text, v, ok, '/');
  EXPECT_TRUE(ok);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(text, "34/x");
  CutIntToken(text, v, ok, '/');
  EXPECT_EQ(v, 34);
  // No separator follows the last token, so the whole rest is taken; "x" is consumed even though
  // it is no integer.
  CutIntToken(text, v, ok, '/');
  EXPECT_FALSE(ok);
  EXPECT_EQ(text, "");
  v = 7;
  CutIntToken(text, v, ok, '/');  // empty: nothing changes
  EXPECT_FALSE(ok);
  EXPECT_EQ(v, 7);
  text = "/5";
  CutIntToken(text, v, ok, '/');  // empty token is no number
  EXPECT_FALSE(ok);
  EXPECT_EQ(text, "5");
}

TEST(TokenCutters, ByteTokens) {
  struct Case { const char* text; bool ok; int byte; int or_zero; };
  // The byte is the integer's low eight bits: 256 gives 0, -1 gives 255 and 300 gives 300 - 256 =
  // 44.
  const Case cases[] = {
      {"255", true, 255, 255}, {"256", true, 0, 0}, {"-1", true, 255, 255},
      {"$1F", true, 31, 31},   {"abc", false, 0, 0}, {"300,1", true, 44, 44},
  };
  for (const Case& c : cases) {
    std::string a = c.text, b = c.text;
    uint8_t va = 99, vb = 99;
    bool oka, okb;
    CutByteToken(a, va, oka, ',');
    CutByteTokenOrZero(b, vb, okb, ',');
    EXPECT_EQ(oka, c.ok) << c.text;
    EXPECT_EQ(okb, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(va, c.byte) << c.text;
    }
    EXPECT_EQ(vb, c.or_zero) << c.text;
  }
  std::string empty;
  uint8_t v = 9;
  bool ok = true;
  CutByteTokenOrZero(empty, v, ok, ',');
  EXPECT_FALSE(ok);
  EXPECT_EQ(v, 9);
}

TEST(TokenCutters, StrAndFloatTokens) {
  std::string text = "abc";
  std::string v = "old";
  CutStrToken(text, v, '/');
  EXPECT_EQ(v, "abc");
  EXPECT_EQ(text, "");
  CutStrToken(text, v, '/');
  EXPECT_EQ(v, "abc");

  ProcessSeparator sep(',');
  text = "1,5/2.5/x";
  bool ok;
  v.clear();
  CutFloatToken(text, v, ok, '/');
  EXPECT_TRUE(ok);
  EXPECT_EQ(v, "1,5");
  // A refused token is still cut off: "2.5" goes, v keeps its earlier value and "x" remains.
  CutFloatToken(text, v, ok, '/');
  EXPECT_FALSE(ok);  // a point is no decimal separator here
  EXPECT_EQ(v, "1,5");
  EXPECT_EQ(text, "x");
}

TEST(TokenCutters, SeparatorBeyond255ThrowsAndKeepsTheText) {
  std::string text(299, 'a');
  text += "/b";
  std::string t = text;
  std::string v = "kept";
  EXPECT_THROW(CutStrToken(t, v, '/'), RangeCheckError);
  EXPECT_EQ(t, text);
  EXPECT_EQ(v, "kept");
  // 254 characters before it: position 255 is allowed (characters, not bytes)
  t = std::string(127, 'a') + std::string(127 * 1, 'b') + "/c";
  CutStrToken(t, v, '/');
  EXPECT_EQ(t, "c");
  t.clear();
  // Each letter here is two bytes but one character, so 508 bytes precede the separator and its
  // position still counts as 255.
  for (int i = 0; i < 254; ++i) t += "\xC3\xA4";
  t += "/d";
  CutStrToken(t, v, '/');
  EXPECT_EQ(t, "d");
}

TEST(NumberTexts, StrToFloatAnySep) {
  for (char process : {'.', ','}) {
    ProcessSeparator sep(process);
    int err = -1;
    EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloatAnySep("1,5", err)), 1.5);
    EXPECT_EQ(err, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloatAnySep("1.5", err)), 1.5);
    EXPECT_EQ(err, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloatAnySep("abc", err)), 0.0);
    EXPECT_EQ(err, 1);
    // Both marks become the process's separator, which leaves two of them in the number and makes
    // it unreadable.
    StrToFloatAnySep("1,234.5", err);
    EXPECT_EQ(err, 1);
  }
}

TEST(NumberTexts, FloatToStrPointIgnoresTheProcessSeparator) {
  ProcessSeparator sep(',');
  std::string r;
  // The negative precision selects the general format, so Fixed and the 2 digits have no effect.
  FloatToStrPoint(FloatFormat::Fixed, -1, 2, 2.5, r);
  EXPECT_EQ(r, "2.5");
  FloatToStrPoint(FloatFormat::Fixed, 15, 3, 2.5, r);
  EXPECT_EQ(r, "2.500");
  EXPECT_EQ(ProcessFormatSettings().decimal_separator, ',');
}

TEST(NumberTexts, QuoteSingle) {
  std::string r = "x";
  QuoteSingle("", r);
  EXPECT_EQ(r, "");
  QuoteSingle("it's", r);
  EXPECT_EQ(r, "'it's'");
}

TEST(Intervals, DaysToValueAndUnit) {
  struct Case { double days; bool minutes; int value, unit; };
  // Halves round to the even number: 2.5 days give 2, 3.5 give 4. The unit is chosen before
  // rounding, so 0.99 days (23.76 hours) become 24 hours, not 1 day.
  const Case cases[] = {
      {0.00005, true, 0, 0},   {0.01, true, 14, 1},     {0.01, false, 14, 0},
      {0.5, true, 12, 2},      {0.5, false, 12, 1},     {0.99, true, 24, 2},
      {2.5, true, 2, 3},       {3.5, false, 4, 2},      {400, true, 365, 3},
      {0.0416666, true, 60, 1},
  };
  for (const Case& c : cases) {
    int32_t value = -1, unit = -1;
    SplitDaysToInterval(c.minutes, unit, value, c.days);
    EXPECT_EQ(value, c.value) << c.days;
    EXPECT_EQ(unit, c.unit) << c.days;
    DaysToInterval(value, unit, c.minutes, c.days);
    EXPECT_EQ(value, c.value) << c.days;
  }
}

TEST(Intervals, ValueAndUnitToDays) {
  struct Case { int value, unit; bool minutes; double before, days; };
  // Without minutes the units shift by one, so unit 1 means hours and 12 gives 0.5. The last row
  // shows that a zero unit leaves negative days alone.
  const Case cases[] = {
      {30, 1, true, 0, 30 / 1440.0}, {90, 1, true, 0, 60 / 1440.0}, {12, 2, true, 0, 0.5},
      {30, 2, true, 0, 1.0},         {12, 1, false, 0, 0.5},        {400, 3, true, 0, 365},
      {5, 2, false, 0, 5},           {5, 4, true, 7, 7},            {0, 2, true, 7, 0},
      {5, 0, true, -3, -3},
  };
  for (const Case& c : cases) {
    double days = c.before;
    IntervalToDays(c.value, c.unit, days, c.minutes);
    EXPECT_DOUBLE_EQ(days, c.days) << c.value << "/" << c.unit;
  }
}

}  // namespace
}  // namespace lorvik
