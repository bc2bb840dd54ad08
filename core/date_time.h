// Date-times as days since 1899-12-30 (the fraction is the time of day), and as 32-bit second
// counts since 1970.
#pragma once

#include <cstdint>

namespace lorvik {

// Days since 1899-12-30 00:00; the fraction is the time of day. A negative value counts days
// before that date, its fraction still being the time of day (-1.25 is 1899-12-29 06:00).
using TDateTime = double;

// The day number of 1970-01-01.
inline constexpr TDateTime kUnixDateDelta = 25569.0;

bool IsLeapYear(int year);
// 28 to 31; 0 for a month outside 1 to 12.
int DaysInMonth(int year, int month);

// False (and `result` untouched) for a date outside 0001-01-01 to 9999-12-31 or a day the month
// does not have.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
// Throws ConvertError for an invalid date.
TDateTime EncodeDate(int year, int month, int day);
// False for hour > 23, minute > 59, second > 59 or ms > 999 (or a negative part).
bool TryEncodeTime(int hour, int minute, int second, int ms, TDateTime& result);
// Throws ConvertError for an invalid time.
TDateTime EncodeTime(int hour, int minute, int second, int ms);
// Throws ConvertError for an invalid date or time.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms);

// A date (whole days) with a time of day (0 to under 1). Before 1899-12-30 the time counts away
// from zero, so the value is not the plain sum.
TDateTime CombineDateTime(TDateTime date, TDateTime time);

struct DateTimeParts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
};

// Splits a date-time rounded to the millisecond (a time that rounds up to midnight belongs to
// the next day). A value outside 0001-01-01 to 9999-12-31 counts as the nearer of those days,
// not a number as 1899-12-30.
DateTimeParts DecodeDateTime(TDateTime value);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& ms);
// 1 (Sunday) to 7 (Saturday).
int DayOfWeek(TDateTime value);

// The local date-time now; the date alone; the time alone.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Seconds since 1970-01-01 00:00:00 (no time zone, milliseconds dropped). A date before 1900
// gives 0; any other date that 32 bits cannot count (before 1970, after 2038-01-19 03:14:07)
// gives -1.
int32_t DateTimeToLong(TDateTime value);

// The date-time of a second count; a negative count gives 1970-01-01 00:00:00.
TDateTime LongToDateTime(int32_t seconds);

}  // namespace lorvik
