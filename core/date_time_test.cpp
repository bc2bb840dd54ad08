#include "core/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/dac/value.h"

namespace lorvik {
namespace {

TEST(DateTime, DayNumbers) {
  struct Case {
    int y, m, d;
    double day;
  } cases[] = {{1899, 12, 30, 0},       {1970, 1, 1, 25569},    {2000, 1, 1, 36526},
               {1, 1, 1, -693593},      {9999, 12, 31, 2958465}, {1899, 12, 29, -1}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.day) << c.y;
    int y, m, d;
    DecodeDate(c.day, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
  }
  TDateTime out = 0;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, out));
  EXPECT_TRUE(TryEncodeDate(2024, 2, 29, out));
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, out));
  EXPECT_FALSE(TryEncodeDate(2024, 13, 1, out));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, out));
  EXPECT_THROW(EncodeDate(0, 1, 1), ConvertError);
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 14)), 2);
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);
}

TEST(DateTime, DecodeRoundsToTheMillisecond) {
  DateTimeParts p = DecodeDateTime(-1.25);
  EXPECT_EQ(p.year * 10000 + p.month * 100 + p.day, 18991229);
  EXPECT_EQ(p.hour, 6);
  p = DecodeDateTime(36526 + 86399999.6 / 86400000.0);
  EXPECT_EQ(p.day, 2);
  EXPECT_EQ(p.hour + p.minute + p.second + p.ms, 0);
  p = DecodeDateTime(EncodeDateTime(2026, 3, 5, 23, 59, 59, 999));
  EXPECT_EQ(p.day * 1000000 + p.hour * 10000 + p.minute * 100 + p.second, 5235959);
  EXPECT_EQ(p.ms, 999);
}

TEST(DateTime, DecodeNegativeAndOutOfCalendarValues) {
  auto ymd_hms = [](TDateTime v) {
    DateTimeParts p = DecodeDateTime(v);
    return (p.year * 10000LL + p.month * 100 + p.day) * 1000000000LL +
           ((p.hour * 100 + p.minute) * 100 + p.second) * 1000LL + p.ms;
  };
  // Day -1 is 1899-12-29; its time rounds up to midnight, so the next day.
  EXPECT_EQ(ymd_hms(-1.9999999999), 18991230000000000LL);
  EXPECT_EQ(ymd_hms(-1.5), 18991229120000000LL);
  EXPECT_EQ(ymd_hms(1.9999999999), 19000101000000000LL);
  // Outside the calendar: the nearer end; not a number: day 0. None of them is undefined.
  const double huge = std::numeric_limits<double>::infinity();
  EXPECT_EQ(ymd_hms(1e300), 99991231000000000LL);
  EXPECT_EQ(ymd_hms(huge), 99991231000000000LL);
  EXPECT_EQ(ymd_hms(-huge), 10101000000000LL);
  EXPECT_EQ(ymd_hms(std::nan("")), 18991230000000000LL);
}

