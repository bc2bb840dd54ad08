// The test server's CONVERT styles (SQL Server) and the date values both servers store: a date,
// FLOAT or MONEY written as text by the style's layout, a style the type does not know refused
// (281), DATETIME kept in 1/300 s, SMALLDATETIME in minutes and Oracle's DATE in seconds.
#include <cmath>
#include <cstdlib>

#include "platform/dac/testing/test_server_state.h"
#include "platform/os/calendar.h"
#include "platform/os/number_text.h"

namespace lorvik::dac::test_server {
namespace {

bool OneOf(const std::string& t, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (t == n) return true;
  return false;
}

std::string Pad(int64_t n, size_t width, char fill = '0') {
  std::string s = std::to_string(n);
  return s.size() < width ? std::string(width - s.size(), fill) + s : s;
}

// The layouts of the date styles: yyyy yy mm dd mon (month's short name) Dd (day padded with a
// blank) hh (24 h) Hh (12 h padded with a blank) h2 (12 h with a zero) mi ss mmm (ms) AM.
struct DateStyle {
  int style;
  std::string_view layout;
};
constexpr DateStyle kDateStyles[] = {
    {0, "mon Dd yyyy Hh:miAM"},        {100, "mon Dd yyyy Hh:miAM"},   {1, "mm/dd/yy"},
    {101, "mm/dd/yyyy"},               {2, "yy.mm.dd"},                {102, "yyyy.mm.dd"},
    {3, "dd/mm/yy"},                   {103, "dd/mm/yyyy"},            {4, "dd.mm.yy"},
    {104, "dd.mm.yyyy"},               {5, "dd-mm-yy"},                {105, "dd-mm-yyyy"},
    {6, "dd mon yy"},                  {106, "dd mon yyyy"},           {7, "mon dd, yy"},
    {107, "mon dd, yyyy"},             {8, "hh:mi:ss"},                {108, "hh:mi:ss"},
    {9, "mon Dd yyyy Hh:mi:ss:mmmAM"}, {109, "mon Dd yyyy Hh:mi:ss:mmmAM"}, {10, "mm-dd-yy"},
    {110, "mm-dd-yyyy"},               {11, "yy/mm/dd"},               {111, "yyyy/mm/dd"},
    {12, "yymmdd"},                    {112, "yyyymmdd"},              {13, "dd mon yyyy hh:mi:ss:mmm"},
    {113, "dd mon yyyy hh:mi:ss:mmm"}, {14, "hh:mi:ss:mmm"},           {114, "hh:mi:ss:mmm"},
    {20, "yyyy-mm-dd hh:mi:ss"},       {120, "yyyy-mm-dd hh:mi:ss"},   {21, "yyyy-mm-dd hh:mi:ss.mmm"},
    {25, "yyyy-mm-dd hh:mi:ss.mmm"},   {121, "yyyy-mm-dd hh:mi:ss.mmm"}, {22, "mm/dd/yy h2:mi:ss AM"},
    {23, "yyyy-mm-dd"},                {126, "yyyy-mm-ddThh:mi:ss.mmm"}, {127, "yyyy-mm-ddThh:mi:ss.mmm"},
};

const DateStyle* FindDateStyle(int64_t style) {
  for (const DateStyle& s : kDateStyles)
    if (s.style == style) return &s;
  return nullptr;
}

std::string FormatDate(DateTime dt, std::string_view layout, const std::string& type, int style) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
  DecodeDateTime(dt, y, mo, d, h, mi, sec, ms);
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int h12 = h % 12 == 0 ? 12 : h % 12;
  std::string out;
  for (size_t i = 0; i < layout.size();) {
    auto at = [&](std::string_view field) { return layout.substr(i, field.size()) == field; };
    if (at("yyyy")) out += Pad(y, 4), i += 4;
    else if (at("yy")) out += Pad(y % 100, 2), i += 2;
    else if (at("mon")) out += kMonths[mo - 1], i += 3;
    else if (at("mmm")) out += Pad(ms, 3), i += 3;
    else if (at("mm")) out += Pad(mo, 2), i += 2;
    else if (at("mi")) out += Pad(mi, 2), i += 2;
    else if (at("dd")) out += Pad(d, 2), i += 2;
    else if (at("Dd")) out += Pad(d, 2, ' '), i += 2;
    else if (at("hh")) out += Pad(h, 2), i += 2;
    else if (at("Hh")) out += Pad(h12, 2, ' '), i += 2;
    else if (at("h2")) out += Pad(h12, 2), i += 2;
    else if (at("ss")) out += Pad(sec, 2), i += 2;
    else if (at("AM")) out += h < 12 ? "AM" : "PM", i += 2;
    else out += layout[i++];
  }
  // DATETIME2 writes seven digits of a second; ISO 8601 leaves out a zero fraction of any type.
  if (type == "DATETIME2" && layout.ends_with(".mmm")) out += "0000";
  if ((style == 126 || style == 127) && ms == 0) out.resize(out.find('.'));
  if (style == 127) out += "Z";
  // A DATE has no time to write.
  if (type == "DATE" && (style == 20 || style == 21 || style == 25 || style == 120 || style == 121 || style >= 126))
    out.resize(10);
  return out;
}

// A double as "d.ddd...e+ddd" with `digits` significant digits (SQL Server writes three
// exponent digits).
std::string Scientific(double v, int digits) {
  if (v == 0) return "0" + std::string(digits > 1 ? "." : "") + std::string(static_cast<size_t>(digits - 1), '0') + "e+000";
  // WriteGeneral rounds to the digits exactly; its digits and exponent are laid out again.
  const std::string g = os::WriteGeneral(v, digits);
  std::string mantissa = g;
  int exponent = 0;
  if (const size_t e = g.find('e'); e != std::string::npos) {
    mantissa = g.substr(0, e);
    exponent = static_cast<int>(os::ReadInt64(g.substr(e + (g[e + 1] == '+' ? 2 : 1))).value_or(0));
  }
  const bool negative = mantissa[0] == '-';
  std::string digits_only;
  int point = -1;
  for (char ch : mantissa) {
    if (ch == '.') point = static_cast<int>(digits_only.size());
    else if (os::IsAsciiDigit(ch)) digits_only += ch;
  }
  if (point < 0) point = static_cast<int>(digits_only.size());
  const size_t first = digits_only.find_first_not_of('0');
  exponent += point - 1 - static_cast<int>(first);
  digits_only = digits_only.substr(first);
  digits_only.resize(static_cast<size_t>(digits), '0');
  std::string out = negative ? "-" : "";
  out += digits_only.substr(0, 1);
  if (digits > 1) out += "." + digits_only.substr(1);
  out += exponent < 0 ? "e-" : "e+";
  out += Pad(std::abs(exponent), 3);
  return out;
}

// Style 0 of FLOAT: six digits, the exponent form where %g takes it, with three exponent digits.
std::string GeneralSix(double v) {
  std::string g = os::WriteGeneral(v, 6);
  const size_t e = g.find('e');
  if (e == std::string::npos) return g;
  const std::string sign = g.substr(e + 1, 1);
  const int64_t exponent = os::ReadInt64(g.substr(e + 2)).value_or(0);
  return g.substr(0, e + 1) + sign + Pad(exponent, 3);
}

// MONEY as text: two decimals (style 0, 1 with thousands separators) or four (2, 126).
std::string MoneyText(const Value& v, int64_t style) {
  std::string text = v.type() == ValueType::kDecimal ? v.Get<Decimal>()->text : os::WriteFixed(v.AsFloat(), 4);
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  const size_t dot = text.find('.');
  std::string whole = text.substr(0, dot), fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  fraction.resize(4, '0');
  const int decimals = style == 2 || style == 126 ? 4 : 2;
  if (decimals == 2) {
    // Rounded half away from zero, as MONEY's own rounding does.
    int64_t cents = std::llround(static_cast<double>(os::ReadInt64(fraction).value_or(0)) / 100.0);
    int64_t units = os::ReadInt64(whole.empty() ? "0" : whole).value_or(0);
    if (cents == 100) ++units, cents = 0;
    whole = std::to_string(units);
    fraction = Pad(cents, 2);
  }
  if (style == 1)
    for (int k = static_cast<int>(whole.size()) - 3; k > 0; k -= 3) whole.insert(static_cast<size_t>(k), ",");
  return (negative ? "-" : "") + (whole.empty() ? "0" : whole) + "." + fraction;
}

}  // namespace

