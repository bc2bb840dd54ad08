// Small conversions.
#include "core/conversions.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <thread>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/format.h"
#include "platform/os/version.h"

namespace lorvik {

namespace {

constexpr int32_t kTimeUnitSecondsOf[] = {1, 60, 3600, 86400, 604800};

bool IsTimeUnit(int unit) { return unit >= kTimeUnitSeconds && unit <= kTimeUnitWeeks; }

struct CatalogTables {
  int k_number;
  const char* entry;
  const char* catalog;
  const char* assignment;
};

const CatalogTables kCatalogTables[] = {
    {4000, "KUNDE", "KUNDEKAT", "ZU_KU_KUK"},
    {4010, "HERSTELL", "HERSTELLKAT", "ZU_HE_HEK"},
    {4020, "LIEFERAN", "LIEFKAT", "ZU_LI_LIK"},
    {4030, "PAUFTRAG", "PAUFTKAT", "ZU_PA_PAK"},
    {4040, "WERKSTOF", "WERKSTOFFKAT", "ZU_WS_WSK"},
    {4050, "ZEICHN", "ZEICHNKAT", "ZU_ZN_ZNK"},
    {4060, "MASCHINE", "MASCHINKAT", "ZU_MA_MAK"},
    {4070, "PRUEFMIT", "PRUEFMITKAT", "ZU_PM_PMK"},
    {4080, "EINHEIT", "EINHEITKAT", "ZU_EI_EIK"},
    {4090, "PRUEFER", "PRUEFERKAT", "ZU_PR_PRK"},
    {4100, "AUFTRGEB", "AUFTRGEBKAT", "ZU_AUG_AUGK"},
    {4110, "ERZEUGNIS", "ERZEUGNISKAT", "ZU_EZ_EZK"},
    {4120, "MITARB", "MITARBKAT", "ZU_MI_MIK"},
    {4220, "EREIGTXT", "EREIGKAT", "ZU_ET_EK"},
    {4230, "ORDKLASS", "ORDKLASSKAT", "ZU_OK_OKK"},
    {4240, "PROZPARAMTXT", "PROZPARAMKAT", "ZU_PP_PPK"},
    {4250, "NEST", "NESTKAT", "ZU_NE_NEK"},
};

// Catalogs named after their number.
constexpr int kNumberedCatalogs[] = {4270, 4280, 4290};

}  // namespace

std::string BoolTo01(bool flag) { return flag ? "1" : "0"; }

bool StrToBool01(std::string_view text) { return StrToInt(text) != 0; }

bool StrToBool01Def(std::string_view text, bool def) {
  int32_t v = 0;
  return TryStrToInt(text, v) ? v != 0 : def;
}

void DegToDMSText(bool with_thousandths, std::string& result, double degrees) {
  const std::string sign = degrees < 0 ? "-" : "";
  double d = std::fabs(degrees);
  int64_t deg = static_cast<int64_t>(std::floor(d));
  double frac = (d - static_cast<double>(deg)) * 60;
  int minutes = static_cast<int>(std::floor(frac));
  frac = (frac - minutes) * 60;
  int seconds = static_cast<int>(std::floor(frac));
  int64_t thousandths = RoundHalfEven((frac - seconds) * 1000);
  if (thousandths >= 1000 || (thousandths >= 500 && !with_thousandths)) {
    thousandths = 0;
    if (++seconds == 60) {
      seconds = 0;
      if (++minutes == 60) {
        minutes = 0;
        ++deg;
      }
    }
  }
  const bool show_thousandths = with_thousandths && thousandths != 0;
  std::string s = sign + std::to_string(deg) + "\u00B0";
  if (minutes != 0 || seconds != 0 || show_thousandths) s += std::to_string(minutes) + "'";
  if (seconds != 0 || show_thousandths) s += std::to_string(seconds) + "\"";
  if (show_thousandths) s += std::to_string(thousandths);
  result = std::move(s);
}

void GetRealOSVersion(int& major, int& minor, int& build) {
  utsname u{};
  if (uname(&u) != 0) return;
  int a = 0, b = 0, c = 0;
  int n = std::sscanf(u.release, "%d.%d.%d", &a, &b, &c);
  if (n < 1) return;
  major = a;
  minor = n >= 2 ? b : 0;
  build = n >= 3 ? c : 0;
}

bool IsWindows10OrLater() { return true; }

void GetFileVersionInfoValue(std::string_view file_name, std::string_view value_name, std::string& value) {
  struct stat file {}, self {};
  const std::string name(file_name);
  const bool own = !name.empty() && stat(name.c_str(), &file) == 0 && stat("/proc/self/exe", &self) == 0 &&
                   file.st_dev == self.st_dev && file.st_ino == self.st_ino;
  value = own ? os::ProgramVersionValue(value_name) : std::string();
}

namespace {

// trunc(log10(a)) of a positive finite value. Between the powers 1e-22..1e22 a comparison finds
// it; only near a power, where log10's rounding decides, is log10 asked.
int64_t TruncatedLog10(double a) {
  static constexpr double kPowers[] = {1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12,
                                       1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,
                                       1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,
                                       1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,
                                       1e22};
  constexpr int64_t kFirst = -22;
  constexpr double kNear = 1e-9;  // far wider than log10's error of a few units in the last place
  if (a >= kPowers[0] && a < kPowers[std::size(kPowers) - 1]) {
    const auto above = std::upper_bound(std::begin(kPowers), std::end(kPowers), a);
    const double low = above[-1], high = *above;
    if (a > low * (1 + kNear) && a < high * (1 - kNear)) {
      const int64_t power = kFirst + (above - std::begin(kPowers)) - 1;
      return power >= 0 ? power : power + 1;  // log10 lies strictly between power and power + 1
    }
  }
  return static_cast<int64_t>(std::trunc(std::log10(a)));
}

}  // namespace

int GetSignificantDecimals(int minimum, int digits, double value) {
  int64_t r = minimum;
  if (value != 0 && std::isfinite(value))
    r = std::max<int64_t>(minimum, digits - TruncatedLog10(std::fabs(value)));
  return static_cast<int>(std::clamp<int64_t>(r, 0, 255));
}

void MakeTimeStampKey(int64_t number, std::string& key) {
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const DateTimeParts p = DecodeDateTime(Now());
  const int64_t time_count = p.hour * 360000LL + p.minute * 6000LL + p.second * 100LL + p.ms / 10;
  std::string head = std::to_string(number) + std::to_string(time_count) + "0000000";
  head.resize(8);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  key = head + std::to_string(elapsed.count());
}

int32_t TimeUnitToSeconds(int32_t amount, int unit) {
  if (!IsTimeUnit(unit)) return 0;
  const int64_t r = static_cast<int64_t>(amount) * kTimeUnitSecondsOf[unit];
  if (r > INT32_MAX || r < INT32_MIN) throw IntOverflowError("time span beyond 32 bits");
  return static_cast<int32_t>(r);
}

int32_t SecondsToTimeUnit(int32_t seconds, int unit) {
  return IsTimeUnit(unit) ? seconds / kTimeUnitSecondsOf[unit] : 0;
}

int32_t GetLargestTimeUnit(int32_t seconds, int& unit) {
  if (seconds == 0) {
    unit = kTimeUnitMinutes;
    return 0;
  }
  unit = kTimeUnitSeconds;
  while (unit < kTimeUnitWeeks && seconds % kTimeUnitSecondsOf[unit + 1] == 0) ++unit;
  return 0;
}

int32_t ShiftStateToInt(TShiftState state) { return static_cast<int32_t>(state & 0x7Fu); }

bool GetCatalogTableNames(int k_number, std::string& entry_table, std::string& catalog_table,
                          std::string& assignment_table) {
  for (const auto& c : kCatalogTables) {
    if (c.k_number == k_number) {
      entry_table = c.entry;
      catalog_table = c.catalog;
      assignment_table = c.assignment;
      return true;
    }
  }
  for (int n : kNumberedCatalogs) {
    if (n == k_number) {
      const std::string number = std::to_string(n);
      entry_table = "KAT_" + number;
      catalog_table = "KAT_" + number + "KAT";
      assignment_table = "ZU_" + number + "KAT";
      return true;
    }
  }
  return false;
}

}  // namespace lorvik
