// ISO 8601 UTC stamps to and from date-times.
#include "text/iso_stamp.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/os/calendar.h"

namespace lorvik {
namespace {

constexpr double kUnixEpochDays = static_cast<double>(os::kDayNumberOf1970);

bool Digits(const std::string& s, size_t& pos, size_t count, int& out) {
  if (pos + count > s.size()) return false;
  int v = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  pos += count;
  out = v;
  return true;
}

}  // namespace

bool TryIso8601ToUtc(const std::string& s, double& out) {
  size_t p = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  double frac = 0;
  if (!Digits(s, p, 4, y) || p >= s.size() || s[p++] != '-' || !Digits(s, p, 2, mo) || p >= s.size() ||
      s[p++] != '-' || !Digits(s, p, 2, d) || !os::IsValidDate(y, mo, d))
    return false;
  if (p < s.size() && (s[p] == 'T' || s[p] == 't' || s[p] == ' ')) {
    ++p;
    if (!Digits(s, p, 2, h) || p >= s.size() || s[p++] != ':' || !Digits(s, p, 2, mi)) return false;
    if (p < s.size() && s[p] == ':') {
      ++p;
      if (!Digits(s, p, 2, se)) return false;
      if (p < s.size() && (s[p] == '.' || s[p] == ',')) {
        ++p;
        double scale = 0.1;
        size_t start = p;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
          frac += (s[p] - '0') * scale;
          scale /= 10;
          ++p;
        }
        if (p == start) return false;
      }
    }
    if (h > 23 || mi > 59 || se > 59) return false;
  }
  int offset_min = 0;
  if (p < s.size()) {
    if (s[p] == 'Z' || s[p] == 'z') {
      ++p;
    } else if (s[p] == '+' || s[p] == '-') {
      int sign = s[p++] == '-' ? -1 : 1, oh = 0, om = 0;
      if (!Digits(s, p, 2, oh)) return false;
      if (p < s.size() && s[p] == ':') ++p;
      if (p < s.size() && !Digits(s, p, 2, om)) return false;
      offset_min = sign * (oh * 60 + om);
    }
  }
  if (p != s.size()) return false;
  double secs = h * 3600.0 + mi * 60.0 + se + frac - offset_min * 60.0;
  out = kUnixEpochDays + static_cast<double>(os::DaysFromCivil(y, mo, d)) +
        secs / 86400.0;
  return true;
}

std::string UtcToIso8601(double utc) {
  long long ms = std::llround((utc - kUnixEpochDays) * 86400000.0);
  long long days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
  long long rest = ms - days * 86400000;
  const os::CivilDate date = os::CivilFromDays(days);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02lld:%02lld:%02lld.%03lldZ", date.year, date.month, date.day,
                rest / 3600000,
                rest / 60000 % 60, rest / 1000 % 60, rest % 1000);
  return buf;
}

double NowUtc() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return kUnixEpochDays + static_cast<double>(ms) / 86400000.0;
}

}  // namespace lorvik
