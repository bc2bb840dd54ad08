// What every road to a database file (the embedded driver, SQLite through ODBC) checks before it
// connects, so both refuse alike: a road that reads a database never makes one, and a wrong lock
// wait never turns into a silent one.
#pragma once

#include <string>
#include <string_view>

namespace lorvik::dac {

// Throws DacError (sqlstate 08001) naming the path when it is empty, does not exist (kind
// kObjectMissing) or is a folder.
void CheckDatabaseFile(const std::string& path);

// The milliseconds a file another connection holds locked is waited for, from the connection's
// "BusyTimeout": empty text gives kDefaultBusyTimeoutMs, 0 waits not at all. Throws DacError
// naming the value when it is no whole number from 0 to 2147483647.
int BusyTimeoutMs(std::string_view text);

}  // namespace lorvik::dac
