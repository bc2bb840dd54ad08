// Token cutters for stored setting texts ("12/34/x"): each takes the next value off the front of
// the text. Also the single-quote helper and the day-interval conversions of the settings
// dialogs.
#pragma once

#include <cstdint>
#include <string>

#include "core/format.h"

namespace lorvik {

// Common rules of the cutters: an empty text gives OK false and changes nothing. The token is
// what stands before the first separator (the whole text without one); the text loses the token
// and the separator. A separator beyond the 255th character throws RangeCheckError and leaves
// text and value unchanged.

// Value := the token read as an integer (0 when it is none; OK tells).
void CutIntToken(std::string& text, int32_t& value, bool& OK, char separator);
// As CutIntToken, with the integer taken modulo 256.
void CutByteToken(std::string& text, uint8_t& value, bool& OK, char separator);
// As CutByteToken, with value 0 when the token is no number.
void CutByteTokenOrZero(std::string& text, uint8_t& value, bool& OK, char separator);
// Value := the token; value unchanged for an empty text.
void CutStrToken(std::string& text, std::string& value, char separator);
// Value := the token only when it is a float in the process's format; OK tells.
void CutFloatToken(std::string& text, std::string& value, bool& OK, char separator);

// A float written with "," or "." as decimal separator, whatever the process's: error 0, or 1
// with result 0 when the text is no number.
long double StrToFloatAnySep(const std::string& text, int& error);

// The value with "." as decimal separator: the general format when precision or digits is
// negative, else the given format with them.
void FloatToStrPoint(FloatFormat format, int precision, int digits, double value, std::string& result);

// A non-empty text in single quotes (inner quotes not doubled); empty stays empty.
void QuoteSingle(const std::string& text, std::string& result);

// Days as a value with a unit for display. Units with WithMinutes: 1 minutes, 2 hours,
// 3 days; without: 1 hours, 2 days (0: none). Values are capped at 60 minutes, 24 hours and
// 365 days.
void SplitDaysToInterval(bool WithMinutes, int32_t& unit, int32_t& value, double days);
void DaysToInterval(int32_t& value, int32_t& unit, bool WithMinutes, double days);
// The days of a value with its unit; days unchanged for an unknown unit, and positive days
// set to 0 when value or unit is 0.
void IntervalToDays(int32_t value, int32_t unit, double& days, bool WithMinutes);

}  // namespace lorvik
