// Texts of values written by the standard library alone: the references of the field benchmarks.
#pragma once

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cwchar>
#include <locale>
#include <string>
#include <string_view>

namespace lorvik::bench {

// UTF-16 to UTF-8 by the classic locale's codecvt facet; an empty text where the units are not
// valid UTF-16.
inline std::string StdUtf8(std::u16string_view units) {
  using Facet = std::codecvt<char16_t, char8_t, std::mbstate_t>;
  static const Facet& facet = std::use_facet<Facet>(std::locale::classic());
  std::string out(units.size() * 3, '\0');
  std::mbstate_t state{};
  const char16_t* from_next = nullptr;
  char8_t* to_next = nullptr;
  auto* to = reinterpret_cast<char8_t*>(out.data());
  if (facet.out(state, units.data(), units.data() + units.size(), from_next, to, to + out.size(), to_next) !=
      Facet::ok)
    return {};
  out.resize(static_cast<std::size_t>(to_next - to));
  return out;
}

// A double at 15 significant digits, as std::to_chars writes it.
inline std::string StdDouble(double value) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr);
}

// A double with a fixed number of decimals.
inline std::string StdFixed(double value, int decimals) {
  char buf[48];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals).ptr);
}

// A day count from 30.12.1899 split by std::chrono and written "dd.mm.yyyy/hh:nn:ss" by strftime
// (chrono's own formatting is not in this compiler's library).
inline std::string StdDate(double value) {
  using namespace std::chrono;
  const auto ms = milliseconds(std::llround(value * 86400000.0)) - days(25569);
  const sys_time<milliseconds> tp{ms};
  const auto day = floor<days>(tp);
  const year_month_day ymd{day};
  const hh_mm_ss<milliseconds> hms{tp - day};
  std::tm tm{};
  tm.tm_year = static_cast<int>(ymd.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  tm.tm_hour = static_cast<int>(hms.hours().count());
  tm.tm_min = static_cast<int>(hms.minutes().count());
  tm.tm_sec = static_cast<int>(hms.seconds().count());
  char buf[32];
  return std::string(buf, std::strftime(buf, sizeof buf, "%d.%m.%Y/%H:%M:%S", &tm));
}

}  // namespace lorvik::bench
