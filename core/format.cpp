// Number and date-time texts.
#include "core/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/errors.h"
#include "platform/os/ascii.h"
#include "platform/os/number_text.h"

namespace lorvik {

namespace {

// ---- floats ----

// value = 0.d1d2d3... * 10^exponent; no digits (count 0) for zero. Room for 18 digits and the
// one a carry adds.
struct Decimal {
  bool negative = false;
  int exponent = 0;
  int count = 0;
  char digits[24];
};

constexpr int kNoDecimalLimit = 9999;

// Reads to_chars' scientific text "d[.ddd]e±xx" of a positive value.
void ReadScientific(const char* p, const char* end, Decimal& r) {
  int n = 0;
  r.digits[n++] = *p++;
  if (*p == '.')
    for (++p; *p != 'e'; ++p) r.digits[n++] = *p;
  ++p;  // 'e'
  const bool negative_exponent = *p++ == '-';
  int e = 0;
  for (; p < end; ++p) e = e * 10 + (*p - '0');
  r.count = n;
  r.exponent = (negative_exponent ? -e : e) + 1;
}

// Keeps `keep` digits, rounding half away from zero on the digits there are; drops trailing zeros.
void RoundDigits(Decimal& r, int keep) {
  if (keep < 0) {
    r.count = 0;
    r.exponent = 0;
    return;
  }
  if (keep < r.count) {
    const bool up = r.digits[keep] >= '5';
    r.count = keep;
    if (up) {
      int i = keep - 1;
      while (i >= 0 && r.digits[i] == '9') r.digits[i--] = '0';
      if (i >= 0) {
        ++r.digits[i];
      } else {
        std::memmove(r.digits + 1, r.digits, static_cast<size_t>(keep));
        r.digits[0] = '1';
        ++r.count;
        ++r.exponent;
      }
    }
  }
  while (r.count > 0 && r.digits[r.count - 1] == '0') --r.count;
  if (r.count == 0) r.exponent = 0;
}

int KeptDigits(const Decimal& r, int precision, int decimals) {
  return std::min(precision, decimals == kNoDecimalLimit ? precision : r.exponent + decimals);
}

// Rounds |value| to `precision` significant digits and, unless kNoDecimalLimit, to `decimals`
// places after the point, half away from zero on its 18-digit decimal form.
void ToDecimal(double value, int precision, int decimals, Decimal& r) {
  r.negative = std::signbit(value);
  r.count = 0;
  r.exponent = 0;
  if (value == 0) return;
  const double a = std::fabs(value);
  char buf[48];
  // With the places known the rounded digits are those of the scaled value rounded to an
  // integer, unless it lies so near a midpoint that the decimal forms below could fall on the
  // other side of it: they and the product each lie within 2^-53 of the value, relatively.
  if (decimals != kNoDecimalLimit && precision <= 15 && decimals <= 18) {
    const double x = a * os::ExactPow10(decimals);
    if (x < os::ExactPow10(precision - 1)) {
      if (const std::optional<uint64_t> rounded = os::SureRound(x)) {
        const uint64_t n = *rounded;
        if (n == 0) return;
        const int len = static_cast<int>(std::to_chars(r.digits, r.digits + sizeof r.digits, n).ptr - r.digits);
        r.count = len;
        r.exponent = len - decimals;
        while (r.digits[r.count - 1] == '0') --r.count;
        return;
      }
    }
  }
  // The shortest text that reads back lies within half a unit of the 16th digit of the value,
  // so when it has at most 15 digits (and the value is normal: a subnormal's shortest text is
  // far coarser) the 18-digit form rounds to the same digits. Rounding it further agrees too,
  // except where its cut-off part is exactly one half: there the 18-digit form decides.
  if (precision <= 15 && a >= std::numeric_limits<double>::min()) {
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    ReadScientific(buf, res.ptr, r);
    if (r.count <= precision) {
      const int keep = KeptDigits(r, precision, decimals);
      if (keep != r.count - 1 || r.digits[keep] != '5') {
        RoundDigits(r, keep);
        return;
      }
    }
  }
  const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
  ReadScientific(buf, res.ptr, r);
  RoundDigits(r, KeptDigits(r, precision, decimals));
}

// A text built in place: every float text fits (at most 18 digits, their separators, sign and
// a four-digit exponent).
struct FloatText {
  char buf[80];
  int n = 0;
  void Put(char c) { buf[n++] = c; }
  void PutDigits(const char* p, int count) {
    std::memcpy(buf + n, p, static_cast<size_t>(count));
    n += count;
  }
  // `v` with at least `width` digits, zeros in front.
  void PutNumber(int v, int width) {
    char digits[16];
    const int len = static_cast<int>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits);
    for (int i = len; i < width; ++i) Put('0');
    PutDigits(digits, len);
  }
  std::string_view view() const { return {buf, static_cast<size_t>(n)}; }
};

char DigitAt(const Decimal& d, int index) { return index >= 0 && index < d.count ? d.digits[index] : '0'; }

void ExponentForm(const Decimal& d, int mantissa_digits, bool plus_sign, int exp_digits, char sep, FloatText& t) {
  if (d.negative && d.count > 0) t.Put('-');
  t.Put(DigitAt(d, 0));
  if (mantissa_digits > 1) {
    t.Put(sep);
    for (int i = 1; i < mantissa_digits; ++i) t.Put(DigitAt(d, i));
  }
  const int e = d.count == 0 ? 0 : d.exponent - 1;
  t.Put('E');
  if (e < 0)
    t.Put('-');
  else if (plus_sign)
    t.Put('+');
  t.PutNumber(std::abs(e), exp_digits);
}

void IntegerPart(const Decimal& d, char thousands, FloatText& t) {
  if (d.exponent <= 0) {
    t.Put('0');
    return;
  }
  for (int i = 0; i < d.exponent; ++i) {
    if (thousands && i > 0 && (d.exponent - i) % 3 == 0) t.Put(thousands);
    t.Put(DigitAt(d, i));
  }
}

void SpecialValue(double value, FloatText& t) {
  const std::string_view s = std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
  t.PutDigits(s.data(), static_cast<int>(s.size()));
}

void General(double value, int precision, int digits, const FormatSettings& fs, FloatText& t) {
  Decimal d;
  ToDecimal(value, precision, kNoDecimalLimit, d);
  if (d.count == 0) {
    t.Put('0');
    return;
  }
  if (d.exponent > precision || d.exponent < -3) {
    ExponentForm(d, d.count, false, digits, fs.decimal_separator, t);
    return;
  }
  if (d.negative) t.Put('-');
  IntegerPart(d, 0, t);
  if (d.count > d.exponent) {
    t.Put(fs.decimal_separator);
    for (int i = std::min(d.exponent, 0); i < 0; ++i) t.Put('0');
    const int from = std::max(d.exponent, 0);
    t.PutDigits(d.digits + from, d.count - from);
  }
}

void WriteFloat(double value, FloatFormat format, int precision, int digits, const FormatSettings& fs, FloatText& t) {
  if (!std::isfinite(value)) return SpecialValue(value, t);
  precision = std::clamp(precision, 1, 18);
  switch (format) {
    case FloatFormat::General:
      return General(value, precision, std::clamp(digits, 0, 4), fs, t);
    case FloatFormat::Exponent: {
      Decimal d;
      ToDecimal(value, precision, kNoDecimalLimit, d);
      return ExponentForm(d, precision, true, std::clamp(digits, 0, 4), fs.decimal_separator, t);
    }
    case FloatFormat::Fixed:
    case FloatFormat::Number: {
      digits = std::clamp(digits, 0, 18);
      Decimal d;
      // below 10^(precision - 1) the rounded value keeps at most `precision` integer digits: no
      // need to round it a first time to find out
      if (std::fabs(value) >= os::ExactPow10(precision - 1)) {
        ToDecimal(value, precision, kNoDecimalLimit, d);
        if (d.exponent > precision) return General(value, precision, 0, fs, t);
      }
      ToDecimal(value, precision, digits, d);
      if (d.negative && d.count > 0) t.Put('-');
      IntegerPart(d, format == FloatFormat::Number ? fs.thousand_separator : 0, t);
      if (digits > 0) {
        t.Put(fs.decimal_separator);
        for (int i = 0; i < digits; ++i) t.Put(DigitAt(d, d.exponent + i));
      }
      return;
    }
  }
}

// ---- date-times ----

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text of a date, gathered in a small buffer and handed to the string in few pieces.
struct DateText {
  explicit DateText(std::string& text) : out(text) {}
  std::string& out;
  char buf[64];
  size_t n = 0;

