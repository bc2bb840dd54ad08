#include "platform/dac/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/dac/error.h"
#include "platform/os/numeric_locale_for_tests.h"

namespace lorvik::dac {
namespace {

// Number texts of a value read by the system's one number reader. `before` is what the value's
// own reader gave; where the two differ the reader's rules hold, but a padded text (a CHAR
// column) still reads as its number.
struct TextCase {
  const char* text;
  std::optional<double> before;  // none: a conversion error
  std::optional<double> now;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const TextCase kTexts[] = {
    {"1.5", 1.5, 1.5},
    {" 1.5", 1.5, 1.5},  // padding kept
    {"1.5 ", 1.5, 1.5},
    {"\t7\n", 7, 7},
    {"+1.5", 1.5, 1.5},
    {"-1.5", -1.5, -1.5},
    {".5", 0.5, 0.5},
    {"5.", 5, 5},
    {"1e3", 1000, 1000},
    {"4.9e-324", 4.9e-324, 4.9e-324},
    {"+-1.5", -1.5, std::nullopt},  // two signs
    {"inf", kInf, kInf},  // what a value without digits writes reads back (below)
    {"-inf", -kInf, -kInf},
    {"INF", kInf, kInf},
    {" -inf ", -kInf, -kInf},
    {"infinity", kInf, std::nullopt},
    {"nan", kNaN, kNaN},
    {"NaN", kNaN, kNaN},
    {"nan(1)", kNaN, std::nullopt},
    {"--inf", std::nullopt, std::nullopt},
    {"1e400", std::nullopt, std::nullopt},  // out of range: refused as before
    {"-1e400", std::nullopt, std::nullopt},
    {"1e-400", std::nullopt, std::nullopt},
    {"1,5", std::nullopt, std::nullopt},
    {"0x10", std::nullopt, std::nullopt},
    {"1e", std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt},
    {"   ", std::nullopt, std::nullopt},
    {"1 000", std::nullopt, std::nullopt},
};

std::optional<double> FloatOf(const Value& v) {
  try {
    return v.AsFloat();
  } catch (const DacError&) {
    return std::nullopt;
  }
}

TEST(ValueNumbers, TextsReadByTheOneReader) {
  for (bool comma : {false, true}) {
    std::optional<os::ScopedNumericLocale> de;
    if (comma) de.emplace();
    for (const TextCase& c : kTexts) {
      for (const Value& v : {Value(c.text), Value(Decimal{c.text})}) {
        const std::optional<double> got = FloatOf(v);
        ASSERT_EQ(got.has_value(), c.now.has_value()) << "'" << c.text << "'";
        if (got) {
          EXPECT_TRUE(*got == *c.now || (std::isnan(*got) && std::isnan(*c.now))) << "'" << c.text << "'";
        }
      }
      // A text compared with a number is compared as one only when it reads as a number text.
      const int order = CompareValues(Value(c.text), Value(0.0));
      if (c.now && std::isfinite(*c.now)) {
        EXPECT_EQ(order, *c.now < 0 ? -1 : (*c.now > 0 ? 1 : 0)) << "'" << c.text << "'";
      } else {
        EXPECT_EQ(order, 1) << "'" << c.text << "' ranks as a text";
      }
    }
  }
}

TEST(ValueNumbers, IntegerTexts) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {"42", 42},
      {" 42 ", 42},
      {"+42", 42},
      {"-7", -7},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"4.6", 5},
      {"-4.5", -5},
      {"1e3", 1000},
      {"+-42", std::nullopt},  // was -42
      {"inf", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"1,5", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<int64_t> got;
    try {
      got = Value(c.text).AsInt64();
    } catch (const DacError& e) {
      EXPECT_NE(std::string(e.what()).find("to integer"), std::string::npos) << e.what();
    }
    EXPECT_EQ(got, c.value) << "'" << c.text << "'";
  }
  EXPECT_EQ(Value("2").AsDateTime().days, 2);
  EXPECT_THROW(Value("nan").AsDateTime(), DacError);
}

// The texts a float value writes are the ones it wrote before the reader was shared.
TEST(ValueNumbers, FloatTextsStayAsTheyWere) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e300, "1e+300"},
      {-0.0, "-0"},
      {1.5, "1.5"},
      {1e15, "1e+15"},
      {1e16, "1e+16"},
      {123456789012345678.0, "1.2345678901234568e+17"},
      {1.0 / 3, "0.3333333333333333"},
      {5e-324, "4.94065645841247e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {100, "100"},
      {1e-5, "1e-05"},
      {1e-4, "0.0001"},
  };
  os::ScopedNumericLocale de;
  for (const Case& c : cases) EXPECT_EQ(Value(c.value).AsString(), c.text);
}

// Every float's text reads back as the same float, the values without digits included.
TEST(ValueNumbers, FloatTextsReadBack) {
  for (double v : {kInf, -kInf, kNaN, -kNaN, 0.1, -0.0, 5e-324, 1.7976931348623157e308}) {
    const std::string text = Value(v).AsString();
    const double back = Value(text).AsFloat();
    EXPECT_EQ(std::signbit(back), std::signbit(v)) << text;
    if (std::isnan(v)) {
      EXPECT_TRUE(std::isnan(back)) << text;
    } else {
      EXPECT_EQ(back, v) << text;
    }
  }
}

}  // namespace
}  // namespace lorvik::dac
