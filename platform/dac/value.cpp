// Conversions and ordering of database values, and the date-time text helpers.
#include "platform/dac/value.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/dac/error.h"
#include "platform/os/ascii.h"
#include "platform/os/calendar.h"
#include "platform/os/number_text.h"

namespace lorvik::dac {
namespace {

[[noreturn]] void ConvError(const std::string& what, const char* target) {
  throw DacError(ErrorKind::kOther, "Cannot convert value '" + what + "' to " + target);
}

// A number text read by the system's one reader (platform/os/number_text.h), only Ok counting
// (no "inf", "nan", "+-1", out of range). Blanks around are dropped first: a CHAR column comes
// padded ("5   "), and its value must read as the number it holds.
std::string_view Unpadded(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && os::IsAsciiSpace(s[b])) ++b;
  while (e > b && os::IsAsciiSpace(s[e - 1])) --e;
  return std::string_view(s).substr(b, e - b);
}

bool ParseInt64(const std::string& s, int64_t& out) {
  const std::optional<int64_t> v = os::ReadInt64(Unpadded(s));
  if (v) out = *v;
  return v.has_value();
}
bool ParseDouble(const std::string& s, double& out) {
  const std::optional<double> v = os::ParseDouble(Unpadded(s));
  if (v) out = *v;
  return v.has_value();
}

int TypeRank(const Value& v) {
  switch (v.type()) {
    case ValueType::kNull: return 0;
    case ValueType::kBool:
    case ValueType::kInt:
    case ValueType::kFloat:
    case ValueType::kDecimal:
    case ValueType::kDateTime: return 1;
    case ValueType::kText:
    case ValueType::kGuid: return 2;
    case ValueType::kBlob: return 3;
  }
  return 4;
}

}  // namespace

int64_t Value::AsInt64() const {
  switch (type()) {
    case ValueType::kNull: return 0;
    case ValueType::kBool: return std::get<bool>(v_) ? 1 : 0;
    case ValueType::kInt: return std::get<int64_t>(v_);
    case ValueType::kFloat: {
      double d = std::get<double>(v_);
      if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18)
        ConvError(AsString(), "integer");
      return static_cast<int64_t>(std::llround(d));
    }
    case ValueType::kDateTime: return static_cast<int64_t>(std::floor(std::get<DateTime>(v_).days));
    case ValueType::kDecimal:
    case ValueType::kText: {
      const std::string& s =
          type() == ValueType::kText ? std::get<std::string>(v_) : std::get<Decimal>(v_).text;
      int64_t i = 0;
      if (ParseInt64(s, i)) return i;
      double d = 0;
      if (ParseDouble(s, d) && std::isfinite(d) && std::fabs(d) < 9.2e18)
        return static_cast<int64_t>(std::llround(d));
      ConvError(s, "integer");
    }
    case ValueType::kGuid:
    case ValueType::kBlob: break;
  }
  ConvError(AsString(), "integer");
}

int32_t Value::AsInteger() const {
  int64_t v = AsInt64();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    ConvError(std::to_string(v), "32-bit integer");
  return static_cast<int32_t>(v);
}

double Value::AsFloat() const {
  switch (type()) {
    case ValueType::kNull: return 0;
    case ValueType::kBool: return std::get<bool>(v_) ? 1 : 0;
    case ValueType::kInt: return static_cast<double>(std::get<int64_t>(v_));
    case ValueType::kFloat: return std::get<double>(v_);
    case ValueType::kDateTime: return std::get<DateTime>(v_).days;
    case ValueType::kDecimal:
    case ValueType::kText: {
      const std::string& s =
          type() == ValueType::kText ? std::get<std::string>(v_) : std::get<Decimal>(v_).text;
      double d = 0;
      if (ParseDouble(s, d)) return d;
      // What AsString writes for the values without digits ("inf", "-inf", "nan", "-nan", as
      // the number module writes them; "INF" as the formatter does) reads back as that value.
      std::string_view t = Unpadded(s);
      const bool minus = !t.empty() && t.front() == '-';
      if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
      const double special = os::EqualsNoCase(t, "inf")   ? std::numeric_limits<double>::infinity()
                             : os::EqualsNoCase(t, "nan") ? std::numeric_limits<double>::quiet_NaN()
                                                          : 0;
      if (special != 0 || std::isnan(special)) return minus ? -special : special;
      ConvError(s, "float");
    }
    case ValueType::kGuid:
    case ValueType::kBlob: break;
  }
  ConvError(AsString(), "float");
}

bool Value::AsBoolean() const {
  if (type() == ValueType::kText) {
    const std::string& s = std::get<std::string>(v_);
    if (s.empty()) return false;
    if (os::EqualsNoCase(s, "true") || os::EqualsNoCase(s, "yes")) return true;
    if (os::EqualsNoCase(s, "false") || os::EqualsNoCase(s, "no")) return false;
  }
  return AsFloat() != 0;
}