  void Flush() {
    out.append(buf, n);
    n = 0;
  }
  void Put(char c) {
    if (n == sizeof buf) Flush();
    buf[n++] = c;
  }
  void Put(std::string_view s) {
    if (s.size() > sizeof buf - n) {
      Flush();
      if (s.size() > sizeof buf) return void(out.append(s));
    }
    std::memcpy(buf + n, s.data(), s.size());
    n += s.size();
  }
  // `v` (not negative) with at least `width` (up to 4) digits, zeros in front.
  void PutNumber(int v, int width) {
    char digits[16];
    const size_t len = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits);
    if (sizeof buf - n < len + 4) Flush();
    for (size_t i = len; i < static_cast<size_t>(width); ++i) buf[n++] = '0';
    std::memcpy(buf + n, digits, len);
    n += len;
  }
};

struct DateTimeWriter {
  const FormatSettings& fs;
  TDateTime value;
  DateTimeParts p;
  DateText& out;

  size_t DayIndex() const { return static_cast<size_t>(DayOfWeek(value) - 1); }

  void Append(std::string_view format, int level) {
    char last_token = ' ';
    bool use_12_hour = false;
    size_t i = 0;
    auto count_run = [&](char upper) {
      size_t start = i - 1;
      while (i < format.size() && AsciiUpper(format[i]) == upper) ++i;
      return static_cast<int>(i - start);
    };
    auto starts_with = [&](size_t at, std::string_view what) {
      return format.size() - at >= what.size() && os::EqualsNoCase(format.substr(at, what.size()), what);
    };
    while (i < format.size()) {
      const char starter = format[i++];
      char token = AsciiUpper(starter);
      if (token >= 'A' && token <= 'Z') {
        if (token == 'M' && last_token == 'H') token = 'N';
        last_token = token;
      }
      switch (token) {
        case 'Y': {
          int n = count_run('Y');
          if (n <= 2)
            out.PutNumber(p.year % 100, 2);
          else
            out.PutNumber(p.year, 4);
          break;
        }
        case 'M': {
          int n = count_run('M');
          if (n <= 2) out.PutNumber(p.month, n);
          else if (n == 3) out.Put(fs.short_month_names[static_cast<size_t>(p.month - 1)]);
          else out.Put(fs.long_month_names[static_cast<size_t>(p.month - 1)]);
          break;
        }
        case 'D': {
          int n = count_run('D');
          if (n <= 2) out.PutNumber(p.day, n);
          else if (n == 3) out.Put(fs.short_day_names[DayIndex()]);
          else if (n == 4) out.Put(fs.long_day_names[DayIndex()]);
          else if (level < 2) Append(n == 5 ? fs.short_date_format : fs.long_date_format, level + 1);
          break;
        }
        case 'H': {
          int n = count_run('H');
          if (!use_12_hour) {
            for (size_t j = i; j < format.size(); ++j) {
              if (format[j] == '"' || format[j] == '\'') {
                size_t close = format.find(format[j], j + 1);
                if (close == std::string_view::npos) break;
                j = close;
                continue;
              }
              if (AsciiUpper(format[j]) == 'A' &&
                  (starts_with(j, "AM/PM") || starts_with(j, "A/P") || starts_with(j, "AMPM"))) {
                use_12_hour = true;
                break;
              }
            }
          }
          int h = p.hour;
          if (use_12_hour) h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
          out.PutNumber(h, n == 1 ? 1 : 2);
          break;
        }
        case 'N': {
          // Reached from "m" after "h" as well as from "n".
          int n = count_run(AsciiUpper(starter));
          out.PutNumber(p.minute, n == 1 ? 1 : 2);
          break;
        }
        case 'S': {
          int n = count_run('S');
          out.PutNumber(p.second, n == 1 ? 1 : 2);
          break;
        }
        case 'Z': {
          int n = count_run('Z');
          out.PutNumber(p.ms, n <= 2 ? 1 : 3);
          break;
        }
        case 'T': {
          int n = count_run('T');
          if (level < 2) Append(n == 1 ? fs.short_time_format : fs.long_time_format, level + 1);
          break;
        }
        case 'C': {
          count_run('C');
          if (level < 2) {
            Append(fs.short_date_format, level + 1);
            if (p.hour || p.minute || p.second || p.ms) {
              out.Put(' ');
              Append(fs.long_time_format, level + 1);
            }
          }
          break;
        }
        case 'A': {
          const size_t at = i - 1;
          const bool pm = p.hour >= 12;
          if (starts_with(at, "AM/PM")) {
            out.Put(format.substr(pm ? at + 3 : at, 2));
            i = at + 5;
            use_12_hour = true;
          } else if (starts_with(at, "A/P")) {
            out.Put(format[pm ? at + 2 : at]);
            i = at + 3;
            use_12_hour = true;
          } else if (starts_with(at, "AMPM")) {
            out.Put(pm ? fs.time_pm : fs.time_am);
            i = at + 4;
            use_12_hour = true;
          } else if (starts_with(at, "AAAA")) {
            out.Put(fs.long_day_names[DayIndex()]);
            i = at + 4;
          } else if (starts_with(at, "AAA")) {
            out.Put(fs.short_day_names[DayIndex()]);
            i = at + 3;
          } else {
            out.Put(starter);
          }
          break;
        }
        case '/':
          out.Put(fs.date_separator);
          break;
        case ':':
          out.Put(fs.time_separator);
          break;
        case '"':
        case '\'': {
          size_t close = format.find(starter, i);
          if (close == std::string_view::npos) close = format.size();
          out.Put(format.substr(i, close - i));
          i = std::min(close + 1, format.size());
          break;
        }
        default:
          out.Put(starter);
      }
    }
  }
};

}  // namespace

