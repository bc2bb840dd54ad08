// Small conversions shared by all subsystems: Boolean texts, degrees, OS and file versions,
// decimals, time-stamp keys, time units, shift states and catalog table names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lorvik {

// "1" or "0".
std::string BoolTo01(bool flag);
// True when the text's integer value is not 0; throws ConvertError for a text that is no
// integer.
bool StrToBool01(std::string_view text);
// The same with `def` for a text that is no integer.
bool StrToBool01Def(std::string_view text, bool def);

// Degrees as 12°30'15" (with thousandths: 12°30'15"250); parts that are 0 at the end are left
// out, and without thousandths half a second or more rounds the seconds up.
void DegToDMSText(bool with_thousandths, std::string& result, double degrees);

// The kernel release's first three numbers (6.1.0-18-amd64 gives 6, 1, 0); the outputs stay as
// they are when it cannot be read.
void GetRealOSVersion(int& major, int& minor, int& build);
// True: every supported Linux offers what the Windows 10 paths of the system need.
bool IsWindows10OrLater();

// A named version value of a program file: the running program's own values for its own file,
// empty for any other file (Linux executables carry no version table).
void GetFileVersionInfoValue(std::string_view file_name, std::string_view value_name, std::string& value);

// For a value of 0 the minimum; otherwise max(minimum, digits - trunc(log10(|value|))),
// within 0 to 255.
int GetSignificantDecimals(int minimum, int digits, double value);

// A key from the number, the time of day and a monotonic millisecond count; waits 2 ms first
// so that keys made one after the other differ.
void MakeTimeStampKey(int64_t number, std::string& key);

// Time units: 0 seconds, 1 minutes, 2 hours, 3 days, 4 weeks.
enum TimeUnit : int { kTimeUnitSeconds = 0, kTimeUnitMinutes, kTimeUnitHours, kTimeUnitDays, kTimeUnitWeeks };

// amount * the unit's length in seconds; 0 for another unit. Throws IntOverflowError beyond
// 32 bits.
int32_t TimeUnitToSeconds(int32_t amount, int unit);
// seconds / the unit's length (integer division); 0 for another unit.
int32_t SecondsToTimeUnit(int32_t seconds, int unit);
// The largest unit that divides `seconds` (minutes for 0); the result is 0.
int32_t GetLargestTimeUnit(int32_t seconds, int& unit);

// Keyboard and mouse shift state as a set of bits.
enum ShiftStateFlag : uint32_t {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6,
  ssTouch = 1u << 7,
  ssPen = 1u << 8,
  ssCommand = 1u << 9,
  ssHorizontal = 1u << 10,
};
using TShiftState = uint32_t;

// The lower seven members (bits 0 to 6).
int32_t ShiftStateToInt(TShiftState state);

// The entry, catalog and assignment tables of a catalog K-number; false (outputs untouched)
// for a number that is no catalog.
bool GetCatalogTableNames(int k_number, std::string& entry_table, std::string& catalog_table,
                          std::string& assignment_table);

}  // namespace lorvik