std::optional<std::string> SqlServerStyledText(const std::string& from, const Value& v, int64_t style, uint64_t version) {
  auto refuse = [&](const char* type) {
    return DacError(ErrorKind::kOther,
                    std::to_string(style) + " is not a valid style number when converting from " + type +
                        " to a character string.",
                    281, "42000");
  };
  if (OneOf(from, {"DATETIME", "SMALLDATETIME", "DATE", "DATETIME2"})) {
    const DateStyle* s = FindDateStyle(style);
    if (s == nullptr) throw refuse("datetime");
    if (v.type() != ValueType::kDateTime) return std::nullopt;
    return FormatDate(v.AsDateTime(), s->layout, from, static_cast<int>(style));
  }
  if (OneOf(from, {"FLOAT", "REAL"})) {
    // Style 3 (17 digits, lossless) came with SQL Server 2016 (version 13).
    constexpr uint64_t kSqlServer2016 = 1300000000;
    const bool known = style == 0 || style == 1 || style == 2 || style == 126 || style == 128 || style == 129 ||
                       (style == 3 && version >= kSqlServer2016);
    if (!known) throw refuse(from == "REAL" ? "real" : "float");
    if (v.type() != ValueType::kFloat && v.type() != ValueType::kInt && v.type() != ValueType::kDecimal)
      return std::nullopt;
    const double d = v.AsFloat();
    if (style == 1) return Scientific(d, 8);
    if (style == 2 || style == 126) return Scientific(d, 16);
    if (style == 3) return Scientific(d, 17);
    if (style == 128 || style == 129) return os::WriteRoundTrip(d);
    return GeneralSix(d);
  }
  if (OneOf(from, {"MONEY", "SMALLMONEY"})) {
    if (style != 0 && style != 1 && style != 2 && style != 126) throw refuse("money");
    if (v.IsNull() || v.type() == ValueType::kText || v.type() == ValueType::kBlob || v.type() == ValueType::kDateTime)
      return std::nullopt;
    return MoneyText(v, style);
  }
  return std::nullopt;  // other types take no style
}

DateTime StoredDate(bool oracle, const std::string& type, DateTime dt) {
  int64_t day = 0, ms = 0;
  os::SplitDateTime(dt.days, day, ms);
  if (oracle) {
    // DATE keeps whole seconds; a TIMESTAMP keeps its fraction.
    if (type != "DATE") return dt;
    ms -= ms % 1000;
  } else if (type == "DATETIME") {
    // 1/300 of a second: .000, .003 or .007 at the end.
    const int64_t ticks = std::llround(static_cast<double>(ms) * 0.3);
    ms = std::llround(static_cast<double>(ticks) * 1000.0 / 300.0);
  } else if (type == "SMALLDATETIME") {
    // Up to 29.998 seconds round down, from 29.999 up.
    ms = (ms + 30001) / 60000 * 60000;
  } else if (type == "DATE") {
    ms = 0;
  } else {
    return dt;
  }
  if (ms >= os::kMsPerDay) ++day, ms -= os::kMsPerDay;
  return DateTime{os::JoinDateTime(day, ms)};
}

}  // namespace lorvik::dac::test_server