FormatSettings FormatSettings::German() {
  FormatSettings fs;
  fs.decimal_separator = ',';
  fs.thousand_separator = '.';
  fs.date_separator = '.';
  fs.time_separator = ':';
  fs.short_date_format = "dd.MM.yyyy";
  fs.long_date_format = "dddd, d. MMMM yyyy";
  fs.short_time_format = "HH:mm";
  fs.long_time_format = "HH:mm:ss";
  fs.short_month_names = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  fs.long_month_names = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  fs.short_day_names = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  fs.long_day_names = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
  return fs;
}

FormatSettings& ProcessFormatSettings() {
  static FormatSettings settings;
  return settings;
}

bool TryStrToInt(std::string_view text, int32_t& value) {
  int32_t v = 0;
  int code = 0;
  Val(text, v, code);
  if (code != 0) return false;
  value = v;
  return true;
}

int32_t StrToInt(std::string_view text) {
  int32_t v = 0;
  if (!TryStrToInt(text, v)) throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
  return v;
}

int32_t StrToIntDef(std::string_view text, int32_t def) {
  int32_t v = 0;
  return TryStrToInt(text, v) ? v : def;
}

bool TryStrToInt64(std::string_view text, int64_t& value) {
  int64_t v = 0;
  int code = 0;
  Val(text, v, code);
  if (code != 0) return false;
  value = v;
  return true;
}