std::string Value::AsString() const {
  switch (type()) {
    case ValueType::kNull: return {};
    case ValueType::kBool: return std::get<bool>(v_) ? "True" : "False";
    case ValueType::kInt: return std::to_string(std::get<int64_t>(v_));
    case ValueType::kFloat: return os::WriteRoundTrip(std::get<double>(v_));
    case ValueType::kDecimal: return std::get<Decimal>(v_).text;
    case ValueType::kText: return std::get<std::string>(v_);
    case ValueType::kDateTime: return FormatDateTimeText(std::get<DateTime>(v_));
    case ValueType::kGuid: return std::get<Guid>(v_).text;
    case ValueType::kBlob: {
      const Bytes& b = std::get<Bytes>(v_);
      return std::string(b.begin(), b.end());
    }
  }
  return {};
}

DateTime Value::AsDateTime() const {
  switch (type()) {
    case ValueType::kNull: return {};
    case ValueType::kDateTime: return std::get<DateTime>(v_);
    case ValueType::kText: {
      DateTime dt;
      if (ParseDateTimeText(std::get<std::string>(v_), dt)) return dt;
      double d = 0;
      if (ParseDouble(std::get<std::string>(v_), d)) return DateTime{d};
      ConvError(std::get<std::string>(v_), "date-time");
    }
    case ValueType::kBool:
    case ValueType::kInt:
    case ValueType::kFloat:
    case ValueType::kDecimal: return DateTime{AsFloat()};
    case ValueType::kGuid:
    case ValueType::kBlob: break;
  }
  ConvError(AsString(), "date-time");
}

Bytes Value::AsBytes() const {
  if (type() == ValueType::kBlob) return std::get<Bytes>(v_);
  std::string s = AsString();
  return Bytes(s.begin(), s.end());
}

int CompareValues(const Value& a, const Value& b, bool case_insensitive) {
  int ra = TypeRank(a), rb = TypeRank(b);
  if (ra == 2 && rb == 1) {
    // A text compared with a number (filter "KEY = '5'"): compare numerically when it is one.
    double d = 0;
    if (ParseDouble(a.AsString(), d)) ra = 1;
  } else if (ra == 1 && rb == 2) {
    double d = 0;
    if (ParseDouble(b.AsString(), d)) rb = 1;
  }
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 0: return 0;
    case 1: {
      if (a.type() == ValueType::kInt && b.type() == ValueType::kInt) {
        int64_t x = *a.Get<int64_t>(), y = *b.Get<int64_t>();
        return x < y ? -1 : (x > y ? 1 : 0);
      }
      double x = a.AsFloat(), y = b.AsFloat();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 2: {
      // Texts are compared where they lie; a GUID is written out first.
      std::string xs, ys;
      const std::string* px = a.Get<std::string>();
      const std::string* py = b.Get<std::string>();
      if (!px) px = &(xs = a.AsString());
      if (!py) py = &(ys = b.AsString());
      int c = case_insensitive ? os::CompareFoldCase(*px, *py) : px->compare(*py);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default: {
      Bytes x = a.AsBytes(), y = b.AsBytes();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
  }
}

DateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                        int msec) {
  const int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + msec;
  return DateTime{os::JoinDateTime(os::DaysFromCivil(year, month, day) + os::kDayNumberOf1970, ms)};
}

void DecodeDateTime(DateTime dt, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& msec) {
  int64_t d = 0, ms = 0;
  os::SplitDateTime(dt.days, d, ms);
  const os::CivilDate date = os::CivilFromDays(d - os::kDayNumberOf1970);
  year = date.year, month = date.month, day = date.day;
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

bool ParseDateTimeText(const std::string& text, DateTime& out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  const char* p = text.c_str();
  auto num = [&](int& v, int min_digits, int max_digits) {
    int n = 0;
    v = 0;
    while (n < max_digits && os::IsAsciiDigit(*p)) {
      v = v * 10 + (*p - '0');
      ++p;
      ++n;
    }
    return n >= min_digits;
  };
  while (*p == ' ') ++p;
  if (!num(y, 4, 4)) return false;
  char sep = *p;
  if (sep != '-' && sep != '/') return false;
  ++p;
  if (!num(mo, 1, 2) || *p != sep) return false;
  ++p;
  if (!num(d, 1, 2)) return false;
  if (*p == ' ' || *p == 'T') {
    ++p;
    if (!num(h, 1, 2) || *p != ':') return false;
    ++p;
    if (!num(mi, 1, 2)) return false;
    if (*p == ':') {
      ++p;
      if (!num(s, 1, 2)) return false;
      if (*p == '.') {
        ++p;
        const char* start = p;
        if (!num(ms, 1, 3)) return false;
        for (auto k = p - start; k < 3; ++k) ms *= 10;
        while (os::IsAsciiDigit(*p)) ++p;
      }
    }
  }
  while (*p == ' ') ++p;
  if (*p != '\0') return false;
  if (!os::IsValidDate(y, mo, d) || h > 23 || mi > 59 || s > 59) return false;
  out = EncodeDateTime(y, mo, d, h, mi, s, ms);
  return true;
}

std::string FormatDateTimeText(DateTime dt) {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
  char buf[40];
  if (ms != 0)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  return buf;
}

bool NormalizeGuidText(const std::string& text, std::string& out) {
  std::string t = text;
  if (t.size() == 38 && t.front() == '{' && t.back() == '}') t = t.substr(1, 36);
  if (t.size() != 36) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? t[i] != '-' : !os::IsAsciiHexDigit(t[i])) return false;
    t[i] = os::AsciiUpperChar(t[i]);
  }
  out = "{" + t + "}";
  return true;
}

}  // namespace lorvik::dac
