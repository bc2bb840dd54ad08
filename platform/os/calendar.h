// Dates of the proleptic Gregorian calendar as day numbers, on std::chrono. Years from -32767 to
// 32767 (the range of std::chrono::year) come back as they went in.
#pragma once

#include <cstdint>

namespace lorvik::os {

struct CivilDate {
  int year = 1970;
  int month = 1;
  int day = 1;
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// Days from 1899-12-30, day 0 of a date-time value, to 1970-01-01, day 0 of these day numbers.
constexpr int64_t kDayNumberOf1970 = 25569;

bool IsLeapYear(int year);

// 28 to 31; 0 when the month is not 1 to 12.
int DaysInMonth(int year, int month);

// True when the date exists: month 1 to 12, day 1 to the month's last.
bool IsValidDate(int year, int month, int day);

// Days since 1970-01-01. Out-of-range months and days count on (or back) the way a calendar
// does: month 13 is January of the next year, day 0 the last day of the month before.
int64_t DaysFromCivil(int year, int month, int day);

CivilDate CivilFromDays(int64_t days);

constexpr int64_t kMsPerDay = 86400000;

// A date-time value (days since 1899-12-30) from its day and the time of day in ms. The time is
// the fraction, counted away from zero before day 0: -1.25 is 1899-12-29 06:00.
double JoinDateTime(int64_t day, int64_t ms_of_day);

// Back: the day (the whole part, towards zero) and the time of day rounded to the ms. A time that
// rounds up to midnight belongs to the next day (-1.9999999999 is 1899-12-30 00:00, day 0).
// NaN counts as 0, a value beyond ten million days (the years -25000 to 29000) as that bound.
void SplitDateTime(double value, int64_t& day, int64_t& ms_of_day);

}  // namespace lorvik::os
