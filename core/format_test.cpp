/*
 * Runs the number, boolean and date conversions over tables of inputs and exact expected texts,
 * mostly under fixed invariant settings with spot checks under German ones. Each test is
 * independent and shares only the two constant settings objects. Writers are checked against
 * literal text, and readers against the value, the error position or the exception. Two tests send
 * extreme doubles through writer and reader in turn, and one compares two precisions of the same
 * writer on random values.
 */
#include "core/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

#include "core/errors.h"
#include "platform/os/numeric_locale_for_tests.h"

namespace lorvik {
namespace {

// Passed explicitly so that separators and names do not hang on the process's settings: here "."
// marks decimals and "," groups thousands, while kDe swaps the two.
const FormatSettings kInv = FormatSettings::Invariant();
const FormatSettings kDe = FormatSettings::German();

// Rounding to 15 significant digits comes before the choice of form: 999999999999999.9 rounds up
// to 10^15 and so prints as 1E15, while 1e14 stays plain. At the small end 0.0001 is still plain
// and 0.00001 becomes 1E-5.
TEST(Format, FloatToStrFifteenDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {1.0, "1"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {3.14159265358979, "3.14159265358979"},
      {123456789012345.0, "123456789012345"},
      {1e14, "100000000000000"},
      {1e15, "1E15"},
      {1234567890123456.0, "1.23456789012346E15"},
      {999999999999999.9, "1E15"},
      {0.0001, "0.0001"},
      {0.00012, "0.00012"},
      {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {-1e-10, "-1E-10"},
      {1e300, "1E300"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value, kInv), c.text) << c.text;
  EXPECT_EQ(FloatToStr(-1.5, kDe), "-1,5");
  EXPECT_EQ(FloatToStr(1.25e-7, kDe), "1,25E-7");
}

// The last number changes meaning with the format: least exponent digits for Exponent and General
// (1E020 with 3), decimal places for Fixed and Number. Precision counts significant digits and is
// applied first, so 123.456 at precision 4 becomes 123.5 and is then padded to 123.500. A result
// that rounds to zero loses its minus sign.
TEST(Format, FloatToStrFFormats) {
  struct Case {
    double value;
    FloatFormat format;
    int precision, digits;
    const char* text;
  } cases[] = {
      {1234.5, FloatFormat::Exponent, 4, 2, "1.235E+03"},
      {0.0, FloatFormat::Exponent, 4, 2, "0.000E+00"},
      {-0.00012345, FloatFormat::Exponent, 3, 0, "-1.23E-4"},
      {1234.5678, FloatFormat::Fixed, 15, 2, "1234.57"},
      {0.125, FloatFormat::Fixed, 15, 2, "0.13"},
      {2.5, FloatFormat::Fixed, 15, 0, "3"},
      {0.006, FloatFormat::Fixed, 15, 2, "0.01"},
      {999.999, FloatFormat::Fixed, 15, 2, "1000.00"},
      {-0.001, FloatFormat::Fixed, 15, 2, "0.00"},
      {123.456, FloatFormat::Fixed, 4, 3, "123.500"},
      {1e20, FloatFormat::Fixed, 15, 2, "1E20"},
      {1234567.891, FloatFormat::Number, 15, 2, "1,234,567.89"},
      {-123456.0, FloatFormat::Number, 15, 0, "-123,456"},
      {1.5, FloatFormat::General, 15, 3, "1.5"},
      {1e20, FloatFormat::General, 15, 3, "1E020"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, kInv), c.text) << c.text;
  EXPECT_EQ(FloatToStrF(1234567.891, FloatFormat::Number, 15, 2, kDe), "1.234.567,89");
}

// Fixed places round half away from zero on the value's decimal form: ties of that form (0.125),
// values just beside a tie (9.995 is 9.99499...), negative zero, tiny and huge values, and the
// limits where the text turns to an exponent form.
TEST(Format, FloatToStrFFixedPlaces) {
  // Precision 15 must not round the value to 15 digits before the places are cut: 9.995 would
  // become an exact tie and print 10.00 instead of 9.99. Places beyond the 17 significant digits
  // are filled with zeros, as in 0.3 with 18 places.
  struct Case {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {0.1, 0, "0"},
      {0.1, 1, "0.1"},
      {0.1, 17, "0.10000000000000000"},
      {1e-7, 5, "0.00000"},
      {1e-7, 7, "0.0000001"},
      {1e-7, 8, "0.00000010"},
      {123456789.125, 2, "123456789.13"},
      {123456789.125, 0, "123456789"},
      {-0.0, 2, "0.00"},
      {0.5, 0, "1"},
      {1.5, 0, "2"},
      {-2.5, 0, "-3"},
      {0.375, 2, "0.38"},
      {9.995, 2, "9.99"},
      {1.005, 2, "1.00"},
      {2.675, 2, "2.67"},
      {8.345, 2, "8.35"},
      {1.45, 1, "1.4"},
      {0.045, 2, "0.04"},
      {0.05, 1, "0.1"},
      {0.015, 2, "0.01"},
      {12.4875, 5, "12.48750"},
      {-12.4875, 3, "-12.488"},
      {0.0049, 2, "0.00"},
      {-0.004, 2, "0.00"},
      {-0.005, 2, "-0.01"},
      {10000000000000.5, 0, "10000000000001"},
      {99999999999999.5, 0, "100000000000000"},
      {99999999999999.5, 1, "99999999999999.5"},
      {9999999999999.95, 1, "9999999999999.9"},
      {1e15, 2, "1E15"},
      {1e-300, 5, "0.00000"},
      {5e-324, 3, "0.000"},
      {4503599627370495.5, 1, "4.5035996273705E15"},
      {0.3, 18, "0.300000000000000000"},
      {1e-5, 18, "0.000010000000000000"},
      {123.456, 18, "123.456000000000000000"},
      {-1234567.891, 2, "-1234567.89"},
      {7, 3, "7.000"},
      {-7, 0, "-7"},
      {1e22, 0, "1E22"},
      {0.9999999999999999, 15, "1.000000000000000"},
      {999999.9999999, 6, "1000000.000000"},
  };
  // The label carries the digits too, because values such as 0.1 appear in several rows.
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStrF(c.value, FloatFormat::Fixed, 15, c.digits, kInv), c.text) << c.value << " " << c.digits;
  EXPECT_EQ(FloatToStrF(-1234567.891, FloatFormat::Number, 15, 2, kInv), "-1,234,567.89");
}

// Below 10^14 after scaling, 15 and 16 digits of precision round the same places alike; at 16
// the writer always rounds the 17-digit form, so random values (many of them on or beside a tie
// of the last place) check the 15-digit road against it.
TEST(Format, FloatToStrFFixedAgreesWithSeventeenDigitRounding) {
  // The fixed seed makes every run test the same values, so a failure can be repeated.
  std::mt19937_64 random(7);
  int compared = 0;
  for (int i = 0; i < 200000; ++i) {
    const int digits = static_cast<int>(random() % 9);
    const double scale = std::pow(10.0, static_cast<int>(random() % 20) - 8);
    // Shifting out 11 bits leaves 53, which a double holds exactly, so the fraction lies in [0, 1)
    // before scaling by 10^-8 to 10^11.
    double v = std::ldexp(static_cast<double>(random() >> 11), -53) * scale;
    if (random() & 1) {
      const double place = std::pow(10.0, digits + 1);
      // Snaps to one place more than is printed, then half the time adds half a unit of the last
      // printed place. With digits 2, 1.2304 becomes 1.23 and then 1.235, beside a tie.
      v = std::round(v * place) / place + ((random() & 1) ? 0.5 / std::pow(10.0, digits) : 0);
    }
    if (random() & 1) v = -v;
    // Past this bound the two precisions may rightly differ: 5e10 with 4 places scales to 5e14 and
    // is left out.
    if (std::fabs(v) * std::pow(10.0, digits) >= 1e14) continue;
    ++compared;
    ASSERT_EQ(FloatToStrF(v, FloatFormat::Fixed, 15, digits, kInv), FloatToStrF(v, FloatFormat::Fixed, 16, digits, kInv))
        << v << " " << digits;
  }
  // Guards against the skip above quietly emptying the test.
  EXPECT_GT(compared, 150000);
}

// Ties go to the even neighbour here, unlike the fixed format: 2.5 gives 2, where FloatToStrF
// prints 3.
TEST(Format, RoundHalfEven) {
  struct Case {
    double value;
    int64_t rounded;
  } cases[] = {{0.5, 0},   {1.5, 2},  {2.5, 2},   {3.5, 4},   {-0.5, 0},  {-1.5, -2},
               {-2.5, -2}, {2.4999, 2}, {2.6, 3}, {-2.6, -3}, {1e15 + 0.5, 1000000000000000}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  // NaN and 1e19, which is above the int64 maximum of about 9.22e18, have no integer result and
  // must throw.
  EXPECT_THROW(RoundHalfEven(std::nan("")), IntOverflowError);
  EXPECT_THROW(RoundHalfEven(1e19), IntOverflowError);
  // The second argument is a power of ten, and ties go away from zero: 1250 at 2 is 12.5 hundreds,
  // giving 1300 where half-even would give 1200.
  EXPECT_DOUBLE_EQ(SimpleRoundTo(1.235, -2), 1.24);
  EXPECT_DOUBLE_EQ(SimpleRoundTo(-1.5, 0), -2.0);
  EXPECT_DOUBLE_EQ(SimpleRoundTo(1250, 2), 1300);
}

// The code is 0 on success, otherwise the 1-based position of the offending character, with the
// value set to 0. Text that ends too early reports one past its end, so "" gives 1 and three
// blanks give 4. Overflow is reported at the digit that causes it. Hex may fill all 32 bits, so
// $FFFFFFFF reads as -1.
TEST(Format, ValReadsIntegersWithErrorPosition) {
  struct Case {
    const char* text;
    int32_t value;
    int code;
  } cases[] = {
      {"123", 123, 0},          {" 42", 42, 0},           {"-17", -17, 0},         {"+5", 5, 0},
      {"$1F", 31, 0},           {"0x1f", 31, 0},          {"-$10", -16, 0},        {"$FFFFFFFF", -1, 0},
      {"2147483647", 2147483647, 0}, {"-2147483648", INT32_MIN, 0},
      {"2147483648", 0, 10},    {"-2147483649", 0, 11},   {"$100000000", 0, 10},
      {"12a", 0, 3},            {"12 ", 0, 3},            {"1.5", 0, 2},           {"", 0, 1},
      {"   ", 0, 4},            {"-", 0, 2},              {"$", 0, 2},             {"x", 0, 2},
  };
  for (const auto& c : cases) {
    // Neither start value occurs in the table's matching column, so an output left unwritten
    // fails.
    int32_t v = 99;
    int code = -1;
    Val(c.text, v, code);
    EXPECT_EQ(code, c.code) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  int64_t big = 0;
  int code = -1;
  Val("-9223372036854775808", big, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(big, INT64_MIN);
  Val("9223372036854775808", big, code);
  EXPECT_EQ(code, 19);
}

TEST(Format, IntAndBoolConversions) {
  EXPECT_EQ(StrToInt(" -12"), -12);
  EXPECT_EQ(StrToIntDef("x", 7), 7);
  try {
    StrToInt("abc");
    FAIL();
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
  }
  EXPECT_EQ(StrToInt64("5000000000"), 5000000000LL);
  struct Case {
    const char* text;
    bool ok, value;
  } cases[] = {{"True", true, true}, {"false", true, false}, {"1", true, true}, {"0", true, false},
               {"-1", true, true},   {"2.5", true, true},    {"yes", false, false}, {"", false, false}};
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so success without a write is caught.
    bool v = !c.value;
    EXPECT_EQ(TryStrToBool(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_THROW(StrToBool("yes"), ConvertError);
  EXPECT_TRUE(StrToBoolDef("yes", true));
}

TEST(Format, StrToFloat) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},   {" -2.5e3 ", true, -2500}, {"1.", true, 1},   {".5", true, 0.5},  {"+1E-2", true, 0.01},
      {"1,5", false, 0},    {".", false, 0},           {"1e", false, 0},  {"1,000.5", false, 0},
      {"abc", false, 0},    {"", false, 0},            {"1e999", false, 0}, {"1.5x", false, 0},
  };
  for (const auto& c : cases) {
    // A refused text must leave the output alone, hence the check for -7 afterwards.
    double v = -7;
    EXPECT_EQ(TryStrToFloat(c.text, v, kInv), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -7) << c.text;
  }
  EXPECT_DOUBLE_EQ(StrToFloat("1,5", kDe), 1.5);
  EXPECT_THROW(StrToFloat("1.5", kDe), ConvertError);
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 2.5, kInv), 2.5);
}

TEST(Format, ExtremeValuesWriteAndReadBack) {
  const double max = std::numeric_limits<double>::max();
  for (double v : {max, -max, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min()}) {
    double back = 0;
    const std::string text = FloatToStr(v, kInv);
    ASSERT_TRUE(TryStrToFloat(text, back, kInv)) << text;
    // Compared as a quotient because the values run from about 5e-324 to 1.8e308, where no single
    // absolute tolerance would fit.
    EXPECT_NEAR(back / v, 1.0, 1e-14) << text;
  }
  double v = 0;
  EXPECT_FALSE(TryStrToFloat("1.79769313486233E308", v, kInv));  // truly beyond the largest
  // Dates far outside the calendar format without undefined behaviour.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", 1e300, kInv), "9999-12-31");
  // NaN falls back to the date of value 0, while the infinities and huge values clamp to the
  // calendar's ends.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", std::nan(""), kInv), "1899-12-30");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", -std::numeric_limits<double>::infinity(), kInv), "0001-01-01");
}

// "mm" means minutes after an hour token and months elsewhere, and an am/pm token switches even an
// earlier hour to the 12-hour clock. Quoted text and unknown letters pass through unchanged.
TEST(Format, DateTimeTokens) {
  const TDateTime dt = EncodeDateTime(2026, 3, 5, 14, 7, 9, 45);
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"yyyy-mm-dd hh:nn:ss.zzz", "2026-03-05 14:07:09.045"},
      {"dd.mm.yy", "05.03.26"},
      {"d/m/yyyy", "5/3/2026"},
      {"hh:mm", "14:07"},
      {"h:n:s z", "14:7:9 45"},
      {"ddd dddd mmm mmmm", "Thu Thursday Mar March"},
      {"hh:nn am/pm", "02:07 pm"},
      {"h AMPM", "2 PM"},
      {"h a/p", "2 p"},
      {"'yyyy' \"d\" yyyy", "yyyy d 2026"},
      {"", "03/05/2026 14:07:09"},
      {"c", "03/05/2026 14:07:09"},
      {"ddddd", "03/05/2026"},
      {"dddddd", "Thursday, 05 March 2026"},
      {"tt", "14:07:09"},
      {"t", "14:07"},
      {"aaa aaaa", "Thu Thursday"},
      {"xq", "xq"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, dt, kInv), c.text) << c.format;
  // "/" stands for the date separator of the settings, so German output has dots.
  EXPECT_EQ(FormatDateTime("d/m/yyyy", dt, kDe), "5.3.2026");
  EXPECT_EQ(DateTimeToStr(dt, kDe), "05.03.2026 14:07:09");
  // A value without a time part prints the date alone.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 3, 5), kDe), "05.03.2026");
  EXPECT_EQ(DateToStr(dt, kDe), "05.03.2026");
  EXPECT_EQ(TimeToStr(dt, kDe), "14:07:09");
  EXPECT_EQ(FormatDateTime("dddd, d. mmmm", dt, kDe), "Donnerstag, 5. März");
  EXPECT_EQ(FormatDateTime("hh am/pm", EncodeDate(2026, 3, 5), kInv), "12 am");
}

// The largest double in the 15-digit form reads back under a decimal comma too.
TEST(FormatFloat, LargestDoubleReadsBackUnderACommaLocale) {
  os::ScopedNumericLocale de;
  if (!de.Active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup generates it)";
  const FormatSettings fs = FormatSettings::Invariant();
  for (double v : {DBL_MAX, -DBL_MAX}) {
    const std::string text = FloatToStr(v, fs);
    EXPECT_EQ(text, v > 0 ? "1.79769313486232E308" : "-1.79769313486232E308");
    double back = 0;
    // Rounded to 15 digits, the text lies slightly above DBL_MAX, so the reader has to accept it
    // as the largest double. One unit more in the last digit is refused below.
    ASSERT_TRUE(TryStrToFloat(text, back, fs)) << text;
    EXPECT_EQ(back, v);
  }
  double out = 0;
  EXPECT_FALSE(TryStrToFloat("1.79769313486233E308", out, fs));
}

}  // namespace
}  // namespace lorvik
