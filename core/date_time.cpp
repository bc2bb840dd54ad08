// Calendar arithmetic on day numbers and the 32-bit second counts.
#include "core/date_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "core/errors.h"
#include "platform/os/calendar.h"

namespace lorvik {

namespace {

constexpr int64_t kMsPerDay = os::kMsPerDay;

// 0001-01-01 and 9999-12-31 00:00.
constexpr double kFirstDay = -693593.0;
constexpr double kLastDay = 2958465.0;

// Whole days (towards zero: the date part of a negative value) and the time of day in ms,
// rounded to the ms; a time that rounds to midnight belongs to the next day. A value outside
// the calendar counts as its nearest end, not a number as day 0.
void Split(TDateTime value, int64_t& days, int64_t& ms_of_day) {
  if (std::isnan(value)) value = 0;
  os::SplitDateTime(std::clamp(value, kFirstDay, kLastDay), days, ms_of_day);
}

}  // namespace

bool IsLeapYear(int year) { return os::IsLeapYear(year); }

int DaysInMonth(int year, int month) { return os::DaysInMonth(year, month); }

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || !os::IsValidDate(year, month, day)) return false;
  result = static_cast<double>(os::DaysFromCivil(year, month, day) + os::kDayNumberOf1970);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r = 0;
  if (!TryEncodeDate(year, month, day, r)) throw ConvertError("invalid argument to date encode");
  return r;
}

bool TryEncodeTime(int hour, int minute, int second, int ms, TDateTime& result) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || ms < 0 || ms > 999)
    return false;
  result = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + ms) / static_cast<double>(kMsPerDay);
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int ms) {
  TDateTime r = 0;
  if (!TryEncodeTime(hour, minute, second, ms, r)) throw ConvertError("invalid argument to time encode");
  return r;
}

TDateTime CombineDateTime(TDateTime date, TDateTime time) {
  return os::JoinDateTime(static_cast<int64_t>(date), std::llround(time * static_cast<double>(kMsPerDay)));
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms) {
  return CombineDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, second, ms));
}

DateTimeParts DecodeDateTime(TDateTime value) {
  int64_t days = 0, ms = 0;
  Split(value, days, ms);
  DateTimeParts p;
  const os::CivilDate date = os::CivilFromDays(days - os::kDayNumberOf1970);
  p.year = date.year, p.month = date.month, p.day = date.day;
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.ms = static_cast<int>(ms % 1000);
  return p;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  DateTimeParts p = DecodeDateTime(value);
  year = p.year, month = p.month, day = p.day;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& ms) {
  DateTimeParts p = DecodeDateTime(value);
  hour = p.hour, minute = p.minute, second = p.second, ms = p.ms;
}

int DayOfWeek(TDateTime value) {
  int64_t days = 0, ms = 0;
  Split(value, days, ms);
  // 1899-12-30 was a Saturday.
  int64_t dow = (days + 6) % 7;
  if (dow < 0) dow += 7;
  return static_cast<int>(dow) + 1;
}

TDateTime Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        std::min(local.tm_sec, 59), ms);
}

TDateTime Date() { return std::floor(Now()); }

TDateTime Time() {
  TDateTime n = Now();
  return n - std::floor(n);
}

int32_t DateTimeToLong(TDateTime value) {
  const DateTimeParts p = DecodeDateTime(value);
  if (p.year < 1900) return 0;
  // Two-digit years 70..99 are 1970..1999 and 00..69 are 2000..2069; a year outside
  // 1970..2069 would be read as another century, and years before 1970 or after 2038 do not
  // fit 32 bits, so they fail instead of giving a shifted or wrapped count.
  if (p.year < 1970 || p.year > 2069) return -1;
  const int yy = p.year < 2000 ? p.year - 1900 : p.year - 2000;
  const int years = yy < 70 ? yy + 100 - 70 : yy - 70;
  int64_t seconds = 0;
  for (int i = 0; i < years; ++i) seconds += ((70 + i) % 4 == 0 ? 366 : 365) * int64_t{86400};
  int day_of_year = p.day;
  for (int m = 1; m < p.month; ++m) day_of_year += m == 2 && yy % 4 == 0 ? 29 : DaysInMonth(2001, m);
  seconds += (day_of_year - 1) * int64_t{86400} + p.hour * 3600 + p.minute * 60 + p.second;
  if (seconds > INT32_MAX) return -1;
  return static_cast<int32_t>(seconds);
}

TDateTime LongToDateTime(int32_t seconds) {
  if (seconds < 0) return kUnixDateDelta;
  const int64_t days = seconds / 86400;
  const int64_t rest = seconds % 86400;
  return kUnixDateDelta + static_cast<double>(days) + static_cast<double>(rest * 1000) / static_cast<double>(kMsPerDay);
}

}  // namespace lorvik