// The data-access layer's date-times and these are one arithmetic: the same values for the same
// date-times and texts, before 1900 and across the century leap-year rule alike.
TEST(DateTime, DataAccessLayerAgrees) {
  struct Case {
    const char* text;
    int y, mo, d, h, mi, s, ms;
  } cases[] = {{"1899-12-29 06:00:00", 1899, 12, 29, 6, 0, 0, 0},     {"1899-12-30 00:00:00", 1899, 12, 30, 0, 0, 0, 0},
               {"1600-02-29 12:30:00", 1600, 2, 29, 12, 30, 0, 0},    {"1700-03-01 00:00:00", 1700, 3, 1, 0, 0, 0, 0},
               {"1752-09-03 23:59:59.999", 1752, 9, 3, 23, 59, 59, 999}, {"0001-01-01 00:00:01", 1, 1, 1, 0, 0, 1, 0},
               {"1900-03-01 00:00:00", 1900, 3, 1, 0, 0, 0, 0},       {"2000-02-29 18:00:00", 2000, 2, 29, 18, 0, 0, 0},
               {"2024-02-29 23:59:58.125", 2024, 2, 29, 23, 59, 58, 125}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TDateTime v = EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
    EXPECT_EQ(dac::EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms).days, v);
    dac::DateTime parsed;
    ASSERT_TRUE(dac::ParseDateTimeText(c.text, parsed));
    EXPECT_EQ(parsed.days, v);
    EXPECT_EQ(dac::FormatDateTimeText(dac::DateTime{v}), c.text);
  }
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  // February 29th exists where both say so: every fourth year, not in a century unless it divides by 400.
  for (int year : {1500, 1600, 1700, 1800, 1900, 2000, 2023, 2024, 2100, 2400}) {
    TDateTime core_value = 0;
    dac::DateTime layer_value;
    const std::string text = std::to_string(year) + "-02-29";
    EXPECT_EQ(dac::ParseDateTimeText(text, layer_value), TryEncodeDate(year, 2, 29, core_value)) << text;
    EXPECT_EQ(dac::ParseDateTimeText(text, layer_value), year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
        << text;
  }
  // A time that rounds up to midnight belongs to the next day before 1899-12-30 too.
  for (double v : {-1.9999999999, -1.5, -693592.75, 1.9999999999}) {
    int y, mo, d, h, mi, s, ms;
    dac::DecodeDateTime(dac::DateTime{v}, y, mo, d, h, mi, s, ms);
    const DateTimeParts p = DecodeDateTime(v);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}),
              (std::vector<int>{p.year, p.month, p.day, p.hour, p.minute, p.second, p.ms}))
        << v;
  }
  EXPECT_EQ(dac::FormatDateTimeText(dac::DateTime{-1.9999999999}), "1899-12-30 00:00:00");
  EXPECT_EQ(dac::FormatDateTimeText(dac::DateTime{std::nan("")}), "1899-12-30 00:00:00");
}

TEST(DateTime, DateTimeToLong) {
  struct Case {
    TDateTime value;
    int32_t seconds;
  } cases[] = {
      {EncodeDateTime(1970, 1, 1, 0, 0, 0, 0), 0},
      {EncodeDateTime(2000, 3, 1, 0, 0, 0, 0), 951868800},
      {EncodeDateTime(2000, 3, 1, 0, 0, 0, 999), 951868800},  // milliseconds are dropped
      {EncodeDateTime(2037, 12, 31, 23, 59, 59, 0), 2145916799},
      {EncodeDateTime(2038, 1, 19, 3, 14, 7, 0), 2147483647},
      {EncodeDate(1899, 12, 31), 0},
      // Not countable in 32 bits: failure, never a shifted or wrapped count.
      {EncodeDateTime(2038, 1, 19, 3, 14, 8, 0), -1},
      {EncodeDateTime(1969, 12, 31, 23, 59, 59, 0), -1},
      {EncodeDate(1937, 6, 1), -1},
      {EncodeDate(1900, 1, 1), -1},
      {EncodeDate(2070, 1, 1), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(DateTimeToLong(c.value), c.seconds) << c.value;
}

TEST(DateTime, LongToDateTime) {
  struct Case {
    int32_t seconds;
    TDateTime value;
  } cases[] = {
      {0, EncodeDate(1970, 1, 1)},
      {-5, EncodeDate(1970, 1, 1)},
      {951868800, EncodeDate(2000, 3, 1)},
      {2145916799, EncodeDateTime(2037, 12, 31, 23, 59, 59, 0)},
      {2147483647, EncodeDateTime(2038, 1, 19, 3, 14, 7, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(LongToDateTime(c.seconds), c.value) << c.seconds;
    if (c.seconds >= 0) {
      EXPECT_EQ(DateTimeToLong(LongToDateTime(c.seconds)), c.seconds);
    }
  }
}

}  // namespace
}  // namespace lorvik
