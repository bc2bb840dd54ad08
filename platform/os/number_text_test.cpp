#include "platform/os/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/os/numeric_locale_for_tests.h"

namespace lorvik::os {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Every case is checked under the C locale and again under a decimal comma.
template <typename Body>
void UnderBothLocales(Body body) {
  body("C");
  ScopedNumericLocale de;
  if (de.Active()) body("de_DE");
}

TEST(NumberText, ReadDouble) {
  struct Case {
    const char* text;
    char separator;
    NumberRead status;
    double value;
  };
  const Case cases[] = {
      {"1.5", '.', NumberRead::Ok, 1.5},          {"+2", '.', NumberRead::Ok, 2},
      {"-0.5", '.', NumberRead::Ok, -0.5},        {".5", '.', NumberRead::Ok, 0.5},
      {"5.", '.', NumberRead::Ok, 5},             {"1E-3", '.', NumberRead::Ok, 1e-3},
      {"1e+3", '.', NumberRead::Ok, 1000},        {"1,5", ',', NumberRead::Ok, 1.5},
      {"0e999999999999", '.', NumberRead::Ok, 0}, {"4.9e-324", '.', NumberRead::Ok, 4.9e-324},
      {"1.5e400", '.', NumberRead::Overflow, kInf}, {"-1e400", '.', NumberRead::Overflow, -kInf},
      {"12345e99999999999", '.', NumberRead::Overflow, kInf},
      {"2.5e-400", '.', NumberRead::Underflow, 0}, {"-0.0001e-320", '.', NumberRead::Underflow, -0.0},
  };
  UnderBothLocales([&](const char* locale) {
    for (const Case& c : cases) {
      double v = 99;
      EXPECT_EQ(ReadDouble(c.text, v, c.separator), c.status) << c.text << " " << locale;
      EXPECT_EQ(v, c.value) << c.text << " " << locale;
      EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text << " " << locale;
    }
    for (const char* bad : {"", " 1", "1 ", "inf", "nan", "0x10", "1,5", "1.2.3", "1e", "1e+", "+-1", "--1", "e5",
                            ".", "-", "1'000", "1.5f"}) {
      double v = 99;
      EXPECT_EQ(ReadDouble(bad, v), NumberRead::Invalid) << bad << " " << locale;
      EXPECT_EQ(v, 99) << bad;
    }
    EXPECT_EQ(ParseDouble("1.5", ','), std::nullopt);
    EXPECT_EQ(ParseDouble("2,25", ','), 2.25);
  });
}

TEST(NumberText, Integers) {
  UnderBothLocales([](const char* locale) {
    struct Case {
      const char* text;
      std::optional<int32_t> token, strict;
    };
    const Case cases[] = {
        {"12", 12, 12},           {"-7", -7, -7},         {"+7", 7, 7},
        {" 5", 5, std::nullopt},  {"$10", 16, std::nullopt}, {"0x10", 16, std::nullopt},
        {"x1f", 31, std::nullopt}, {"$FFFFFFFF", -1, std::nullopt}, {"+-5", std::nullopt, std::nullopt},
        {"5 ", std::nullopt, std::nullopt}, {"2147483648", std::nullopt, std::nullopt},
        {"-2147483648", INT32_MIN, INT32_MIN}, {"", std::nullopt, std::nullopt}, {"1.0", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(ReadIntToken(c.text), c.token) << c.text << " " << locale;
      EXPECT_EQ(ReadInt32(c.text), c.strict) << c.text << " " << locale;
    }
    EXPECT_EQ(ReadInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(ReadInt64("9223372036854775808"), std::nullopt);
  });
}

TEST(NumberText, Writers) {
  UnderBothLocales([](const char* locale) {
    EXPECT_EQ(WriteGeneral(1.5, 15), "1.5") << locale;
    EXPECT_EQ(WriteGeneral(1e20, 15), "1e+20");
    EXPECT_EQ(WriteGeneral(1.0 / 3, 15), "0.333333333333333");
    EXPECT_EQ(WriteGeneral(0.00001, 15), "1e-05");
    EXPECT_EQ(WriteGeneral(-kInf, 15), "-inf");
    EXPECT_EQ(WriteGeneral(1.5, 15, ','), "1,5");
    EXPECT_EQ(WriteFixed(59.5, 1), "59.5");
    EXPECT_EQ(WriteFixed(110, 1), "110.0");
    EXPECT_EQ(WriteFixed(2.25, 1), "2.2");  // the exact binary value is a half: to even
    EXPECT_EQ(WriteFixed(-0.04, 1), "-0.0");
    EXPECT_EQ(WriteFixed(1.25, 2, ','), "1,25");
    EXPECT_EQ(WriteFixed(DBL_MAX, 1).size(), 311u);
    EXPECT_EQ(WriteRoundTrip(0.1), "0.1");
    EXPECT_EQ(WriteRoundTrip(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(WriteRoundTrip(1e300), "1e+300");
    EXPECT_EQ(WriteRoundTrip(DBL_MAX), "1.7976931348623157e+308");
    for (double v : {DBL_MAX, -DBL_MIN, 4.9e-324, 123456.789, -2.5e-7}) {
      double back = 0;
      EXPECT_EQ(ReadDouble(WriteRoundTrip(v), back), NumberRead::Ok) << v;
      EXPECT_EQ(back, v);
    }
  });
}

}  // namespace
TEST(NumberText, SureRoundLeavesNearMidpointsToTheExactDigits) {
  struct Case {
    double x;
    std::optional<uint64_t> rounded;
  };
  const Case cases[] = {
      {0.0, 0},          {2.4, 2},         {2.6, 3},           {2.5, std::nullopt}, {1e14 + 0.5, std::nullopt},
      {99999999999999.4, 99999999999999}, {-1.0, std::nullopt}, {1e19, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SureRound(c.x), c.rounded) << c.x;
  EXPECT_EQ(ExactPow10(22), 1e22);
  EXPECT_EQ(ExactPow10(0), 1.0);
}

}  // namespace lorvik::os
