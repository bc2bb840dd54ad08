// Differential test of the number and date texts against the former string-building
// implementation, kept here verbatim (renamed) as the reference: every K-field text depends on
// these outputs, so the faster code must write exactly the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/format.h"
#include "platform/os/ascii.h"
#include "platform/os/number_text.h"

namespace lorvik::format_differential {
namespace {
namespace reference {

// value = 0.d1d2d3... * 10^exponent; no digits for zero.
struct Decimal {
  // The sign of the input, kept even when rounding leaves no digits. ExponentForm and the fixed
  // forms therefore test digits.empty() before writing "-", so -0.001 with two decimals gives
  // "0.00" and not "-0.00".
  bool negative = false;
  // Number of digits before the decimal point when positive, and minus the number of zeros right
  // after it when negative: 123.45 has digits "12345" and exponent 3, 0.05 has digits "5" and
  // exponent -1.
  int exponent = 0;
  // Carries no trailing zeros, because ToDecimal strips them. Readers go through DigitAt to get
  // padding zeros back.
  std::string digits;
};

// Marks a call that rounds by significant digits only. It can't collide with a real count of
// decimals, since OldFloatToStrF clamps those to 0 to 18 first.
constexpr int kNoDecimalLimit = 9999;

// Rounds |value| to `precision` significant digits and, unless kNoDecimalLimit, to `decimals`
// places after the point, half away from zero on its 18-digit decimal form.
Decimal ToDecimal(double value, int precision, int decimals) {
  // The value is first written with 18 significant digits, and the rounding then works on those
  // characters. 1.005 is stored slightly low, as 1.00499999999999989, so two decimals give 1.00,
  // while 0.125 is exact and gives 0.13. Callers must pass a finite value and a precision of 1 to
  // 18.
  Decimal r;
  r.negative = std::signbit(value);
  if (value == 0) return r;
  char buf[64];
  // Precision 17 counts the digits after the point, so the text is one digit, ".", 17 digits and
  // the exponent. The sign was taken above, hence fabs; the longest such text is far shorter than
  // the buffer.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  std::string all;
  all += text[0];
  size_t e = text.find('e');
  all.append(text.substr(2, e - 2));
  int exp10 = 0;
  // from_chars accepts a leading "-" but not a "+", so a plus sign has to be stepped over while a
  // minus is left for it to read.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
  // Scientific form has one digit before the point and Decimal has none, so the exponent grows by
  // one: 1.5e2 becomes 0.15 * 10^3.
  r.exponent = exp10 + 1;
  // How many leading digits survive. With two decimals 123.456 has exponent 3 and keeps 5 digits;
  // 0.004 with one decimal has exponent -2 and gives -1.
  const int keep = std::min(precision, decimals == kNoDecimalLimit ? precision : r.exponent + decimals);
  // A negative count means the value is below a tenth of the last wanted place, so it rounds to
  // zero. A count of exactly 0 must go on, because the first digit can still round up: 0.05 with
  // one decimal becomes 0.1.
  if (keep < 0) {
    r.exponent = 0;
    return r;
  }
  std::string digits = all.substr(0, static_cast<size_t>(keep));
  // With all 18 digits kept there is no next digit to look at, and the size test prevents reading
  // past the end. Only the next digit decides, so a half always moves away from zero.
  if (static_cast<size_t>(keep) < all.size() && all[static_cast<size_t>(keep)] >= '5') {
    // The carry runs leftwards over nines, turning them into zeros, and stops at the first digit
    // that can be raised.
    int i = keep - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++digits[static_cast<size_t>(i)];
    } else {
      // All kept digits were nines, or none were kept. 9.99 to two digits turns "99" into "00" and
      // then "100" with the exponent raised from 1 to 2, which is 10 once the trailing zeros are
      // stripped.
      digits.insert(digits.begin(), '1');
      ++r.exponent;
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Zero gets one single form, so that IntegerPart writes "0" and the decimals come out as zeros
  // whatever the size of the value that was rounded away.
  if (digits.empty()) r.exponent = 0;
  r.digits = std::move(digits);
  return r;
}

// Pads with zeros on the left and never shortens. A minus sign would end up behind the zeros,
// which is why ExponentForm passes the absolute value and writes the sign itself.
std::string PadNumber(int n, int width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

// Yields '0' on both sides of the stored digits. Negative indexes supply the zeros between the
// point and the first digit, indexes past the end supply the stripped trailing ones.
char DigitAt(const Decimal& d, int index) {
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)] : '0';
}

// General passes the number of stored digits, so nothing is padded and 1e20 gives "1E20". The
// Exponent format passes the full precision and gets zeros: 1.5 with 15 digits and 4 exponent
// digits is "1.50000000000000E+0000".
std::string ExponentForm(const Decimal& d, int mantissa_digits, bool plus_sign, int exp_digits, char sep) {
  std::string s = d.negative && !d.digits.empty() ? "-" : "";
  s += DigitAt(d, 0);
  if (mantissa_digits > 1) {
    s += sep;
    for (int i = 1; i < mantissa_digits; ++i) s += DigitAt(d, i);
  }
  // Turns 0.d1d2 * 10^exponent back into d1.d2 form, hence the minus one. Zero is written with
  // exponent 0 rather than -1.
  const int e = d.digits.empty() ? 0 : d.exponent - 1;
  s += 'E';
  if (e < 0)
    s += '-';
  else if (plus_sign)
    s += '+';
  s += PadNumber(std::abs(e), exp_digits);
  return s;
}

// Writes at least "0", also for values below one. A `thousands` of 0 means no separators.
std::string IntegerPart(const Decimal& d, char thousands) {
  std::string s;
  if (d.exponent <= 0) return "0";
  for (int i = 0; i < d.exponent; ++i) {
    // A separator goes in wherever a multiple of three digits remains. With exponent 7 that is
    // before i = 1 and i = 4, which gives "1,234,567"; i > 0 keeps one from leading the text.
    if (thousands && i > 0 && (d.exponent - i) % 3 == 0) s += thousands;
    s += DigitAt(d, i);
  }
  return s;
}

std::string SpecialValue(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

std::string General(double value, int precision, int digits, const FormatSettings& fs) {
  const Decimal d = ToDecimal(value, precision, kNoDecimalLimit);
  // Only zero has no digits here, as at least one significant digit is kept. Returning early also
  // drops the sign of -0.0.
  if (d.digits.empty()) return "0";
  // Picks the form from the rounded value. With precision 15, 1e14 has exponent 15 and is written
  // out, while 1e15 has 16 and becomes "1E15". At the small end 0.0001 has exponent -3 and stays
  // fixed, 0.00001 has -4 and becomes "1E-5".
  if (d.exponent > precision || d.exponent < -3)
    return ExponentForm(d, static_cast<int>(d.digits.size()), false, digits, fs.decimal_separator);
  std::string s = d.negative ? "-" : "";
  s += IntegerPart(d, 0);
  if (static_cast<int>(d.digits.size()) > d.exponent) {
    s += fs.decimal_separator;
    // Zeros between the point and the first digit: exponent -3 adds three of them, so digits "1"
    // give "0.0001". For a positive exponent the loop is empty and substr skips the digits already
    // written by IntegerPart.
    for (int i = std::min(d.exponent, 0); i < 0; ++i) s += '0';
    s += d.digits.substr(static_cast<size_t>(std::max(d.exponent, 0)));
  }
  return s;
}

// ---- date-times ----

struct DateTimeWriter {
  const FormatSettings& fs;
  TDateTime value;
  // Decoded once by OldFormatDateTime and shared by the nested Append calls, so the date and time
  // halves of "c" come from the same decoding.
  DateTimeParts p;
  std::string out;

  // Reads `format` from left to right and appends to `out`. The tokens c, d in runs of five or
  // more, and t call it again with a format from the settings. `level` stops that at 2, so a
  // settings format that names itself still ends. Each call has its own position, last token and
  // 12-hour flag, so an am/pm in a nested format doesn't change the hours outside it.
  void Append(std::string_view format, int level) {
    char last_token = ' ';
    bool use_12_hour = false;
    size_t i = 0;
    // Takes the rest of a run whose first letter is already consumed, ignoring case, and returns
    // its full length with `i` left on the character after it.
    auto count_run = [&](char upper) {
      size_t start = i - 1;
      while (i < format.size() && os::AsciiUpperChar(format[i]) == upper) ++i;
      return static_cast<int>(i - start);
    };
    auto starts_with = [&](size_t at, std::string_view what) {
      return format.size() - at >= what.size() && os::EqualsNoCase(format.substr(at, what.size()), what);
    };
    while (i < format.size()) {
      const char starter = format[i++];
      char token = os::AsciiUpperChar(starter);
      if (token >= 'A' && token <= 'Z') {
        // "m" means minutes when the last letter token was "h". Separators and quoted text don't
        // touch last_token, so "hh:mm" gives minutes. Here it becomes N, so another "m" later in
        // the format is a month again.
        if (token == 'M' && last_token == 'H') token = 'N';
        // Any unquoted letter counts, even one that is merely copied to the output, so such a
        // letter between "h" and "m" turns the "m" back into a month.
        last_token = token;
      }
      switch (token) {
        case 'Y': {
          int n = count_run('Y');
          out += n <= 2 ? PadNumber(p.year % 100, 2) : PadNumber(p.year, 4);
          break;
        }
        case 'M': {
          int n = count_run('M');
          if (n == 1) out += std::to_string(p.month);
          else if (n == 2) out += PadNumber(p.month, 2);
          else if (n == 3) out += fs.short_month_names[static_cast<size_t>(p.month - 1)];
          else out += fs.long_month_names[static_cast<size_t>(p.month - 1)];
          break;
        }
        case 'D': {
          int n = count_run('D');
          // DayOfWeek counts from 1, the name arrays from 0 with Sunday first.
          const size_t dow = static_cast<size_t>(DayOfWeek(value) - 1);
          if (n == 1) out += std::to_string(p.day);
          else if (n == 2) out += PadNumber(p.day, 2);
          else if (n == 3) out += fs.short_day_names[dow];
          else if (n == 4) out += fs.long_day_names[dow];
          else if (level < 2) Append(n == 5 ? fs.short_date_format : fs.long_date_format, level + 1);
          break;
        }
        case 'H': {
          int n = count_run('H');
          // The hour stands before its am/pm mark, so the rest of the format must be searched
          // before the hour can be written. Once set, the flag holds for the remaining hours of
          // this call.
          if (!use_12_hour) {
            for (size_t j = i; j < format.size(); ++j) {
              // Quoted text is skipped, so an "am/pm" inside a literal doesn't switch the clock.
              // An unclosed quote makes the whole remainder a literal and ends the search.
              if (format[j] == '"' || format[j] == '\'') {
                size_t close = format.find(format[j], j + 1);
                if (close == std::string_view::npos) break;
                j = close;
                continue;
              }
              if (starts_with(j, "AM/PM") || starts_with(j, "A/P") || starts_with(j, "AMPM")) {
                use_12_hour = true;
                break;
              }
            }
          }
          int h = p.hour;
          // Hour 0 is shown as 12, hours 1 to 12 stay as they are, and 13 becomes 1.
          if (use_12_hour) h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
          out += n == 1 ? std::to_string(h) : PadNumber(h, 2);
          break;
        }
        case 'N': {
          // Reached from "m" after "h" as well as from "n".
          int n = count_run(os::AsciiUpperChar(starter));
          out += n == 1 ? std::to_string(p.minute) : PadNumber(p.minute, 2);
          break;
        }
        case 'S': {
          int n = count_run('S');
          out += n == 1 ? std::to_string(p.second) : PadNumber(p.second, 2);
          break;
        }
        case 'Z': {
          int n = count_run('Z');
          // One or two letters write the milliseconds without padding; three or more pad to three
          // places, so 7 ms is "7" with "z" and "007" with "zzz".
          out += n <= 2 ? std::to_string(p.ms) : PadNumber(p.ms, 3);
          break;
        }
        case 'T': {
          int n = count_run('T');
          if (level < 2) Append(n == 1 ? fs.short_time_format : fs.long_time_format, level + 1);
          break;
        }
        case 'C': {
          // The run is consumed even at the deepest level, where nothing is written for it;
          // otherwise its letters would be taken as further tokens.
          count_run('C');
          if (level < 2) {
            Append(fs.short_date_format, level + 1);
            // At exactly midnight "c" is the date alone, without the separating blank.
            if (p.hour || p.minute || p.second || p.ms) {
              out += ' ';
              Append(fs.long_time_format, level + 1);
            }
          }
          break;
        }
        case 'A': {
          const size_t at = i - 1;
          const bool pm = p.hour >= 12;
          if (starts_with(at, "AM/PM")) {
            // The mark is copied from the format itself, so its letter case is kept: "am/pm"
            // writes "pm" and "AM/PM" writes "PM". "AMPM" below takes the texts of the settings
            // instead.
            out.append(format.substr(pm ? at + 3 : at, 2));
            i = at + 5;
            use_12_hour = true;
          } else if (starts_with(at, "A/P")) {
            out += format[pm ? at + 2 : at];
            i = at + 3;
            use_12_hour = true;
          } else if (starts_with(at, "AMPM")) {
            out += pm ? fs.time_pm : fs.time_am;
            i = at + 4;
            use_12_hour = true;
          } else if (starts_with(at, "AAAA")) {
            out += fs.long_day_names[static_cast<size_t>(DayOfWeek(value) - 1)];
            i = at + 4;
          } else if (starts_with(at, "AAA")) {
            out += fs.short_day_names[static_cast<size_t>(DayOfWeek(value) - 1)];
            i = at + 3;
          } else {
            out += starter;
          }
          break;
        }
        case '/':
          out += fs.date_separator;
          break;
        case ':':
          out += fs.time_separator;
          break;
        case '"':
        case '\'': {
          // Only the same quote character closes a literal, so the other kind can stand inside it.
          // Without a closing quote the literal runs to the end of the format.
          size_t close = format.find(starter, i);
          if (close == std::string_view::npos) close = format.size();
          out.append(format.substr(i, close - i));
          i = std::min(close + 1, format.size());
          break;
        }
        default:
          out += starter;
      }
    }
  }
};

std::string OldFloatToStrF(double value, FloatFormat format, int precision, int digits, const FormatSettings& fs) {
  if (!std::isfinite(value)) return SpecialValue(value);
  // Keeps the kPow10 index below within its table and the digits asked of ToDecimal within the 18
  // it has.
  precision = std::clamp(precision, 1, 18);
  switch (format) {
    case FloatFormat::General:
      return General(value, precision, std::clamp(digits, 0, 4), fs);
    case FloatFormat::Exponent: {
      const Decimal d = ToDecimal(value, precision, kNoDecimalLimit);
      return ExponentForm(d, precision, true, std::clamp(digits, 0, 4), fs.decimal_separator);
    }
    case FloatFormat::Fixed:
    case FloatFormat::Number: {
      digits = std::clamp(digits, 0, 18);
      // below 10^(precision - 1) the rounded value keeps at most `precision` integer digits: no
      // need to round it a first time to find out
      static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                          1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
      // A value needing more integer digits than `precision` is written in General form. Number
      // with precision 4 and no decimals gives "9,999" for 9999.4, but 9999.6 rounds to 10000, has
      // exponent 5 and comes out as "1E4".
      if (std::fabs(value) >= kPow10[precision - 1] &&
          ToDecimal(value, precision, kNoDecimalLimit).exponent > precision)
        return General(value, precision, 0, fs);
      // The precision still limits the digits here: a third with precision 15 and 18 decimals is
      // fifteen threes followed by three zeros.
      const Decimal d = ToDecimal(value, precision, digits);
      std::string s = d.negative && !d.digits.empty() ? "-" : "";
      s += IntegerPart(d, format == FloatFormat::Number ? fs.thousand_separator : 0);
      if (digits > 0) {
        s += fs.decimal_separator;
        // Index d.exponent is the first digit after the point. For 0.05 with two decimals the
        // indexes are -1 and 0, which give '0' and '5'.
        for (int i = 0; i < digits; ++i) s += DigitAt(d, d.exponent + i);
      }
      return s;
    }
  }
  return {};
}

std::string OldFormatDateTime(std::string_view format, TDateTime value, const FormatSettings& fs) {
  // The reference decodes through DecodeDateTime itself, so its expected texts follow any change
  // made there.
  DateTimeWriter w{fs, value, DecodeDateTime(value), {}};
  w.Append(format.empty() ? std::string_view("C") : format, 0);
  return w.out;
}

}  // namespace reference

const FormatSettings kInv = FormatSettings::Invariant();
const FormatSettings kDe = FormatSettings::German();

// The seed of the random values: LORVIK_FORMAT_SEED when set, else a fixed one. A failure
// reports it with the value's bits.
uint64_t Seed() {
  const char* env = std::getenv("LORVIK_FORMAT_SEED");
  // Text that doesn't begin with a number reads as 0, which is a usable seed too.
  return env != nullptr ? std::strtoull(env, nullptr, 10) : 20260315;
}

// How many random values a test takes: the variable `name` when set (a longer soak), else `def`.
int Count(const char* name, int def) {
  const char* env = std::getenv(name);
  return env != nullptr ? std::atoi(env) : def;
}

// Seventeen significant digits tell any two finite doubles apart, and the bits also show the sign
// of a zero and the payload of a NaN. FromBits turns them back into the value.
std::string Describe(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  char buf[40];
  std::snprintf(buf, sizeof buf, " (bits 0x%016llx)", static_cast<unsigned long long>(bits));
  return os::WriteGeneral(v, 17) + buf;
}

double FromBits(uint64_t bits) {
  double v = 0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

struct FloatCall {
  FloatFormat format;
  int precision, digits;
};

// The calls the callers make (15-digit general, fixed with its decimals, the 15-digit exponent
// form, singles' 7 to 9 digits, the 18-digit general) beside out-of-range arguments.
constexpr FloatCall kCallerCalls[] = {
    {FloatFormat::General, 15, 0},  {FloatFormat::Fixed, 15, 0},    {FloatFormat::Fixed, 15, 2},
    {FloatFormat::Fixed, 15, 3},    {FloatFormat::Fixed, 15, 6},    {FloatFormat::Fixed, 15, 10},
    {FloatFormat::Fixed, 15, 18},   {FloatFormat::Exponent, 15, 4}, {FloatFormat::General, 7, 0},
    {FloatFormat::General, 8, 0},   {FloatFormat::General, 9, 0},   {FloatFormat::General, 18, 0},
    {FloatFormat::Number, 15, 2},   {FloatFormat::General, 0, -1},  {FloatFormat::Fixed, 30, 40},
    {FloatFormat::Exponent, 20, 9}, {FloatFormat::Number, 4, 0},    {FloatFormat::General, 16, 4},
};

// Compares one value in one format; false (with the failure reported) on a difference. The
// overload writing into a reused text is compared as well when `into` is given.
bool SameFloatText(double v, FloatCall call, const FormatSettings& fs, uint64_t seed, std::string* into = nullptr) {
  const std::string want = reference::OldFloatToStrF(v, call.format, call.precision, call.digits, fs);
  const std::string got = FloatToStrF(v, call.format, call.precision, call.digits, fs);
  if (into != nullptr) FloatToStrF(v, call.format, call.precision, call.digits, fs, *into);
  if (got != want || (into != nullptr && *into != want)) {
    ADD_FAILURE() << "seed " << seed << ", value " << Describe(v) << ", format " << static_cast<int>(call.format)
                  << " precision " << call.precision << " digits " << call.digits << ", decimal separator '"
                  << fs.decimal_separator << "': want \"" << want << "\", got \"" << got << "\""
                  << (into != nullptr ? " / \"" + *into + "\"" : std::string());
    return false;
  }
  return true;
}

// Values whose shortest text is short (the common case), their neighbours, and the halves at
// every decimal place, beside random bit patterns (every exponent, subnormals, NaN).
TEST(FormatDifferential, FloatTextsMatchTheFormerOnes) {
  const uint64_t seed = Seed();
  // All draws come from this one generator, so adding or reordering a draw changes every later
  // value for a given seed. The standard doesn't fix the algorithms of the distributions, so a
  // seed repeats a run only with the same standard library.
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<size_t> pick_call(0, std::size(kCallerCalls) - 1);
  std::uniform_int_distribution<int> precision(1, 18), exp_digits(0, 4), decimals(0, 18);
  std::uniform_int_distribution<int> formats(0, 3), places(0, 17), scale(-30, 30);
  std::uniform_int_distribution<int64_t> mantissa(-999999999999999, 999999999999999);
  constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                               1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
  auto value = [&](int i) -> double {
    switch (i % 4) {
      case 0: return FromBits(rng());
      case 1: {  // a decimal of up to 15 digits
        // The integer division cuts off 0 to 14 digits, so short numbers turn up as often as long
        // ones: 123456789012345 divided by 10^12 leaves 123. Up to 15 digits fit a double exactly.
        const double m = static_cast<double>(mantissa(rng) / static_cast<int64_t>(kPow10[places(rng) % 15]));
        const int s = scale(rng);
        // Dividing by a positive power avoids the extra error of a factor such as 0.01, which a
        // double can't hold exactly.
        return s >= 0 ? m * std::pow(10.0, s) : m / std::pow(10.0, -s);
      }
      case 2: {  // a half at some decimal place: x.xx5
        // Appending the digit 5 puts the value on a rounding boundary: 123 becomes 1235, and
        // divided by 10^3 it is 1.235. Few of these are exact in binary, so the 18-digit form
        // decides which way they go.
        const double m = static_cast<double>(mantissa(rng) / static_cast<int64_t>(kPow10[places(rng) % 15])) * 10 + 5;
        return m / kPow10[places(rng)];
      }
      default: {  // the neighbour of a short decimal
        const double d = static_cast<double>(mantissa(rng) % 100000) / kPow10[places(rng) % 8];
        // One step up or down from a short decimal. The 15-digit text should usually hide the
        // step: 0.30000000000000004 is written "0.3".
        return std::nextafter(d, (rng() & 1) != 0 ? 1e300 : -1e300);
      }
    }
  };
  // each value in the 15-digit general form, every fourth in a caller's or a random format as well
  const int kValues = Count("LORVIK_FORMAT_VALUES", 350000);
  std::string into = "a stale text longer than any number text";
  for (int i = 0; i < kValues; ++i) {
    const double v = value(i);
    // The settings change every eight values and the kind of value every one, so each kind meets
    // both sets of separators.
    const FormatSettings& fs = (i & 8) != 0 ? kDe : kInv;
    if (!SameFloatText(v, {FloatFormat::General, 15, 0}, fs, seed, (i & 15) == 0 ? &into : nullptr)) return;
    // i % 4 == 1 is the plain decimal kind in value(), so the second comparison runs on those
    // values. Changing either modulus changes which kind gets it.
    if ((i & 3) != 1) continue;
    FloatCall call = kCallerCalls[pick_call(rng)];
    if ((i & 4) != 0) {
      // Relies on the enumerators of FloatFormat running from 0 to 3.
      call.format = static_cast<FloatFormat>(formats(rng));
      call.precision = precision(rng);
      call.digits = call.format == FloatFormat::Fixed || call.format == FloatFormat::Number ? decimals(rng)
                                                                                           : exp_digits(rng);
    }
    if (!SameFloatText(v, call, fs, seed, (i & 31) == 1 ? &into : nullptr)) return;
  }
}

TEST(FormatDifferential, EdgeValuesInEveryFormat) {
  const double dmax = DBL_MAX, dmin = DBL_MIN, tiny = std::numeric_limits<double>::denorm_min();
  // Many of these sit where the form changes. 999999999999999.0 is written in full with 15 digits,
  // while 999999999999999.5 carries over to "1E15".
  std::vector<double> values = {0.0, -0.0, 1e15, 1e-5, 1e14, 999999999999999.0, 999999999999999.5,
                                999999999999999.9, 1e16, 1e17, 1e18, 1e19, 1e-4, 0.0001, 0.00012,
                                dmax, -dmax, dmin, -dmin, tiny, -tiny, dmin / 3, 2.2250738585072009e-308,
                                std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), 0.5, 1.5, 2.5, 0.125, 0.015, 1.005,
                                2.675, 1.0000000000000002, 0.9999999999999999, 0.1 + 0.2, 1.0 / 3, 2.0 / 3,
                                9.9999999999999995e-5, 9.5, 99.95, 0.0095, 5e-324, 1e300, 1e308, 123456789012345.6,
                                1234567890123456.0, 4503599627370496.5, 9007199254740993.0, 0.45, 0.05};
  for (int e = -20; e <= 20; ++e) {
    // Around each power of ten the digit count and the exponent change, so its two neighbours are
    // taken too; 5p and 0.5p add halves of a decimal place.
    const double p = std::pow(10.0, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 5 * p, 0.5 * p, -p});
  }
  // Carried from one comparison to the next without clearing, so leftovers of a longer text would
  // show. Precisions 0 and 19 and digits -1 and 19 lie just outside the clamped ranges, and the
  // seed is reported as 0 because nothing here is random.
  std::string into;
  for (double v : values)
    for (int precision : {0, 1, 2, 5, 7, 9, 14, 15, 16, 17, 18, 19})
      for (int digits : {-1, 0, 1, 2, 3, 4, 5, 9, 15, 18, 19})
        for (FloatFormat f : {FloatFormat::General, FloatFormat::Exponent, FloatFormat::Fixed, FloatFormat::Number})
          ASSERT_TRUE(SameFloatText(v, {f, precision, digits}, (precision & 1) != 0 ? kDe : kInv, 0, &into));
}

// The formats the callers use, each token alone and in runs, the settings' own formats.
const char* const kDateFormats[] = {
    "", "c", "ddddd", "dddddd", "t", "tt", "ddddd tt", "dd.mm.yyyy/hh:nn:ss", "dd.mm.yyyy hh:nn:ss",
    "dd.mm.yyyy\"/\"hh\":\"nn\":\"ss", "yyyy-mm-dd", "yyyy/mm/dd hh:nn:ss", "yyyy-mm-dd hh:nn:ss",
    "yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz'Z'", "hh am/pm", "h:n:s z", "dddd, d. mmmm", "d/m/yyyy", "d/m/yy",
    "ddd dddd mmm mmmm", "hh:nn AM/PM", "h A/P", "h ampm", "aaa aaaa", "hh:mm", "m/d h:m", "yyyyy y", "zz zzz",
    "'unclosed", "\"q\" x", "HH:MM:SS", "DD.MM.YYYY", "mmmmm ddddddd", "a", "hhh nnn sss", "b e f g"};

TEST(FormatDifferential, DateTextsMatchTheFormerOnes) {
  const uint64_t seed = Seed();
  std::mt19937_64 rng(seed);
  // Reaches a little beyond -693593 and 2958465, the days that DateEdges tries from both sides.
  std::uniform_int_distribution<int64_t> day(-700000, 2960000);
  std::uniform_int_distribution<size_t> pick(0, std::size(kDateFormats) - 1);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  auto value = [&](int i) -> double {
    switch (i % 5) {
      case 0: return FromBits(rng());  // any double: far outside the calendar, NaN
      case 1: return static_cast<double>(day(rng));
      // A fraction rounded to whole milliseconds of a day, of which there are 86400000. The sum
      // with the day is inexact, so the decoder has to recover the millisecond.
      case 2: return static_cast<double>(day(rng)) + std::round(fraction(rng) * 86400000) / 86400000;
      case 3: return static_cast<double>(day(rng)) - fraction(rng);  // negatives count the time away from zero
      default: return static_cast<double>(day(rng)) + fraction(rng);
    }
  };
  std::string into;
  const int dates = Count("LORVIK_FORMAT_DATES", 120000);
  for (int i = 0; i < dates; ++i) {
    const double v = value(i);
    const char* format = kDateFormats[pick(rng)];
    // The kinds of value repeat every five rounds and the settings every two, so each kind is
    // formatted with both settings.
    const FormatSettings& fs = (i & 1) != 0 ? kDe : kInv;
    const std::string want = reference::OldFormatDateTime(format, v, fs);
    // `into` still holds the text of the previous round, which the call has to replace completely.
    FormatDateTime(format, v, fs, into);
    const std::string got = FormatDateTime(format, v, fs);
    if (got != want || into != want) {
      ADD_FAILURE() << "seed " << seed << ", value " << Describe(v) << ", format \"" << format << "\": want \""
                    << want << "\", got \"" << got << "\" / \"" << into << "\"";
      return;
    }
  }
}

TEST(FormatDifferential, DateEdges) {
  // 0.99999999 lies 0.864 ms before midnight and 0.999999999 only 0.0864 ms, close enough that
  // rounding to whole milliseconds would reach the next day. 45000.0000000116 is about one
  // millisecond after midnight, which matters to "c" because it leaves out a zero time.
  const double values[] = {0.0, -0.0, 1.0, -1.0, -1.25, -0.5, 0.5, 0.99999999, 0.999999999, -0.999999999,
                           -693593.0, -693594.0, -693593.5, 2958465.0, 2958465.99999999, 2958466.0, 1e7, -1e7,
                           1e300, -1e300, DBL_MAX, -DBL_MAX, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           45000.5, 45000.0000000116, 36526.0, 59.0, 60.0, 61.0, -36522.0};
  // Runs every value through every format with both settings, and the first difference ends the
  // test.
  for (double v : values)
    for (const char* format : kDateFormats)
      for (const FormatSettings* fs : {&kInv, &kDe})
        ASSERT_EQ(FormatDateTime(format, v, *fs), reference::OldFormatDateTime(format, v, *fs))
            << Describe(v) << " \"" << format << "\"";
}

}  // namespace
}  // namespace lorvik::format_differential
