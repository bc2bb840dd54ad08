// Cutting separated setting texts, and the interval conversions.
#include "core/token_cutters.h"

#include <algorithm>

#include "core/errors.h"
#include "core/format.h"

namespace lorvik {
namespace {

// Setting texts were once held in 255-character strings; a token position beyond that was
// never valid and is reported rather than silently mis-cut.
constexpr size_t kMaxSeparatorPosition = 255;

// Takes the token off the front of text; false for an empty text.
bool CutToken(std::string& text, char separator, std::string& token) {
  if (text.empty()) return false;
  const size_t pos = text.find(separator);
  if (pos == std::string::npos) {
    token.swap(text);
    text.clear();
    return true;
  }
  // the position in characters, 1-based
  size_t chars = 1;
  for (size_t i = 0; i < pos; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++chars;
  if (chars > kMaxSeparatorPosition)
    throw RangeCheckError("Range check error: separator at position " + std::to_string(chars));
  token = text.substr(0, pos);
  text.erase(0, pos + 1);
  return true;
}

// Cuts a token and reads it as an integer; false (OK false) for an empty text.
bool CutNumberToken(std::string& text, int32_t& value, bool& OK, char separator) {
  std::string token;
  OK = false;
  if (!CutToken(text, separator, token)) return false;
  int code = 0;
  Val(token, value, code);
  OK = code == 0;
  return true;
}

}  // namespace

void CutIntToken(std::string& text, int32_t& value, bool& OK, char separator) {
  CutNumberToken(text, value, OK, separator);
}

void CutByteToken(std::string& text, uint8_t& value, bool& OK, char separator) {
  int32_t number = 0;
  if (CutNumberToken(text, number, OK, separator)) value = static_cast<uint8_t>(number & 0xFF);
}

void CutByteTokenOrZero(std::string& text, uint8_t& value, bool& OK, char separator) {
  int32_t number = 0;
  if (CutNumberToken(text, number, OK, separator)) value = OK ? static_cast<uint8_t>(number & 0xFF) : 0;
}

void CutStrToken(std::string& text, std::string& value, char separator) {
  std::string token;
  if (CutToken(text, separator, token)) value = std::move(token);
}

void CutFloatToken(std::string& text, std::string& value, bool& OK, char separator) {
  std::string token;
  OK = false;
  if (!CutToken(text, separator, token)) return;
  double number;
  OK = TryStrToFloat(token, number, ProcessFormatSettings());
  if (OK) value = std::move(token);
}

long double StrToFloatAnySep(const std::string& text, int& error) {
  const FormatSettings& fs = ProcessFormatSettings();
  std::string t = text;
  for (char sep : {',', '.'}) {
    const size_t pos = t.find(sep);
    if (pos != std::string::npos) t[pos] = fs.decimal_separator;
  }
  double value = 0;
  if (!TryStrToFloat(t, value, fs)) {
    error = 1;
    return 0;
  }
  error = 0;
  return value;
}

void FloatToStrPoint(FloatFormat format, int precision, int digits, double value, std::string& result) {
  // formatting with a copy of the process settings keeps the process's separator untouched
  FormatSettings fs = ProcessFormatSettings();
  fs.decimal_separator = '.';
  result = precision < 0 || digits < 0 ? FloatToStr(value, fs) : FloatToStrF(value, format, precision, digits, fs);
}

void QuoteSingle(const std::string& text, std::string& result) {
  result = text.empty() ? std::string() : "'" + text + "'";
}

void SplitDaysToInterval(bool WithMinutes, int32_t& unit, int32_t& value, double days) {
  const int32_t shift = WithMinutes ? 1 : 0;
  if (days < 0.0001) {
    unit = 0;
    value = 0;
  } else if (days < 0.04166666666644) {
    value = static_cast<int32_t>(std::min<int64_t>(RoundHalfEven(days * 1440), 60));
    unit = shift;
  } else if (days < 1) {
    value = static_cast<int32_t>(std::min<int64_t>(RoundHalfEven(days * 24), 24));
    unit = 1 + shift;
  } else {
    value = static_cast<int32_t>(std::min<int64_t>(RoundHalfEven(std::min(days, 1e9)), 365));
    unit = 2 + shift;
  }
}

void DaysToInterval(int32_t& value, int32_t& unit, bool WithMinutes, double days) {
  SplitDaysToInterval(WithMinutes, unit, value, days);
}

void IntervalToDays(int32_t value, int32_t unit, double& days, bool WithMinutes) {
  if (value == 0 || unit == 0) {
    if (days > 0) days = 0;
    return;
  }
  if (WithMinutes && unit == 1) {
    days = std::min(value, 60) / 1440.0;
    return;
  }
  const int32_t u = WithMinutes ? unit : unit + 1;
  if (u == 2)
    days = std::min(value, 24) / 24.0;
  else if (u == 3)
    days = std::min(value, 365);
}

}  // namespace lorvik
