// The ODBC connection string of a connection definition: driver, server, database, login,
// encryption and the pass-through options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dac/conn_def.h"

namespace lorvik::dac::odbc {

// What the ODBC driver needs of a connection definition (parameter names in brackets).
struct OdbcConnectParams {
  std::string driver_id;       // [DriverID] as given, for messages
  DatabaseSystem system = DatabaseSystem::kUnknown;  // the system of driver_id
  std::string odbc_driver;     // [ODBCDriver] ODBC driver named by the connection; empty: choose
  std::string data_source;     // [DataSource] an ODBC data source name used instead of a driver
  std::string server;          // [Server]
  std::string database;        // [Database] SQL Server database, Oracle TNS name, Access file
  std::string user_name;       // [User_Name]
  std::string password;        // [Password]
  bool os_authent = false;     // [OSAuthent] "Yes": log in as the operating-system user
  std::string odbc_advanced;   // [ODBCAdvanced] "Key=Value;Key=Value", passed through
  std::string encrypt;         // [Encrypt] SQL Server: empty means "Yes"; "No" or "Optional" relax it
  std::string trust_server_certificate;  // [TrustServerCertificate] SQL Server, passed on
  std::string application_name;          // [ApplicationName] SQL Server APP
  std::string workstation;               // [Workstation] SQL Server WSID
  std::string busy_timeout;              // [BusyTimeout] ms a SQLite file's lock is waited for
};

// The entries of "Key=Value;Key={Va;lue}" as the connection reader reads them (tolerant), where
// a group of entries in one pair of double quotes reads as the entries inside it: all of them
// ("a=1;b=2"), each in its own ("a=1";b=2;"c=3"), or some beside others (c=3;"a=1;b=2"); blank
// entries are dropped.
std::vector<ConnectionItem> ReadOdbcAttributes(std::string_view text);
// The same entries, each as written.
std::vector<std::string> SplitOdbcAttributes(std::string_view text);

// True for the SQLite ODBC driver, whose Database is a file.
bool IsSqliteOdbcDriver(std::string_view driver);

// The path as the SQLite ODBC driver's Database value: a "file:" URI with every byte but ASCII
// letters, digits and "/-._~" written as %XX. The driver reads its connection text without
// braces or quotes, and hands the URI to the engine, which takes the bytes back unchanged.
std::string SqliteFileUri(std::string_view path);

// A connect of the parameters: the text, and whether its Database names a file (the SQLite
// driver), which the connect then checks and passes as narrow text.
struct OdbcConnectPlan {
  std::string text;
  bool file_database = false;
};
OdbcConnectPlan PlanOdbcConnection(const OdbcConnectParams& params,
                                   const std::vector<std::string>& installed);

// The ODBC connection string for the parameters, each value written by ConnectionValueText
// (kOdbc): braced, "}" doubled, when it holds ";", "{", "}", "=", blanks around it or a quote
// first; the driver's name always braced. `installed` is the driver manager's list of
// drivers (InstalledOdbcDrivers). Throws DacError when the named or any usable driver is not
// installed: the message names the driver(s), and for "MSSQL" the native code is
// kNoSqlServerDriverResult; and when the pass-through options hold SAVEFILE or FILEDSN, with
// which the driver manager writes a file.
std::string BuildOdbcConnectionString(const OdbcConnectParams& params,
                                      const std::vector<std::string>& installed);

// The same text with the value of every secret attribute replaced by "XXXXXX", for messages and
// logs (ConnectionDefinition::MaskedText).
std::string MaskOdbcConnectionString(std::string_view text);

}  // namespace lorvik::dac::odbc