int64_t StrToInt64(std::string_view text) {
  int64_t v = 0;
  if (!TryStrToInt64(text, v)) throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
  return v;
}

int64_t StrToInt64Def(std::string_view text, int64_t def) {
  int64_t v = 0;
  return TryStrToInt64(text, v) ? v : def;
}

bool TryStrToBool(std::string_view text, bool& value) {
  if (os::EqualsNoCase(text, "True")) return value = true, true;
  if (os::EqualsNoCase(text, "False")) return value = false, true;
  double d = 0;
  if (!TryStrToFloat(text, d, FormatSettings::Invariant())) return false;
  value = d != 0;
  return true;
}

bool StrToBool(std::string_view text) {
  bool v = false;
  if (!TryStrToBool(text, v)) throw ConvertError("'" + std::string(text) + "' is not a valid boolean value");
  return v;
}

bool StrToBoolDef(std::string_view text, bool def) {
  bool v = false;
  return TryStrToBool(text, v) ? v : def;
}

std::string FloatToStr(double value, const FormatSettings& fs) {
  return FloatToStrF(value, FloatFormat::General, 15, 0, fs);
}

void FloatToStr(double value, const FormatSettings& fs, std::string& out) {
  FloatToStrF(value, FloatFormat::General, 15, 0, fs, out);
}

