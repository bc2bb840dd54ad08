#include "platform/os/calendar.h"

#include <gtest/gtest.h>

namespace lorvik::os {
namespace {

TEST(Calendar, DayNumbersOfKnownDates) {
  struct Case {
    int y, m, d;
    int64_t days;
  };
  const Case cases[] = {
      {1970, 1, 1, 0},
      {1969, 12, 31, -1},
      {1899, 12, 30, -kDayNumberOf1970},
      {2000, 2, 29, 11016},
      {2000, 3, 1, 11017},
      {1900, 3, 1, -25508},  // 1900 has no 29 February
      {2038, 1, 19, 24855},
      {1, 1, 1, -719162},
      {9999, 12, 31, 2932896},
      {0, 3, 1, -719468},  // year 0 exists in the proleptic calendar
      {-1, 12, 31, -719529},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DaysFromCivil(c.y, c.m, c.d), c.days) << c.y << '-' << c.m << '-' << c.d;
    EXPECT_EQ(CivilFromDays(c.days), (CivilDate{c.y, c.m, c.d})) << c.days;
  }
}

TEST(Calendar, EveryDayOfFourCenturiesRoundTrips) {
  int64_t n = DaysFromCivil(1600, 1, 1);
  for (int y = 1600; y < 2000; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= DaysInMonth(y, m); ++d, ++n) {
        ASSERT_EQ(DaysFromCivil(y, m, d), n);
        ASSERT_EQ(CivilFromDays(n), (CivilDate{y, m, d}));
      }
  EXPECT_EQ(n, DaysFromCivil(2000, 1, 1));
  EXPECT_EQ(n - DaysFromCivil(1600, 1, 1), 146097);
}

TEST(Calendar, OutOfRangeMonthsAndDaysCountOn) {
  EXPECT_EQ(DaysFromCivil(2023, 1, 32), DaysFromCivil(2023, 2, 1));
  EXPECT_EQ(DaysFromCivil(2023, 3, 0), DaysFromCivil(2023, 2, 28));
  EXPECT_EQ(DaysFromCivil(2023, 13, 1), DaysFromCivil(2024, 1, 1));
  EXPECT_EQ(DaysFromCivil(2023, 0, 1), DaysFromCivil(2022, 12, 1));
  EXPECT_EQ(DaysFromCivil(2023, 1, 400), DaysFromCivil(2024, 2, 4));
}

TEST(Calendar, LeapYearsMonthLengthsAndValidDates) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);
  EXPECT_EQ(DaysInMonth(2023, 0), 0);
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
  EXPECT_TRUE(IsValidDate(2024, 2, 29));
  EXPECT_FALSE(IsValidDate(2023, 2, 29));
  EXPECT_FALSE(IsValidDate(2023, 4, 31));
  EXPECT_FALSE(IsValidDate(2023, 1, 0));
  EXPECT_FALSE(IsValidDate(2023, 13, 1));
}

}  // namespace
}  // namespace lorvik::os
