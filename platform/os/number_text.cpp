// Locale-free number texts on std::from_chars and std::to_chars.
#include "platform/os/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <type_traits>

namespace lorvik::os {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text in from_chars' form ("." as separator, no "+"), and the decimal exponent of its first
// significant digit, which tells an overflow from an underflow.
struct Canonical {
  std::string text;
  bool negative = false;
  int64_t leading_exponent = 0;
};

bool Canonicalize(std::string_view s, char separator, Canonical& c) {
  size_t i = 0;
  const size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    c.negative = s[i] == '-';
    if (c.negative) c.text += '-';
    ++i;
  }
  // Digits before the first significant one count for nothing; those after it raise the exponent.
  int64_t position = -1;  // exponent of the first significant digit within the mantissa
  bool significant = false, any_digit = false;
  int64_t integer_digits = 0;
  for (; i < n && IsDigit(s[i]); ++i) {
    c.text += s[i];
    any_digit = true;
    if (significant || s[i] != '0') significant = true, ++integer_digits;
  }
  if (significant) position = integer_digits - 1;
  if (i < n && s[i] == separator) {
    c.text += '.';
    int64_t k = 0;
    for (++i; i < n && IsDigit(s[i]); ++i) {
      c.text += s[i];
      any_digit = true;
      ++k;
      if (!significant && s[i] != '0') significant = true, position = -k;
    }
  }
  if (!any_digit) return false;
  int64_t exponent = 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    c.text += 'e';
    ++i;
    bool negative_exponent = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
      negative_exponent = s[i] == '-';
      if (negative_exponent) c.text += '-';
      ++i;
    }
    if (i >= n || !IsDigit(s[i])) return false;
    for (; i < n && IsDigit(s[i]); ++i) {
      c.text += s[i];
      // Saturates far beyond any double; only the sign of the sum matters then.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (negative_exponent) exponent = -exponent;
  }
  if (i != n) return false;
  c.leading_exponent = position + exponent;
  return true;
}

template <typename Int>
std::optional<Int> ReadStrict(std::string_view s) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  Int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

template <typename Int>
void ValImpl(std::string_view s, Int& value, int& code) {
  using U = std::make_unsigned_t<Int>;
  value = 0;
  size_t i = 0;
  const size_t n = s.size();
  auto fail = [&](size_t at) {
    value = 0;
    code = static_cast<int>(at) + 1;
  };
  while (i < n && s[i] == ' ') ++i;
  if (i >= n) return fail(i);
  bool negative = false;
  if (s[i] == '-' || s[i] == '+') negative = s[i++] == '-';
  bool hex = false;
  if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  } else if (i < n && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  }
  if (i >= n) return fail(i);
  U acc = 0;
  const U limit = negative ? U(std::numeric_limits<Int>::max()) + 1 : U(std::numeric_limits<Int>::max());
  for (; i < n; ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return fail(i);
    if (hex) {
      // Hexadecimal fills the whole width: $FFFFFFFF is -1 as a 32-bit value.
      if (acc > std::numeric_limits<U>::max() / 16) return fail(i);
      acc = acc * 16 + static_cast<U>(d);
    } else {
      if (acc > (limit - static_cast<U>(d)) / 10) return fail(i);
      acc = acc * 10 + static_cast<U>(d);
    }
  }
  value = static_cast<Int>(negative ? U(0) - acc : acc);
  code = 0;
}

std::string WithSeparator(const char* first, const char* last, char separator) {
  std::string out(first, last);
  if (separator != '.')
    for (char& ch : out)
      if (ch == '.') ch = separator;
  return out;
}

}  // namespace

NumberRead ReadDouble(std::string_view text, double& value, char decimal_separator) {
  Canonical c;
  if (!Canonicalize(text, decimal_separator, c)) return NumberRead::Invalid;
  double v = 0;
  const char* first = c.text.data();
  const char* last = first + c.text.size();
  const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
  if (end != last) return NumberRead::Invalid;
  if (ec == std::errc::result_out_of_range) {
    const bool overflow = c.leading_exponent >= 0;
    const double magnitude = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    value = c.negative ? -magnitude : magnitude;
    return overflow ? NumberRead::Overflow : NumberRead::Underflow;
  }
  if (ec != std::errc()) return NumberRead::Invalid;
  value = v;
  return NumberRead::Ok;
}

std::optional<double> ParseDouble(std::string_view text, char decimal_separator) {
  double v = 0;
  if (ReadDouble(text, v, decimal_separator) != NumberRead::Ok) return std::nullopt;
  return v;
}

std::optional<int32_t> ReadIntToken(std::string_view text) {
  int32_t v = 0;
  int code = 0;
  Val(text, v, code);
  if (code != 0) return std::nullopt;
  return v;
}

void Val(std::string_view text, int32_t& value, int& code) { ValImpl(text, value, code); }
void Val(std::string_view text, int64_t& value, int& code) { ValImpl(text, value, code); }

std::optional<int32_t> ReadInt32(std::string_view text) { return ReadStrict<int32_t>(text); }
std::optional<int64_t> ReadInt64(std::string_view text) { return ReadStrict<int64_t>(text); }

std::string WriteGeneral(double value, int significant, char decimal_separator) {
  char buf[64];
  const int digits = significant < 1 ? 1 : (significant > 40 ? 40 : significant);
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  return WithSeparator(buf, r.ptr, decimal_separator);
}

std::string WriteFixed(double value, int decimals, char decimal_separator) {
  const int places = decimals < 0 ? 0 : (decimals > 100 ? 100 : decimals);
  // The integer part of the largest double has 309 digits.
  char buf[420];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, places);
  return WithSeparator(buf, r.ptr, decimal_separator);
}

std::string WriteRoundTrip(double value) {
  std::string text;
  for (int digits = 15; digits <= 17; ++digits) {
    text = WriteGeneral(value, digits);
    double back = 0;
    if (!std::isfinite(value) || (ReadDouble(text, back) == NumberRead::Ok && back == value)) break;
  }
  return text;
}

double ExactPow10(int n) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return kPow10[n];
}

std::optional<uint64_t> SureRound(double x) {
  if (!(x >= 0 && x < 9.2e18)) return std::nullopt;
  const double whole = std::floor(x);
  const double fraction = x - whole;
  if (std::fabs(fraction - 0.5) <= x * 4e-16) return std::nullopt;
  return static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
}

}  // namespace lorvik::os
