#include "core/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/errors.h"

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