std::string FloatToStrF(double value, FloatFormat format, int precision, int digits, const FormatSettings& fs) {
  FloatText t;
  WriteFloat(value, format, precision, digits, fs, t);
  return std::string(t.view());
}

void FloatToStrF(double value, FloatFormat format, int precision, int digits, const FormatSettings& fs,
                 std::string& out) {
  FloatText t;
  WriteFloat(value, format, precision, digits, fs, t);
  out.assign(t.view());
}

// The largest double as FloatToStr writes it (15 significant digits).
constexpr long double kMaxDoubleText = 1.79769313486232e308L;

bool TryStrToFloat(std::string_view text, double& value, const FormatSettings& fs) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  std::string canon;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') canon += '-';
    ++i;
  }
  bool any_digit = false;
  while (i < n && text[i] >= '0' && text[i] <= '9') canon += text[i++], any_digit = true;
  if (i < n && text[i] == fs.decimal_separator) {
    canon += '.';
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') canon += text[i++], any_digit = true;
  }
  if (!any_digit) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    canon += 'e';
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') canon += '-';
      ++i;
    }
    bool exp_digit = false;
    while (i < n && text[i] >= '0' && text[i] <= '9') canon += text[i++], exp_digit = true;
    if (!exp_digit) return false;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return false;
  double v = 0;
  auto res = std::from_chars(canon.data(), canon.data() + canon.size(), v);
  if (res.ec == std::errc::result_out_of_range && res.ptr == canon.data() + canon.size()) {
    // The largest double written with 15 digits rounds up past it; such a text still reads back.
    long double wide = 0;
    const auto wide_res = std::from_chars(canon.data(), canon.data() + canon.size(), wide);
    if (wide_res.ec == std::errc() && std::isfinite(wide) && std::fabs(wide) > 1 &&
        std::fabs(wide) <= kMaxDoubleText) {
      value = std::copysign(std::numeric_limits<double>::max(), static_cast<double>(wide));
      return true;
    }
    return false;
  }
  if (res.ec != std::errc() || res.ptr != canon.data() + canon.size()) return false;
  value = v;
  return true;
}

double StrToFloat(std::string_view text, const FormatSettings& fs) {
  double v = 0;
  if (!TryStrToFloat(text, v, fs))
    throw ConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return v;
}

double StrToFloatDef(std::string_view text, double def, const FormatSettings& fs) {
  double v = 0;
  return TryStrToFloat(text, v, fs) ? v : def;
}

int64_t RoundHalfEven(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 9223372036854775808.0)
    throw IntOverflowError("value out of the 64-bit integer range");
  const double f = std::floor(value);
  const double diff = value - f;
  int64_t r = static_cast<int64_t>(f);
  if (diff > 0.5 || (diff == 0.5 && (r & 1) != 0)) ++r;
  return r;
}

double SimpleRoundTo(double value, int digits) {
  const double factor = std::pow(10.0, -digits);
  const double scaled = value * factor;
  const double rounded = scaled < 0 ? std::ceil(scaled - 0.5) : std::floor(scaled + 0.5);
  return rounded / factor;
}

void FormatDateTime(std::string_view format, TDateTime value, const FormatSettings& fs, std::string& out) {
  out.clear();
  DateText text(out);
  DateTimeWriter w{fs, value, DecodeDateTime(value), text};
  w.Append(format.empty() ? std::string_view("C") : format, 0);
  text.Flush();
}

std::string FormatDateTime(std::string_view format, TDateTime value, const FormatSettings& fs) {
  std::string out;
  FormatDateTime(format, value, fs, out);
  return out;
}

std::string DateToStr(TDateTime value, const FormatSettings& fs) { return FormatDateTime("ddddd", value, fs); }
std::string TimeToStr(TDateTime value, const FormatSettings& fs) { return FormatDateTime("tt", value, fs); }
std::string DateTimeToStr(TDateTime value, const FormatSettings& fs) { return FormatDateTime("", value, fs); }

}  // namespace lorvik
