// ISO 8601 UTC time stamps of the text database ("2024-05-01T12:34:56.789Z") as date-times
// (days since 1899-12-30).
#pragma once

#include <string>

namespace lorvik {

// Parses date, optional "T" time with optional fraction, optional "Z" or +hh:mm / -hh:mm
// offset; the result is in UTC. False (out untouched) when the text is no such stamp.
bool TryIso8601ToUtc(const std::string& text, double& out);

// The date-time as "YYYY-MM-DDTHH:MM:SS.mmmZ" (the value is taken as UTC).
std::string UtcToIso8601(double utc);

// The current time in UTC as a date-time.
double NowUtc();

}  // namespace lorvik
