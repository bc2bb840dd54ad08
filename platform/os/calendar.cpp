#include "platform/os/calendar.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace lorvik::os {

namespace chr = std::chrono;

bool IsLeapYear(int year) { return chr::year{year}.is_leap(); }

int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  const chr::year_month_day_last last{chr::year{year}, chr::month_day_last{chr::month{static_cast<unsigned>(month)}}};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

bool IsValidDate(int year, int month, int day) {
  return day >= 1 && day <= DaysInMonth(year, month);
}

int64_t DaysFromCivil(int year, int month, int day) {
  // Month and day are added as offsets so that any value counts on like a calendar.
  const chr::year_month first_month = chr::year{year} / chr::January + chr::months{month - 1};
  const chr::sys_days first{first_month / 1};
  return (first + chr::days{static_cast<int64_t>(day) - 1}).time_since_epoch().count();
}

CivilDate CivilFromDays(int64_t days) {
  const chr::year_month_day ymd{chr::sys_days{chr::days{days}}};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

double JoinDateTime(int64_t day, int64_t ms_of_day) {
  const double frac = static_cast<double>(ms_of_day) / static_cast<double>(kMsPerDay);
  const double whole = static_cast<double>(day);
  return day >= 0 ? whole + frac : whole - frac;
}

void SplitDateTime(double value, int64_t& day, int64_t& ms_of_day) {
  // Keeps every value inside what the integer and calendar arithmetic below can hold.
  constexpr double kBound = 1e7;
  value = std::isnan(value) ? 0 : std::clamp(value, -kBound, kBound);
  const double whole = std::trunc(value);
  day = static_cast<int64_t>(whole);
  ms_of_day = static_cast<int64_t>(std::nearbyint(std::fabs(value - whole) * static_cast<double>(kMsPerDay)));
  if (ms_of_day >= kMsPerDay) {
    ms_of_day = 0;
    ++day;
  }
}

}  // namespace lorvik::os
