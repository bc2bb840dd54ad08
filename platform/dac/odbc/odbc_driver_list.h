// Which ODBC drivers the driver manager has installed, and the choice of a SQL Server driver.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvik::dac::odbc {

// The SQL Server ODBC drivers the system works with, best first.
inline constexpr std::string_view kSqlServerOdbcDrivers[] = {
    "ODBC DRIVER 18 FOR SQL SERVER",
    "ODBC DRIVER 17 FOR SQL SERVER",
    "SQL SERVER NATIVE CLIENT 11.0",
    "SQL SERVER NATIVE CLIENT 10.0",
};

// Result code of opening a SQL Server database when no usable ODBC driver is installed.
inline constexpr int kNoSqlServerDriverResult = static_cast<int>(0x80040E53u);

// Names of the installed drivers as the driver manager reports them (SQLDrivers), in its order.
// Empty when none are installed; throws DacError when the driver manager cannot be asked.
std::vector<std::string> InstalledOdbcDrivers();

// The installed spelling of the first candidate that is installed (names compared without
// regard to case), or nothing.
std::optional<std::string> FirstInstalledDriver(const std::vector<std::string>& installed,
                                                const std::vector<std::string_view>& candidates);

// The best installed SQL Server driver of kSqlServerOdbcDrivers, or nothing.
std::optional<std::string> BestSqlServerOdbcDriver();

}  // namespace lorvik::dac::odbc
