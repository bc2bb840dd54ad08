// The one locale-free reader and writer of plain number texts for every layer: every stored,
// exchanged or generated number text is read and written here (or by core/format.h, which builds
// on it), never by strtod, printf and their kin, whose decimal separator follows the user's
// locale. It lies in the lowest folder so that the data-access layer reads by the same rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lorvik::os {

// ---- reading ----

enum class NumberRead { Ok, Invalid, Overflow, Underflow };

// Reads the whole text as a decimal real: an optional "+" or "-", digits with at most one
// `decimal_separator`, an optional exponent ("e" or "E", a sign, digits); at least one digit
// before the exponent. No blanks, thousand separators, hexadecimal, "inf" or "nan".
// Ok: `value` is the nearest double. Overflow: +-infinity; Underflow: +-0 (as a decimal reader
// of the C library gives). Invalid: `value` unchanged. Thread-safe.
NumberRead ReadDouble(std::string_view text, double& value, char decimal_separator = '.');
// The value when ReadDouble gives Ok, else none.
std::optional<double> ParseDouble(std::string_view text, char decimal_separator = '.');

// Reads an integer like Pascal's Val: leading blanks, a sign, decimal digits or hexadecimal
// after "$", "x" or "0x". `code` is 0 on success, else the 1-based position of the first
// character that could not be read (also for overflow and for a text without digits); `value`
// is then 0.
void Val(std::string_view text, int32_t& value, int& code);
void Val(std::string_view text, int64_t& value, int& code);

// The integer reader of the setting-text cutters: leading blanks, one "+" or "-", decimal
// digits or hexadecimal after "$", "x" or "0x" (filling all 32 bits: "$FFFFFFFF" is -1); none
// for anything else, trailing blanks included, and outside the 32-bit range.
std::optional<int32_t> ReadIntToken(std::string_view text);

// The strict integer reader: the whole text is an optional "+" or "-" and decimal digits,
// within the range of the type; none otherwise.
std::optional<int32_t> ReadInt32(std::string_view text);
std::optional<int64_t> ReadInt64(std::string_view text);

// ---- writing ----

// As printf's "%.*g" in the C locale: `significant` digits (at least 1), trailing zeros
// dropped, exponent form "1e+20" outside 1e-5..1e(significant); "inf", "-inf", "nan".
std::string WriteGeneral(double value, int significant, char decimal_separator = '.');
// As printf's "%.*f" in the C locale: `decimals` places (0 to 100), rounded half to even on the
// exact binary value.
std::string WriteFixed(double value, int decimals, char decimal_separator = '.');
// The shortest of WriteGeneral with 15, 16 and 17 digits that reads back as the same double:
// "0.1", "0.30000000000000004", "1e+300".
std::string WriteRoundTrip(double value);

// For writers that scale a value to the digits they keep: 10^n for 0 <= n <= 22 (the powers of
// ten a double holds exactly), and x >= 0 rounded to a whole number when that is sure: none
// where x lies so near a midpoint that a product with a relative error of 2^-53 could fall on
// its other side (the writer then takes the exact digits), or x is not below 2^63.
double ExactPow10(int n);
std::optional<uint64_t> SureRound(double x);

}  // namespace lorvik::os
