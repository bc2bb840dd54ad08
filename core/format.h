// Number and date texts by the rules the whole system follows: floats with 15 significant
// digits and their exponent form, half-to-even rounding, integer parsing with the error
// position, and the date-time format tokens. Every function takes its separators and formats
// from a FormatSettings; none reads the C locale.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "platform/os/number_text.h"

namespace lorvik {

struct FormatSettings {
  char decimal_separator = '.';
  char thousand_separator = ',';
  char date_separator = '/';
  char time_separator = ':';
  std::string short_date_format = "MM/dd/yyyy";
  std::string long_date_format = "dddd, dd MMMMM yyyy";
  std::string short_time_format = "HH:mm";
  std::string long_time_format = "HH:mm:ss";
  std::string time_am = "AM";
  std::string time_pm = "PM";
  std::array<std::string, 12> short_month_names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> long_month_names{"January", "February", "March",     "April",
                                               "May",     "June",     "July",      "August",
                                               "September", "October", "November", "December"};
  // Index 0 is Sunday.
  std::array<std::string, 7> short_day_names{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> long_day_names{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};

  // The fixed settings above: "." decimals, "," thousands, MM/dd/yyyy HH:mm:ss.
  static FormatSettings Invariant() { return FormatSettings(); }
  // Settings of a German system: "," decimals, "." thousands, dd.MM.yyyy HH:mm:ss.
  static FormatSettings German();
};

// The process-wide settings (starting as Invariant). Not synchronised: code that changes them
// while other threads format holds the lock the system keeps for that.
FormatSettings& ProcessFormatSettings();

// ---- integers ----

// Pascal's Val (platform/os/number_text.h).
using os::Val;

bool TryStrToInt(std::string_view text, int32_t& value);
// Throws ConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t def);
bool TryStrToInt64(std::string_view text, int64_t& value);
int64_t StrToInt64(std::string_view text);
int64_t StrToInt64Def(std::string_view text, int64_t def);

// "True"/"False" (case ignored) or a number (not 0 is true).
bool TryStrToBool(std::string_view text, bool& value);
// Throws ConvertError "'<text>' is not a valid boolean value".
bool StrToBool(std::string_view text);
bool StrToBoolDef(std::string_view text, bool def);

// ---- floats ----

enum class FloatFormat { General, Exponent, Fixed, Number };

// General format with 15 significant digits: "0.1", "1E20", "1.5E-5"; "NAN", "INF", "-INF".
std::string FloatToStr(double value, const FormatSettings& fs);
// The same text into `out`, whose buffer is reused.
void FloatToStr(double value, const FormatSettings& fs, std::string& out);

// General: shortest of fixed or exponent form with `precision` significant digits, exponent
// of at least `digits` digits (0 to 4). Exponent: d.ddd with `precision` digits, "E", sign,
// at least `digits` exponent digits. Fixed and Number: `digits` decimals (Number with thousand
// separators); a value with more integer digits than `precision` falls back to General.
// Rounding is half away from zero on the value's 18-digit decimal form.
std::string FloatToStrF(double value, FloatFormat format, int precision, int digits, const FormatSettings& fs);
void FloatToStrF(double value, FloatFormat format, int precision, int digits, const FormatSettings& fs,
                 std::string& out);

// Reads a float: blanks, sign, digits with the settings' decimal separator, exponent "E"/"e";
// no thousand separators. False (value untouched) for anything else or out of range.
bool TryStrToFloat(std::string_view text, double& value, const FormatSettings& fs);
// Throws ConvertError "'<text>' is not a valid floating point value".
double StrToFloat(std::string_view text, const FormatSettings& fs);
double StrToFloatDef(std::string_view text, double def, const FormatSettings& fs);

// Rounds to the nearest integer, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Throws IntOverflowError for NaN, infinities and values beyond 64 bits.
int64_t RoundHalfEven(double value);

// Rounds to a multiple of 10^digits (digits -2: hundredths), halves away from zero.
double SimpleRoundTo(double value, int digits = -2);

// ---- date-times ----

// Formats by the date-time tokens: c, d..dddddd, m..mmmm (minutes right after h), yy, yyyy,
// h, hh, n, nn, s, ss, z, zzz, t, tt, am/pm, a/p, ampm, / and : (the settings' separators),
// quoted literals. An empty format is "c".
std::string FormatDateTime(std::string_view format, TDateTime value, const FormatSettings& fs);
// The same text into `out`, whose buffer is reused (`format` must not view into `out`).
void FormatDateTime(std::string_view format, TDateTime value, const FormatSettings& fs, std::string& out);
std::string DateToStr(TDateTime value, const FormatSettings& fs);      // short date
std::string TimeToStr(TDateTime value, const FormatSettings& fs);      // long time
std::string DateTimeToStr(TDateTime value, const FormatSettings& fs);  // "c"

}  // namespace lorvik
